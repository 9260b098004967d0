/*
 * Tests FiscalEntryViewState against a fake HTTP backend. They cover its first and repeated loads
 * of documents, summary, operation rules and operations, the queue filter and status counts, and
 * the three actions: the classified sync, the manual XML upload and the XML launch. Each test
 * builds a state through loadedState, which waits for the load the constructor starts, then swaps
 * backend routes, records toasts and changed signals, and awaits the action. The controller
 * refresh is a counting coroutine that shares a RefreshLog with the test, so a test can make it
 * fail from a chosen call. A manual clock and held replies drive the timeout cases.
 */
#include "api/LocalControlHttpClient.h"
#include "api/LocalUpdateState.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;
namespace errors = varno::fiscal_entry_errors;

namespace {

// Routes the view state calls. Tests register fake replies on them and count the requests made to
// each one.
const QString documentsPath = QStringLiteral("/api/monitor/fiscal-entry/documents");
const QString summaryPath = QStringLiteral("/api/monitor/fiscal-entry/summary");
const QString rulesPath = QStringLiteral("/api/monitor/fiscal-entry/operation-rules");
const QString operationsPath = QStringLiteral("/api/monitor/fiscal-entry/operations");
const QString syncPath = QStringLiteral("/api/monitor/fiscal-entry/sync-classified");
const QString manualPath = QStringLiteral("/api/monitor/fiscal-entry/xml/manual");
const QString launchPath = QStringLiteral("/api/monitor/fiscal-entry/xml/launch");
// Expected toast texts. compareToasts matches them by prefix, and the gate tests compare them
// exactly.
const QString emptyXmlWarning = QStringLiteral("O XML selecionado esta vazio.");
const QString branchWarning =
    QStringLiteral("Habilite uma filial e informe a chave VarnoFiscal em Configuracoes > Filiais.");
const QString refreshWarning = QStringLiteral(
    "A operacao foi concluida, mas a tela nao conseguiu atualizar agora. Use Atualizar para recarregar os dados.");

// A branch whose name is derived from its id, so id "7" gives "Filial 7", with the key stored as
// tokenAlias. The sync and upload tests treat only an enabled branch with a non-blank key as
// ready.
BranchConfig branch(const QString &id, bool enabled, const QString &key)
{
    BranchConfig value;
    value.id = id;
    value.name = QStringLiteral("Filial ") + id;
    value.enabled = enabled;
    value.tokenAlias = key;
    return value;
}

// One ready branch next to a disabled, keyless one, so readiness depends on the first branch
// alone.
const QList<BranchConfig> readyBranches { branch("1", true, "chave-1"), branch("2", false, "") };

// The controller's refresh as the screen sees it: counted, and failing with
// the controller's message when told to.
struct RefreshLog {
    int calls = 0;
    // Calls are numbered from 1, so the value 1 fails every call and 2 lets only the first call
    // succeed.
    int failFromCall = 0; // 0: never fails
};

QCoro::Task<> countedRefresh(std::shared_ptr<RefreshLog> log)
{
    // The counter is raised before the check, so a failing call is still counted in log->calls.
    ++log->calls;
    if (log->failFromCall > 0 && log->calls >= log->failFromCall)
        throw OperationError(QStringLiteral("Informe usuario e senha do Vireveve."));
    co_return;
}

RefreshMonitorData refreshInto(std::shared_ptr<RefreshLog> log)
{
    // The lambda holds the shared log for as long as the state keeps the callable, so the test and
    // the state read the same counter.
    return [log] { return countedRefresh(log); };
}

// One finished-activity report, collected by the callback that loadedState installs when given a
// vector.
struct Finished {
    QString title;
    QString message;
};

struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    // Keeps every toastRequested emission in order. The connection uses the state as its context,
    // so it ends when the state is destroyed.
    void watch(FiscalEntryViewState &state)
    {
        QObject::connect(&state, &FiscalEntryViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
};

// Each toast as its kind's letter and its text.
QStringList toastLines(const Toasts &toasts)
{
    // Any kind other than success or warning is written as "e:".
    QStringList lines;
    for (const auto &[kind, text] : toasts.shown)
        lines.append(QString(kind == MonitorToast::success   ? "s:"
                             : kind == MonitorToast::warning ? "w:"
                                                             : "e:")
            + text);
    return lines;
}

// The counts must match exactly, but each line only has to begin with its expected text. So "e:"
// plus the reason prefix matches any error under that prefix, for example "FormatException: "
// followed by whatever detail the parser gives.
void compareToasts(const Toasts &toasts, const QStringList &expected)
{
    const QStringList got = toastLines(toasts);
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(got[i].startsWith(expected[i]), qPrintable(got[i]));
}

// The payload holds a carriage return and line feed and a line shaped like a multipart boundary,
// so the part-body comparisons check that the bytes are carried unchanged.
const QByteArray sampleXml =
    QByteArrayLiteral("<?xml version=\"1.0\"?><nfeProc><NFe>\r\n--boundary?\x00\x01</NFe></nfeProc>");

// The operator picks this XML in the file dialog.
std::shared_ptr<platform::FakeDialogs> pickingXml(const QString &name)
{
    // The fake dialog has exactly one scripted answer, so every test that uses it expects at most
    // one file prompt.
    return std::make_shared<platform::FakeDialogs>(
        QList<platform::DialogAnswer> { platform::DialogAnswer::file(name, sampleXml) });
}

// A reply of a status with a body as given, announced as JSON.
FakeReply jsonBody(const QByteArray &body, int status)
{
    // The status and body are kept as given, but the content type is forced to JSON. An empty or
    // non-JSON body therefore still arrives labelled as JSON, and the tests observe how the state
    // handles a failed parse or a missing body.
    FakeReply reply = FakeReply::text(body, status);
    reply.contentType = "application/json";
    return reply;
}

// Creates the parent directory first and truncates any earlier file. A QVERIFY failure here only
// returns from this helper.
void writeUpdateState(const QByteArray &contents)
{
    const QString path = localUpdateStatePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// Numbers in list order, so comparisons check both membership and order.
QStringList documentNumbers(const QList<FiscalEntryDocument> &documents)
{
    QStringList numbers;
    for (const FiscalEntryDocument &document : documents)
        numbers.append(document.number);
    return numbers;
}

// Builds a JSON array with one ready document per number. For example, { "2001" } gives a single
// element, which the state then reports as one document.
Json documentsNumbered(std::initializer_list<const char *> numbers)
{
    Json list = Json::array();
    for (const char *number : numbers)
        list.push_back({ { "number", number }, { "workflowStatus", "ready" } });
    return list;
}

} // namespace

// fixture_ starts once for the class and is reset before each test. backend_ is a reference into
// it and is declared after it, so it binds to an already-constructed member.
class FiscalEntryStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;

    void serveDefaults()
    {
        // Routes are cleared before the fixtures are reinstalled. A later on() call for the same
        // method and path takes over from these defaults, which every test that swaps a reply
        // relies on.
        backend_.clearRoutes();
        backend_.on("GET", documentsPath, FakeReply::fixture("fiscal_entry/documents.json"));
        backend_.on("GET", summaryPath, FakeReply::fixture("fiscal_entry/summary.json"));
        backend_.on("GET", rulesPath, FakeReply::fixture("fiscal_entry/operation-rules.json"));
        backend_.on("GET", operationsPath, FakeReply::fixture("fiscal_entry/operations.json"));
    }

    // A state whose first load has ended.
    std::unique_ptr<FiscalEntryViewState> loadedState(
        QList<BranchConfig> branches, std::shared_ptr<RefreshLog> log, std::vector<Finished> *finished = nullptr)
    {
        // The constructor starts the first load by itself. The callback ignores reports when no
        // vector is given.
        auto state = std::make_unique<FiscalEntryViewState>(
            std::move(branches), refreshInto(std::move(log)), [finished](const QString &title, const QString &message) {
                if (finished)
                    finished->push_back({ title, message });
            });
        // Waits up to 10 s. On timeout it returns null, which each caller turns into a failure
        // with QVERIFY(state).
        if (!QTest::qWaitFor([&] { return !state->loading(); }, 10000))
            return nullptr;
        return state;
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // The local update-state file is removed so that only tests which write it see a sync
        // gate.
        QFile::remove(localUpdateStatePath());
        serveDefaults();
    }

    void startsWithTheFirstBranchAndLoadsEverything()
    {
        auto log = std::make_shared<RefreshLog>();
        FiscalEntryViewState state({ branch("7", true, "k"), branch("8", true, "k") }, refreshInto(log), nullptr);
        // The rule branch takes the first branch id at construction, before the load ends.
        QCOMPARE(state.ruleBranchId(), QStringLiteral("7"));
        QVERIFY(state.loading());
        QCOMPARE(state.taxRuleMode(), QStringLiteral("xml"));
        QCOMPARE(state.statusFilter(), QStringLiteral("all"));
        QTRY_VERIFY(!state.loading());

        // The default fixtures give 9 documents, 3 launched today, 2 rules with the second
        // disabled, and 2 operations. Later tests compare against these numbers.
        QCOMPARE(state.documents().size(), 9); // the number among the items is skipped
        QCOMPARE(state.summary().launchedToday, 3);
        QCOMPARE(state.rules().size(), 2);
        QVERIFY(!state.rules().at(1).enabled);
        QCOMPARE(state.operations().size(), 2);
        QVERIFY(!state.loadingRules());
        const auto documents = backend_.requestsTo(documentsPath);
        QCOMPARE(documents.size(), size_t(1));
        // Only the documents request carries a query, a limit of 500. The other three requests are
        // sent with none.
        QCOMPARE(documents.front().query.query(), QStringLiteral("limit=500"));
        for (const QString &path : { summaryPath, rulesPath, operationsPath }) {
            QCOMPARE(backend_.requestsTo(path).size(), size_t(1));
            QVERIFY(backend_.requestsTo(path).front().query.isEmpty());
        }
        // The first load never calls the controller refresh. Only the actions do.
        QCOMPARE(log->calls, 0);

        // A later branch list leaves the form's branch as it was.
        state.setBranches({ branch("9", true, "k") });
        QCOMPARE(state.ruleBranchId(), QStringLiteral("7"));
    }

    void noBranchesLeaveTheRuleBranchEmpty()
    {
        // Null refresh and finished callbacks are accepted, and with no branches the rule branch
        // stays empty after the load too.
        FiscalEntryViewState state({}, nullptr, nullptr);
        QCOMPARE(state.ruleBranchId(), QString());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.ruleBranchId(), QString());
    }

