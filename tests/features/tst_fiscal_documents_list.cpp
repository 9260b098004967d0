/*
 * Drives the fiscal documents screen against a fake backend and checks what it shows and what it
 * asks for. Each test builds a fresh FiscalDocumentsView through shownView, which waits for the
 * first overview load and then clears the recorded requests, so later counts cover only what the
 * test itself caused. init installs a canned five-row overview reply and fake dialogs and
 * clipboard behind a scoped platform; cleanup destroys the view before the platform and the
 * fixture. Data-driven tests pass FormAction lambdas that change the filter form or the view
 * state, then compare chips, button states, layout or the query of the last overview request.
 */
#include "features/FiscalDocumentsTestSupport.h"
#include "features/fiscal_documents/FiscalDocumentsFilters.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsListCard.h"
#include "features/fiscal_documents/FiscalDocumentsSummary.h"
#include "features/fiscal_documents/FiscalDocumentsView.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/FollowingScrollBar.h"
#include "widgets/InlineStates.h"
#include "widgets/StatusChip.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace varno;
using namespace varno::testing;

using FormAction = std::function<void(FiscalDocumentsFilters &, FiscalDocumentsViewState &)>;
// Registering FormAction as a metatype lets QTest data columns carry the lambdas that each row
// applies to the form and the state.
Q_DECLARE_METATYPE(FormAction)

namespace {
// Every list load is a GET on this path; overviewRequests and lastQuery look only at requests to
// it.
const QString overviewPath = QStringLiteral("/api/monitor/fiscal-documents/overview");
// Posted when the send button is pressed; runningHandOverHoldsBothButtons holds this request
// behind a gate to see the in-flight state.
const QString handOverPath = QStringLiteral("/api/monitor/fiscal-documents/documents/actions/fiscal-entry");
// Given to Clock in datePickerBoundsAndClear, so the picker's initial date is this day and not the
// machine's.
const QDateTime fixedNow(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime);

// Builds one document row of branch "1"; with the defaults it is a model 55 NF-e with XML whose
// fiscal entry is still pending. Tests select a row as "1|" followed by its key, so keys must
// differ within a page.
Json documentJson(const QString &key, const QString &model = QStringLiteral("55"), bool hasXml = true,
    const QString &type = QStringLiteral("nfe"), const QString &entry = QStringLiteral("pending"))
{
    // Number, series, issuer and value are the same for every row; only the key, type, model, XML
    // flag and entry status vary between rows.
    return Json { { "branchId", "1" }, { "branchName", "Loja Centro" }, { "accessKey", key.toStdString() },
        { "documentType", type.toStdString() }, { "documentModel", model.toStdString() }, { "number", "10" },
        { "series", "1" }, { "issuerName", "Distribuidora Horizonte Ltda" }, { "issuerCnpj", "11222333000181" },
        { "hasXml", hasXml }, { "fiscalEntryStatus", entry.toStdString() }, { "totalValue", 10.5 } };
}

// a, b: NF-e with XML; c: an event file of model 55; d: a summary; e: an
// NF-e already written.
Json pageOfFive()
{
    // The toolbar test expects row c to be counted outside model 55 although its model field is
    // "55", so the screen judges that row by its type.
    return Json::array({ documentJson("a"), documentJson("b"), documentJson("c", "55", true, "Resumo de Evento"),
        documentJson("d", "55", false), documentJson("e", "55", true, "nfe", "written") });
}

// Totals are 40 while the default page holds five rows on page 1 of size 50, so chips and
// pagination that say "de 40" read these fields, not the row count. Branch 2 carries only an id
// and name. Passing online false marks the engine offline while engineMessage keeps the active
// text, which summaryBeforeAndAfterLoads expects to be shown as sent.
Json overviewJson(Json documents = pageOfFive(), bool online = true)
{
    return Json { { "engineOnline", online }, { "engineMessage", "Motor fiscal ativo." }, { "documentsTotal", 40 },
        { "documentsPendingManifestation", 3 }, { "documentsManifested", 1 }, { "documentsPage", 1 },
        { "documentsPageSize", 50 }, { "documentsTotalFiltered", 40 }, { "documentsHasNextPage", false },
        { "lastDistributionAt", "2026-12-15T08:40:00-03:00" },
        { "branches",
            Json::array({ Json { { "branchId", "1" }, { "branchName", "Loja Centro" }, { "enabled", true },
                              { "hasCertificate", true }, { "certificateStatus", "ready" } },
                Json { { "branchId", "2" }, { "branchName", "Loja Bairro Alto" } } }) },
        { "documents", std::move(documents) } };
}

// Keeps the chips' order, so a whole toolbar row compares with one QStringList.
QStringList labelsOf(const QList<StatusChip *> &chips)
{
    QStringList labels;
    for (const StatusChip *chip : chips)
        labels.append(chip->label());
    return labels;
}

// The console's own look: the application style and palette with the theme.
void useTheme(bool dark)
{
    // Called before a view is built, so colour checks and screen pictures use the palette of the
    // chosen brightness.
    applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
}
} // namespace

