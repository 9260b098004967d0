/*
 * Checks the SPED ICMS/IPI screen against a fake HTTP backend: before each test, `init` resets the
 * fixture, restores the light theme and registers a working set of routes. A test may then
 * register one path again to change that reply, build a window around a fresh view and wait until
 * its state stops loading. It then checks which cards, panel and header controls are shown or
 * pressable, the figures the panel derives from the replies, and the export and reload flows. Most
 * tests save a screen grab, so layouts can be compared across themes and widths.
 */
#include "features/sped/SpedConsolidationPanel.h"
#include "features/sped/SpedModuleHeader.h"
#include "features/sped/SpedStateCards.h"
#include "features/sped/SpedView.h"
#include "features/sped/SpedViewState.h"
#include "features/sped/SpedWorkspace.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/MessageBar.h"
#include "widgets/StatusChip.h"

#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;

namespace {
// Routes the view is expected to request; the tests override a reply by registering the same path
// again.
const QString rootsPath = QStringLiteral("/api/sped/company-roots");
const QString healthPath = QStringLiteral("/health");
const QString icmsBlocks = QStringLiteral("/api/sped/modules/icms-ipi/blocks");
const QString icmsLatest = QStringLiteral("/api/sped/modules/icms-ipi/consolidations/latest");
const QString contribLatest = QStringLiteral("/api/sped/modules/contribuicoes/consolidations/latest");

// Three blocks, only block C carrying critiques (two errors), so one block counts as a critique
// block; block 0 comes first, and the reload test expects it to be the selected block.
Json blocksJson()
{
    const Json error { { "severity", "error" }, { "message", "Campo obrigatorio VL_DOC do registro C100" } };
    return Json::array({ Json { { "code", "0" }, { "name", "Abertura" }, { "recordCount", 4 } },
        Json { { "code", "C" }, { "name", "Documentos" }, { "critiques", Json::array({ error, error }) } },
        Json { { "code", "E" }, { "name", "Apuracao" } } });
}

// The panel derives its donut from these numbers: 23 valid of 40 blocks is 57.5%, which the panel
// test expects as "58%".
Json consolidationJson(const char *status, int critiques)
{
    return Json { { "status", status }, { "totalBlocks", 40 }, { "validBlocks", 23 }, { "critiqueBlocks", 17 },
        { "totalCritiques", critiques }, { "fiscalDate", "2025-05-01" }, { "consolidatedAt", "2025-03-05T17:07:00Z" } };
}

// The view below receives two such branches, which is why the panel test expects the branches tile
// to read "2".
BranchConfig enabledBranch(const QString &id)
{
    BranchConfig value;
    value.id = id;
    value.enabled = true;
    return value;
}

// `isVisibleTo` the window is false when the widget or any ancestor is hidden, not just the
// widget's own flag. A null widget counts as hidden, so checks on absent parts do not crash.
bool shown(const QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}
} // namespace

class SpedViewTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Bound after `fixture_` is constructed, since members initialise in declaration order.
    FakeBackend &backend_ = fixture_.backend;

    // `clearRoutes` drops the overrides a previous test registered, so every test starts from
    // these replies: two company roots, a healthy engine, three blocks and valid consolidations
    // with no critiques for both modules.
    void serveEngine()
    {
        backend_.clearRoutes();
        backend_.on("GET", rootsPath,
            FakeReply::json(Json::array({ Json { { "cnpjRoot", "12345678" }, { "label", "Loja Centro Ltda" } },
                Json { { "cnpjRoot", "87654321" }, { "label", "Loja Norte Ltda" } } })));
        backend_.on("GET", healthPath, FakeReply::json(Json { { "status", "ok" } }));
        backend_.on("GET", icmsBlocks, FakeReply::json(blocksJson()));
        backend_.on("GET", icmsLatest, FakeReply::json(consolidationJson("valid", 0)));
        backend_.on("GET", contribLatest, FakeReply::json(consolidationJson("valid", 0)));
    }

    // A window holding the screen, as the shell would.
    struct Window {
        // Declared before `view`, which is parented to it, so the view is deleted with the frame
        // when the window goes out of scope.
        QWidget frame;
        SpedView *view;
        Window(int width, int height)
        {
            auto *layout = new QVBoxLayout(&frame);
            // Zero margins give the view the full frame width, which the wide/narrow checks depend
            // on.
            layout->setContentsMargins(0, 0, 0, 0);
            view = new SpedView(SpedModuleKind::icmsIpi, { enabledBranch("1"), enabledBranch("2") }, &frame);
            layout->addWidget(view);
            frame.resize(width, height);
            frame.show();
        }
    };

    static void waitLoaded(SpedView &view)
    {
        // Waits up to 10 seconds for the state's loading flag to clear.
        QTRY_VERIFY_WITH_TIMEOUT(!view.state().loading(), 10000);
        QTest::qWait(20); // the deferred redraw
    }

    static void picture(QWidget &frame, const QString &name)
    {
        // Gives layout and painting a moment before grabbing. A failing `QVERIFY` here only
        // returns from this helper; the test is still marked failed.
        QTest::qWait(50);
        QVERIFY(saveScreen(frame, name));
    }

