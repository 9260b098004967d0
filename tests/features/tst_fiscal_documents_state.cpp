/*
 * Tests FiscalDocumentsViewState against a fake backend that answers the overview path. Each test
 * loads a state, changes its filters, paging or selection, then checks the last recorded request's
 * query string, the state's message, loading flag, page and selection, and the toasts it raises.
 * init resets the fixture before every test and registers a reply with documents a, b and c on
 * page 1. A test that registers its own reply for the path gets that one instead. Loads run
 * asynchronously, so checks made after a load wait with the QTRY_ macros until loading() turns
 * false.
 */
#include "features/FiscalDocumentsTestSupport.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

using StateChange = std::function<void(varno::FiscalDocumentsViewState &)>;
// Registering StateChange as a metatype lets data rows carry a lambda, which the test function
// applies to a freshly loaded state.
Q_DECLARE_METATYPE(StateChange)
Q_DECLARE_METATYPE(varno::testing::FakeReply)

namespace {
// Every request under test goes to this path; lastQuery, requestsTo and countOf all filter by it.
const QString overviewPath = QStringLiteral("/api/monitor/fiscal-documents/overview");

// The branch id is always "1", so the tests write selection keys as the branch id, a bar and the
// access key, for example "1|b".
Json documentJson(const QString &accessKey, int number)
{
    return Json { { "branchId", "1" }, { "accessKey", accessKey.toStdString() }, { "number", number },
        { "series", "1" }, { "documentModel", "55" }, { "hasXml", true } };
}

// An overview reply with documents a, b, c... on the page.
Json overviewJson(const QString &message, int page, const QStringList &keys, int pageSize = 50)
{
    // Numbers count up from 1 in key order, so { "a", "b", "c" } gives numbers 1, 2 and 3. Total,
    // next-page flag and branch list stay fixed whatever keys are passed.
    Json documents = Json::array();
    int number = 1;
    for (const QString &key : keys)
        documents.push_back(documentJson(key, number++));
    return Json { { "engineOnline", true }, { "engineMessage", message.toStdString() }, { "documentsPage", page },
        { "documentsPageSize", pageSize }, { "documentsTotalFiltered", 120 }, { "documentsHasNextPage", true },
        { "branches", Json::array({ Json { { "branchId", "1" }, { "branchName", "Loja Centro" } } }) },
        { "documents", documents } };
}

} // namespace

// Each slot is one test case; init and initTestCase hold the backend setup that all of them share.
class FiscalDocumentsStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Declared after fixture_ so that, by member initialisation order, the fixture exists before
    // this reference binds to its backend.
    FakeBackend &backend_ = fixture_.backend;

    // Returns the fully encoded query of the newest overview request, or an empty string when none
    // was recorded. FullyEncoded keeps escapes such as %2B in the text, so rows compare the
    // encoding itself.
    QString lastQuery() const
    {
        const auto requests = backend_.requestsTo(overviewPath);
        return requests.empty() ? QString() : requests.back().query.query(QUrl::FullyEncoded);
    }

    // A state whose first load has ended.
    std::unique_ptr<FiscalDocumentsViewState> loadedState() { return loadedFiscalState(); }