// Each private slot is one test; QtTest runs init before and cleanup after each, and a slot ending
// in _data supplies the rows of its namesake.
class FiscalDocumentsListTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // An alias into fixture_, declared after it so the fixture it refers to is built first.
    FakeBackend &backend_ = fixture_.backend;
    // Shared with the installed platform, so a test can script answers beforehand and read
    // afterwards what was asked.
    std::shared_ptr<platform::FakeDialogs> dialogs_;
    std::shared_ptr<platform::FakeClipboard> clipboard_;
    // Keeps the fake services installed while it lives; cleanup resets it only after the view is
    // gone.
    std::unique_ptr<platform::ScopedPlatform> platform_;
    // Replaced by each shownView call, which destroys the previous screen; a reference returned by
    // an earlier call must not be used after a later one.
    std::unique_ptr<FiscalDocumentsView> view_;

    // The screen, shown at a width, once its first load has ended.
    FiscalDocumentsView &shownView(int width = 1500, int height = 900)
    {
        view_ = std::make_unique<FiscalDocumentsView>();
        view_->resize(width, height);
        view_->show();
        // Waits up to ten seconds; a timeout only warns, so the test carries on and fails on its
        // own checks instead.
        if (!QTest::qWaitFor([this] { return !view_->state().loading(); }, 10000))
            qWarning("the first load did not end");
        QTest::qWait(30); // the redraw that follows the load
        // Dropping the first load's requests makes overviewRequests count from zero for the test's
        // own actions.
        backend_.clearRequests();
        return *view_;
    }

    // Clicks the toggle only when the state says the panel is collapsed, so calling this on an
    // open form never closes it.
    FiscalDocumentsFilters &openForm(FiscalDocumentsView &view)
    {
        FiscalDocumentsFilterPanel *panel = view.listCard()->filterPanel();
        if (!view.state().filtersExpanded())
            QTest::mouseClick(panel->toggleButton(), Qt::LeftButton);
        // A form that does not open only warns; the caller still gets the form and fails on its
        // own checks.
        if (!QTest::qWaitFor([panel] { return panel->form()->isVisible(); }))
            qWarning("the filter form did not open");
        return *panel->form();
    }

    // Counts GET requests to the overview path recorded since the last clearRequests.
    int overviewRequests() const { return backend_.countOf("GET", overviewPath); }

    // Returns the query of the most recent overview request, decoded so tests can match plain text
    // such as "branchId=9"; empty when no request was recorded.
    QString lastQuery() const
    {
        const auto requests = backend_.requestsTo(overviewPath);
        return requests.empty() ? QString() : requests.back().query.query(QUrl::FullyDecoded);
    }

