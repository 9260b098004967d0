/*
 * Tests EventsViewState, the controller behind the events screen, against a fake backend without
 * any widgets. It checks the query strings of both list requests and how the branch filter enters
 * them, timeouts measured on a manual clock, which failed or odd replies keep the earlier lists
 * and which ones raise a toast, clearing through DELETE, the VarnoFiscal return check reported
 * through the start and finish activity callbacks, the dropping of stale replies, and the text
 * helpers. ActivityLog records calls to the two callbacks handed to the constructor, and Toasts
 * records toastRequested. init resets the fixture and reinstalls the default routes, so every test
 * starts from the fixture lists: three communications and two audit entries.
 */
#include "features/events/EventsTexts.h"
#include "features/events/EventsViewState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
const QString communicationsPath = QStringLiteral("/api/monitor/communications");
const QString auditPath = QStringLiteral("/api/monitor/products/audit-logs");
const QString checkPath = QStringLiteral("/api/monitor/varnofiscal/returns/check-now");

// Only the id and the name are set; every other BranchConfig field keeps its default.
BranchConfig branch(const QString &id, const QString &name)
{
    BranchConfig value;
    value.id = id;
    value.name = name;
    return value;
}

// What the controller's two callbacks were called with.
struct ActivityLog {
    // kind is "start" or "finish"; key is filled only for starts, because the finish callback has
    // no key.
    struct Call {
        QString kind;
        QString title;
        QString message;
        std::optional<QString> key;
    };
    std::vector<Call> calls;

    // The lambda captures this, so the log must outlive the state and every task that can still
    // call it.
    StartActivity start()
    {
        return
            [this](const QString &title, const QString &message, std::optional<QString> key, std::optional<QDateTime>) {
                calls.push_back({ QStringLiteral("start"), title, message, key });
            };
    }
    FinishActivity finish()
    {
        return [this](const QString &title, const QString &message) {
            calls.push_back({ QStringLiteral("finish"), title, message, std::nullopt });
        };
    }
    int count(const QString &kind) const
    {
        // Counts the calls of one kind, for example how many starts came before any finish.
        return int(std::count_if(calls.begin(), calls.end(), [&](const Call &call) { return call.kind == kind; }));
    }
};

struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    void watch(EventsViewState &state)
    {
        // Using the state as the context object ends the connection when the state is destroyed.
        QObject::connect(&state, &EventsViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
};
} // namespace

class EventsViewStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

    // clearRoutes first drops any route an earlier test added, so each test sees only these
    // defaults, including a DELETE that answers with three deleted events.
    void serveDefaults()
    {
        backend_.clearRoutes();
        backend_.on("GET", communicationsPath, FakeReply::fixture("events/communications.json"));
        backend_.on("GET", auditPath, FakeReply::fixture("events/audit-logs.json"));
        backend_.on("DELETE", communicationsPath, FakeReply::json(Json { { "deleted", 3 } }));
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        serveDefaults();
    }

    void loadsBothListsWithoutFilterAtStart()
    {
        ActivityLog log;
        // loading() is already true right after construction, because the constructor starts the
        // first load itself.
        EventsViewState state({ branch("1", "Loja Centro") }, log.start(), log.finish());
        QVERIFY(state.loading());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.communications().size(), 3); // the text item is dropped
        QCOMPARE(state.communications().front().title, QStringLiteral("Retornos consultados"));
        QCOMPARE(state.auditLogs().size(), 2);

        const auto communications = backend_.requestsTo(communicationsPath);
        QCOMPARE(communications.size(), size_t(1));
        // With no branch chosen, the communications query holds only the limit and the audit query
        // only the page size.
        QCOMPARE(communications.front().query.query(), QStringLiteral("limit=80"));
        const auto audit = backend_.requestsTo(auditPath);
        QCOMPARE(audit.size(), size_t(1));
        QCOMPARE(audit.front().query.query(), QStringLiteral("pageSize=100"));
    }

    void branchFilterGoesIntoEveryRequest()
    {
        ActivityLog log;
        EventsViewState state({ branch("1", "Loja Centro"), branch("2", "Loja Norte") }, log.start(), log.finish());
        QTRY_VERIFY(!state.loading());
        // The check route exists only for this test; serveDefaults does not install it.
        backend_.on("POST", checkPath, FakeReply::json(Json { { "branchesChecked", 1 } }));
        backend_.clearRequests();

        // awaitTask waits for the reload the selection starts, and in both lists branchId comes
        // after the size parameter.
        awaitTask(state.selectBranch(QStringLiteral("2")));
        QCOMPARE(backend_.requestsTo(communicationsPath).back().query.query(), QStringLiteral("limit=80&branchId=2"));
        QCOMPARE(backend_.requestsTo(auditPath).back().query.query(), QStringLiteral("pageSize=100&branchId=2"));
        backend_.clearRequests();
        awaitTask(state.clearCommunications());
        // The DELETE carries only branchId, with no limit.
        QCOMPARE(backend_.requestsTo(communicationsPath).front().method, QByteArray("DELETE"));
        QCOMPARE(backend_.requestsTo(communicationsPath).front().query.query(), QStringLiteral("branchId=2"));
        awaitTask(state.checkVarnoFiscalReturns());
        QCOMPARE(backend_.requestsTo(checkPath).back().query.query(), QStringLiteral("branchId=2"));
        // The check is a POST with an empty body and no Content-Type header, so only the query
        // names the branch.
        QVERIFY(backend_.requestsTo(checkPath).back().body.isEmpty());
        QVERIFY(backend_.requestsTo(checkPath).back().header("Content-Type").isEmpty());

        // The branch disappears from the list: the dropdown falls back to all
        // companies while the requests keep the chosen id.
        state.setBranches({ branch("1", "Loja Centro") });
        QCOMPARE(state.shownBranchSelection(), QStringLiteral("all"));
        // The dropdown shows "all", but branchId() still returns the removed id, and the reload
        // below still sends it.
        QCOMPARE(state.branchId(), QStringLiteral("2"));
        backend_.clearRequests();
        awaitTask(state.loadEventsData());
        QCOMPARE(backend_.requestsTo(communicationsPath).back().queryValue("branchId"), QStringLiteral("2"));

        awaitTask(state.selectBranch(QStringLiteral("all")));
        // Choosing "all" removes branchId from the query, leaving only the limit.
        QCOMPARE(backend_.requestsTo(communicationsPath).back().query.query(), QStringLiteral("limit=80"));
    }

    void loadsGiveUpAfterTwentySeconds()
    {
        // With manual time, the 20 s timeout only expires when the test advances the clock.
        Clock::useManualTime();
        // The first load is slow but still gets its answer, so it ends without any toast.
        backend_.on("GET", communicationsPath, FakeReply::fixture("events/communications.json").delayed(100));
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        Toasts toasts;
        toasts.watch(state);
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 30000);
        QCOMPARE(state.communications().size(), 3);
        QVERIFY(toasts.shown.empty());

        // The list never answers; the clock runs out its 20 s.
        backend_.on("GET", communicationsPath, FakeReply::json(Json::array()));
        // The gate keeps the request pending, and the scope guard releases it even when a check
        // below returns early on failure.
        FakeGate never = backend_.hold("GET", communicationsPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        StartedTask<void> load(state.loadEventsData());
        // Waits until the request is really held at the gate, so the clock moves only after the
        // load has started waiting.
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        // Advances exactly the 20 s limit; the held request then gives up and the task ends.
        Clock::advance(20s);
        QTRY_VERIFY_WITH_TIMEOUT(load.isDone(), 30000);
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown.front().first, MonitorToast::error);
        QCOMPARE(toasts.shown.front().second, QStringLiteral("Opa! A comunicação não funcionou."));
        QCOMPARE(state.communications().size(), 3); // the timed-out list is kept
        QCOMPARE(state.auditLogs().size(), 2); // the other list was still replaced
        QVERIFY(!state.loading());
    }

    void refusedOrOddRepliesKeepTheListsSilently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toast");
        // A 500 reply and a JSON object instead of a list both keep the list and raise no toast.
        QTest::newRow("status 500") << QByteArray("[]") << 500 << false;
        QTest::newRow("an object") << QByteArray("{\"items\": []}") << 200 << false;
        // A body that is not JSON, or an item whose id is text, also keeps the list but raises one
        // toast.
        QTest::newRow("not JSON") << QByteArray("<html>") << 200 << true;
        QTest::newRow("id as text") << QByteArray("[{\"id\": \"31\"}]") << 200 << true;
    }
    void refusedOrOddRepliesKeepTheListsSilently()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, toast);
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        Toasts toasts;
        toasts.watch(state);
        QTRY_VERIFY(!state.loading());
        backend_.on("GET", communicationsPath, FakeReply::text(body, status));
        awaitTask(state.loadEventsData());
        // In every row the three fixture events survive the bad reload.
        QCOMPARE(state.communications().size(), 3);
        QCOMPARE(toasts.shown.size(), size_t(toast ? 1 : 0));
    }

    void clearingEmptiesAndReloadsTheTimeline()
    {
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        Toasts toasts;
        toasts.watch(state);
        QTRY_VERIFY(!state.loading());
        // After the DELETE, the reload answers with an empty list.
        backend_.on("GET", communicationsPath, FakeReply::json(Json::array()));
        backend_.clearRequests();
        // clearing() turns true as soon as the call returns, before the task is awaited.
        auto clearing = state.clearCommunications();
        QVERIFY(state.clearing());
        awaitTask(std::move(clearing));
        QVERIFY(!state.clearing());
        QVERIFY(state.communications().isEmpty());
        QCOMPARE(state.auditLogs().size(), 2);
        // Exactly one DELETE and then one reload.
        QCOMPARE(backend_.countOf("DELETE", communicationsPath), 1);
        QCOMPARE(backend_.countOf("GET", communicationsPath), 1);
        // The first request is the DELETE, and with no branch chosen its query is empty.
        QCOMPARE(backend_.requestsTo(communicationsPath).front().query.query(), QString());
        QCOMPARE(toasts.shown.back().first, MonitorToast::success);
        QCOMPARE(toasts.shown.back().second, QStringLiteral("Eventos limpos da base."));
    }

    void clearingFailures_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // On a 409 with a body, the body text becomes the toast; without a body the generic
        // message is used.
        QTest::newRow("refused with a body")
            << false << QByteArray("Base ocupada, tente depois.") << "Base ocupada, tente depois.";
        QTest::newRow("refused without a body") << false << QByteArray() << "Opa! A comunicação não funcionou.";
        // A dropped connection falls back to the same generic message as an empty refusal.
        QTest::newRow("connection lost") << true << QByteArray() << "Opa! A comunicação não funcionou.";
    }
    void clearingFailures()
    {
        QFETCH(bool, dropped);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        Toasts toasts;
        toasts.watch(state);
        QTRY_VERIFY(!state.loading());
        backend_.on("DELETE", communicationsPath, dropped ? FakeReply::dropped() : FakeReply::text(body, 409));
        awaitTask(state.clearCommunications());
        // The list is not emptied when the clearing fails.
        QCOMPARE(state.communications().size(), 3);
        QCOMPARE(toasts.shown.back().first, MonitorToast::error);
        QCOMPARE(toasts.shown.back().second, message);
        // The clearing flag is reset on failure as well as on success.
        QVERIFY(!state.clearing());
    }

    void returnCheckAcceptedLeavesTheRoutineRunning()
    {
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        QTRY_VERIFY(!state.loading());
        // A 202 means the monitor accepted the check and keeps running it on its side.
        backend_.on("POST", checkPath, FakeReply::json(Json { { "accepted", true } }, 202));
        backend_.clearRequests();
        auto check = state.checkVarnoFiscalReturns();
        // checkingReturns() and the first start callback both happen at once, before the request
        // is answered.
        QVERIFY(state.checkingReturns());
        QCOMPARE(log.count("start"), 1);
        QCOMPARE(log.calls.front().title, QStringLiteral("Buscando respostas"));
        QCOMPARE(
            log.calls.front().message, QStringLiteral("Consultando a VarnoFiscal e aplicando retornos no Vireveve."));
        QCOMPARE(log.calls.front().key, std::optional<QString>(QStringLiteral("varnofiscal-returns")));
        awaitTask(std::move(check));

        // Started again under the published key; nothing finishes it here.
        QCOMPARE(log.count("start"), 2);
        QCOMPARE(log.calls.back().key, std::optional<QString>(QStringLiteral("varnofiscal-returns")));
        QCOMPARE(log.count("finish"), 0);
        QVERIFY(!state.checkingReturns());
        // An accepted check triggers no reload of the communications.
        QCOMPARE(backend_.countOf("GET", communicationsPath), 0);
    }

    void returnCheckOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reloads");
        // The message lists the four counts from the reply in a fixed order.
        QTest::newRow("counts only")
            << 200 << QByteArray(R"({"branchesChecked": 2, "endpointsCalled": 4, "successes": 3, "failures": 1})")
            << "Respostas buscadas"
            << "2 filial(is), 4 busca(s), 3 com resposta, 1 falha(s)." << true;
        // The item total sums itemsCount over every endpoint and accepts the text "7", so 5 + 7 =
        // 12, and that sum is shown instead of returnedItems = 0; counts missing from the reply
        // show as 0.
        QTest::newRow("returned items per endpoint")
            << 200
            << QByteArray(
                   R"({"returnedItems": 0, "branches": [{"endpoints": [{"itemsCount": 5}, {"itemsCount": "7"}]}]})")
            << "Respostas buscadas"
            << "12 registros de retorno recebidos da VarnoFiscal. 0 filial(is), 0 busca(s), 0 com resposta, 0 falha(s)."
            << true;
        // A total past the 64-bit range is held at its top, not wrapped into
        // a negative number that drops out of the text.
        QTest::newRow("returned items past the range")
            << 200
            << QByteArray(R"({"branches": [{"endpoints": [{"itemsCount": 9223372036854775807}, {"itemsCount": 1}]}]})")
            << "Respostas buscadas"
            << "9.223.372.036.854.775.807 registros de retorno recebidos da VarnoFiscal. 0 filial(is), 0 busca(s), 0 "
               "com resposta, 0 falha(s)."
            << true;
        // A reply that is a JSON list is shown trimmed, as its own text.
        QTest::newRow("a list") << 200 << QByteArray(" [1, 2] ") << "Respostas buscadas"
                                << "[1, 2]" << true;
        // A 200-character refusal is cut to 180 characters followed by "...".
        QTest::newRow("refused") << 500 << QByteArray(QByteArray(200, 'x')) << "Busca de respostas falhou"
                                 << QString(180, QLatin1Char('x')) + "..." << false;
        // A refusal with an empty body falls back to the generic message.
        QTest::newRow("refused empty") << 503 << QByteArray() << "Busca de respostas falhou"
                                       << "Opa! A comunicação não funcionou." << false;
        // A 200 whose body is not JSON gets a shorter title and no reload.
        QTest::newRow("not JSON") << 200 << QByteArray("ok") << "Busca falhou"
                                  << "Opa! A comunicação não funcionou." << false;
    }
    void returnCheckOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, reloads);
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        QTRY_VERIFY(!state.loading());
        backend_.on("POST", checkPath, FakeReply::text(body, status));
        backend_.clearRequests();
        awaitTask(state.checkVarnoFiscalReturns());
        // Every outcome ends with exactly one finish call, which carries the title and the
        // message.
        QCOMPARE(log.count("finish"), 1);
        QCOMPARE(log.calls.back().title, title);
        QCOMPARE(log.calls.back().message, message);
        // Only the successful 200 outcomes reload the communications.
        QCOMPARE(backend_.countOf("GET", communicationsPath), reloads ? 1 : 0);
        QVERIFY(!state.checkingReturns());
    }

    void returnCheckTimesOutAfterSixHours()
    {
        // The six-hour limit can only pass when the manual clock is advanced.
        Clock::useManualTime();
        ActivityLog log;
        EventsViewState state({}, log.start(), log.finish());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 30000);
        backend_.on("POST", checkPath, FakeReply::json(Json::object()));
        // The POST is held, so only the timeout can end the check.
        FakeGate never = backend_.hold("POST", checkPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        StartedTask<void> check(state.checkVarnoFiscalReturns());
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        // Advances exactly six hours; the check then ends with the "took too long" texts.
        Clock::advance(6h);
        QTRY_VERIFY_WITH_TIMEOUT(check.isDone(), 30000);
        QCOMPARE(log.calls.back().title, QStringLiteral("Busca demorou demais"));
        QCOMPARE(log.calls.back().message,
            QStringLiteral("Passou do tempo esperado. O monitor pode terminar sozinho; "
                           "atualize os eventos em instantes."));
    }

    void returnCheckFinishesTheRoutineAfterTheScreenIsGone()
    {
        ActivityLog log;
        // Built on the heap so the test can delete it while the check is still pending.
        auto *state = new EventsViewState({}, log.start(), log.finish());
        QTRY_VERIFY(!state->loading());
        // The 300 ms delay keeps the reply pending until after the state is deleted.
        backend_.on("POST", checkPath, FakeReply::json(Json { { "branchesChecked", 1 } }).delayed(300));
        backend_.clearRequests();
        auto check = state->checkVarnoFiscalReturns();
        // The state goes away while its request is in flight.
        delete state;
        // The task still completes and reports through the log's finish callback, since the log
        // outlives the state.
        awaitTask(std::move(check));
        QCOMPARE(log.count("finish"), 1);
        QCOMPARE(log.calls.back().title, QStringLiteral("Respostas buscadas"));
        QCOMPARE(backend_.countOf("GET", communicationsPath), 0); // nothing reloads for a gone screen
    }

    void lateRepliesOfAnOlderFilterAreDropped()
    {
        ActivityLog log;
        EventsViewState state({ branch("1", "A"), branch("2", "B") }, log.start(), log.finish());
        QTRY_VERIFY(!state.loading());
        // Each reply's title is the branchId it was asked for, and branch 1's reply is delayed 400
        // ms so it arrives after branch 2's.
        backend_.on("GET", communicationsPath, FakeHandler([](const RecordedRequest &request) {
            Json events = Json::array();
            events.push_back(Json { { "id", 1 }, { "title", request.queryValue("branchId").toStdString() } });
            FakeReply reply = FakeReply::json(events);
            return request.queryValue("branchId") == QLatin1String("1") ? reply.delayed(400) : reply;
        }));
        auto first = state.selectBranch(QStringLiteral("1"));
        auto second = state.selectBranch(QStringLiteral("2"));
        // Awaiting the second selection first lets the late reply for branch 1 arrive after it.
        awaitTask(std::move(second));
        awaitTask(std::move(first));
        // The late reply for branch 1 was dropped: only branch 2's single event is kept.
        QCOMPARE(state.communications().size(), 1);
        QCOMPARE(state.communications().front().title, QStringLiteral("2"));
        QVERIFY(!state.loading());
    }

    void texts()
    {
        // The match on success is case-insensitive, unknown statuses pass through unchanged, and
        // an empty status becomes "-".
        QCOMPARE(communicationStatusLabel(QStringLiteral("SUCCESS")), QStringLiteral("OK"));
        QCOMPARE(communicationStatusLabel(QStringLiteral("queued")), QStringLiteral("queued"));
        QCOMPARE(communicationStatusLabel(QString()), QStringLiteral("-"));
        // The lower-case system name still maps to the "hub" icon.
        QCOMPARE(communicationIconName(QStringLiteral("vireveve db")), QStringLiteral("hub"));

        AuditLogEntry entry;
        entry.fieldName = QStringLiteral("ncm");
        // A blank old value reads "Não informado", and the field name "ncm" is shown as "NCM".
        entry.oldValue = QStringLiteral("  ");
        entry.newValue = QStringLiteral("12");
        QCOMPARE(auditChangeLine(entry), QStringLiteral("NCM: Não informado → 12"));
    }
};

VARNO_TEST_MAIN(EventsViewStateTest)
#include "tst_events_view_state.moc"