private slots:
    // The fixture starts once per test case; init only resets it between tests.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // Default reply for every test, and the one that loadedState's first load receives unless
        // a test registers another reply first.
        backend_.on("GET", overviewPath,
            FakeReply::json(overviewJson(QStringLiteral("Motor fiscal online."), 1, { "a", "b", "c" })));
    }

    // Construction alone starts the first load. The state reports loading with its own message
    // before any reply arrives.
    void firstLoadAsksTheDefaultFilters()
    {
        FiscalDocumentsViewState state;
        QVERIFY(state.loading());
        QCOMPARE(state.message(), QStringLiteral("Carregando documentos fiscais."));
        QVERIFY(!state.overview());
        // With no overview yet, overviewInEffect still supplies the default page size of 50.
        QCOMPARE(state.overviewInEffect().documentsPageSize, 50);
        QTRY_VERIFY(!state.loading());
        // Default filters: page 1, size 50, fiscal entry status not_written, and all three hide
        // switches on.
        QCOMPARE(lastQuery(),
            QStringLiteral("page=1&pageSize=50&fiscalEntryStatus=not_written&hideParticipantEntryDocuments=true"
                           "&hideEventFiles=true&hideSefazSummaries=true"));
        QVERIFY(state.overview());
        QCOMPARE(state.overview()->documents.size(), 3);
        QCOMPARE(state.message(), QStringLiteral("Motor fiscal online."));
        const auto request = backend_.requestsTo(overviewPath).back();
        QCOMPARE(request.method, QByteArray("GET"));
    }

    // Each row pairs a change with the full query it must produce. head and tail hold the default
    // parts, so every row shows only what differs and where it sits. The key order is fixed: page,
    // pageSize, branchId, manifestationStatus, documentModel, fileStatus, fiscalEntryStatus,
    // period keys, hide switches, then the text fields.
    void queryCarriesTheFilters_data()
    {
        QTest::addColumn<StateChange>("change");
        QTest::addColumn<QString>("query");
        const QString tail =
            QStringLiteral("hideParticipantEntryDocuments=true&hideEventFiles=true&hideSefazSummaries=true");
        const QString head = QStringLiteral("page=1&pageSize=50&");
        // The period basis defaults to issued, and it is sent only when a date goes with it.
        QTest::newRow("start date alone") << StateChange([](auto &s) {
            s.setPeriodStart(QDate(2025, 1, 7));
            s.applyFilters();
        }) << head + "fiscalEntryStatus=not_written&periodBasis=issued&periodStart=2025-01-07&" + tail;
        // A basis with no dates sends nothing for the period.
        QTest::newRow("basis without dates") << StateChange([](auto &s) {
            s.setPeriodBasis(QStringLiteral("written"));
            s.applyFilters();
        }) << head + "fiscalEntryStatus=not_written&" + tail;
        QTest::newRow("both dates, written basis")
            << StateChange([](auto &s) {
                   s.setPeriodBasis(QStringLiteral("written"));
                   s.setPeriodStart(QDate(2025, 2, 1));
                   s.setPeriodEnd(QDate(2025, 2, 1));
                   s.applyFilters();
               })
            << head + "fiscalEntryStatus=not_written&periodBasis=written&periodStart=2025-02-01&periodEnd=2025-02-01&"
                + tail;
        // The access key is blank after trimming and is dropped. The other texts are trimmed, and
        // reserved characters are percent-encoded, with a space as %20 rather than +. Text fields
        // come after the hide switches.
        QTest::newRow("texts trimmed, reserved characters encoded") << StateChange([](auto &s) {
            s.accessKeyController().setText(QStringLiteral("   "));
            s.issuerController().setText(QStringLiteral(" A+B & C "));
            s.seriesController().setText(QStringLiteral("1=2?"));
            s.numberController().setText(QStringLiteral(" 123 "));
            s.applyFilters();
        }) << head + "fiscalEntryStatus=not_written&" + tail + "&issuer=A%2BB%20%26%20C&series=1%3D2%3F&number=123";
        // Dropdown setters load without applyFilters. The query order stays branch, manifestation,
        // model, even though the model is set first. The "all" fiscal entry value removes that
        // key.
        QTest::newRow("dropdowns in order") << StateChange([](auto &s) {
            s.setModelFilter(QStringLiteral("65"));
            s.setManifestationFilter(QStringLiteral("confirmed"));
            s.setBranchFilter(QStringLiteral("01/A"));
            s.setFiscalEntryFilter(QStringLiteral("all"));
        }) << head + "branchId=01%2FA&manifestationStatus=confirmed&documentModel=65&" + tail;
        // Clearing the fiscal entry filter to nullopt sends not_written again, not nothing.
        QTest::newRow("fiscal entry none is not_written") << StateChange([](auto &s) {
            s.setFiscalEntryFilter(QStringLiteral("written"));
            s.setFiscalEntryFilter(std::nullopt);
        }) << head + "fiscalEntryStatus=not_written&" + tail;
        // Choosing the summary file filter switches hideSefazSummaries off in the same query.
        QTest::newRow("summary turns its hide switch off")
            << StateChange([](auto &s) { s.setFileFilter(QStringLiteral("summary")); })
            << head
                + "fileStatus=summary&fiscalEntryStatus=not_written&hideParticipantEntryDocuments=true&hideEventFiles="
                  "true"
                  "&hideSefazSummaries=false";
        // Turning the summaries switch back on drops the summary file filter, which leaves the
        // default query.
        QTest::newRow("hiding summaries drops the summary filter") << StateChange([](auto &s) {
            s.setFileFilter(QStringLiteral("summary"));
            s.setHideSefazSummaries(true);
        }) << head + "fiscalEntryStatus=not_written&" + tail;
        QTest::newRow("hide switches") << StateChange([](auto &s) {
            s.setHideParticipantEntryDocuments(false);
            s.setHideEventFiles(false);
        })
                                       << head
                + "fiscalEntryStatus=not_written&hideParticipantEntryDocuments=false&hideEventFiles=false"
                  "&hideSefazSummaries=true";
    }
    void queryCarriesTheFilters()
    {
        // Rows whose setters each load send several requests in a row, so the query is compared
        // with QTRY_COMPARE until the newest one matches.
        QFETCH(StateChange, change);
        QFETCH(QString, query);
        auto state = loadedState();
        change(*state);
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(lastQuery(), query);
        // The issuer row also checks that the server-side decoded value matches the trimmed text
        // exactly.
        if (query.contains(QLatin1String("issuer=")))
            QCOMPARE(backend_.requestsTo(overviewPath).back().queryValue(QStringLiteral("issuer")),
                QStringLiteral("A+B & C"));
    }

    // Period setters only stage values; the range is checked when applyFilters runs. Here the
    // start (March 1) is after the end (February 1), so applying raises one error toast and sends
    // no request.
    void periodSettersWaitForApply()
    {
        auto state = loadedState();
        // Clearing the first load's request lets the counts below start from 0.
        backend_.clearRequests();
        state->setPeriodStart(QDate(2025, 3, 1));
        state->setPeriodEnd(QDate(2025, 2, 1));
        state->setPeriodBasis(QStringLiteral("written"));
        // The short wait gives any stray load time to be recorded before the count is checked.
        QTest::qWait(100);
        QCOMPARE(backend_.countOf("GET", overviewPath), 0);

        FiscalToasts toasts;
        toasts.watch(*state);
        state->applyFilters();
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown[0].kind, MonitorToast::error);
        QCOMPARE(
            toasts.shown[0].message, QStringLiteral("A data inicial do periodo nao pode ser posterior a data final."));
        QTest::qWait(100);
        QCOMPARE(backend_.countOf("GET", overviewPath), 0);
    }

    // The message is compared by prefix. The "not json" row therefore does not pin the parser's
    // detail after "FormatException: ".
    void failedLoadKeepsTheDocuments_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("status 500 with body") << FakeReply::text("motor parado",
            500) << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: motor parado";
        QTest::newRow("status 503 empty") << FakeReply::text(
            "", 503) << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: HTTP 503";
        QTest::newRow("array")
            << FakeReply::json(Json::array())
            << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: Exception: Resposta invalida do backend.";
        QTest::newRow("not json") << FakeReply::text("<html>")
                                  << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException: ";
        QTest::newRow("dropped") << FakeReply::dropped() << "Nao foi possivel falar com o monitor local.";
    }
    // A failed reload keeps the previous overview, the selection and the typed filter text. A
    // refresh failure raises one error toast whose text equals the message line.
    void failedLoadKeepsTheDocuments()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        auto state = loadedState();
        state->setDocumentSelected(QStringLiteral("1|b"), true);
        state->issuerController().setText(QStringLiteral("ACME"));
        backend_.on("GET", overviewPath, reply);
        FiscalToasts toasts;
        toasts.watch(*state);

        state->refresh();
        QTRY_VERIFY(!state->loading());
        QVERIFY2(state->message().startsWith(message), qPrintable(state->message()));
        QCOMPARE(state->overview()->documents.size(), 3);
        QCOMPARE(state->selectedKeys(), QSet<QString> { QStringLiteral("1|b") });
        QCOMPARE(state->issuerController().text(), QStringLiteral("ACME"));
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown[0].kind, MonitorToast::error);
        QCOMPARE(toasts.shown[0].message, state->message());

        // Loads other than "Atualizar" report in the message line only.
        toasts.shown.clear();
        // Paging that fails reports only in the message line, with no toast.
        state->goToDocumentsPage(2);
        QTRY_VERIFY(!state->loading());
        QVERIFY(toasts.shown.empty());
    }

    // With the clock under manual control, the single request is held at a gate and never
    // answered. Advancing 25 s makes the load give up with the timeout text, and overview stays
    // null because no load ever succeeded.
    void timeoutGivesTheTimeoutText()
    {
        Clock::useManualTime();
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson("tarde", 1, {})));
        FakeGate never = backend_.hold("GET", overviewPath);
        // The scope guard releases the gate on any exit, so the held request does not outlive the
        // test.
        const auto release = qScopeGuard([&never] { never.release(); });
        FiscalDocumentsViewState state;
        // The wait is in real time, up to 30 s, for the request to reach the gate before the
        // manual clock moves.
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        QVERIFY(state.loading());
        Clock::advance(25s);
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 30000);
        QCOMPARE(state.message(),
            QStringLiteral("Nao foi possivel conectar ao Vireveve dentro do tempo esperado. Confira o arquivo "
                           "C:\\Brevan\\Vireveve\\conexao.xml e a rede."));
        QVERIFY(!state.overview());
    }

    // A successful refresh confirms with a success toast.
    void refreshConfirmsSuccess()
    {
        auto state = loadedState();
        FiscalToasts toasts;
        toasts.watch(*state);
        state->refresh();
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown[0].kind, MonitorToast::success);
        QCOMPARE(toasts.shown[0].message, QStringLiteral("Documentos fiscais atualizados."));
    }

    // The first request's reply is delayed 600 ms, while the second answers at once. The older
    // reply lands after the newer one and must be ignored.
    void olderReplyIsDropped()
    {
        auto state = loadedState();
        int calls = 0;
        backend_.on("GET", overviewPath, [&calls](const RecordedRequest &) {
            ++calls;
            if (calls == 1)
                return FakeReply::json(overviewJson(QStringLiteral("antigo"), 1, { "old" })).delayed(600);
            return FakeReply::json(overviewJson(QStringLiteral("novo"), 1, { "new1", "new2" }));
        });
        state->refresh();
        // Waiting for the first call before changing the branch fixes which request is older.
        QTRY_COMPARE(calls, 1);
        state->setBranchFilter(QStringLiteral("1"));
        QTRY_COMPARE(state->message(), QStringLiteral("novo"));
        // The newer load has ended, the older one still runs: busy stays off
        // only once the newest is done, and the older reply changes nothing.
        QVERIFY(!state->loading());
        // 900 ms outlasts the 600 ms delay, so the stale reply has surely arrived by the checks.
        QTest::qWait(900);
        QCOMPARE(state->message(), QStringLiteral("novo"));
        QCOMPARE(state->overview()->documents.size(), 2);
    }

    // This is the reverse order. The older reply lands after 50 ms while the newest is held.
    // loading stays on and the message stays that of the initial load, which shows the older reply
    // was not applied.
    void busyStaysUntilTheNewestEnds()
    {
        auto state = loadedState();
        int calls = 0;
        // The newest reply waits until the test lets it go.
        FakeGate newest;
        const auto release = qScopeGuard([newest]() mutable { newest.release(); });
        backend_.on("GET", overviewPath, [&calls, newest](const RecordedRequest &) {
            ++calls;
            FakeReply reply = FakeReply::json(overviewJson(QStringLiteral("r%1").arg(calls), 1, { "a" }));
            if (calls == 1)
                return reply.delayed(50);
            return reply.heldBy(newest);
        });
        state->refresh();
        QTRY_COMPARE(calls, 1);
        state->setModelFilter(QStringLiteral("55"));
        QTRY_COMPARE(calls, 2);
        QTRY_COMPARE(newest.waiting(), 1);
        // 200 ms is well past the first reply's 50 ms delay.
        QTest::qWait(200); // the first reply has come and gone
        QVERIFY(state->loading());
        QCOMPARE(state->message(), QStringLiteral("Motor fiscal online."));
        newest.release();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->message(), QStringLiteral("r2"));
    }

    // Selecting the page takes a, b and c, and unselecting a leaves b and c. The next reply lists
    // c and d, so b is pruned, c stays and d is not added.
    void replyMovesPageAndPrunesSelection()
    {
        auto state = loadedState();
        state->selectPage(true);
        QCOMPARE(state->selectedKeys().size(), 3);
        state->setDocumentSelected(QStringLiteral("1|a"), false);
        QCOMPARE(state->selectedKeys().size(), 2);
        backend_.on(
            "GET", overviewPath, FakeReply::json(overviewJson(QStringLiteral("pagina 2"), 2, { "c", "d" }, 25)));
        // page() reports the page asked for at once, before the reply arrives.
        state->goToDocumentsPage(3);
        QCOMPARE(state->page(), 3);
        QTRY_VERIFY(!state->loading());
        QVERIFY(lastQuery().startsWith(QStringLiteral("page=3&pageSize=50&")));
        // After the reply, page and page size are taken from the reply (2 and 25), not from the
        // request (3 and 50).
        QCOMPARE(state->page(), 2); // the reply's page
        QCOMPARE(state->pageSize(), 25);
        QCOMPARE(state->selectedKeys(), QSet<QString> { QStringLiteral("1|c") });
        // selectPage(nullopt) clears the whole selection.
        state->selectPage(std::nullopt);
        QVERIFY(state->selectedKeys().isEmpty());
    }

    // The first load's reply puts page 2 on screen. Requests for page 0, or for the page already
    // shown, send nothing.
    void pagingComparesWithThePageOnScreen()
    {
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(QStringLiteral("p2"), 2, { "a" })));
        auto state = loadedState();
        QCOMPARE(state->page(), 2);
        backend_.clearRequests();

        state->goToDocumentsPage(0);
        state->goToDocumentsPage(2);
        QTest::qWait(100);
        QCOMPARE(backend_.countOf("GET", overviewPath), 0);

        // A setter that does not load puts the page asked for at 1; the
        // neighbours of the page on screen stay reachable.
        state->setPeriodStart(QDate(2025, 1, 1));
        QCOMPARE(state->page(), 1);
        state->goToDocumentsPage(1);
        QTRY_COMPARE(backend_.countOf("GET", overviewPath), 1);
        QVERIFY(lastQuery().startsWith(QStringLiteral("page=1&")));
        QTRY_VERIFY(!state->loading());

        // A failed load keeps the page asked for (3) while page 2 stays on
        // screen: asking for page 3 again still loads.
        backend_.on("GET", overviewPath, FakeReply::text("falhou", 500));
        backend_.clearRequests();
        state->goToDocumentsPage(3);
        QTRY_VERIFY(!state->loading());
        // After the failure, page() keeps the page asked for, while the overview still shows page
        // 2.
        QCOMPARE(state->page(), 3);
        QCOMPARE(state->overview()->documentsPage, 2);
        state->goToDocumentsPage(3);
        // The count is 2 because requests were cleared before the first page-3 attempt.
        QTRY_COMPARE(backend_.countOf("GET", overviewPath), 2);
    }

    // Changing the page size loads even when the size is unchanged (50), and each such load goes
    // to page 1.
    void pageSizeAlwaysReloadsPageOne()
    {
        auto state = loadedState();
        backend_.clearRequests();
        state->changeDocumentsPageSize(50);
        QTRY_COMPARE(backend_.countOf("GET", overviewPath), 1);
        QVERIFY(lastQuery().startsWith(QStringLiteral("page=1&pageSize=50&")));
        QTRY_VERIFY(!state->loading());
        state->changeDocumentsPageSize(100);
        QTRY_COMPARE(backend_.countOf("GET", overviewPath), 2);
        QVERIFY(lastQuery().startsWith(QStringLiteral("page=1&pageSize=100&")));
    }

    // clearFilters resets branch, period, switches and texts, but keeps the page size of 25 and
    // the expanded filter form. It then reloads page 1 with the default filters.
    void clearKeepsPageSizeAndOpenForm()
    {
        auto state = loadedState();
        state->toggleFilters();
        state->setBranchFilter(QStringLiteral("1"));
        state->setHideEventFiles(false);
        state->setPeriodStart(QDate(2025, 1, 1));
        state->numberController().setText(QStringLiteral("55"));
        state->changeDocumentsPageSize(25);
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(QStringLiteral("ok"), 1, { "a" }, 25)));
        QTRY_VERIFY(!state->loading());
        state->selectPage(true);

        state->clearFilters();
        QCOMPARE(state->branchId(), QStringLiteral("all"));
        QVERIFY(!state->periodStart());
        QVERIFY(state->hideEventFiles());
        QCOMPARE(state->numberController().text(), QString());
        QVERIFY(state->filtersExpanded());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(lastQuery(),
            QStringLiteral("page=1&pageSize=25&fiscalEntryStatus=not_written&hideParticipantEntryDocuments=true"
                           "&hideEventFiles=true&hideSefazSummaries=true"));
        // a remains selected because the reply after clearing still lists a.
        QCOMPARE(state->selectedKeys(), QSet<QString> { QStringLiteral("1|a") });
    }

    // A reply with 80 documents and a page size of 60 is cut to 60 documents.
    void oversizedPageIsCut()
    {
        QStringList keys;
        for (int i = 0; i < 80; ++i)
            keys << QStringLiteral("k%1").arg(i);
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(QStringLiteral("ok"), 1, keys, 60)));
        auto state = loadedState();
        QCOMPARE(state->overview()->documents.size(), 60);
    }

    void leavingDuringALoadTouchesNothing()
    {
        backend_.on("GET", overviewPath, FakeReply::json(overviewJson(QStringLiteral("ok"), 1, { "a" })).delayed(300));
        auto state = std::make_unique<FiscalDocumentsViewState>();
        QTRY_COMPARE(backend_.countOf("GET", overviewPath), 1);
        // The state is destroyed before its 300 ms reply arrives. No check follows, so the test
        // passes when that late reply is dropped without touching the destroyed state.
        state.reset();
        QTest::qWait(500); // the reply arrives for a state that is gone
    }
};

VARNO_TEST_MAIN(FiscalDocumentsStateTest)
#include "tst_fiscal_documents_state.moc"
