/*
 * Exercises the SPED block workspace with Qt Test on three levels: the pure text helpers that turn
 * critiques and block codes into titles, severity labels, colours and icons; a SpedWorkspace fed a
 * hand-built SpedWorkspaceInputs inside a scroll area; and a full SpedView loading the sandbox
 * fixtures from the fake backend. The anonymous-namespace helpers build blocks and critiques, and
 * workspaceInputs derives the visible blocks, the selection and the critique count the way the
 * module screen would. It wires every callback to a shared WorkspaceCalls record, so a test can
 * assert which actions fired. Several tests call setInputs twice to prove that a second call
 * updates the same child widgets instead of rebuilding them. init resets the backend and reapplies
 * the light theme before every test, so a test that switches to dark does not leak into the next.
 */
#include "features/sped/SpedBlockDetail.h"
#include "features/sped/SpedBlockIndex.h"
#include "features/sped/SpedBlockTexts.h"
#include "features/sped/SpedCritiquesPanel.h"
#include "features/sped/SpedIcmsApuracaoGuide.h"
#include "features/sped/SpedRecordGrid.h"
#include "features/sped/SpedRecordsPreview.h"
#include "features/sped/SpedTexts.h"
#include "features/sped/SpedView.h"
#include "features/sped/SpedViewState.h"
#include "features/sped/SpedWorkspace.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "support/BackendFixture.h"
#include "support/FakeSpedRecords.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/MessageBar.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

// Registering these types lets QTest data columns and QFETCH carry them; without it,
// addColumn<SpedBlock> and the other typed columns would not build.
Q_DECLARE_METATYPE(varno::SpedBlock)
Q_DECLARE_METATYPE(varno::SpedCritique)
Q_DECLARE_METATYPE(varno::SpedModuleKind)

using namespace varno;
using namespace varno::testing;

namespace {
// Every critique gets the same non-empty how-to-fix text. The id defaults to empty, so only the
// guide tests, which pass an id, exercise id matching.
SpedCritique critique(const QString &severity, const QString &message, const QString &id = {})
{
    SpedCritique value;
    value.id = id;
    value.severity = severity;
    value.message = message;
    // Kept non-empty so the panel test can clear it on one box and show that the prefix still
    // appears.
    value.howToFix = QStringLiteral("Revise no Vireveve.");
    return value;
}

// Name and description are derived from the code, so block("C") gets the name "Bloco C" and the
// tile or detail title "C - Bloco C". An empty recordCount is shown by the widgets as "0
// registro(s)", as the tile and detail rows expect.
SpedBlock block(const QString &code, QList<SpedCritique> critiques = {}, std::optional<qint64> recordCount = {})
{
    SpedBlock value;
    value.code = code;
    value.name = QStringLiteral("Bloco ") + code;
    value.description = QStringLiteral("Descricao do bloco ") + code;
    value.frequency = QStringLiteral("Mensal");
    value.critiques = std::move(critiques);
    value.recordCount = recordCount;
    return value;
}

// Severity "error" is what counts toward blockingCritiques(): a block holding two of these and one
// warning reads "2 critica(s)" in the tile test.
SpedCritique blocking()
{
    return critique(QStringLiteral("error"), QStringLiteral("Campo obrigatorio VL_DOC do registro C100 ausente"));
}

// A warning never makes a block blocking: block H with three of them stays "Valido" and drops out
// when the filter is on.
SpedCritique warning()
{
    return critique(QStringLiteral("warning"), QStringLiteral("Campo CFOP do registro C170 divergente"));
}

// Only id and enabled are set. Three of these give the detail's branches chip its "3 filial(is)"
// label.
BranchConfig enabledBranch(const QString &id)
{
    BranchConfig value;
    value.id = id;
    value.enabled = true;
    return value;
}

// What the module screen hands the workspace, with the actions recorded.
struct WorkspaceCalls {
    // One entry per onFilterChanged call, holding the value passed; the workspace asks for the
    // flip and the test checks the requested value.
    QList<bool> filters;
    // Block codes in the order the tiles reported them through onChooseBlock.
    QStringList chosen;
    // Counts onRevalidate calls from either the detail button or a critique box button.
    int revalidations = 0;
};

// Imitates the module screen: the selected block must come from the visible list, and
// critiqueBlockCount counts over all blocks, not only the visible ones. withRevalidate false
// leaves onRevalidate empty, which the tests expect to disable every revalidate button.
SpedWorkspaceInputs workspaceInputs(const QList<SpedBlock> &blocks, const QString &selected, bool filter,
    const std::shared_ptr<WorkspaceCalls> &calls, bool withRevalidate = true)
{
    SpedWorkspaceInputs inputs;
    inputs.blocks = blocks;
    // For nineBlocks this counts C and K, giving 2, whether or not the filter hides the others.
    int critiqueBlocks = 0;
    for (const SpedBlock &each : blocks)
        if (each.blockingCritiques() > 0)
            ++critiqueBlocks;
    // With the filter on, only blocks with at least one blocking critique stay; for nineBlocks
    // that leaves C and K, in the original order.
    for (const SpedBlock &each : blocks)
        if (!filter || each.blockingCritiques() > 0)
            inputs.visibleBlocks.append(each);
    // Falls back to the first visible block when the requested code is hidden or absent. For
    // example, selecting "C" among blocks "0" and "E" selects "0".
    inputs.selectedBlock = inputs.visibleBlocks.front();
    for (const SpedBlock &each : inputs.visibleBlocks)
        if (each.code == selected)
            inputs.selectedBlock = each;
    inputs.enabledBranches = { enabledBranch("1"), enabledBranch("2"), enabledBranch("3") };
    inputs.showOnlyCritiques = filter;
    inputs.critiqueBlockCount = critiqueBlocks;
    // The shared_ptr is captured by value, so the record stays alive as long as the workspace
    // keeps the callbacks, even if the test's own pointer goes first.
    inputs.onFilterChanged = [calls](bool value) { calls->filters.append(value); };
    if (withRevalidate)
        inputs.onRevalidate = [calls]() -> QCoro::Task<> {
            ++calls->revalidations;
            co_return;
        };
    inputs.onChooseBlock = [calls](const QString &code) { calls->chosen.append(code); };
    // The records preview receives this kind as the module key "icms-ipi", which
    // bodyOrderFollowsTheFilter checks.
    inputs.moduleKind = SpedModuleKind::icmsIpi;
    inputs.activeCnpjRoot = QStringLiteral("12345678");
    // Present so the preview's onChanged is set. The bodyOrder test only checks that the callback
    // arrives non-empty.
    inputs.onRecordsChanged = []() -> QCoro::Task<> { co_return; };
    return inputs;
}

// Tile order follows this list, and tests index into it: 1 is C, 3 is E (replaced in several
// tests), and 5 is H. C and K are the only blocking blocks, H has warnings only, and 0 has 48
// records.
QList<SpedBlock> nineBlocks()
{
    return { block("0", {}, 48), block("C", { blocking(), warning() }), block("D"), block("E"), block("G"),
        block("H", { warning(), warning(), warning() }), block("K", { blocking() }), block("1"), block("9") };
}

// A window holding the workspace at a width, in a scroll area as on the
// module screen.
struct WorkspaceWindow {
    // Owns the workspace once setWidget runs, so the raw pointer below stays valid exactly as long
    // as the window object lives.
    QScrollArea frame;
    SpedWorkspace *workspace;
    explicit WorkspaceWindow(int width, int height = 900)
    {
        // A resizable widget makes the workspace width follow the viewport, which the layout
        // breakpoints and the scrolling test depend on.
        frame.setWidgetResizable(true);
        workspace = new SpedWorkspace;
        frame.setWidget(workspace);
        frame.resize(width, height);
        frame.show();
    }
};

// A null widget counts as not shown, so a missing guide or list compares false instead of
// crashing. isVisibleTo checks visibility relative to the top-level window.
bool shown(const QWidget *widget)
{
    return widget && widget->isVisibleTo(widget->window());
}
} // namespace