    void queueFilterAndCounts()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        // The queue holds 7 of the 9 loaded documents, and this count does not change with the
        // filter.
        QCOMPARE(state->queueDocumentCount(), 7);
        QCOMPARE(documentNumbers(state->queueDocuments()),
            QStringList({ "1001", "1002", "1003", "1004", "1005", "1006", "1009" }));
        const QHash<QString, int> counts = state->statusCounts();
        // Counts are taken per workflow status. The comment on the waiting_tax_rule line explains
        // how one document is classed there by its reason.
        QCOMPARE(counts.value("waiting_operation_link"), 1);
        QCOMPARE(counts.value("waiting_tax_rule"), 1); // the one whose reason names an ICMS rule
        QCOMPARE(counts.value("already_registered"), 1);
        QCOMPARE(counts.value("launched"), 1);
        QCOMPARE(counts.value("ready"), 1);

        QSignalSpy changes(state.get(), &FiscalEntryViewState::changed);
        state->setStatusFilter(QStringLiteral("waiting_tax_rule"));
        // Each filter change emits changed exactly once.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(documentNumbers(state->queueDocuments()), QStringList({ "1002" }));
        state->setStatusFilter(QStringLiteral("waiting_operation_link"));
        QCOMPARE(documentNumbers(state->queueDocuments()), QStringList({ "1001" }));
        state->setStatusFilter(QStringLiteral("already_registered"));
        // already_registered has a count of 1, yet filtering on it leaves the queue empty. The
        // counts therefore cover documents that the queue itself leaves out.
        QVERIFY(state->queueDocuments().isEmpty());
        QCOMPARE(state->queueDocumentCount(), 7); // whatever the filter
    }

    void formSettersRebuild()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        state->setTaxRuleMode(QStringLiteral("product_all"));
        QCOMPARE(state->taxRuleMode(), QStringLiteral("product_all"));
        // Clearing the mode with nullopt falls back to "xml", the value a fresh state starts with.
        state->setTaxRuleMode(std::nullopt);
        QCOMPARE(state->taxRuleMode(), QStringLiteral("xml"));
        state->setRulesExpanded(true);
        QVERIFY(state->rulesExpanded());
    }

    void oneFailureKeepsTheOthersAndToastsOnce_data()
    {
        // Each row makes one route fail. The toast starts with the reason prefix followed by the
        // server's "message", the fallback text when the body is empty, or "FormatException: "
        // when the body or one of its fields has the wrong type (an "enabled" flag sent as text).
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("operations refused")
            << operationsPath << 500 << QByteArray(R"({"message": "Operacoes do Vireveve indisponiveis"})")
            << errors::reasonPrefix + QStringLiteral("Operacoes do Vireveve indisponiveis");
        QTest::newRow("documents refused without body")
            << documentsPath << 503 << QByteArray() << errors::reasonPrefix + errors::fallbackText;
        QTest::newRow("summary not JSON") << summaryPath << 200 << QByteArray("<html>oops</html>")
                                          << errors::reasonPrefix + QStringLiteral("FormatException: ");
        QTest::newRow("rule with a text flag") << rulesPath << 200 << QByteArray(R"([{"id": 9, "enabled": "false"}])")
                                               << errors::reasonPrefix + QStringLiteral("FormatException: ");
    }
    void oneFailureKeepsTheOthersAndToastsOnce()
    {
        QFETCH(QString, failing);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);

        // The second load brings new data on three routes and a failure on one.
        backend_.on("GET", documentsPath, FakeReply::json(documentsNumbered({ "2001" })));
        backend_.on("GET", summaryPath, FakeReply::json(Json { { "launchedToday", 5 } }));
        backend_.on("GET", rulesPath, FakeReply::json(Json::array({ { { "id", 7 } } })));
        backend_.on("GET", operationsPath, FakeReply::json(Json::array({ { { "id", 8 } } })));
        // Registered last, so it replaces the new reply on the failing route only.
        backend_.on("GET", failing, jsonBody(body, status));
        awaitTask(state->loadData());

        // Exactly one error toast is expected, even though the other three routes succeed.
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown.front().first, MonitorToast::error);
        QVERIFY2(toasts.shown.front().second.startsWith(toast), qPrintable(toasts.shown.front().second));
        QVERIFY(!state->loading());
        QVERIFY(!state->loadingRules());
        // The failing route keeps its fixture value (9, 3, 2 or 2), while every other route takes
        // its new value.
        QCOMPARE(state->documents().size(), failing == documentsPath ? 9 : 1);
        QCOMPARE(state->summary().launchedToday, failing == summaryPath ? 3 : 5);
        QCOMPARE(state->rules().size(), failing == rulesPath ? 2 : 1);
        QCOMPARE(state->operations().size(), failing == operationsPath ? 2 : 1);
    }

    void wrongShapesChangeNothingSilently()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        QSignalSpy changes(state.get(), &FiscalEntryViewState::changed);
        // Each reply is valid JSON of the wrong shape: an object where a list is expected, a list
        // where an object is expected, null, and a string.
        backend_.on("GET", documentsPath, FakeReply::json(Json { { "items", Json::array() } }));
        backend_.on("GET", summaryPath, FakeReply::json(Json::array({ { { "launchedToday", 9 } } })));
        backend_.on("GET", rulesPath, FakeReply::text("null"));
        backend_.on("GET", operationsPath, FakeReply::json("texto"));
        awaitTask(state->loadData());
        // Wrong shapes raise no toast and keep the earlier data, unlike a malformed field, which
        // toasts a FormatException.
        QVERIFY(toasts.shown.empty());
        QCOMPARE(state->documents().size(), 9);
        QCOMPARE(state->summary().launchedToday, 3);
        QCOMPARE(state->rules().size(), 2);
        QCOMPARE(state->operations().size(), 2);
        // changed may still fire during the load, but none of the emissions may name a data flag.
        for (const QList<QVariant> &change : changes) {
            const auto what = change.at(0).value<FiscalEntryChanges>();
            QVERIFY(!(what
                & (FiscalEntryChange::documents | FiscalEntryChange::summary | FiscalEntryChange::rules
                    | FiscalEntryChange::operations)));
        }
    }

    void aTimeOutGivesTheTimeOutToast()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        // From here on time moves only through Clock::advance, so the timeout fires when the test
        // decides.
        Clock::useManualTime();
        backend_.on("GET", summaryPath, FakeReply::json(Json { { "launchedToday", 8 } }));
        // The gate keeps the summary reply from being sent. The scope guard releases it even if a
        // check fails, so the held request does not outlive the test.
        FakeGate never = backend_.hold("GET", summaryPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        StartedTask<void> load(state->loadData());
        // Waits until the request is actually held before moving the clock. Advancing earlier
        // would let the timeout start after the jump.
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        Clock::advance(20s);
        QTRY_VERIFY_WITH_TIMEOUT(load.isDone(), 30000);
        QCOMPARE(toasts.shown.size(), size_t(1));
        // The timeout is reported in the same single-toast form as other failures, and the summary
        // keeps its fixture value.
        QCOMPARE(toasts.shown.front().second, errors::reasonPrefix + errors::timeoutText);
        QCOMPARE(state->summary().launchedToday, 3);
    }

    void theFirstFailureToOccurIsTold()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        backend_.on(
            "GET", documentsPath, FakeReply::json(Json { { "message", "documentos tarde" } }, 500).delayed(400));
        backend_.on("GET", operationsPath, FakeReply::json(Json { { "message", "operacoes cedo" } }, 500));
        awaitTask(state->loadData());
        QCOMPARE(toasts.shown.size(), size_t(1));
        // The toast reports the failure that arrived first, not the route that was requested
        // first.
        QCOMPARE(toasts.shown.front().second, errors::reasonPrefix + QStringLiteral("operacoes cedo"));
    }

    void aLateOlderReplyIsDropped()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        // Clears the recorded requests so that countOf below counts only the two loads started
        // here.
        backend_.clearRequests();
        // The first of the two loads answers last, with what was true before.
        backend_.onSequence("GET", documentsPath,
            { FakeReply::json(documentsNumbered({ "old" })).delayed(600),
                FakeReply::json(documentsNumbered({ "new" })) });
        // Two loads overlap. The first request receives the delayed old list and the second
        // receives the new one.
        auto first = state->loadData();
        auto second = state->loadData();
        awaitTask(std::move(second));
        QCOMPARE(documentNumbers(state->documents()), QStringList({ "new" }));
        awaitTask(std::move(first));
        QCOMPARE(backend_.countOf("GET", documentsPath), 2);
        // The older reply arrives after the newer one has been applied and is discarded. Loading
        // ends only when both loads are done.
        QCOMPARE(documentNumbers(state->documents()), QStringList({ "new" }));
        QVERIFY(!state->loading());
    }

    void anOlderReplyThatArrivesFirstIsShownUntilTheNewerOne()
    {
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        backend_.onSequence("GET", documentsPath,
            { FakeReply::json(documentsNumbered({ "old" })),
                FakeReply::json(documentsNumbered({ "new" })).delayed(400) });
        auto first = state->loadData();
        auto second = state->loadData();
        awaitTask(std::move(first));
        // With no newer reply yet, the older reply is applied when it arrives.
        QCOMPARE(documentNumbers(state->documents()), QStringList({ "old" }));
        awaitTask(std::move(second));
        QCOMPARE(documentNumbers(state->documents()), QStringList({ "new" }));
    }

    void aStateGoneMidLoadIsLeftAlone()
    {
        backend_.on("GET", documentsPath, FakeReply::fixture("fiscal_entry/documents.json").delayed(300));
        backend_.on("GET", rulesPath, FakeReply::json(Json { { "message", "x" } }, 500).delayed(300));
        // A raw pointer, so the state can be deleted while its replies are still pending.
        auto *state = new FiscalEntryViewState({}, nullptr, nullptr);
        // Waiting for the rules request ensures the load is in flight at the moment of deletion.
        QTRY_COMPARE(backend_.countOf("GET", rulesPath), 1);
        delete state;
        // settle lets the delayed replies go out. The short wait then runs any queued events aimed
        // at the deleted state.
        QVERIFY(backend_.settle());
        QTest::qWait(50); // the replies arrived into no state and nothing broke
    }

    void syncGates_data()
    {
        // An empty value means no update-state file at all, since init already removed it.
        QTest::addColumn<QByteArray>("updateState"); // empty: no file
        QTest::addColumn<bool>("branchesReady");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no branch ready") << QByteArray() << false << int(MonitorToast::warning) << branchWarning;
        QTest::newRow("backends updating")
            << QByteArray(R"({"status": "updating"})") << true << int(MonitorToast::warning)
            << QStringLiteral(
                   "Atualizacao local em andamento. Aguarde o Monitor reiniciar antes de consultar as notas.");
        // The status is padded and in mixed case, yet it still gives the repair error, so it is
        // compared after trimming and ignoring case.
        QTest::newRow("backends need repair")
            << QByteArray(R"({"status": " Recovery_Required "})") << true << int(MonitorToast::error)
            << QStringLiteral("A atualizacao local precisa de reparo antes de consultar as notas. Execute a "
                              "atualizacao completa do VorideradoVarno.");
    }
    void syncGates()
    {
        QFETCH(QByteArray, updateState);
        QFETCH(bool, branchesReady);
        QFETCH(int, kind);
        QFETCH(QString, toast);
        if (!updateState.isEmpty())
            writeUpdateState(updateState);
        // Enabled without a key, or a key without monitoring, is not ready.
        const QList<BranchConfig> branches = branchesReady
            ? readyBranches
            : QList<BranchConfig> { branch("1", true, "  "), branch("2", false, "chave") };
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(branches, log);
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        QSignalSpy changes(state.get(), &FiscalEntryViewState::changed);
        // The sync checks its gates before anything else: no POST is sent, changed never fires and
        // the refresh is not called.
        awaitTask(state->syncClassified());
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(int(toasts.shown.front().first), kind);
        QCOMPARE(toasts.shown.front().second, toast);
        QCOMPARE(backend_.countOf("POST", syncPath), 0);
        QVERIFY(changes.isEmpty()); // never marked as syncing
        QCOMPARE(log->calls, 0);
    }

    void aBrokenUpdateStateBlocksNothing()
    {
        // A file that is not valid JSON does not block the sync, which still sends its POST.
        writeUpdateState("{not json");
        backend_.on("POST", syncPath, FakeReply::json(Json::object()));
        auto state = loadedState(readyBranches, std::make_shared<RefreshLog>());
        QVERIFY(state);
        awaitTask(state->syncClassified());
        QCOMPARE(backend_.countOf("POST", syncPath), 1);
    }

    void syncOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("refreshFailsFrom"); // 0: never
        QTest::addColumn<QStringList>("toasts"); // kind letter and text
        // Reloads are counted by the documents and operations GETs after the sync. Refreshes are
        // counted by calls to the controller refresh.
        QTest::addColumn<int>("reloads"); // full loads after the sync
        QTest::addColumn<int>("refreshes");
        QTest::newRow("done without message")
            << 200 << QByteArray("{}") << 0 << QStringList { "s:Consulta finalizada." } << 1 << 1;
        QTest::newRow("done with message") << 200 << QByteArray(R"({"message": "12 notas importadas."})") << 0
                                           << QStringList { "s:12 notas importadas." } << 1 << 1;
        // The sync succeeded, so a failed refresh afterwards adds a warning instead of an error.
        QTest::newRow("done, refresh fails")
            << 200 << QByteArray("{}") << 1 << QStringList { "s:Consulta finalizada.", "w:" + refreshWarning } << 1
            << 1;
        // A refusal shows the body's "detail" after the reason prefix, and no full reload follows.
        QTest::newRow("refused") << 502 << QByteArray(R"({"detail": "VarnoFiscal fora do ar"})") << 0
                                 << QStringList { "e:" + errors::reasonPrefix + "VarnoFiscal fora do ar" } << 0 << 1;
        // When the refresh also fails after a refusal, the log shows 2 refresh calls and 1 reload,
        // and a second error toast carries the refresh message.
        QTest::newRow("refused, refresh fails")
            << 502 << QByteArray(R"({"detail": "VarnoFiscal fora do ar"})") << 1
            << QStringList { "e:" + errors::reasonPrefix + "VarnoFiscal fora do ar",
                   "e:" + errors::reasonPrefix + "Informe usuario e senha do Vireveve." }
            << 1 << 2;
        // A 200 reply that is not JSON is still reported as an error, yet it reloads like a
        // success.
        QTest::newRow("not JSON") << 200 << QByteArray("ok") << 0
                                  << QStringList { "e:" + errors::reasonPrefix + "FormatException: " } << 1 << 1;
    }
    void syncOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, refreshFailsFrom);
        QFETCH(QStringList, toasts);
        QFETCH(int, reloads);
        QFETCH(int, refreshes);
        backend_.on("POST", syncPath, jsonBody(body, status));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        // Set only after the first load, which never refreshes, so call numbering starts with the
        // sync.
        log->failFromCall = refreshFailsFrom;
        Toasts shown;
        shown.watch(*state);
        // Clears the requests from the first load so the GET counts cover only what the sync
        // causes.
        backend_.clearRequests();
        bool sawSyncing = false;
        // Records whether syncing was true at any changed emission, which shows the flag was
        // raised while the sync ran.
        connect(state.get(), &FiscalEntryViewState::changed, this, [&] { sawSyncing |= state->syncing(); });

        awaitTask(state->syncClassified());
        QVERIFY(sawSyncing);
        QVERIFY(!state->syncing());
        const auto syncs = backend_.requestsTo(syncPath);
        QCOMPARE(syncs.size(), size_t(1));
        // The sync is a POST with no body.
        QVERIFY(syncs.front().body.isEmpty());
        QCOMPARE(backend_.countOf("GET", documentsPath), reloads);
        QCOMPARE(backend_.countOf("GET", operationsPath), reloads);
        QCOMPARE(log->calls, refreshes);
        compareToasts(shown, toasts);
    }

    void aSyncRefusedWhileTheBackendsUpdateToldOnlyByTheUpdateState()
    {
        // The handler writes an "updating" state during the request and then returns 503. The
        // resulting toast is the update-in-progress warning, not the server's message.
        backend_.on("POST", syncPath, [](const RecordedRequest &) {
            // The installer starts while the sync runs.
            writeUpdateState(R"({"status": "updating"})");
            return FakeReply::json(Json { { "message", "Monitor reiniciando" } }, 503);
        });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        awaitTask(state->syncClassified());
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown.front().first, MonitorToast::warning);
        QVERIFY(toasts.shown.front().second.startsWith(QStringLiteral("Atualizacao local em andamento.")));
        // The refresh still runs once after this refusal.
        QCOMPARE(log->calls, 1);
    }

    void aSyncThatTimesOutRefreshesWithoutWarning()
    {
        Clock::useManualTime();
        backend_.on("POST", syncPath, FakeReply::json(Json::object()));
        // Only the POST is held, so the GETs of the first load are answered normally.
        FakeGate never = backend_.hold("POST", syncPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        log->failFromCall = 1;
        Toasts toasts;
        toasts.watch(*state);
        // Six hours on the clock; the refresh that follows fails and is
        // told by nothing.
        StartedTask<void> sync(state->syncClassified());
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        // Six hours is enough for the sync's timeout to fire, whatever its exact length.
        Clock::advance(6h);
        QTRY_VERIFY_WITH_TIMEOUT(sync.isDone(), 30000);
        QCOMPARE(toasts.shown.size(), size_t(1));
        QCOMPARE(toasts.shown.front().second, errors::reasonPrefix + errors::timeoutText);
        // One timeout toast and one refresh call, with the refresh failure raising no second
        // toast.
        QCOMPARE(log->calls, 1);
        QVERIFY(!state->syncing());
    }

    void uploadSendsTheFileAsOnePart()
    {
        // The installed key travels with the upload as with every request.
        const QString keyPath = LocalControlHttpClient::keyFilePath();
        QDir().mkpath(QFileInfo(keyPath).absolutePath());
        QFile key(keyPath);
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The trailing newline must be dropped, because the header checked below carries only
        // "chave-local-123".
        key.write("chave-local-123\n");
        key.close();
        auto dialogs = std::make_shared<platform::FakeDialogs>(QList<platform::DialogAnswer> {
            platform::DialogAnswer::file(QStringLiteral("nota \"1\".xml"), sampleXml) });
        // The fake dialogs are installed for this scope only, so the state's file prompt gets the
        // scripted answer.
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on("POST", manualPath, FakeReply::json(Json { { "message", "XML recebido pelo coletor." } }));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        Toasts toasts;
        toasts.watch(*state);
        backend_.clearRequests();

        awaitTask(state->uploadManualXml());
        QFile::remove(keyPath);
        // The single prompt opens a file and offers one filter, limited to xml.
        QCOMPARE(dialogs->asked().size(), 1);
        const platform::DialogRequest &asked = dialogs->lastAsked();
        QCOMPARE(asked.kind, platform::DialogRequest::Kind::openFile);
        QCOMPARE(asked.filters.size(), 1);
        QCOMPARE(asked.filters.front().extensions, QStringList { "xml" });
        const auto uploads = backend_.requestsTo(manualPath);
        QCOMPARE(uploads.size(), size_t(1));
        QCOMPARE(uploads.front().method, QByteArray("POST"));
        QCOMPARE(uploads.front().header(LocalControlHttpClient::controlKeyHeader), QByteArray("chave-local-123"));
        const std::vector<RecordedPart> parts = uploads.front().parts();
        QCOMPARE(parts.size(), size_t(1));
        // The multipart body holds a single file part named "file", carrying the picked bytes
        // unchanged and labelled as octet-stream.
        QCOMPARE(parts.front().name, QStringLiteral("file"));
        QVERIFY(parts.front().isFile());
        // The quote in the name cannot end the header's quoted file name.
        QVERIFY(parts.front().headers.value("content-disposition").contains("filename=\"nota %221%22.xml\""));
        QCOMPARE(parts.front().contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts.front().body, sampleXml);
        compareToasts(toasts, { "s:XML recebido pelo coletor." });
        // A successful upload calls the refresh once but starts no full reload.
        QCOMPARE(log->calls, 1);
        QCOMPARE(backend_.countOf("GET", documentsPath), 0); // the screen's data are not reloaded
        QVERIFY(!state->uploadingManualXml());
    }

    void uploadOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("refreshFailsFrom");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("refreshes");
        // Both 200 and 201 count as sent, and an absent or null "message" falls back to the
        // default success text.
        QTest::newRow("sent") << 200 << QByteArray("{}") << 0 << QStringList { "s:XML enviado para a VarnoFiscal." }
                              << 1;
        QTest::newRow("message null") << 201 << QByteArray(R"({"message": null})") << 0
                                      << QStringList { "s:XML enviado para a VarnoFiscal." } << 1;
        // The refresh runs once even when the upload is refused or its reply is not JSON.
        QTest::newRow("refused") << 400 << QByteArray(R"({"message": "XML sem protocolo"})") << 0
                                 << QStringList { "e:" + errors::reasonPrefix + "XML sem protocolo" } << 1;
        QTest::newRow("not JSON") << 200 << QByteArray("OK") << 0
                                  << QStringList { "e:" + errors::reasonPrefix + "FormatException: " } << 1;
        // With the refresh failing from its first call, 2 refresh calls are made, and the error
        // for the second failure follows the success toast.
        QTest::newRow("sent, refresh fails twice")
            << 200 << QByteArray("{}") << 1
            << QStringList { "s:XML enviado para a VarnoFiscal.",
                   "e:" + errors::reasonPrefix + "Informe usuario e senha do Vireveve." }
            << 2;
    }
    void uploadOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, refreshFailsFrom);
        QFETCH(QStringList, toasts);
        QFETCH(int, refreshes);
        auto dialogs = pickingXml(QStringLiteral("nota.xml"));
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on("POST", manualPath, jsonBody(body, status));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        log->failFromCall = refreshFailsFrom;
        Toasts shown;
        shown.watch(*state);
        awaitTask(state->uploadManualXml());
        compareToasts(shown, toasts);
        QCOMPARE(log->calls, refreshes);
        QVERIFY(!state->uploadingManualXml());
    }

    void xmlActionsStopBeforeSending_data()
    {
        QTest::addColumn<bool>("launch");
        QTest::addColumn<bool>("branchesReady");
        // Each name selects a scripted dialog answer. Anything other than "empty" or "unreadable"
        // cancels.
        QTest::addColumn<QString>("answer"); // cancel, empty, unreadable
        QTest::addColumn<int>("dialogsAsked");
        QTest::addColumn<QStringList>("toasts");
        // Upload checks branch readiness before the file prompt (0 prompts), while launch prompts
        // even without a ready branch.
        QTest::newRow("upload without a ready branch")
            << false << false << "cancel" << 0 << QStringList { "w:" + branchWarning };
        QTest::newRow("upload cancelled") << false << true << "cancel" << 1 << QStringList {};
        QTest::newRow("upload of an empty file")
            << false << true << "empty" << 1 << QStringList { "w:" + emptyXmlWarning };
        // An unreadable file is an error, and only its reason prefix is checked. An empty file is
        // a warning.
        QTest::newRow("upload of an unreadable file")
            << false << true << "unreadable" << 1 << QStringList { "e:" + errors::reasonPrefix };
        QTest::newRow("launch needs no ready branch, cancelled") << true << false << "cancel" << 1 << QStringList {};
        QTest::newRow("launch of an empty file")
            << true << false << "empty" << 1 << QStringList { "w:" + emptyXmlWarning };
    }
    void xmlActionsStopBeforeSending()
    {
        QFETCH(bool, launch);
        QFETCH(bool, branchesReady);
        QFETCH(QString, answer);
        QFETCH(int, dialogsAsked);
        QFETCH(QStringList, toasts);
        const platform::DialogAnswer scripted = answer == "empty"
            ? platform::DialogAnswer::file(QStringLiteral("vazio.xml"), QByteArray())
            : answer == "unreadable" ? platform::DialogAnswer::unreadableFile()
                                     : platform::DialogAnswer::cancel();
        auto dialogs = std::make_shared<platform::FakeDialogs>(QList<platform::DialogAnswer> { scripted });
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(branchesReady ? readyBranches : QList<BranchConfig> {}, log);
        QVERIFY(state);
        Toasts shown;
        shown.watch(*state);
        QSignalSpy changes(state.get(), &FiscalEntryViewState::changed);
        backend_.clearRequests();
        awaitTask(launch ? state->launchManualXml() : state->uploadManualXml());
        QCOMPARE(dialogs->asked().size(), dialogsAsked);
        compareToasts(shown, toasts);
        // None of these cases sends a request, emits changed or calls the refresh.
        QVERIFY(backend_.requests().empty());
        QVERIFY(changes.isEmpty());
        QCOMPARE(log->calls, 0);
    }

    void launchOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty title means the callback must not fire, as for a refused launch.
        QTest::addColumn<QString>("title"); // empty: no finished activity
        QTest::addColumn<QString>("activityMessage");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("reloads");
        // The full 300-character message is shown in the toast, while the activity keeps the first
        // 220 characters followed by "...".
        const QString longMessage = QString(300, QLatin1Char('v'));
        const QByteArray longBody =
            QByteArray(R"({"status": "ready_to_launch", "message": ")") + longMessage.toUtf8() + QByteArray(R"("})");
        QTest::newRow("validated, long message")
            << 200 << longBody << "XML validado" << QString(220, QLatin1Char('v')) + QStringLiteral("...")
            << QStringList { "w:" + longMessage } << 1;
        // The activity message is trimmed, but the toast keeps the server's surrounding spaces.
        QTest::newRow("launched") << 200 << QByteArray(R"({"status": "launched", "message": " Entrada 77 gravada "})")
                                  << "XML lancado"
                                  << "Entrada 77 gravada" << QStringList { "s: Entrada 77 gravada " } << 1;
        // "success", a missing status and a body that is a list all fall back to the default
        // launch title and text.
        QTest::newRow("success") << 200 << QByteArray(R"({"status": "success"})") << "XML lancado"
                                 << "XML validado para lancamento no Vireveve."
                                 << QStringList { "s:XML validado para lancamento no Vireveve." } << 1;
        // The status is matched after trimming and ignoring case, and it gives a warning, as
        // "rejected" does.
        QTest::newRow("already registered in capitals")
            << 200 << QByteArray(R"({"status": "  ALREADY_REGISTERED ", "message": "Nota 1234 ja existe"})")
            << "Nota ja lancada"
            << "Nota 1234 ja existe" << QStringList { "w:Nota 1234 ja existe" } << 1;
        QTest::newRow("rejected") << 200 << QByteArray(R"({"status": "rejected", "message": "CFOP sem regra"})")
                                  << "XML aguardando ajustes"
                                  << "CFOP sem regra" << QStringList { "w:CFOP sem regra" } << 1;
        QTest::newRow("no status") << 200 << QByteArray("{}") << "XML lancado"
                                   << "XML validado para lancamento no Vireveve."
                                   << QStringList { "s:XML validado para lancamento no Vireveve." } << 1;
        QTest::newRow("status of a list") << 200 << QByteArray("[1]") << "XML lancado"
                                          << "XML validado para lancamento no Vireveve."
                                          << QStringList { "s:XML validado para lancamento no Vireveve." } << 1;
        // A refusal shows the body's "detail", reports no finished activity and reloads nothing.
        QTest::newRow("refused") << 422 << QByteArray(R"({"detail": "Chave de acesso invalida"})") << ""
                                 << "" << QStringList { "e:" + errors::reasonPrefix + "Chave de acesso invalida" } << 0;
    }
    void launchOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, activityMessage);
        QFETCH(QStringList, toasts);
        QFETCH(int, reloads);
        auto dialogs = pickingXml(QStringLiteral("entrada.xml"));
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on("POST", launchPath, jsonBody(body, status));
        auto log = std::make_shared<RefreshLog>();
        std::vector<Finished> finished;
        // The finished vector receives each title and message reported by the launch.
        auto state = loadedState({}, log, &finished);
        QVERIFY(state);
        Toasts shown;
        shown.watch(*state);
        backend_.clearRequests();
        awaitTask(state->launchManualXml());

        const auto launches = backend_.requestsTo(launchPath);
        QCOMPARE(launches.size(), size_t(1));
        // The launch sends the picked file as one multipart part with the bytes unchanged.
        QCOMPARE(launches.front().parts().size(), size_t(1));
        QCOMPARE(launches.front().parts().front().body, sampleXml);
        QCOMPARE(finished.size(), size_t(title.isEmpty() ? 0 : 1));
        if (!title.isEmpty()) {
            QCOMPARE(finished.front().title, title);
            QCOMPARE(finished.front().message, activityMessage);
        }
        compareToasts(shown, toasts);
        // Reloads are counted by the documents and summary GETs after the launch. Every row calls
        // the refresh exactly once.
        QCOMPARE(backend_.countOf("GET", documentsPath), reloads);
        QCOMPARE(backend_.countOf("GET", summaryPath), reloads);
        QCOMPARE(log->calls, 1);
        QVERIFY(!state->launchingManualXml());
        QVERIFY(!state->loading());
    }

    void theLaunchShowsItsFlagWhileItRuns()
    {
        auto dialogs = pickingXml(QStringLiteral("entrada.xml"));
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on("POST", launchPath, FakeReply::json(Json { { "status", "launched" } }));
        // The launch reply is held so the flags can be read while the request is in flight.
        FakeGate gate = backend_.hold("POST", launchPath);
        auto state = loadedState({}, std::make_shared<RefreshLog>());
        QVERIFY(state);
        auto running = state->launchManualXml();
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->launchingManualXml());
        // Each action has its own flag, so a running launch leaves the upload flag down.
        QVERIFY(!state->uploadingManualXml());
        gate.release();
        awaitTask(std::move(running));
        QVERIFY(!state->launchingManualXml());
    }

    void anUploadWithoutReplyTimesOutAndRefreshes()
    {
        auto dialogs = pickingXml(QStringLiteral("nota.xml"));
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        Clock::useManualTime();
        backend_.on("POST", manualPath, FakeReply::json(Json::object()));
        FakeGate never = backend_.hold("POST", manualPath);
        const auto release = qScopeGuard([&never] { never.release(); });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(readyBranches, log);
        QVERIFY(state);
        Toasts shown;
        shown.watch(*state);
        StartedTask<void> upload(state->uploadManualXml());
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        // Five minutes of manual time is enough for the upload's timeout to fire, and the refresh
        // still follows once.
        Clock::advance(300s);
        QTRY_VERIFY_WITH_TIMEOUT(upload.isDone(), 30000);
        compareToasts(shown, { "e:" + errors::reasonPrefix + errors::timeoutText });
        QCOMPARE(log->calls, 1);
    }
};

VARNO_TEST_MAIN(FiscalEntryStateTest)
#include "tst_fiscal_entry_state.moc"