private slots:
    // The backend starts once per test class; `init` only resets it between tests.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // Light is the default; themed tests switch to dark after this, and `init` restores light
        // for the next test.
        applyApplicationTheme(Brightness::light);
        serveEngine();
    }

    void engineNotRunningShowsTheErrorAndTheEmptyCard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // Each row pairs a theme with a width, so two runs cover both themes and both header
        // layouts.
        QTest::newRow("light wide") << false << 1200;
        QTest::newRow("dark narrow") << true << 700;
    }
    void engineNotRunningShowsTheErrorAndTheEmptyCard()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        // A dropped reply makes loading fail: refresh and retry stay pressable, while consolidate
        // and export stay disabled and no workspace is built.
        backend_.on("GET", rootsPath, FakeReply::dropped());
        Window window(width, 700);
        SpedView &view = *window.view;
        waitLoaded(view);
        SpedModuleHeader *header = view.header();
        QVERIFY(!shown(header->rootSelector()));
        QVERIFY(header->refreshButton()->canPress());
        QVERIFY(!header->consolidateButton()->canPress());
        QVERIFY(!header->exportButton()->canPress());
        QCOMPARE(header->exportButton()->toolTip(),
            QStringLiteral("Disponivel quando SPED ICMS/IPI e EFD Contribuicoes estiverem 100%."));
        QVERIFY(shown(view.errorCard()));
        QVERIFY(view.errorCard()->message().startsWith(QStringLiteral("ClientException: ")));
        QVERIFY(view.errorCard()->retryButton()->canPress());
        QVERIFY(shown(view.emptyCard()));
        QVERIFY(!shown(view.loadingCard()));
        QVERIFY(!shown(view.panel()));
        QVERIFY(!view.workspace());
        // 1200 must give the wide header and 700 the narrow one, so the breakpoint lies between
        // them.
        QCOMPARE(header->isWide(), width == 1200);
        picture(window.frame, QStringLiteral("sped-error-%1-%2").arg(dark ? "dark" : "light").arg(width));
    }

    void noCompanyShowsTheEligibilityTextAboveTheEmptyCard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("dark wide") << true << 1200;
        QTest::newRow("light narrow") << false << 700;
    }
    void noCompanyShowsTheEligibilityTextAboveTheEmptyCard()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        // An empty roots list is not an error reply, yet the error card shows the no-company text
        // above the empty card.
        backend_.on("GET", rootsPath, FakeReply::json(Json::array()));
        Window window(width, 700);
        waitLoaded(*window.view);
        QCOMPARE(window.view->errorCard()->message(), SpedViewState::noCompanyRootText);
        QVERIFY(shown(window.view->emptyCard()));
        picture(window.frame, QStringLiteral("sped-empty-%1-%2").arg(dark ? "dark" : "light").arg(width));
    }

    void panelShowsTheEngineFigures()
    {
        Window window(1280, 900);
        SpedView &view = *window.view;
        waitLoaded(view);
        QVERIFY(!shown(view.errorCard()));
        QVERIFY(!shown(view.emptyCard()));
        QVERIFY(shown(view.panel()));
        QVERIFY(view.workspace());
        SpedDailyConsolidationPanel *panel = view.panel();
        // 23 of 40 blocks valid gives 58%; below 100% the donut is orange, while the all-valid
        // test below expects blue.
        QCOMPARE(panel->donut()->label(), QStringLiteral("58%"));
        QCOMPARE(panel->donut()->color(), spedOrange());
        QCOMPARE(panel->title(), QStringLiteral("Ultima consolidacao"));
        QVERIFY(shown(panel->consolidatedChip()));
        // `consolidatedAt` is 17:07 UTC in the reply; the chip is expected to read 14:07, three
        // hours behind.
        QCOMPARE(panel->consolidatedChip()->label(), QStringLiteral("Consolidado 05/03/2025 14:07"));
        QCOMPARE(panel->branchesTile()->value(), QStringLiteral("2"));
        QCOMPARE(panel->validTile()->value(), QStringLiteral("23"));
        QCOMPARE(panel->critiqueBlocksTile()->value(), QStringLiteral("17"));
        QCOMPARE(panel->critiquesTile()->value(), QStringLiteral("0"));
        // Zero critiques keep this tile blue.
        QCOMPARE(panel->critiquesTile()->color(), spedBlue());
        QCOMPARE(panel->heartbeatTile()->value(), QStringLiteral("Online"));
        QVERIFY(panel->heartbeatTile()->detail().endsWith(QStringLiteral("ms")));
        // The tooltip names the health URL of the local fake backend.
        QVERIFY(panel->heartbeatTile()->toolTip().endsWith(QStringLiteral("http://localhost:5045/health.")));
        QVERIFY(panel->isWide());

        SpedModuleHeader *header = view.header();
        QVERIFY(shown(header->rootSelector()));
        QCOMPARE(header->rootSelector()->dropdown()->triggerText(), QStringLiteral("Loja Centro Ltda"));
        QVERIFY(header->consolidateButton()->canPress());
        // Export is pressable here because both modules' latest consolidations are valid with no
        // critiques; compare the disabled tooltip in the error test.
        QVERIFY(header->exportButton()->canPress());
        QCOMPARE(header->exportButton()->toolTip(),
            QStringLiteral("Exporta ICMS/IPI e Contribuicoes em TXT para uma pasta escolhida."));
        picture(window.frame, QStringLiteral("sped-panel-light-1280"));
    }

    void figuresComeFromTheBlocksWithoutAConsolidation()
    {
        // An empty body for the ICMS latest consolidation means no consolidation. The two blocks
        // carry no critiques, so the figures come from the blocks alone: 100%, blue, the waiting
        // title and no chip.
        backend_.on("GET", icmsLatest, FakeReply::text(""));
        backend_.on(
            "GET", icmsBlocks, FakeReply::json(Json::array({ Json { { "code", "0" } }, Json { { "code", "9" } } })));
        applyApplicationTheme(Brightness::dark);
        Window window(800, 900);
        waitLoaded(*window.view);
        SpedDailyConsolidationPanel *panel = window.view->panel();
        QCOMPARE(panel->donut()->label(), QStringLiteral("100%"));
        QCOMPARE(panel->donut()->color(), spedBlue());
        QCOMPARE(panel->title(), QStringLiteral("Aguardando consolidacao"));
        QVERIFY(!shown(panel->consolidatedChip()));
        // 800 pixels is below the panel's wide layout.
        QVERIFY(!panel->isWide());
        QVERIFY(!window.view->header()->exportButton()->canPress());
        picture(window.frame, QStringLiteral("sped-panel-dark-800"));
    }

    void offlineHeartbeatShowsItsReason()
    {
        // Status 503 marks the engine offline even though the body says ok; the tile's detail
        // shows the HTTP code.
        backend_.on("GET", healthPath, FakeReply::json(Json { { "status", "ok" } }, 503));
        Window window(1280, 900);
        waitLoaded(*window.view);
        SpedHeartbeatTile *tile = window.view->panel()->heartbeatTile();
        QCOMPARE(tile->value(), QStringLiteral("Offline"));
        QCOMPARE(tile->detail(), QStringLiteral("HTTP 503"));
        QCOMPARE(tile->icon(), QStringLiteral("outlined/cloud_off"));
        QCOMPARE(tile->color(), orvella(tile).danger);
        QVERIFY(tile->toolTip().contains(QStringLiteral(" nao respondeu corretamente em ")));
    }

    void headerActionsReachTheState()
    {
        QTemporaryDir folder;
        auto dialogs = std::make_shared<platform::FakeDialogs>();
        // Scripts the folder dialog to answer with the temporary folder, so the export writes
        // there.
        dialogs->script(platform::DialogAnswer::path(folder.path()));
        // Only the dialogs slot is faked; the other two are null. The fakes stay installed for
        // this scope.
        platform::ScopedPlatform fakes({ nullptr, nullptr, dialogs });
        // Each export route returns a one-record TXT, so the folder should end up holding two
        // files.
        backend_.on("GET", QStringLiteral("/api/sped/modules/icms-ipi/export/txt"), FakeReply::text("|0000|\r\n"));
        backend_.on("GET", QStringLiteral("/api/sped/modules/contribuicoes/export/txt"), FakeReply::text("|0000|\r\n"));
        Window window(1280, 900);
        SpedView &view = *window.view;
        waitLoaded(view);

        QTest::mouseClick(view.header()->exportButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(&view));
        QCOMPARE(MessageBar::current(&view)->text(), QStringLiteral("Arquivos SPED salvos em ") + folder.path());
        // The folder dialog must have been opened with a parent window.
        QVERIFY(dialogs->lastAsked().hadParent);
        // The message can appear before writing finishes, so the test waits for the exporting flag
        // to clear before counting files.
        QTRY_VERIFY(!view.state().exporting());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);

        // Choosing another root starts a reload at once, hence the immediate loading check.
        view.header()->values().onChooseRoot(QStringLiteral("87654321"));
        QVERIFY(view.state().loading());
        waitLoaded(view);
        QCOMPARE(view.state().selectedCnpjRoot(), std::optional<QString>(QStringLiteral("87654321")));
        QCOMPARE(view.header()->rootSelector()->dropdown()->triggerText(), QStringLiteral("Loja Norte Ltda"));
    }

    void reloadKeepsThePanelAndTheWorkspace()
    {
        Window window(1280, 900);
        SpedView &view = *window.view;
        waitLoaded(view);
        SpedWorkspace *workspace = view.workspace();
        QVERIFY(workspace);
        // A 300 ms delay keeps the reload in flight long enough to see the loading card over the
        // existing panel.
        backend_.on("GET", icmsBlocks, FakeReply::json(blocksJson()).delayed(300));
        // `load` returns a task that is awaited below; during it, refresh and the root dropdown
        // are disabled.
        auto reload = view.state().load();
        QTRY_VERIFY(shown(view.loadingCard()));
        QVERIFY(shown(view.panel()));
        QCOMPARE(view.workspace(), workspace);
        QVERIFY(!view.header()->refreshButton()->canPress());
        QVERIFY(!view.header()->rootSelector()->dropdown()->logicalEnabled());
        awaitTask(std::move(reload));
        QTest::qWait(20);
        QVERIFY(!shown(view.loadingCard()));
        QCOMPARE(view.workspace(), workspace);
        // The same workspace instance is kept and refilled: block 0 is still selected, and only
        // block C counts as a critique block.
        QCOMPARE(workspace->inputs().selectedBlock.code, QStringLiteral("0"));
        QCOMPARE(workspace->inputs().critiqueBlockCount, 1);

        // A failed load empties the module: the workspace goes with the blocks.
        QPointer<SpedWorkspace> gone(workspace);
        // A 500 on the roots route makes the whole load fail.
        backend_.on("GET", rootsPath, FakeReply::text("parado", 500));
        awaitTask(view.state().load());
        QTRY_VERIFY(!gone);
        QVERIFY(!view.workspace());
        QVERIFY(shown(view.emptyCard()));
    }
};

VARNO_TEST_MAIN(SpedViewTest)
#include "tst_sped_view.moc"