// fixture_ is declared before backend_, so it is built first and the reference binds to an
// existing backend. The backend starts once for the whole class and is reset before each test.
class SpedWorkspaceTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

private slots:
    // A failure here aborts the whole class, since no test can reach the backend.
    void initTestCase() { QVERIFY(fixture_.start()); }
    // The reset, then the light theme, runs before every test function, undoing the dark theme
    // that data rows may apply.
    void init()
    {
        QVERIFY(fixture_.reset());
        applyApplicationTheme(Brightness::light);
    }

    // These rows pin critiqueTitle. Required-field and "nao trouxe" messages become "Bloco
    // <record>, campo <field>", with the case kept as written. Block E and M apportionment phrases
    // map to fixed accented titles, whatever the severity. Anything unmatched falls back by
    // severity.
    void critiqueTitles_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("required field") << "error"
                                        << "Campo obrigatorio VL_DOC do registro C100 ausente"
                                        << "Bloco C100, campo VL_DOC";
        QTest::newRow("required field, lower case, groups as written")
            << "error"
            << "campo obrigatorio vl_doc do registro c100 ausente"
            << "Bloco c100, campo vl_doc";
        QTest::newRow("not brought") << "warning"
                                     << "O Vireveve nao trouxe CFOP para o registro C170 do item 7."
                                     << "Bloco C170, campo CFOP";
        // The row's severity is "error", the next "aviso" and the next "info", yet each matches
        // its pattern: the text decides, not the severity.
        QTest::newRow("incomplete apportionment") << "error"
                                                  << "Bloco E, apuracao ICMS incompleta no periodo"
                                                  << "Bloco E, apuração ICMS incompleta";
        QTest::newRow("open apportionment") << "aviso"
                                            << "Bloco E, apuracao gerada sem fechamento"
                                            << "Bloco E, apuração em aberto";
        // Leading spaces and upper-case words still match, so the patterns are tested against a
        // trimmed, case-folded message.
        QTest::newRow("apportionment period") << "info"
                                              << "  Bloco M, PERIODO DA APURACAO igual ao do bloco 0."
                                              << "Bloco M, período de apuração";
        QTest::newRow("field of record") << "info"
                                         << "Campo VL_RED_BC do registro C190 calculado"
                                         << "Bloco C190, campo VL_RED_BC";
        // The first pattern in order wins: the block step before the field.
        QTest::newRow("order") << "error"
                               << "Bloco E, apuracao ICMS incompleta: Campo VL_SLD do registro E110"
                               << "Bloco E, apuração ICMS incompleta";
        // An unmatched "aviso", in any case, gets the generic warning title instead of its
        // message.
        QTest::newRow("aviso unmatched") << "aviso"
                                         << "Inventario sem itens."
                                         << "Aviso do SPED";
        QTest::newRow("AVISO unmatched") << "AVISO"
                                         << "Inventario sem itens."
                                         << "Aviso do SPED";
        // An unmatched "warning" keeps its own message, trimmed: two spaces on each side vanish.
        QTest::newRow("warning unmatched keeps the message") << "warning"
                                                             << "  Inventario sem itens.  "
                                                             << "Inventario sem itens.";
        // Empty and blank-only messages both give the generic critique title, so a blank row never
        // shows an empty heading.
        QTest::newRow("warning empty") << "warning"
                                       << ""
                                       << "Critica do SPED";
        QTest::newRow("error blank") << "error"
                                     << "   "
                                     << "Critica do SPED";
    }
    // The critique is built without an id, so only message and severity can drive the title here.
    void critiqueTitles()
    {
        QFETCH(QString, severity);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QCOMPARE(critiqueTitle(critique(severity, message)), title);
    }

    // Severity is read case-insensitively in English or Portuguese: error/ERRO is red,
    // Warning/aviso is orange, and everything else, empty included, falls to Info in blue.
    void severityLabelsAndColors_data()
    {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::newRow("error") << "error"
                               << "Erro" << spedRed();
        QTest::newRow("ERRO") << "ERRO"
                              << "Erro" << spedRed();
        QTest::newRow("Warning") << "Warning"
                                 << "Aviso" << spedOrange();
        QTest::newRow("aviso") << "aviso"
                               << "Aviso" << spedOrange();
        QTest::newRow("info") << "info"
                              << "Info" << spedBlue();
        QTest::newRow("empty") << ""
                               << "Info" << spedBlue();
        QTest::newRow("other") << "fatal"
                               << "Info" << spedBlue();
    }
    void severityLabelsAndColors()
    {
        QFETCH(QString, severity);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(critiqueSeverityLabel(severity), label);
        QCOMPARE(critiqueColor(severity), color);
    }

    // Codes match exactly and case-sensitively: "0000" differs from "0", E and M share one icon,
    // and "c" or an unknown code fall back to the account tree icon.
    void blockIcons_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0000") << "0000"
                              << "outlined/flag";
        QTest::newRow("0") << "0"
                           << "outlined/inventory_2";
        QTest::newRow("C") << "C"
                           << "outlined/receipt_long";
        QTest::newRow("E") << "E"
                           << "outlined/calculate";
        QTest::newRow("M") << "M"
                           << "outlined/calculate";
        QTest::newRow("H") << "H"
                           << "outlined/warehouse";
        QTest::newRow("1") << "1"
                           << "outlined/info";
        QTest::newRow("9") << "9"
                           << "outlined/done_all";
        QTest::newRow("lower case is another code") << "c"
                                                    << "outlined/account_tree";
        QTest::newRow("unknown") << "X"
                                 << "outlined/account_tree";
    }
    void blockIcons()
    {
        QFETCH(QString, code);
        QFETCH(QString, icon);
        QCOMPARE(blockIcon(code), icon);
        // Each name must exist in the icon set, so a misspelt icon fails even when the mapping and
        // the expected value agree.
        QVERIFY(hasMaterialIcon(icon));
    }

    // The chip wording depends on the flag. Off reads "2 bloco(s) com criticas"; on reads "2 de 9
    // blocos", where 9 is every block and not only the visible ones. The chip stays orange either
    // way.
    void indexChipAndTiles_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("filter off") << false << "2 bloco(s) com criticas"
                                    << "Azul valido, laranja com criticas."
                                    << QStringList { "0", "C", "D", "E", "G", "H", "K", "1", "9" };
        QTest::newRow("filter on") << true << "2 de 9 blocos com criticas"
                                   << "Somente blocos com criticas bloqueantes." << QStringList { "C", "K" };
    }
    void indexChipAndTiles()
    {
        QFETCH(bool, filter);
        QFETCH(QString, chip);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, tiles);
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        // "K" is selected in both rows, since K survives the filter, so exactly one tile must
        // report isSelected.
        window.workspace->setInputs(workspaceInputs(nineBlocks(), QStringLiteral("K"), filter, calls));
        SpedBlockIndex *index = window.workspace->blockIndex();
        QCOMPARE(index->countChip()->label(), chip);
        QCOMPARE(index->countChip()->color(), spedOrange());
        QCOMPARE(index->sectionTitle()->subtitle(), subtitle);
        QStringList codes;
        for (SpedBlockIndexTile *tile : index->tiles()) {
            codes.append(tile->block().code);
            QCOMPARE(tile->isSelected(), tile->block().code == u"K");
        }
        QCOMPARE(codes, tiles);
    }

    // A tile's summary picks the first that applies: the blocking count (errors only), then the
    // warning count, then the record count. Only the blocking case turns it orange with a warning
    // icon; an absent count reads 0.
    void tileSummaryColorAndIcon_data()
    {
        QTest::addColumn<SpedBlock>("block");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        QTest::newRow("blocking") << block("C", { blocking(), warning(), blocking() }) << "2 critica(s)" << spedOrange()
                                  << "outlined/warning_amber";
        QTest::newRow("warnings only") << block("H", { warning(), warning(), warning() }) << "3 aviso(s)" << spedBlue()
                                       << "outlined/check_circle";
        QTest::newRow("records") << block("0", {}, 48) << "48 registro(s)" << spedBlue() << "outlined/check_circle";
        QTest::newRow("no record count") << block("G") << "0 registro(s)" << spedBlue() << "outlined/check_circle";
    }
    void tileSummaryColorAndIcon()
    {
        QFETCH(SpedBlock, block);
        QFETCH(QString, summary);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        SpedBlockIndexTile tile;
        tile.setBlock(block, false);
        // The tile title has the same "code - name" form as the detail heading.
        QCOMPARE(tile.title(), block.code + QStringLiteral(" - ") + block.name);
        QCOMPARE(tile.summary(), summary);
        QCOMPARE(tile.color(), color);
        QCOMPARE(tile.stateIcon(), icon);
    }

    // A click only reports the choice; the tile selects itself only when the screen answers with
    // new inputs. Those inputs must reuse the same tile objects so that the selection eases
    // instead of jumping.
    void tapChoosesTheBlockAndTheTintEases()
    {
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        window.workspace->setInputs(workspaceInputs(nineBlocks(), QStringLiteral("0"), false, calls));
        QList<SpedBlockIndexTile *> tiles = window.workspace->blockIndex()->tiles();
        SpedBlockIndexTile *c = tiles.at(1);
        // The point lies well inside the tile, so the press lands on it and starts the ripple.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(calls->chosen, QStringList { QStringLiteral("C") });
        QVERIFY(c->isRippling());
        QVERIFY(!c->isSelected()); // until the screen chooses it

        // The screen's answer: the same tiles, the selection moved and eased.
        window.workspace->setInputs(workspaceInputs(nineBlocks(), QStringLiteral("C"), false, calls));
        QCOMPARE(window.workspace->blockIndex()->tiles(), tiles);
        QVERIFY(c->isSelected());
        // Right after the second setInputs the selection value is mid-animation: the new tile is
        // below 1 and the old one above 0. The QTRY lines then wait for the animation to end.
        QVERIFY(c->selection() < 1);
        QVERIFY(tiles.at(0)->selection() > 0);
        QTRY_COMPARE(c->selection(), 1.0);
        QTRY_COMPARE(tiles.at(0)->selection(), 0.0);
        // Return on a focused tile chooses it too: index 5 is H.
        QTest::keyClick(tiles.at(5), Qt::Key_Return);
        QCOMPARE(calls->chosen.back(), QStringLiteral("H"));
    }

    // The state chip follows blocking critiques only. One error gives "Com criticas" in orange,
    // while three warnings still give "Valido" in blue. The records chip shows the explicit count
    // or 0.
    void detailHeadingAndChips_data()
    {
        QTest::addColumn<SpedBlock>("block");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("records");
        QTest::newRow("blocking") << block("C", { blocking() }, 1372) << "Com criticas" << spedOrange()
                                  << "1372 registro(s)";
        QTest::newRow("three warnings") << block("H", { warning(), warning(), warning() }) << "Valido" << spedBlue()
                                        << "0 registro(s)";
    }
    void detailHeadingAndChips()
    {
        QFETCH(SpedBlock, block);
        QFETCH(QString, state);
        QFETCH(QColor, color);
        QFETCH(QString, records);
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        QList<SpedBlock> blocks = nineBlocks();
        // Index 1 is C in nineBlocks. Replacing it keeps the other eight tiles, and the row's
        // block is then selected by its own code.
        blocks[1] = block;
        window.workspace->setInputs(workspaceInputs(blocks, block.code, false, calls));
        SpedBlockDetail *detail = window.workspace->blockDetail();
        QCOMPARE(detail->sectionTitle()->title(), block.code + QStringLiteral(" - ") + block.name);
        QCOMPARE(detail->sectionTitle()->subtitle(), block.description);
        QCOMPARE(detail->sectionTitle()->iconView()->icon(), blockIcon(block.code));
        QCOMPARE(detail->stateChip()->label(), state);
        QCOMPARE(detail->stateChip()->color(), color);
        QCOMPARE(detail->recordsChip()->label(), records);
        // The records and branches chips take their colours from the active theme through
        // orvella(detail), so they follow light and dark.
        QCOMPARE(detail->recordsChip()->color(), orvella(detail).info);
        QCOMPARE(detail->branchesChip()->label(), QStringLiteral("3 filial(is)"));
        QCOMPARE(detail->branchesChip()->color(), orvella(detail).textSoft);
        QCOMPARE(detail->frequencyChip()->label(), QStringLiteral("Mensal"));
        // Unlike the other chips, the frequency chip uses a fixed colour that does not come from
        // the theme.
        QCOMPARE(detail->frequencyChip()->color(), QColor::fromRgba(0xFF0F7C66));
        QCOMPARE(detail->revalidateButton()->toolTip(),
            QStringLiteral("Relê as informacoes atuais do Vireveve e gera um novo snapshot do modulo. Nao altera "
                           "dados no Vireveve."));
    }

    // The button's label and icon mirror the current flag. When no block has a blocking critique,
    // the button cannot be pressed and a click records nothing.
    void filterButtonFollowsTheFlag_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<bool>("anyCritiques");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("off") << false << true << "Filtrar criticas"
                             << "outlined/filter_alt";
        QTest::newRow("on") << true << true << "Mostrar todos"
                            << "outlined/filter_alt_off";
        QTest::newRow("no block with critiques") << false << false << "Filtrar criticas"
                                                 << "outlined/filter_alt";
    }
    void filterButtonFollowsTheFlag()
    {
        QFETCH(bool, filter);
        QFETCH(bool, anyCritiques);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        // Blocks "0" and "E" carry no critiques. Selecting "C", which is absent, therefore falls
        // back to "0".
        const QList<SpedBlock> blocks = anyCritiques ? nineBlocks() : QList<SpedBlock> { block("0"), block("E") };
        window.workspace->setInputs(workspaceInputs(blocks, QStringLiteral("C"), filter, calls));
        OButton *button = window.workspace->blockDetail()->filterButton();
        QCOMPARE(button->label(), label);
        QCOMPARE(button->icon(), icon);
        QCOMPARE(button->canPress(), anyCritiques);
        QTest::mouseClick(button, Qt::LeftButton);
        // A press asks for the inverse of the current flag; the workspace does not flip it on its
        // own.
        QCOMPARE(calls->filters, anyCritiques ? QList<bool> { !filter } : QList<bool> {});
    }

    // Revalidation is offered only when idle and with an action set: running shows loading and
    // disables the button, and a missing callback also disables it.
    void revalidateButtonsFollowTheFlagAndTheAction_data()
    {
        QTest::addColumn<bool>("revalidating");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("idle") << false << true << true;
        QTest::newRow("revalidating") << true << true << false;
        QTest::newRow("no action") << false << false << false;
    }
    void revalidateButtonsFollowTheFlagAndTheAction()
    {
        QFETCH(bool, revalidating);
        QFETCH(bool, withAction);
        QFETCH(bool, enabled);
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        // With the filter on, the visible blocks are C and K, and C is selected. Its critiques, a
        // blocking one then a warning, give the list two boxes, indexes 0 and 1.
        SpedWorkspaceInputs inputs = workspaceInputs(nineBlocks(), QStringLiteral("C"), true, calls, withAction);
        inputs.revalidating = revalidating;
        window.workspace->setInputs(std::move(inputs));
        SpedBlockDetail *detail = window.workspace->blockDetail();
        OButton *button = detail->revalidateButton();
        QCOMPARE(button->canPress(), enabled);
        QCOMPARE(button->isLoading(), revalidating);
        QTest::mouseClick(button, Qt::LeftButton);
        // A click on a disabled button must not reach the callback, so the count stays 0.
        QCOMPARE(calls->revalidations, enabled ? 1 : 0);

        SpedCritiqueList *list = detail->critiquesPanel()->list();
        // Each critique box has its own revalidate button, and it follows the same enabled rule as
        // the header button.
        QCOMPARE(list->buttonEnabled(), enabled);
        // The short wait lets the list lay out before buttonRect is read; the rect is checked to
        // be non-empty right after.
        QTest::qWait(20);
        const QRectF target = list->buttonRect(1);
        QVERIFY(!target.isEmpty());
        QTest::mouseClick(list, Qt::LeftButton, {}, target.center().toPoint());
        QCOMPARE(calls->revalidations, enabled ? 2 : 0);
        // Outside a button nothing runs.
        QTest::mouseClick(list, Qt::LeftButton, {}, list->boxRect(1).topLeft().toPoint() + QPoint(30, 8));
        QCOMPARE(calls->revalidations, enabled ? 2 : 0);
    }

    // An empty critique list switches the panel to its validated state and hides the list.
    // Otherwise the title is "Criticas" when any critique is blocking and "Avisos" when only
    // warnings remain.
    void critiquesPanelTitleAndBoxes_data()
    {
        QTest::addColumn<QList<SpedCritique>>("critiques");
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("none") << QList<SpedCritique> {} << true << ""
                              << "";
        QTest::newRow("blocking") << QList<SpedCritique> { warning(), blocking() } << false << "Criticas"
                                  << "Pontos que impedem o bloco de ficar pronto.";
        QTest::newRow("warnings") << QList<SpedCritique> { warning() } << false << "Avisos"
                                  << "Pontos que nao impedem a geracao do arquivo.";
    }
    void critiquesPanelTitleAndBoxes()
    {
        QFETCH(QList<SpedCritique>, critiques);
        QFETCH(bool, validated);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        SpedCritiquesPanel panel;
        panel.resize(700, 600);
        panel.show();
        SpedBlock chosen = block("C", critiques);
        // The copy in chosen gets its own list, so clearing the first how-to-fix below changes
        // what the panel shows, while critiques keeps the text used in the comparisons.
        chosen.critiques.detach();
        if (!chosen.critiques.isEmpty())
            chosen.critiques.front().howToFix.clear();
        panel.setValues(chosen, false, {});
        QCOMPARE(panel.showsValidated(), validated);
        QCOMPARE(shown(panel.list()), !validated);
        if (validated)
            return;
        QCOMPARE(panel.sectionTitle()->title(), title);
        QCOMPARE(panel.sectionTitle()->subtitle(), subtitle);
        SpedCritiqueList *list = panel.list();
        // The boxes keep the input order, so box i is compared with critique i.
        QCOMPARE(list->count(), int(critiques.size()));
        for (int i = 0; i < list->count(); ++i) {
            QCOMPARE(list->titleAt(i), critiqueTitle(critiques.at(i)));
            QCOMPARE(list->severityLabelAt(i), critiqueSeverityLabel(critiques.at(i).severity));
            QCOMPARE(list->colorAt(i), critiqueColor(critiques.at(i).severity));
            QCOMPARE(list->messageAt(i), critiques.at(i).message);
        }
        // The prefix stands also before an empty way to fix.
        QCOMPARE(list->howToFixLineAt(0), QStringLiteral("Como resolver: "));
        // Boxes in the engine's order, one under the other, the button at the right.
        for (int i = 1; i < list->count(); ++i)
            QVERIFY(list->boxRect(i).top() >= list->boxRect(i - 1).bottom());
        // The button is drawn inside its box and reaches within 40 px of the list's right edge.
        QVERIFY(list->boxRect(0).contains(list->buttonRect(0)));
        QVERIFY(list->buttonRect(0).right() > list->width() - 40);
    }

    // The filter decides what comes first. Off, the records come first and the critiques last; on,
    // the critiques come first. The guide appears only for E here and always sits right after the
    // records.
    void bodyOrderFollowsTheFilter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("filter off, no guide")
            << "C" << false << QStringList { "spedRecordsPreview", "spedCritiquesPanel" };
        QTest::newRow("filter on, no guide")
            << "C" << true << QStringList { "spedCritiquesPanel", "spedRecordsPreview" };
        QTest::newRow("filter off, guide")
            << "E" << false << QStringList { "spedRecordsPreview", "spedIcmsGuide", "spedCritiquesPanel" };
        QTest::newRow("filter on, guide")
            << "E" << true << QStringList { "spedCritiquesPanel", "spedRecordsPreview", "spedIcmsGuide" };
    }
    void bodyOrderFollowsTheFilter()
    {
        QFETCH(QString, code);
        QFETCH(bool, filter);
        QFETCH(QStringList, order);
        auto calls = std::make_shared<WorkspaceCalls>();
        QList<SpedBlock> blocks = nineBlocks();
        // E gets an error so it survives the filter on. Its warning mentions the ICMS
        // apportionment in words, which guideRule shows is enough to bring up the guide.
        blocks[3] = block(
            "E", { blocking(), critique(QStringLiteral("warning"), QStringLiteral("Apuracao ICMS sem debitos")) });
        WorkspaceWindow window(1280);
        // Built with the other flag first: the flip must move the same parts.
        window.workspace->setInputs(workspaceInputs(blocks, code, !filter, calls));
        SpedBlockDetail *detail = window.workspace->blockDetail();
        SpedRecordsPreview *records = detail->recordsPreview();
        QVERIFY(records);
        SpedCritiquesPanel *critiques = detail->critiquesPanel();
        window.workspace->setInputs(workspaceInputs(blocks, code, filter, calls));
        QStringList names;
        for (QWidget *part : detail->bodyOrder())
            names.append(part->objectName());
        QCOMPARE(names, order);
        QCOMPARE(detail->recordsPreview(), records);
        QCOMPARE(detail->critiquesPanel(), critiques);
        // The preview receives the selected block, the module key derived from moduleKind, the
        // root and a non-empty onChanged callback.
        QCOMPARE(records->inputs().block.code, code);
        QCOMPARE(records->inputs().moduleKey, QStringLiteral("icms-ipi"));
        QCOMPARE(records->inputs().cnpjRoot, std::optional<QString>(QStringLiteral("12345678")));
        QVERIFY(bool(records->inputs().onChanged));
    }

    // Switching block, module kind and root must only feed new inputs to the existing detail and
    // preview. The QPointer would turn null if the preview were deleted, and the child count
    // proves that no second preview was added.
    void anotherBlockOnlyChangesTheEditorsInputs()
    {
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        window.workspace->setInputs(workspaceInputs(nineBlocks(), QStringLiteral("C"), false, calls));
        SpedBlockDetail *detail = window.workspace->blockDetail();
        QPointer<SpedRecordsPreview> records = detail->recordsPreview();
        SpedWorkspaceInputs next = workspaceInputs(nineBlocks(), QStringLiteral("0"), false, calls);
        next.moduleKind = SpedModuleKind::contribuicoes;
        next.activeCnpjRoot = std::nullopt;
        window.workspace->setInputs(std::move(next));
        QCOMPARE(window.workspace->blockDetail(), detail);
        QVERIFY(records);
        QCOMPARE(detail->recordsPreview(), records.data());
        QCOMPARE(records->inputs().block.code, QStringLiteral("0"));
        QCOMPARE(records->inputs().moduleKey, QStringLiteral("contribuicoes"));
        // A nullopt root in the inputs reaches the preview as an empty optional, not as an empty
        // string.
        QCOMPARE(records->inputs().cnpjRoot, std::optional<QString>());
        QCOMPARE(detail->findChildren<SpedRecordsPreview *>().size(), 1);
    }

    // The guide shows for block "E" only, and the code match is case-sensitive. It shows when a
    // critique has the exact upper-case id ICMS-E110-APURACAO, or when its message has the words
    // "apuracao" and "icms" in any case.
    void guideRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<SpedCritique>("finding");
        QTest::addColumn<bool>("shown");
        QTest::newRow("E110 warning") << "E"
                                      << critique(QStringLiteral("warning"), QStringLiteral("Sem fechamento."),
                                             QStringLiteral("ICMS-E110-APURACAO"))
                                      << true;
        QTest::newRow("e110 id in lower case")
            << "E" << critique(QStringLiteral("warning"), QStringLiteral("x"), QStringLiteral("icms-e110-apuracao"))
            << false;
        QTest::newRow("words in any case")
            << "E" << critique(QStringLiteral("info"), QStringLiteral("Revise a APURACAO Icms do mes")) << true;
        QTest::newRow("block C") << "C"
                                 << critique(QStringLiteral("info"), QStringLiteral("Revise a apuracao icms do mes"))
                                 << false;
        QTest::newRow("block e") << "e"
                                 << critique(QStringLiteral("warning"), QStringLiteral("x"),
                                        QStringLiteral("ICMS-E110-APURACAO"))
                                 << false;
    }
    void guideRule()
    {
        QFETCH(QString, code);
        QFETCH(SpedCritique, finding);
        QFETCH(bool, shown);
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280);
        // The single block is also the selected one, so the detail shows it whatever the code.
        window.workspace->setInputs(workspaceInputs({ block(code, { finding }) }, code, false, calls));
        SpedBlockDetail *detail = window.workspace->blockDetail();
        // The global qualifier is needed because the fetched bool named shown hides the helper
        // function.
        QCOMPARE(::shown(detail->guide()), shown);
        // A warning alone leaves the block valid.
        QCOMPARE(detail->stateChip()->label(), QStringLiteral("Valido"));
    }

    // Each row's width falls under one more breakpoint than the row before. First the index moves
    // above the detail, then the guide picture stacks under its text, and finally the detail's
    // controls stack; dark rows alternate to cover both themes in the screenshots.
    void layoutSwitches_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("indexBeside");
        QTest::addColumn<bool>("controlsBeside");
        QTest::addColumn<bool>("pictureBeside");
        QTest::addColumn<bool>("dark");
        QTest::newRow("wide light") << 1400 << true << true << true << false;
        QTest::newRow("wide dark") << 1400 << true << true << true << true;
        QTest::newRow("below 980") << 960 << false << true << true << false;
        QTest::newRow("below 760") << 740 << false << true << false << true;
        QTest::newRow("below 620") << 600 << false << false << false << false;
    }
    void layoutSwitches()
    {
        QFETCH(int, width);
        QFETCH(bool, indexBeside);
        QFETCH(bool, controlsBeside);
        QFETCH(bool, pictureBeside);
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        auto calls = std::make_shared<WorkspaceCalls>();
        QList<SpedBlock> blocks = nineBlocks();
        // E gets an "aviso" critique with the E110 id and 9 records, so its guide shows at every
        // width while the block stays valid.
        blocks[3] = block("E",
            { critique(QStringLiteral("aviso"), QStringLiteral("Bloco E, apuracao gerada sem fechamento do periodo."),
                QStringLiteral("ICMS-E110-APURACAO")) },
            9);
        // The 1400 px height leaves room for the stacked layouts before the screenshot.
        WorkspaceWindow window(width, 1400);
        window.workspace->setInputs(workspaceInputs(blocks, QStringLiteral("E"), false, calls));
        // The wait lets the layout settle after setInputs before geometry is read.
        QTest::qWait(30);
        SpedWorkspace *workspace = window.workspace;
        QCOMPARE(workspace->indexBeside(), indexBeside);
        if (indexBeside) {
            // Beside the detail, the index takes its fixed width and the detail starts to its
            // right; stacked, the detail starts below the index.
            QCOMPARE(workspace->blockIndex()->width(), SpedWorkspace::indexWidth);
            QVERIFY(workspace->blockDetail()->x() > workspace->blockIndex()->geometry().right());
        } else {
            QVERIFY(workspace->blockDetail()->y() > workspace->blockIndex()->geometry().bottom());
        }
        QCOMPARE(workspace->blockDetail()->controlsBeside(), controlsBeside);
        SpedIcmsApuracaoGuide *guide = workspace->blockDetail()->guide();
        QVERIFY(shown(guide));
        QCOMPARE(guide->pictureBeside(), pictureBeside);
        // The picture keeps its fixed width whether it sits beside the text or under it.
        QCOMPARE(guide->picture()->width(), SpedIcmsApuracaoPicture::pictureWidth);
        // The screenshot name carries the theme and width. A failed save fails the test.
        QVERIFY(
            saveScreen(window.frame, QStringLiteral("sped-workspace-%1-%2").arg(dark ? "dark" : "light").arg(width)));
    }

    // The sample engine of ./run.sh --sandbox, through the whole screen: in
    // both modules one chooses blocks, filters and revalidates; the block of
    // 500 critiques opens at once. Pictures at the widths where the parts
    // move, in both themes.
    void sandboxScreensChooseFilterAndRevalidate_data()
    {
        QTest::addColumn<SpedModuleKind>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("icms wide light") << SpedModuleKind::icmsIpi << 1400 << false;
        QTest::newRow("icms 960 dark") << SpedModuleKind::icmsIpi << 960 << true;
        QTest::newRow("contribuicoes wide dark") << SpedModuleKind::contribuicoes << 1400 << true;
        QTest::newRow("contribuicoes 740 light") << SpedModuleKind::contribuicoes << 740 << false;
        QTest::newRow("icms 600 light") << SpedModuleKind::icmsIpi << 600 << false;
    }
    // The screen is driven end to end against the fake backend. Each step waits for the state it
    // causes, with QTRY and timeouts, because loads and saves go through the backend
    // asynchronously.
    void sandboxScreensChooseFilterAndRevalidate()
    {
        QFETCH(SpedModuleKind, kind);
        QFETCH(int, width);
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        // The fixture folder must be served with an empty list back before the record fake is
        // pointed at the same folder.
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        FakeSpedRecords::serveSandbox(backend_, QStringLiteral(VARNO_FIXTURES_DIR "/sandbox"));
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // The view gets two enabled branches and loads on its own once shown; the wait below
        // allows it up to 10 seconds.
        auto *view = new SpedView(kind, { enabledBranch("1"), enabledBranch("2") }, &frame);
        layout->addWidget(view);
        frame.resize(width, 2400);
        frame.show();
        QTRY_VERIFY_WITH_TIMEOUT(!view->state().loading() && view->workspace(), 10000);
        const QString module =
            kind == SpedModuleKind::icmsIpi ? QStringLiteral("icms") : QStringLiteral("contribuicoes");
        const QString name = QStringLiteral("sped-sandbox-%1-%2-%3").arg(module, dark ? "dark" : "light").arg(width);

        // Choose block E: the E110 warning brings the guide to a valid block.
        SpedWorkspace *workspace = view->workspace();
        // Tiles are looked up by code on each call because the filter later changes which tiles
        // exist. A missing code gives nullptr, which the test checks before clicking.
        const auto tileOf = [workspace](const QString &code) -> SpedBlockIndexTile * {
            for (SpedBlockIndexTile *tile : workspace->blockIndex()->tiles())
                if (tile->block().code == code)
                    return tile;
            return nullptr;
        };
        QVERIFY(tileOf(QStringLiteral("E")));
        QTest::mouseClick(tileOf(QStringLiteral("E")), Qt::LeftButton);
        // The title prefix shows that the detail followed the click; only then is the detail
        // pointer taken.
        QTRY_COMPARE(workspace->blockDetail()->sectionTitle()->title().left(4), QStringLiteral("E - "));
        SpedBlockDetail *detail = workspace->blockDetail();
        QVERIFY(shown(detail->guide()));
        QCOMPARE(detail->recordsPreview()->inputs().block.code, QStringLiteral("E"));
        // In this frame without a scroll area, the index sits beside the detail from 1000 px up,
        // so of the row widths only 1400 does.
        QCOMPARE(workspace->indexBeside(), width >= 1000);
        QTest::qWait(300);
        QVERIFY(saveScreen(frame, name + QStringLiteral("-e")));

        // Block C: its first page of documents, the next page, and a field
        // sent from its cell with Enter, which the engine then holds.
        QTest::mouseClick(tileOf(QStringLiteral("C")), Qt::LeftButton);
        // The same detail object is reused for block C, so the earlier pointer stays valid.
        SpedRecordsPreview *records = detail->recordsPreview();
        QTRY_COMPARE(records->inputs().block.code, QStringLiteral("C"));
        QTRY_VERIFY_WITH_TIMEOUT(!records->state().loading() && !records->grids().isEmpty(), 10000);
        QVERIFY(!records->state().error());
        QCOMPARE(records->pager()->pageLabel().left(9), QStringLiteral("Pagina 1/"));
        QTest::mouseClick(records->pager()->nextButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!records->state().loading() && records->state().page() == 2, 10000);
        // Page 2 starting at "11-20" shows that the pager holds ten records per page.
        QVERIFY(records->pager()->range().startsWith(QStringLiteral("11-20 de ")));
        SpedRecordTable *table = nullptr;
        for (SpedRecordGrid *grid : records->grids())
            if (!table && grid->model()->fieldColumns().front().name == QLatin1String("IND_OPER"))
                table = grid->table();
        QVERIFY(table);
        // The first row's position indexes the state's records list, which is used later to read
        // the saved field straight from the state.
        const int position = table->groupModel()->rows().front().position;
        const QModelIndex cell = table->model()->index(0, 1);
        table->scrollTo(cell);
        // Making the cell current must open an editor with focus; the QTRY waits until the focus
        // widget is a QLineEdit.
        table->setCurrentIndex(cell);
        QPointer<QLineEdit> editor;
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
        const QString was = editor->text();
        // The new value always differs from the old one ("1" becomes "0", anything else becomes
        // "1"), so the save is a real change and counts one PUT.
        const QString typed = was == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The wait ends only when no cell is saving, nothing is loading and the confirmation
        // message for the field has appeared.
        QTRY_VERIFY_WITH_TIMEOUT(records->state().savingCells().isEmpty() && !records->state().loading()
                && records->messageText() == QStringLiteral("Campo Indicador da operacao salvo."),
            10000);
        QCOMPARE(backend_.countOf("PUT", QStringLiteral("/api/sped/modules/%1/fields").arg(spedModuleKey(kind))), 1);
        // After the save the preview stays on page 2 and the view keeps the same workspace object
        // instead of rebuilding it.
        QCOMPARE(records->state().page(), 2);
        QCOMPARE(view->workspace(), workspace);
        // fieldByName is dereferenced directly; the record at the remembered position must now
        // carry the typed value marked as overridden.
        const SpedRecordField saved = *records->state().records().at(position).fieldByName(QStringLiteral("IND_OPER"));
        QVERIFY(saved.isOverridden);
        QCOMPARE(saved.value, typed);
        QTest::qWait(50);
        QVERIFY(saveScreen(frame, name + QStringLiteral("-c")));

        // The filter keeps the blocks with blocking critiques and moves the
        // critiques above the records.
        QTest::mouseClick(detail->filterButton(), Qt::LeftButton);
        QTRY_VERIFY(view->state().showOnlyCritiques());
        QTRY_VERIFY(detail->bodyOrder().front() == detail->critiquesPanel());
        for (SpedBlockIndexTile *tile : workspace->blockIndex()->tiles())
            QVERIFY(tile->block().blockingCritiques() > 0);
        QCOMPARE(detail->filterButton()->label(), QStringLiteral("Mostrar todos"));

        // Revalidating asks the engine for the day's consolidation and says so.
        backend_.clearRequests();
        QTest::mouseClick(detail->revalidateButton(), Qt::LeftButton);
        // The message bar appears with the fixed revalidated text while the request runs.
        // Afterwards neither revalidating nor loading remains set, and the workspace is still the
        // same object.
        QTRY_VERIFY(MessageBar::current(view));
        QCOMPARE(MessageBar::current(view)->text(), SpedViewState::revalidatedText);
        QCOMPARE(backend_.countOf(
                     "POST", QStringLiteral("/api/sped/modules/%1/consolidations/daily").arg(spedModuleKey(kind))),
            1);
        QTRY_VERIFY(!view->state().revalidating() && !view->state().loading());
        QCOMPARE(view->workspace(), workspace);
        QTest::qWait(50);
        QVERIFY(saveScreen(frame, name + QStringLiteral("-filtered")));

        // Only the ICMS/IPI fixtures hold the block with 500 critiques.
        if (kind != SpedModuleKind::icmsIpi)
            return;
        // The block of 500 critiques.
        SpedBlockIndexTile *many = tileOf(QStringLiteral("K"));
        QVERIFY(many);
        QTest::mouseClick(many, Qt::LeftButton);
        SpedCritiqueList *list = detail->critiquesPanel()->list();
        // Each box is at least 60 px tall, so 500 boxes laid out mean a height of at least 30000;
        // the wait allows up to 30 seconds for that.
        QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 500 && list->height() >= 500 * 60, 30000);
        QCOMPARE(list->count(), 500);
        frame.repaint();
        // After a full repaint, fewer than 30 boxes are painted: only the ones in sight are drawn,
        // not all 500.
        QVERIFY(list->lastPaintedBoxes() < 30);
    }

    // Hundreds of critiques open and scroll without painting what is out of
    // sight (how fast: bench/).
    void manyCritiquesOpenAndScrollPaintingWhatShows()
    {
        // 500 distinct long messages, every third one an error: i = 0, 3, …, 498 gives 167 errors
        // and 333 warnings.
        QList<SpedCritique> many;
        for (int i = 0; i < 500; ++i)
            many.append(critique(i % 3 == 0 ? QStringLiteral("error") : QStringLiteral("warning"),
                QStringLiteral("Campo obrigatorio VL_%1 do registro C100 ausente na nota %2 da filial, confira o "
                               "documento no Vireveve antes de consolidar de novo.")
                    .arg(i)
                    .arg(1000 + i)));
        auto calls = std::make_shared<WorkspaceCalls>();
        WorkspaceWindow window(1280, 800);
        // The first inputs have an empty C, so the second call swaps a small block for the large
        // one, as choosing a block on the screen would.
        window.workspace->setInputs(workspaceInputs({ block("0"), block("C") }, QStringLiteral("0"), false, calls));
        QTest::qWait(30);

        window.workspace->setInputs(
            workspaceInputs({ block("0"), block("C", many) }, QStringLiteral("C"), false, calls));
        SpedCritiqueList *list = window.workspace->blockDetail()->critiquesPanel()->list();
        // Laid out and painted: what the operator waits for.
        QTRY_VERIFY_WITH_TIMEOUT(list->height() >= 500 * 60, 30000);
        // The repaint forces an immediate paint, so lastPaintedBoxes reflects the current scroll
        // position.
        window.frame.viewport()->repaint();
        QCOMPARE(list->count(), 500);
        QVERIFY(list->height() > 500 * 60);
        QScrollBar *bar = window.frame.verticalScrollBar();
        // The test steps the scroll bar through roughly 40 positions. A maximum of 30000, for
        // example, moves 750 px per step, and each position must paint at most 20 boxes.
        for (int y = 0; y < bar->maximum(); y += bar->maximum() / 40) {
            bar->setValue(y);
            window.frame.viewport()->repaint();
            QVERIFY(list->lastPaintedBoxes() <= 20);
        }
    }
};

VARNO_TEST_MAIN(SpedWorkspaceTest)
#include "tst_sped_workspace.moc"
