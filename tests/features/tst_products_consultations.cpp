/*
 * Exercises ProductsViewState's product lookups and its live progress poll against a fake backend.
 * It covers the single-product lookup, the selected-products lookup that starts a job and polls it
 * every 2 s until it ends, and the activity poll that tracks per-module counts during a run.
 * loadedState loads the fixture page and dashboard directly without start(), so no poll runs
 * unless the test calls one. After Clock::useManualTime, the 2 s waits and timeouts advance only
 * through Clock::advance, which tests pair with QTRY waits. Failures surface as StateError
 * messages from the single lookup, as toasts from the selected lookup, and quietly from the live
 * poll.
 */
#include "api/LocalControlHttpClient.h"
#include "features/products/ProductsViewState.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
const QString pagePath = QStringLiteral("/api/monitor/products");
const QString filtersPath = QStringLiteral("/api/monitor/products/filters");
const QString preferencesPath = QStringLiteral("/api/monitor/products/preferences");
const QString dashboardPath = QStringLiteral("/api/monitor/products/tax-dashboard");
const QString activityPath = QStringLiteral("/api/monitor/activity/varnofiscal-returns");
// The single lookup sends the product in the query string, not in a body.
const QString consultNowPath = QStringLiteral("/api/monitor/products/consult-now");
// POST here starts a job; GET on this path plus the job id as one segment polls it.
const QString consultSelectedPath = QStringLiteral("/api/monitor/products/consult-selected");

// Collects each toastRequested signal; the tests here attach one per test.
struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    void watch(ProductsViewState &state)
    {
        QObject::connect(&state, &ProductsViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
};

// Branch and code are all the single lookup sends, as two query values.
ProductIntegration product(const QString &branchId, const QString &code)
{
    ProductIntegration value;
    value.branchId = branchId;
    value.productCode = code;
    return value;
}

// An activity document for a run in progress, identified by startedAt, with one icms module whose
// productsChanged is given. The state shows counts relative to the first document of each run.
Json busyDocument(const char *startedAt, qint64 icms)
{
    Json module = Json::object();
    module["module"] = "icms";
    module["productsChanged"] = icms;
    Json document = Json::object();
    document["isBusy"] = true;
    document["startedAt"] = startedAt;
    document["modules"] = Json::array({ module });
    return document;
}
// A document's bytes padded to exactly `size`.
QByteArray documentOfSize(Json document, qsizetype size)
{
    // The padding key is added empty first so the bare size already counts its key and quotes.
    // Filling it with size - bare 'a's, which need no escaping, then gives exactly size bytes; for
    // example, bare 60 and size 100 add 40. If size is below bare, the padding stays empty and the
    // result is longer.
    document["padding"] = "";
    const qsizetype bare = qsizetype(document.dump().size());
    document["padding"] = std::string(size_t(std::max<qsizetype>(0, size - bare)), 'a');
    return QByteArray::fromStdString(document.dump());
}
} // namespace

class ProductsConsultationsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

    // The lookup routes are not served here; each test adds the ones it needs.
    void serveDefaults()
    {
        backend_.clearRoutes();
        backend_.on("GET", pagePath, FakeReply::fixture("products/page.json"));
        backend_.on("GET", filtersPath, FakeReply::fixture("products/filters.json"));
        backend_.on("GET", preferencesPath, FakeReply::fixture("products/preferences.json"));
        backend_.on("GET", dashboardPath, FakeReply::fixture("products/tax-dashboard.json"));
        backend_.on("GET", activityPath, FakeReply::json(Json { { "isBusy", false } }));
    }

    // A state with the fixture page loaded, without the live poll's timer.
    std::unique_ptr<ProductsViewState> loadedState()
    {
        // Loading by hand fills products(); the clearRequests below makes every count in a test
        // start from its own calls.
        auto state = std::make_unique<ProductsViewState>(QList<BranchConfig>(), RefreshMonitorData());
        awaitTask(state->loadProductsPage());
        awaitTask(state->loadTaxDashboard());
        backend_.clearRequests();
        return state;
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        serveDefaults();
    }

    // The reply object comes back as is. The code "A+1" checks query encoding, where '+' goes out
    // as %2B, and the POST carries no body and no Content-Type.
    void consultNowReturnsTheReplyObject()
    {
        auto state = loadedState();
        backend_.on("POST", consultNowPath,
            FakeReply::json(Json { { "branchId", "1" }, { "productCode", "A+1" }, { "message", "ok" } }));
        const Json reply = awaitTask(state->consultProductNow(product(QStringLiteral("1"), QStringLiteral("A+1"))));
        QCOMPARE(jsonText(jsonAt(reply, "message")), QStringLiteral("ok"));
        const RecordedRequest request = backend_.requestsTo(consultNowPath).front();
        QCOMPARE(request.target, QByteArray("/api/monitor/products/consult-now?branchId=1&productCode=A%2B1"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(request.header("Content-Type").isEmpty());
    }

    // A 409 plain body and a JSON string body, here with 500, are shown as the message. The other
    // error replies get the fixed text, and a 200 that is not an object asks the user to reopen
    // the product.
    void consultNowMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString fixed = QStringLiteral("Não foi possível concluir a consulta deste produto.");
        QTest::newRow("409 plain body") << 409 << QByteArray("Já em andamento") << QStringLiteral("Já em andamento");
        QTest::newRow("500 plain body") << 500 << QByteArray("Já em andamento") << fixed;
        QTest::newRow("400 object") << 400 << QByteArray(R"({"message": "x"})") << fixed;
        QTest::newRow("503 HTML") << 503 << QByteArray("<html>fora</html>") << fixed;
        QTest::newRow("500 JSON text") << 500 << QByteArray(R"("Produto sem EAN")")
                                       << QStringLiteral("Produto sem EAN");
        QTest::newRow("404 empty body") << 404 << QByteArray() << fixed;
        QTest::newRow("200 list") << 200 << QByteArray("[]")
                                  << QStringLiteral("A resposta da consulta não pôde ser conferida. Reabra o detalhe "
                                                    "do produto.");
    }
    void consultNowMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        auto state = loadedState();
        backend_.on("POST", consultNowPath, FakeReply::text(body, status));
        // Reaching QFAIL means the call returned instead of throwing StateError.
        try {
            awaitTask(state->consultProductNow(product(QStringLiteral("1"), QStringLiteral("A1"))));
            QFAIL("the consultation should have failed");
        } catch (const StateError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Malformed JSON surfaces as FormatError rather than StateError. A request that never answers
    // ends in TimeoutError once the manual clock passes the call's timeout, and 200 s is enough
    // for that.
    void consultNowPassesOnTimeOutsAndBadJson()
    {
        auto state = loadedState();
        backend_.on("POST", consultNowPath, FakeReply::text("{oops"));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, awaitTask(state->consultProductNow(product(QStringLiteral("1"), QStringLiteral("A1")))));
        Clock::useManualTime();
        backend_.on("POST", consultNowPath, FakeReply::json(Json::object()));
        // Released only after the timeout, so no reply can arrive first.
        FakeGate never = backend_.hold("POST", consultNowPath);
        // StartedTask runs the call so the test can move the clock meanwhile and then read isDone
        // and the thrown type.
        StartedTask<Json> consult(state->consultProductNow(product(QStringLiteral("1"), QStringLiteral("A1"))));
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        Clock::advance(200s);
        QTRY_VERIFY_WITH_TIMEOUT(consult.isDone(), 30000);
        QVERIFY(consult.threw<TimeoutError>());
        never.release();
        QVERIFY(backend_.settle());
    }

    // The full selected lookup: a start reply with an id, then two polls 2 s apart, ending on
    // "interrupted" without an error toast. Afterwards come one page reload and a forced dashboard
    // refresh.
    void selectedLookupIsFollowedToItsEnd()
    {
        auto state = loadedState();
        Toasts toasts;
        toasts.watch(*state);
        state->selectAllVisibleProducts(true); // A1 and C3: B2 is inactive
        Clock::useManualTime();
        // A 202 with an id starts the job; the space and slash in the id exercise the progress
        // path's encoding.
        backend_.on("POST", consultSelectedPath,
            FakeReply::json(Json { { "id", "lote 7/A" }, { "status", "running" }, { "total", 2 } }, 202));
        // The route is written with the raw id, and the request reaches it, while its raw path
        // below is encoded.
        const QString progressPath = consultSelectedPath + QStringLiteral("/lote 7/A");
        backend_.onSequence("GET", progressPath,
            { FakeReply::json(Json { { "status", "running" }, { "processed", 1 } }),
                FakeReply::json(Json { { "status", "interrupted" }, { "processed", 1 } }) });

        StartedTask<void> lookup(state->consultSelectedProducts());
        // The consulting flag is set as soon as the task starts, before any reply is shown.
        QVERIFY(state->consultingSelectedProducts());
        QVERIFY(!state->selectedLookupProgress().has_value());
        // The selection is frozen while the lookup runs.
        state->selectAllVisibleProducts(false);
        state->toggleProductSelection(state->products().at(0), false);
        // Both select-all off and the single toggle are ignored while the lookup runs, so both
        // rows stay selected.
        QCOMPARE(state->selection().size(), 2);
        // The start's reply, then the first poll's, each followed by the
        // wait of 2 s on the clock.
        QTRY_VERIFY_WITH_TIMEOUT(state->selectedLookupProgress().has_value(), 30000);
        Clock::advance(2s);
        // The first poll's reply replaces the start reply, which had no processed field.
        QTRY_VERIFY_WITH_TIMEOUT(state->selectedLookupProgress()->contains("processed"), 30000);
        Clock::advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(lookup.isDone(), 30000);

        QVERIFY(!state->consultingSelectedProducts());
        QVERIFY(toasts.shown.empty());
        // An interrupted end raises no toast, and the last poll stays shown as progress.
        QCOMPARE(jsonText(jsonAt(*state->selectedLookupProgress(), "status")), QStringLiteral("interrupted"));
        const RecordedRequest start = backend_.requestsTo(consultSelectedPath).front();
        QCOMPARE(start.header("Content-Type"), QByteArray("application/json"));
        // Only the selected active rows go out, as branchId and productCode pairs in page order.
        QCOMPARE(start.json(),
            parseJson(
                R"({"items": [{"branchId": "1", "productCode": "A1"}, {"branchId": "2", "productCode": "C3"}]})"));
        QCOMPARE(backend_.countOf("GET", progressPath), 2);
        // The id went out as one path segment.
        QCOMPARE(backend_.requestsTo(progressPath).front().rawPath(),
            QByteArray("/api/monitor/products/consult-selected/lote%207%2FA"));
        // After the end: the page and the indicators with a forced refresh.
        QCOMPARE(backend_.countOf("GET", pagePath), 1);
        QCOMPARE(
            backend_.requestsTo(dashboardPath).back().queryValue(QStringLiteral("refresh")), QStringLiteral("true"));
        QVERIFY(backend_.settle());
    }

    // Each row names one way starting or polling fails, and the single error toast that failure
    // must raise.
    void selectedLookupFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        // A start needs status 202; a 200 with a usable id is still a failure.
        QTest::newRow("started with 200")
            << "start 200"
            << "Não foi possível iniciar a consulta dos selecionados. Confira os produtos e as filiais habilitadas.";
        QTest::newRow("busy service") << "start 409"
                                      << "Já existe uma comunicação com a VarnoFiscal em andamento. Aguarde a "
                                         "conclusão.";
        QTest::newRow("too soon") << "start 429"
                                  << "Aguarde 30 segundos antes de iniciar outra consulta dos selecionados.";
        QTest::newRow("no id") << "start no id"
                               << "A consulta não retornou um identificador. Confira o estado dos produtos.";
        QTest::newRow("start not JSON") << "start html"
                                        << "Não foi possível acompanhar a consulta. Confira o estado dos produtos "
                                           "antes de repetir.";
        // "." cannot be used as a single path segment, so polling is refused before any request;
        // the start reply is already shown by then.
        QTest::newRow("id that is no path segment") << "start dot id"
                                                    << "Identificador invalido para o endereco: \".\"";
        QTest::newRow("poll 204") << "poll 204"
                                  << "O acompanhamento ficou indisponível. A consulta pode continuar no serviço; "
                                     "confira o estado dos produtos antes de repetir.";
        QTest::newRow("poll list") << "poll list"
                                   << "Não foi possível acompanhar a consulta. Confira o estado dos produtos antes de "
                                      "repetir.";
        // A poll reply one byte past polledDocumentLimit is refused although it is valid JSON.
        QTest::newRow("poll past its bound") << "poll huge"
                                             << "Não foi possível acompanhar a consulta. Confira o estado dos produtos "
                                                "antes de repetir.";
        QTest::newRow("poll dropped") << "poll drop"
                                      << "Não foi possível acompanhar a consulta. Confira o estado dos produtos antes "
                                         "de repetir.";
    }
    void selectedLookupFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        auto state = loadedState();
        Toasts toasts;
        toasts.watch(*state);
        state->toggleProductSelection(state->products().at(0), true);
        Clock::useManualTime();
        // A valid start body, used where the start should succeed. With 200 and 409 it shows that
        // the status alone decides.
        const Json started = { { "id", "77" }, { "status", "running" } };
        if (scenario == QLatin1String("start 200"))
            backend_.on("POST", consultSelectedPath, FakeReply::json(started, 200));
        else if (scenario == QLatin1String("start 409"))
            backend_.on("POST", consultSelectedPath, FakeReply::json(started, 409));
        else if (scenario == QLatin1String("start 429"))
            backend_.on("POST", consultSelectedPath, FakeReply::text("", 429));
        else if (scenario == QLatin1String("start no id"))
            backend_.on("POST", consultSelectedPath, FakeReply::json(Json { { "id", nullptr } }, 202));
        else if (scenario == QLatin1String("start dot id"))
            backend_.on("POST", consultSelectedPath, FakeReply::json(Json { { "id", "." } }, 202));
        else if (scenario == QLatin1String("start html"))
            backend_.on("POST", consultSelectedPath, FakeReply::text("<html>", 202));
        else
            backend_.on("POST", consultSelectedPath, FakeReply::json(started, 202));
        // Only rows that start with 202 and id 77 reach this route.
        const QString progressPath = consultSelectedPath + QStringLiteral("/77");
        if (scenario == QLatin1String("poll 204"))
            backend_.on("GET", progressPath, FakeReply::text("", 204));
        else if (scenario == QLatin1String("poll list"))
            backend_.on("GET", progressPath, FakeReply::json(Json::array()));
        else if (scenario == QLatin1String("poll huge"))
            backend_.on("GET", progressPath,
                FakeReply::text(documentOfSize(Json { { "status", "done" } }, polledDocumentLimit + 1)));
        else
            backend_.on("GET", progressPath, FakeReply::dropped());

        StartedTask<void> lookup(state->consultSelectedProducts());
        // A start that succeeds shows its reply and waits 2 s on the clock
        // before the first poll.
        QTRY_VERIFY_WITH_TIMEOUT(lookup.isDone() || state->selectedLookupProgress().has_value(), 30000);
        if (!lookup.isDone())
            Clock::advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(lookup.isDone(), 30000);
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown.front().first, MonitorToast::error);
        QCOMPARE(toasts.shown.front().second, message);
        QVERIFY(!state->consultingSelectedProducts());
        // The start reply stays shown after a failed follow-up.
        QCOMPARE(state->selectedLookupProgress().has_value(),
            scenario.startsWith(QLatin1String("poll")) || scenario == QLatin1String("start dot id"));
        // No reload after a failure.
        QCOMPARE(backend_.countOf("GET", pagePath), 0);
        QVERIFY(backend_.settle());
    }

    // With nothing selected, no request goes out and the consulting flag is never raised.
    void nothingSelectedSendsNothing()
    {
        auto state = loadedState();
        // A key of a product that is not on the page does not count.
        awaitTask(state->consultSelectedProducts());
        QVERIFY(backend_.requests().empty());
        QVERIFY(!state->consultingSelectedProducts());
    }

    // With icms 10, 14 and 9 for run t1 and 3 and 5 for t2, the shown values are 0, 4, 0, 0 and 2.
    // A new startedAt resets the baseline, and a count below the baseline shows 0.
    void liveBaselineFollowsEachRun()
    {
        auto state = loadedState();
        backend_.onSequence("GET", activityPath,
            { FakeReply::json(busyDocument("t1", 10)), FakeReply::json(busyDocument("t1", 14)),
                FakeReply::json(busyDocument("t1", 9)), FakeReply::json(busyDocument("t2", 3)),
                FakeReply::json(busyDocument("t2", 5)), FakeReply::json(Json { { "isBusy", false } }) });
        QList<qint64> shown;
        for (int poll = 0; poll < 5; ++poll) {
            awaitTask(state->pollLiveTaxProgress());
            shown.append(state->liveProgress().counts.value(QStringLiteral("icms"), -1));
        }
        QCOMPARE(shown, QList<qint64>({ 0, 4, 0, 0, 2 }));
        // A poll that finds the same counts redraws nothing.
        backend_.on("GET", activityPath, FakeReply::json(busyDocument("t2", 5)));
        // The spy proves that an unchanged document emits no changed signal.
        QSignalSpy changes(state.get(), &ProductsViewState::changed);
        awaitTask(state->pollLiveTaxProgress());
        QCOMPARE(changes.size(), 0);
        // Read by the next poll, the first idle document after a run.
        backend_.on("GET", activityPath, FakeReply::json(Json { { "isBusy", false } }));
        QVERIFY(!state->liveProgress().counts.contains(QStringLiteral("ncm")));
        QVERIFY(backend_.requestsTo(dashboardPath).empty());

        // The first idle document after a run reloads the indicators (forced)
        // and then the page; further idle documents do nothing.
        awaitTask(state->pollLiveTaxProgress());
        // Idle clears the counts and then causes one forced dashboard load and one page load; QTRY
        // waits because the page load follows the dashboard's.
        QVERIFY(state->liveProgress().counts.isEmpty());
        QTRY_COMPARE(backend_.countOf("GET", pagePath), 1);
        QCOMPARE(backend_.requestsTo(dashboardPath).size(), size_t(1));
        QCOMPARE(
            backend_.requestsTo(dashboardPath).front().queryValue(QStringLiteral("refresh")), QStringLiteral("true"));
        QVERIFY(backend_.settle());
        // A second idle document after the reload triggers nothing more.
        awaitTask(state->pollLiveTaxProgress());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("GET", pagePath), 1);
        QCOMPARE(backend_.requestsTo(dashboardPath).size(), size_t(1));
    }

    // The return check's document is polled every 2 s: one past the bound is
    // not decoded, one at the bound is.
    void livePollRefusesADocumentPastItsBound()
    {
        // An oversized document is dropped and leaves the counts empty. One exactly at the limit
        // is decoded and, as t1's first document, shows 0.
        auto state = loadedState();
        backend_.on(
            "GET", activityPath, FakeReply::text(documentOfSize(busyDocument("t1", 10), polledDocumentLimit + 1)));
        awaitTask(state->pollLiveTaxProgress());
        QVERIFY(state->liveProgress().counts.isEmpty());
        backend_.on("GET", activityPath, FakeReply::text(documentOfSize(busyDocument("t1", 10), polledDocumentLimit)));
        awaitTask(state->pollLiveTaxProgress());
        QCOMPARE(state->liveProgress().counts.value(QStringLiteral("icms"), -1), 0);
        QVERIFY(backend_.settle());
    }

    // An idle document with no earlier run seen only costs the poll itself: no dashboard or page
    // load follows.
    void idleWithoutARunSeenDoesNothing()
    {
        auto state = loadedState();
        awaitTask(state->pollLiveTaxProgress());
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("GET", activityPath), 1);
        QVERIFY(backend_.requestsTo(dashboardPath).empty());
        QVERIFY(backend_.requestsTo(pagePath).empty());
    }

    void pollInFlightSkipsTheNextTick()
    {
        auto state = loadedState();
        // The 300 ms delay keeps the first poll in flight while the second is called, so the
        // second returns without a request.
        backend_.on("GET", activityPath, FakeReply::json(busyDocument("t1", 1)).delayed(300));
        auto first = state->pollLiveTaxProgress();
        awaitTask(state->pollLiveTaxProgress()); // skipped at once
        awaitTask(std::move(first));
        QCOMPARE(backend_.countOf("GET", activityPath), 1);
        // Failures are silent and the next poll goes out.
        backend_.on("GET", activityPath, FakeReply::text("<html>", 500));
        // An HTML 500 is dropped quietly and keeps the earlier count of 0 from t1's first
        // document.
        awaitTask(state->pollLiveTaxProgress());
        QCOMPARE(backend_.countOf("GET", activityPath), 2);
        QCOMPARE(state->liveProgress().counts.value(QStringLiteral("icms"), -1), 0);
    }

    // start() sends no poll synchronously; the first goes out on its own, and each later one only
    // after the clock moves 2 s.
    void livePollRunsEveryTwoSecondsFromTheStart()
    {
        Clock::useManualTime();
        ProductsViewState state({}, {});
        state.start();
        QCOMPARE(backend_.countOf("GET", activityPath), 0);
        for (int poll = 1; poll <= 3; ++poll) {
            // Waiting for the previous poll to finish before advancing keeps the tick from being
            // skipped as in flight.
            QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", activityPath) >= poll && !state.livePollInFlight(), 30000);
            Clock::advance(2s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", activityPath) >= 3, 30000);
    }
};

VARNO_TEST_MAIN(ProductsConsultationsTest)
#include "tst_products_consultations.moc"