private slots:
    // The fixture is started once for the whole class; each test only resets it.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        useTheme(false);
        // Every test starts with the default five-row reply; tests that need another reply
        // register it again before calling shownView.
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson()));
        dialogs_ = std::make_shared<platform::FakeDialogs>();
        clipboard_ = std::make_shared<platform::FakeClipboard>();
        platform::Services fakes;
        fakes.dialogs = dialogs_;
        fakes.clipboard = clipboard_;
        // The scoped platform takes the fakes; tests reach them through dialogs_ and clipboard_.
        platform_ = std::make_unique<platform::ScopedPlatform>(std::move(fakes));
    }
    void cleanup()
    {
        // The view goes first, while the services it may use are still installed, then the
        // platform, then the fixture.
        view_.reset();
        platform_.reset();
        fixture_.cleanup();
    }

    void chipsFollowTheFilters_data()
    {
        QTest::addColumn<FormAction>("change");
        QTest::addColumn<QStringList>("chips");
        // With nothing changed the defaults already give four chips: not-written entries and the
        // three hiding switches on.
        QTest::newRow("defaults") << FormAction([](auto &, auto &) {})
                                  << QStringList { "Nao escrituradas", "Oculta entrada do participante",
                                         "Oculta eventos", "Oculta resumo SEFAZ" };
        // Turning every default off leaves only the placeholder chip.
        QTest::newRow("all cleared") << FormAction([](auto &, FiscalDocumentsViewState &s) {
            s.setFiscalEntryFilter(QStringLiteral("all"));
            s.setHideParticipantEntryDocuments(false);
            s.setHideEventFiles(false);
            s.setHideSefazSummaries(false);
        }) << QStringList { "Sem filtros ativos" };
        // A branch id missing from the overview's branch list still gets a chip, named from the
        // id, ahead of the default chips.
        QTest::newRow("a branch the overview does not have")
            << FormAction([](auto &, FiscalDocumentsViewState &s) { s.setBranchFilter(QStringLiteral("9")); })
            << QStringList { "Filial 9", "Nao escrituradas", "Oculta entrada do participante", "Oculta eventos",
                   "Oculta resumo SEFAZ" };
        // With only an end date and the written basis, the single chip names the basis and reads
        // "Ate" with the date.
        QTest::newRow("end date alone, written basis") << FormAction([](auto &, FiscalDocumentsViewState &s) {
            s.setFiscalEntryFilter(QStringLiteral("all"));
            s.setHideParticipantEntryDocuments(false);
            s.setHideEventFiles(false);
            s.setHideSefazSummaries(false);
            s.setPeriodBasis(QStringLiteral("written"));
            s.setPeriodEnd(QDate(2025, 1, 31));
        }) << QStringList { "Escrituracao: Ate 31/01/2025" };
    }
    void chipsFollowTheFilters()
    {
        QFETCH(FormAction, change);
        QFETCH(QStringList, chips);
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilterPanel *panel = view.listCard()->filterPanel();
        // The change goes straight to the form or state without pressing apply; the chips must
        // follow it anyway.
        change(*panel->form(), view.state());
        QTRY_COMPARE(panel->chipTexts(), chips);
        // The placeholder chip is drawn in the soft text tone and a real filter in the info tone;
        // only the first chip's tone is checked.
        const auto tone = chips == QStringList { "Sem filtros ativos" } ? FiscalTone::textSoft : FiscalTone::info;
        QCOMPARE(int(panel->chips().first()->tone()), int(tone));
    }

    void unknownBranchShowsInItsField()
    {
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilters &form = openForm(view);
        view.state().setBranchFilter(QStringLiteral("9"));
        QTRY_COMPARE(form.branchField()->currentText(), QStringLiteral("Filial 9"));
        QCOMPARE(form.branchField()->comboBox()->count(), 4); // Todas, two branches, the unknown one
        // The entry of the unknown branch cannot be picked. The load the
        // filter started is awaited first: counted after the clear, it
        // would look like one the pick sent.
        QTRY_VERIFY(lastQuery().contains(QStringLiteral("branchId=9")));
        QVERIFY(backend_.settle());
        backend_.clearRequests();
        // Index 3 is the unknown branch, the last of the four entries; choosing it must not start
        // a load.
        form.branchField()->choose(3);
        // A fixed wait gives any load the pick would start time to reach the backend before
        // counting.
        QTest::qWait(50);
        QCOMPARE(overviewRequests(), 0);
    }

    void toolbarFromSelections_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QList<bool>>("buttons"); // send, launch, xml, danfe
        QTest::addColumn<int>("xmlTone");
        // With nothing selected only the count chip shows, all four action buttons are off, and -1
        // skips the XML tone check.
        QTest::newRow("nothing selected") << QStringList {} << QStringList { "5 exibida(s) de 40" }
                                          << QList<bool> { false, false, false, false } << -1;
        // a and b are NF-e with XML and c is the event row, so all three have XML and one is
        // counted outside model 55; every action is allowed.
        QTest::newRow("two NF-e and an event file")
            << QStringList { "a", "b", "c" }
            << QStringList { "5 exibida(s) de 40", "3 selecionada(s)", "3 com XML", "1 fora do modelo 55" }
            << QList<bool> { true, true, true, true } << int(FiscalTone::success);
        // d has no XML, so only one of two counts and the XML chip turns to the warning tone, yet
        // all four buttons stay pressable.
        QTest::newRow("one without XML") << QStringList { "a", "d" }
                                         << QStringList { "5 exibida(s) de 40", "2 selecionada(s)", "1 com XML" }
                                         << QList<bool> { true, true, true, true } << int(FiscalTone::warning);
        // e is already written, so launch is off and a chip counts it as written; send, XML and
        // DANFE stay on.
        QTest::newRow("only written NF-e")
            << QStringList { "e" }
            << QStringList { "5 exibida(s) de 40", "1 selecionada(s)", "1 com XML", "1 ja escriturada(s)" }
            << QList<bool> { true, false, true, true } << int(FiscalTone::success);
        // A lone summary without XML turns off send and launch but leaves XML and DANFE pressable.
        QTest::newRow("only a summary") << QStringList { "d" }
                                        << QStringList { "5 exibida(s) de 40", "1 selecionada(s)", "0 com XML" }
                                        << QList<bool> { false, false, true, true } << int(FiscalTone::warning);
    }
    void toolbarFromSelections()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, chips);
        QFETCH(QList<bool>, buttons);
        QFETCH(int, xmlTone);
        FiscalDocumentsView &view = shownView();
        // "1|" is the branch id of every documentJson row, joined to the access key to form the
        // selection key.
        for (const QString &key : selected)
            view.state().setDocumentSelected(QStringLiteral("1|") + key, true);
        FiscalDocumentsListCard *card = view.listCard();
        QTRY_COMPARE(labelsOf(card->shownChips()), chips);
        QCOMPARE(QList<bool>({ card->sendButton()->canPress(), card->launchButton()->canPress(),
                     card->xmlButton()->canPress(), card->danfeButton()->canPress() }),
            buttons);
        // Index 2 is the XML chip, present whenever anything is selected, after the count and
        // selection chips.
        if (xmlTone >= 0)
            QCOMPARE(card->shownChips().at(2)->color(), fiscalToneColor(card, FiscalTone(xmlTone)));
        // Only the row that includes event row c ends in the "fora" chip, which must be drawn in
        // the danger colour.
        if (chips.size() > 3 && chips.last().contains("fora"))
            QCOMPARE(card->shownChips().last()->color(), orvella(card).danger);
        // The consultation, the branches and the refresh stay available.
        QVERIFY(card->consultButton()->canPress());
        QVERIFY(card->branchesButton()->canPress());
        QVERIFY(card->refreshButton()->canPress());
    }

    // The toolbar at the widths of windows 1920, 1366 and 1024: its chips
    // and buttons never overlap, and where the row holds the left group's
    // line beside the right group's widest button, the left group keeps one
    // line (the right group wraps first).
    void toolbarGroupsStandApart_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("leftOnOneLine");
        // Selecting a, b and c gives four chips, which is more than the left group fits on one
        // line even at the widest width.
        const QStringList three { QStringLiteral("1|a"), QStringLiteral("1|b"), QStringLiteral("1|c") };
        // Each row gives the screen width used for a window of the size named in the row.
        QTest::newRow("1920") << 1680 << QStringList {} << true;
        QTest::newRow("1920, three selected") << 1680 << three << false;
        QTest::newRow("1366") << 1130 << QStringList {} << false;
        QTest::newRow("1024, three selected") << 790 << three << false;
    }
    void toolbarGroupsStandApart()
    {
        QFETCH(int, width);
        QFETCH(QStringList, selected);
        QFETCH(bool, leftOnOneLine);
        FiscalDocumentsView &view = shownView(width);
        for (const QString &key : selected)
            view.state().setDocumentSelected(key, true);
        FiscalDocumentsListCard *card = view.listCard();
        // One count chip with nothing selected; four with a, b and c selected: count, selection,
        // XML and outside model 55.
        QTRY_COMPARE(card->shownChips().size(), selected.isEmpty() ? 1 : 4);
        QList<QWidget *> left;
        for (StatusChip *chip : card->shownChips())
            left.append(chip);
        left << card->sendButton() << card->launchButton() << card->xmlButton() << card->danfeButton();
        const QList<QWidget *> right { card->consultButton(), card->branchesButton(), card->refreshButton() };
        QString which;
        // which receives the text printed if the check fails; the check is retried until layout
        // settles.
        QTRY_VERIFY2(shownApart(left + right, &which), qPrintable(which));
        // Compares each left item's centre height with the first item's, allowing one pixel of
        // rounding.
        const auto oneLine = [&left] {
            // A line centres its items on one height.
            return std::all_of(left.cbegin(), left.cend(), [&left](const QWidget *item) {
                return qAbs(item->geometry().center().y() - left.first()->geometry().center().y()) <= 1;
            });
        };
        QTRY_COMPARE(oneLine(), leftOnOneLine);
        // The right group stands at the right edge of the row.
        const QWidget *rightGroup = card->findChild<QWidget *>(QStringLiteral("fiscalDocumentsToolbarRight"));
        QVERIFY(rightGroup);
        // The right group's right edge must line up exactly with the grid's right edge.
        QCOMPARE(rightGroup->geometry().right(), card->grid()->geometry().right());
    }

    void runningHandOverHoldsBothButtons()
    {
        // The gate holds the POST reply, so the hand-over stays running until release.
        FakeGate gate = backend_.hold("POST", handOverPath);
        backend_.on(
            "POST", handOverPath, FakeReply::json(Json { { "status", "success" }, { "message", "ok" } }).heldBy(gate));
        FiscalDocumentsView &view = shownView();
        view.state().setDocumentSelected(QStringLiteral("1|a"), true);
        FiscalDocumentsListCard *card = view.listCard();
        QTRY_VERIFY(card->sendButton()->canPress());
        QTest::mouseClick(card->sendButton(), Qt::LeftButton);
        // One waiting request means the POST has reached the backend and the action is in flight.
        QTRY_COMPARE(gate.waiting(), 1);
        QTRY_COMPARE(card->sendButton()->label(), QStringLiteral("Enviando"));
        // Only the send button shows loading; launch is disabled but keeps its own label and no
        // spinner, while the branches button stays usable.
        QVERIFY(card->sendButton()->isLoading());
        QVERIFY(!card->sendButton()->canPress());
        QVERIFY(!card->launchButton()->canPress());
        QVERIFY(!card->launchButton()->isLoading());
        QCOMPARE(card->launchButton()->label(), QStringLiteral("Lancar no Vireveve"));
        QVERIFY(card->branchesButton()->canPress());
        gate.release();
        // After release the action ends and the send button gets its idle label back.
        QTRY_VERIFY(!view.state().runningAction());
        QTRY_COMPARE(card->sendButton()->label(), QStringLiteral("Enviar p/ escrituracao"));
    }

    void eachControlSendsOneRequest_data()
    {
        QTest::addColumn<FormAction>("action");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("notAsked");
        // Each row names how many overview requests its action must cause and which query parts
        // must and must not appear in the last one.
        QTest::newRow("branch") << FormAction([](FiscalDocumentsFilters &f, auto &) { f.branchField()->choose(1); })
                                << 1 << QStringList { "branchId=1" } << QStringList {};
        QTest::newRow("manifestation") << FormAction(
            [](FiscalDocumentsFilters &f, auto &) { f.manifestationField()->choose(3); })
                                       << 1 << QStringList { "manifestationStatus=confirmed" } << QStringList {};
        // Choosing summary files also turns the summary-hiding switch off, and both go out in the
        // same single request.
        QTest::newRow("summary files turn their switch off")
            << FormAction([](FiscalDocumentsFilters &f, auto &) { f.fileField()->choose(2); }) << 1
            << QStringList { "fileStatus=summary", "hideSefazSummaries=false" } << QStringList {};
        QTest::newRow("model") << FormAction([](FiscalDocumentsFilters &f, auto &) { f.modelField()->choose(1); }) << 1
                               << QStringList { "documentModel=55" } << QStringList {};
        // Index 2 stands for every status, which leaves fiscalEntryStatus out of the query
        // entirely.
        QTest::newRow("every fiscal-entry status")
            << FormAction([](FiscalDocumentsFilters &f, auto &) { f.fiscalEntryField()->choose(2); }) << 1
            << QStringList {} << QStringList { "fiscalEntryStatus" };
        QTest::newRow("participant switch")
            << FormAction([](FiscalDocumentsFilters &f, auto &) { f.participantSwitch()->filterSwitch()->toggle(); })
            << 1 << QStringList { "hideParticipantEntryDocuments=false" } << QStringList {};
        QTest::newRow("event switch") << FormAction(
            [](FiscalDocumentsFilters &f, auto &) { f.eventSwitch()->filterSwitch()->toggle(); })
                                      << 1 << QStringList { "hideEventFiles=false" } << QStringList {};
        // Changing only the period basis starts no load; it is sent with the next apply.
        QTest::newRow("period basis waits")
            << FormAction([](FiscalDocumentsFilters &f, auto &) { f.periodBasisField()->choose(1); }) << 0
            << QStringList {} << QStringList {};
        // Enter in the number field applies the pending start date and number together, with the
        // default issued basis, back on page 1.
        QTest::newRow("Enter in a text field applies everything")
            << FormAction([](FiscalDocumentsFilters &f, FiscalDocumentsViewState &s) {
                   s.setPeriodStart(QDate(2025, 3, 1));
                   QLineEdit *edit = f.numberField()->lineEdit();
                   edit->setFocus();
                   QTest::keyClicks(edit, QStringLiteral("123"));
                   QTest::keyClick(edit, Qt::Key_Return);
               })
            << 1 << QStringList { "number=123", "periodStart=2025-03-01", "periodBasis=issued", "page=1" }
            << QStringList {};
        QTest::newRow("apply") << FormAction(
            [](FiscalDocumentsFilters &f, auto &) { QTest::mouseClick(f.applyButton(), Qt::LeftButton); })
                               << 1 << QStringList { "page=1" } << QStringList {};
        // Clearing drops the typed issuer text and restores the default fiscal-entry filter, in a
        // single request.
        QTest::newRow("clear") << FormAction([](FiscalDocumentsFilters &f, FiscalDocumentsViewState &s) {
            s.issuerController().setText(QStringLiteral("Horizonte"));
            QTest::mouseClick(f.clearButton(), Qt::LeftButton);
        }) << 1 << QStringList { "fiscalEntryStatus=not_written" }
                               << QStringList { "issuer" };
    }
    void eachControlSendsOneRequest()
    {
        QFETCH(FormAction, action);
        QFETCH(int, requests);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, notAsked);
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilters &form = openForm(view);
        action(form, view.state());
        // The load an action starts is counted once it has been answered: on a
        // loaded machine its request may reach the backend well after a
        // fixed wait.
        QTest::qWait(120);
        // Loading must have ended and the backend settled before the count, so a late request is
        // not missed.
        QTRY_VERIFY(!view.state().loading());
        QVERIFY(backend_.settle());
        QCOMPARE(overviewRequests(), requests);
        // On failure the message prints the whole last query.
        for (const QString &part : asked)
            QVERIFY2(lastQuery().contains(part), qPrintable(lastQuery()));
        for (const QString &part : notAsked)
            QVERIFY2(!lastQuery().contains(part), qPrintable(lastQuery()));
    }

    void switchOnResetsTheSummaryFilter()
    {
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilters &form = openForm(view);
        // Index 2 picks summary files, which turns the summary switch off; that load is awaited
        // and cleared before the switch is touched.
        form.fileField()->choose(2);
        QTRY_VERIFY(!form.summarySwitch()->filterSwitch()->value());
        QTRY_VERIFY(!view.state().loading());
        QVERIFY(backend_.settle());
        backend_.clearRequests();
        // Turning the switch back on resets the file field to all files and sends one request
        // without fileStatus and with summaries hidden.
        form.summarySwitch()->filterSwitch()->toggle();
        QTRY_COMPARE(form.fileField()->currentText(), QStringLiteral("Todos"));
        QVERIFY(form.summarySwitch()->filterSwitch()->value());
        QTest::qWait(100);
        QTRY_VERIFY(!view.state().loading());
        QVERIFY(backend_.settle());
        QCOMPARE(overviewRequests(), 1);
        QVERIFY(!lastQuery().contains("fileStatus"));
        QVERIFY(lastQuery().contains("hideSefazSummaries=true"));
    }

    void typingKeepsTheFieldAndLeavesTheGrid()
    {
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilters &form = openForm(view);
        QLineEdit *edit = form.numberField()->lineEdit();
        // Counts model resets to prove that typing alone never rebuilds the grid.
        QSignalSpy resets(view.listCard()->grid()->model(), &QAbstractItemModel::modelReset);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("123"));
        // The chip follows each keystroke while the same line edit keeps focus and the cursor
        // stays after the three typed characters.
        QTRY_VERIFY(view.listCard()->filterPanel()->chipTexts().contains(QStringLiteral("Numero: 123")));
        QCOMPARE(form.numberField()->lineEdit(), edit);
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->cursorPosition(), 3);
        QCOMPARE(view.state().numberController().text(), QStringLiteral("123"));
        // A short wait shows that typing starts no load and does not reset the grid.
        QTest::qWait(60);
        QCOMPARE(overviewRequests(), 0);
        QCOMPARE(resets.size(), 0);
        // Clearing the filters empties the field from the state.
        QTest::mouseClick(form.clearButton(), Qt::LeftButton);
        QTRY_COMPARE(edit->text(), QString());
        QVERIFY(view.state().filtersExpanded());
    }

    void datePickerBoundsAndClear()
    {
        Clock::setNowProvider([] { return fixedNow; });
        // Answers are consumed in order: the first picker gets this date, the second is cancelled.
        dialogs_->script(platform::DialogAnswer::date(QDate(2025, 3, 10)));
        dialogs_->script(platform::DialogAnswer::cancel());
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilters &form = openForm(view);
        FiscalDocumentDateField *start = form.startField();
        QCOMPARE(start->text(), QStringLiteral("Todas as datas"));
        // Clicking near the left edge opens the picker rather than the clear button.
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(20, start->height() / 2));
        QTRY_VERIFY(start->date().has_value());
        const platform::DialogRequest asked = dialogs_->lastAsked();
        QCOMPARE(int(asked.kind), int(platform::DialogRequest::Kind::pickDate));
        QCOMPARE(asked.title, QStringLiteral("Data inicial"));
        // The picker is bounded by fixed first and last dates and opens on today from the fixed
        // clock when no date is set.
        QCOMPARE(asked.first, QDate(2000, 1, 1));
        QCOMPARE(asked.last, QDate(2036, 1, 1));
        QCOMPARE(asked.initial, QDate(2026, 12, 15));
        QCOMPARE(*start->date(), QDate(2025, 3, 10));
        QCOMPARE(start->text(), QStringLiteral("10/03/2025"));
        QTRY_VERIFY(
            view.listCard()->filterPanel()->chipTexts().contains(QStringLiteral("Emissao: A partir de 10/03/2025")));
        // A picker opened on a set date starts there; closing it changes nothing.
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(20, start->height() / 2));
        QTRY_COMPARE(dialogs_->asked().size(), 2);
        QCOMPARE(dialogs_->lastAsked().initial, QDate(2025, 3, 10));
        QTest::qWait(30);
        QCOMPARE(*view.state().periodStart(), QDate(2025, 3, 10));
        // The clear button, with its tooltip, clears only that date.
        view.state().setPeriodEnd(QDate(2025, 3, 20));
        QTRY_VERIFY(form.endField()->clearRect().has_value());
        QCOMPARE(form.endField()->clearTooltip(), QStringLiteral("Limpar Data final"));
        // Clicking the centre of the end field's clear area clears only the end date and opens no
        // dialog.
        QTest::mouseClick(form.endField(), Qt::LeftButton, {}, form.endField()->clearRect()->center());
        QTRY_VERIFY(!view.state().periodEnd());
        QVERIFY(view.state().periodStart());
        QTest::qWait(50);
        // Setting or clearing dates starts no load; the dialog count shows the clear click asked
        // nothing.
        QCOMPARE(overviewRequests(), 0);
        QCOMPARE(dialogs_->asked().size(), 2);
    }

    void refusedPeriodKeepsEverything()
    {
        FiscalDocumentsView &view = shownView();
        // Collects the toasts the state raises, so the refusal message can be read.
        FiscalToasts toasts;
        toasts.watch(view.state());
        FiscalDocumentsFilters &form = openForm(view);
        // A start after the end is refused on apply: a toast explains it, no request goes out, and
        // both fields keep what was entered.
        view.state().setPeriodStart(QDate(2025, 3, 10));
        view.state().setPeriodEnd(QDate(2025, 3, 1));
        QTest::mouseClick(form.applyButton(), Qt::LeftButton);
        QCOMPARE(
            toasts.last().message, QStringLiteral("A data inicial do periodo nao pode ser posterior a data final."));
        QTest::qWait(60);
        QCOMPARE(overviewRequests(), 0);
        QTRY_COMPARE(form.startField()->text(), QStringLiteral("10/03/2025"));
        QCOMPARE(form.endField()->text(), QStringLiteral("01/03/2025"));
    }

    void narrowFormPutsControlsOnTheirOwnLines()
    {
        // At 900 px the form is narrow: most controls span the content width less 16 px, while
        // series and number keep fixed widths on one line.
        FiscalDocumentsView &view = shownView(900);
        FiscalDocumentsFilters &form = openForm(view);
        QTRY_VERIFY(!form.isWide());
        const int line = form.contentsRect().width() - 16;
        for (QWidget *control : { static_cast<QWidget *>(form.branchField()), static_cast<QWidget *>(form.startField()),
                 static_cast<QWidget *>(form.participantSwitch()), static_cast<QWidget *>(form.accessKeyField()),
                 static_cast<QWidget *>(form.issuerField()) })
            QCOMPARE(control->width(), line);
        QCOMPARE(form.seriesField()->width(), 150);
        QCOMPARE(form.numberField()->width(), 180);
        QCOMPARE(form.seriesField()->y(), form.numberField()->y());

        // This second call replaces the first screen; form and view from above are not touched
        // after it.
        FiscalDocumentsView &wide = shownView(1600);
        FiscalDocumentsFilters &wideForm = openForm(wide);
        // Wide forms give the branch, period basis and series fields fixed widths and the apply
        // button its natural width.
        QTRY_VERIFY(wideForm.isWide());
        QCOMPARE(wideForm.branchField()->width(), 165);
        QCOMPARE(wideForm.periodBasisField()->width(), 185);
        QCOMPARE(wideForm.seriesField()->width(), 70);
        QCOMPARE(wideForm.applyButton()->width(), wideForm.applyButton()->sizeHint().width());
    }

    void formOpensAndClosesWithoutReloading()
    {
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsFilterPanel *panel = view.listCard()->filterPanel();
        QVERIFY(!panel->form()->isVisible());
        QCOMPARE(panel->toggleButton()->label(), QStringLiteral("Mostrar filtros"));
        QCOMPARE(panel->toggleButton()->toolTip(), QStringLiteral("Mostrar filtros"));
        QTest::mouseClick(panel->toggleButton(), Qt::LeftButton);
        QTRY_COMPARE(panel->toggleButton()->label(), QStringLiteral("Recolher"));
        QTRY_VERIFY(panel->form()->isVisible());
        // Waits for the opening animation plus a margin, so the height is measured once it has
        // ended.
        QTest::qWait(FiscalDocumentsFilterPanel::animationMs + 60);
        QVERIFY(panel->form()->height() > 40);
        QTest::mouseClick(panel->toggleButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel->form()->isVisible());
        QCOMPARE(panel->toggleButton()->label(), QStringLiteral("Mostrar filtros"));
        // Opening and closing the form only changes its visibility; no load is started.
        QCOMPARE(overviewRequests(), 0);
    }

    void pagesAndPageSizeReload()
    {
        Json reply = overviewJson();
        // A next page in the reply enables the next button while the previous one stays off on
        // page 1.
        reply["documentsHasNextPage"] = true;
        backend_.on("GET", overviewPath, FakeReply::json(reply));
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsPagination *pagination = view.listCard()->pagination();
        // The range counts the five rows shown on this page against the 40 documents of the
        // filter.
        QCOMPARE(pagination->rangeText(), QStringLiteral("Mostrando 1-5 de 40 documento(s)."));
        QVERIFY(!pagination->previousButton()->canPress());
        QTest::mouseClick(pagination->nextButton(), Qt::LeftButton);
        QTRY_COMPARE(overviewRequests(), 1);
        // Moving to page 2 keeps the page size of 50.
        QVERIFY(lastQuery().startsWith("page=2&pageSize=50"));
        QTRY_VERIFY(!view.state().loading());
        backend_.clearRequests();
        // Index 2 of the size field gives 100 per page and sends the list back to page 1.
        pagination->pageSizeField()->choose(2);
        QTRY_COMPARE(overviewRequests(), 1);
        QVERIFY(lastQuery().startsWith("page=1&pageSize=100"));
    }

    void emptyPageShowsTheMessageAndThePagination()
    {
        // An empty page with a filtered total of 40 shows the empty message in place of the grid,
        // yet keeps pagination visible.
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(Json::array())));
        FiscalDocumentsView &view = shownView();
        FiscalDocumentsListCard *card = view.listCard();
        QVERIFY(card->emptyState()->isVisible());
        QCOMPARE(card->emptyState()->text(), QStringLiteral("Nenhum documento fiscal encontrado para este filtro."));
        QVERIFY(!card->grid()->isVisible());
        QVERIFY(card->pagination()->isVisible());
        QCOMPARE(card->pagination()->rangeText(),
            QStringLiteral("Nenhum documento nesta pagina; 40 documento(s) no filtro."));
    }

    // In a 1600 px window (the screen 1364 wide beside the side panel) the
    // grid's columns do not fit: its sideways bar stays within the visible
    // rows as the page scrolls, and the grid's own bar takes over at the end.
    void sidewaysBarStaysWithinReach()
    {
        // Fifty rows make the page taller than the window, so the page scrolls and the grid's own
        // bar starts out of view.
        Json documents = Json::array();
        for (int i = 0; i < 50; ++i)
            documents.push_back(documentJson(QStringLiteral("k%1").arg(i)));
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(documents)));
        FiscalDocumentsView &view = shownView(1364, 900);
        FiscalDocumentsGrid *grid = view.listCard()->grid();
        QScrollBar *own = grid->table()->horizontalScrollBar();
        QTRY_COMPARE(grid->model()->rowCount(), 50);
        QTRY_VERIFY(own->maximum() > 0);
        // The first scroll area inside the view is the page's scroller; its viewport is the
        // visible part of the page.
        auto *page = view.findChild<QScrollArea *>();
        QWidget *visible = page->viewport();
        // A bar counts as reachable only when it is shown and its whole rectangle lies inside the
        // page's viewport.
        const auto insideVisible = [visible](const QWidget *bar) {
            return bar->isVisible() && visible->rect().contains(QRect(bar->mapTo(visible, QPoint(0, 0)), bar->size()));
        };
        FollowingScrollBar *following = grid->followingBar();
        QTRY_VERIFY(insideVisible(following));
        QVERIFY(!insideVisible(own));
        // It moves the grid's columns, and follows them.
        following->setValue(120);
        QCOMPARE(own->value(), 120);
        own->setValue(40);
        QCOMPARE(following->value(), 40);
        // Half-way down the page it stays at the bottom of what shows.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum() / 2);
        QTRY_VERIFY(insideVisible(following));
        // The following bar's bottom edge stays within two pixels of the viewport's bottom.
        QVERIFY(following->mapTo(visible, QPoint(0, following->height())).y() >= visible->height() - 2);
        // At the end of the page the grid's own bar is in view.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QTRY_VERIFY(!following->isVisible());
        QVERIFY(insideVisible(own));
    }

    void summaryBeforeAndAfterLoads()
    {
        // Holding the first load lets the test read the summary as it stands before any data
        // arrives.
        FakeGate gate = backend_.hold("GET", overviewPath);
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(pageOfFive(), false)).heldBy(gate));
        // The view is built directly, since shownView would wait for the held load to end.
        view_ = std::make_unique<FiscalDocumentsView>();
        view_->resize(1400, 900);
        view_->show();
        FiscalDocumentsSummary *summary = view_->summary();
        // Before the first answer the summary shows the unavailable title in the warning tone,
        // zero documents, no metric, no certificates and no pulse.
        QCOMPARE(summary->title(), QStringLiteral("Monitor indisponivel"));
        QCOMPARE(int(summary->tone()), int(FiscalTone::warning));
        QCOMPARE(summary->message(), QStringLiteral("Carregando documentos fiscais."));
        QCOMPARE(summary->mapCount(), QStringLiteral("0 doc."));
        QCOMPARE(summary->donut()->total(), 0);
        QVERIFY(!summary->metric()->isVisible());
        QVERIFY(!summary->certificates());
        QVERIFY(!summary->pulse()->running());
        QCOMPARE(view_->listCard()->pagination()->rangeText(), QStringLiteral("Nenhum documento neste filtro."));
        QVERIFY(!view_->listCard()->pagination()->previousButton()->canPress());

        QTRY_COMPARE(gate.waiting(), 1);
        gate.release();
        // An offline engine turns the title and tone to danger and stops the pulse, while the
        // message, count, last-consultation metric and one card per branch come from the reply.
        QTRY_COMPARE(summary->title(), QStringLiteral("Motor offline"));
        QCOMPARE(int(summary->tone()), int(FiscalTone::danger));
        QVERIFY(!summary->pulse()->running());
        QCOMPARE(summary->message(), QStringLiteral("Motor fiscal ativo."));
        QCOMPARE(summary->mapCount(), QStringLiteral("40 doc."));
        QVERIFY(summary->metric()->isVisible());
        QCOMPARE(summary->metric()->label(), QStringLiteral("Ultima consulta"));
        QCOMPARE(summary->metric()->value(), QStringLiteral("15/12/2026 08:40"));
        QVERIFY(summary->certificates());
        QCOMPARE(
            summary->certificates()->findChildren<QWidget *>(QStringLiteral("fiscalCertificateStatusCard")).size(), 2);

        // An online reply without branches and without lastDistributionAt starts the pulse and
        // hides both the metric and the certificates.
        Json online = overviewJson();
        online["branches"] = Json::array();
        online.erase("lastDistributionAt");
        backend_.on("GET", overviewPath, FakeReply::json(online));
        view_->state().refresh();
        QTRY_COMPARE(summary->title(), QStringLiteral("Motor conectado"));
        QVERIFY(summary->pulse()->running());
        QVERIFY(!summary->metric()->isVisible());
        QVERIFY(!summary->certificates());
    }

    void wholePagePictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("width");
        QTest::newRow("light-closed-1600") << false << false << 1600;
        QTest::newRow("dark-open-1600") << true << true << 1600;
        QTest::newRow("light-open-900") << false << true << 900;
    }
    void wholePagePictures()
    {
        QFETCH(bool, dark);
        QFETCH(bool, open);
        QFETCH(int, width);
        // The theme is applied before the view is built, so the picture uses that palette from the
        // start.
        useTheme(dark);
        FiscalDocumentsView &view = shownView(width, 1700);
        // Selecting a and c fills the toolbar chips and buttons in the picture.
        view.state().setDocumentSelected(QStringLiteral("1|a"), true);
        view.state().setDocumentSelected(QStringLiteral("1|c"), true);
        if (open)
            openForm(view);
        // Waits out the form animation so the picture shows the panel at rest.
        QTest::qWait(FiscalDocumentsFilterPanel::animationMs + 80);
        // The picture's name joins the theme, the form's state and the width, so each row saves
        // its own file.
        QVERIFY(saveScreen(view,
            QStringLiteral("fiscal-documents-%1-%2-%3")
                .arg(dark ? "dark" : "light", open ? "open" : "closed")
                .arg(width)));
    }
};

VARNO_TEST_MAIN(FiscalDocumentsListTest)
#include "tst_fiscal_documents_list.moc"
