/*
 * Tests the fiscal-entry view state's document actions against a fake backend, using scripted or
 * real platform dialogs. Each test gets its state from loadedState, which waits for the first load
 * and then forgets its requests, so later counts see only the action's own traffic. Tests check
 * the confirmation that was asked, the requests that were sent, the toast lines ToastLog records,
 * how many GETs reload data and how often the refresh callback ran. Timeout cases hold replies
 * behind gates and move a manual Clock instead of waiting in real time.
 */
#include "FiscalEntryTestSupport.h"

#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryProductLinkDialog.h"
#include "features/fiscal_entry/FiscalEntrySupplierFractionDialog.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "platform/Dialogs.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;
using namespace varno::testing::fiscal_entry;
namespace errors = varno::fiscal_entry_errors;

namespace {

// Default GET routes come from these paths. documentPath is the item path for id 4, which is
// documentNumbered's default id, so every action on such a document is routed under it.
const QString documentsPath = QStringLiteral("/api/monitor/fiscal-entry/documents");
const QString summaryPath = QStringLiteral("/api/monitor/fiscal-entry/summary");
const QString rulesPath = QStringLiteral("/api/monitor/fiscal-entry/operation-rules");
const QString operationsPath = QStringLiteral("/api/monitor/fiscal-entry/operations");
const QString documentPath = QStringLiteral("/api/monitor/fiscal-entry/documents/4");

// Builds a minimal document for branch "1". The number is stored untouched, so rows can pass a
// padded " 1004 " (expected as 1004 in the confirmation text) or a blank "  " (expected as "-").
FiscalEntryDocument documentNumbered(const QString &number, qint64 id = 4)
{
    FiscalEntryDocument document;
    document.id = id;
    document.branchId = QStringLiteral("1");
    document.number = number;
    document.supplierName = QStringLiteral("Distribuidora Sul");
    return document;
}

// Picks which confirmed action run() starts. It is registered as a metatype below so it can be a
// QTest data column.
enum class Handler { launch, remove, activate };

// Returns the action's task without awaiting it. The switch covers every enumerator, so the
// trailing return is reached only for a value outside the enum.
QCoro::Task<> run(FiscalEntryViewState &state, Handler handler, FiscalEntryDocument document)
{
    switch (handler) {
    case Handler::launch:
        return state.launchDocumentInVireveve(std::move(document));
    case Handler::remove:
        return state.removeDocumentFromQueue(std::move(document));
    case Handler::activate:
        return state.activateInactiveProducts(std::move(document));
    }
    return state.launchDocumentInVireveve(std::move(document));
}

// The one dialog of type T shown now.
template <typename T> T *shownDialog()
{
    // Returns the first visible top-level widget that casts to T, or null. Callers poll it inside
    // QTRY_VERIFY until the dialog has opened.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// These declarations let Handler and FakeReply be used as QTest::addColumn types.
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(varno::testing::FakeReply)

class FiscalEntryActionsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Members initialize in declaration order, so fixture_ already exists when this reference
    // binds to its backend.
    FakeBackend &backend_ = fixture_.backend;

    // Drops routes left by the previous test, such as a failing documents route, and serves the
    // four fixtures the first load reads. Tests add their action routes on top of these.
    void serveDefaults()
    {
        backend_.clearRoutes();
        backend_.on("GET", documentsPath, FakeReply::fixture("fiscal_entry/documents.json"));
        backend_.on("GET", summaryPath, FakeReply::fixture("fiscal_entry/summary.json"));
        backend_.on("GET", rulesPath, FakeReply::fixture("fiscal_entry/operation-rules.json"));
        backend_.on("GET", operationsPath, FakeReply::fixture("fiscal_entry/operations.json"));
    }

    // A state whose first load has ended, its requests forgotten.
    std::unique_ptr<FiscalEntryViewState> loadedState(std::shared_ptr<RefreshLog> log)
    {
        // The state gets an empty branch list and a refresh callback that records into log. If
        // loading() has not dropped within 10 s, this returns null, which callers reject with
        // QVERIFY(state). Clearing requests afterwards makes countOf and requestsTo reflect only
        // what the test triggers.
        auto state =
            std::make_unique<FiscalEntryViewState>(QList<BranchConfig> {}, refreshInto(std::move(log)), nullptr);
        if (!QTest::qWaitFor([&] { return !state->loading(); }, 10000))
            return nullptr;
        backend_.clearRequests();
        return state;
    }

private slots:
    // The fixture starts once for the whole class. init resets it and the default routes before
    // every test function and every data row.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        serveDefaults();
    }

    // Each row gives the handler, the document number, the expected method and path, the
    // confirmation's title, text, confirm label and icon, the single toast line, and whether the
    // reload after success also fetches summary and operations.
    void confirmedActionsSendTheirRequestAndReload_data()
    {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("confirmLabel");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("fullLoad");
        QTest::newRow("launch") << Handler::launch << " 1004 " << QByteArray("POST") << documentPath + "/launch"
                                << "Lancar nota no Vireveve?"
                                << "A nota 1004 sera gravada no Vireveve com cabecalho, itens, estoque e financeiro. "
                                   "Use somente depois de conferir que ela esta pronta."
                                << "Lancar no Vireveve"
                                << "checklist"
                                << "s:Nota lancada no Vireveve." << true;
        // A blank number appears as "-" in the confirmation text ("A nota - nao sera removida").
        QTest::newRow("remove, blank number")
            << Handler::remove << "  " << QByteArray("DELETE") << documentPath << "Remover nota da fila?"
            << "Isto remove somente a pendencia do Monitor. A nota - nao sera removida do Vireveve nem da VarnoFiscal."
            << "Remover da fila"
            << "delete"
            << "s:Nota removida da fila." << true;
        QTest::newRow("activate") << Handler::activate << "1004" << QByteArray("POST")
                                  << documentPath + "/activate-products"
                                  << "Ativar produtos no Vireveve?"
                                  << "Os produtos inativos encontrados na nota 1004 serao reativados no cadastro do "
                                     "Vireveve e a nota sera revalidada em seguida. Use esta acao somente se a loja "
                                     "realmente voltara a trabalhar com esses itens."
                                  << "Ativar produtos"
                                  << "toggle_on"
                                  << "s:Produtos ativados." << false;
    }
    // One scripted yes answers the single confirmation. The action route replies with an empty
    // JSON object.
    void confirmedActionsSendTheirRequestAndReload()
    {
        QFETCH(Handler, handler);
        QFETCH(QString, number);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, confirmLabel);
        QFETCH(QString, icon);
        QFETCH(QString, toast);
        QFETCH(bool, fullLoad);
        auto dialogs = std::make_shared<platform::FakeDialogs>(QList { platform::DialogAnswer::yes() });
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on(method, path, FakeReply::json(Json::object()));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog toasts;
        toasts.watch(*state);

        // awaitTask runs the whole action, reload included, before anything is checked.
        awaitTask(run(*state, handler, documentNumbered(number)));
        const platform::DialogRequest &asked = dialogs->lastAsked();
        QCOMPARE(asked.kind, platform::DialogRequest::Kind::confirm);
        QCOMPARE(asked.title, title);
        QCOMPARE(asked.text, text);
        // The confirm label comes first and "Cancelar" second.
        QCOMPARE(asked.labels, (QStringList { confirmLabel, QStringLiteral("Cancelar") }));
        QCOMPARE(asked.icon, icon);
        const auto sent = backend_.requestsTo(path);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().method, method);
        // Every action is sent with no body, and therefore with no content-type header.
        QVERIFY(sent.front().body.isEmpty());
        QVERIFY(sent.front().header("content-type").isEmpty());
        compareToastLines(toasts.lines, { toast });
        // Documents are reloaded exactly once in every row. Summary and operations are reloaded
        // only for launch and remove (fullLoad); activate refreshes the documents alone.
        QCOMPARE(backend_.countOf("GET", documentsPath), 1);
        QCOMPARE(backend_.countOf("GET", summaryPath), fullLoad ? 1 : 0);
        QCOMPARE(backend_.countOf("GET", operationsPath), fullLoad ? 1 : 0);
        // The refresh callback fires once after success, and afterwards neither loading nor a busy
        // document remains.
        QCOMPARE(log->calls, 1);
        QVERIFY(!state->loading());
        QVERIFY(!state->busyDocumentId());
    }

    // Six rows: for each handler, one answered with the Cancelar button and one where the dialog
    // was closed some other way.
    void aConfirmationNotAnsweredYesDoesNothing_data()
    {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<bool>("closed"); // closed otherwise than with "Cancelar"
        for (const auto &[name, handler] : { std::pair { "launch", Handler::launch }, { "remove", Handler::remove },
                 { "activate", Handler::activate } }) {
            QTest::newRow(qPrintable(QStringLiteral("%1, Cancelar").arg(name))) << handler << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, closed").arg(name))) << handler << true;
        }
    }
    void aConfirmationNotAnsweredYesDoesNothing()
    {
        QFETCH(Handler, handler);
        QFETCH(bool, closed);
        // Closed maps to DialogAnswer::cancel and the Cancelar button maps to no. Both must leave
        // everything untouched.
        auto dialogs = std::make_shared<platform::FakeDialogs>(
            QList { closed ? platform::DialogAnswer::cancel() : platform::DialogAnswer::no() });
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog toasts;
        toasts.watch(*state);
        int changes = 0;
        // Counts changed signals. Zero proves the state did not even flip loading or busy before
        // asking.
        connect(state.get(), &FiscalEntryViewState::changed, this, [&] { ++changes; });
        awaitTask(run(*state, handler, documentNumbered("1004")));
        QCOMPARE(dialogs->asked().size(), 1);
        // Settling the backend first means a request that arrived late would still show up in the
        // empty-requests check.
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
        QVERIFY(toasts.lines.isEmpty());
        QCOMPARE(changes, 0);
        QCOMPARE(log->calls, 0);
    }

    // The real confirmation: Esc answers no, and the confirming button
    // carries its icon beside a text-style "Cancelar".
    void escapeOnTheRealConfirmationSendsNothing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Uses the real QtDialogs inside a shown window, once per theme, and saves a screenshot named
    // after the brightness.
    void escapeOnTheRealConfirmationSendsNothing()
    {
        QFETCH(bool, dark);
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        platform::ScopedPlatform scope({ .dialogs = std::make_shared<platform::QtDialogs>() });
        QWidget window;
        window.resize(900, 600);
        window.show();
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        state->setDialogParent(&window);
        bool done = false;
        // markEnd sets done when the launch task finishes. The task object is kept alive while the
        // test drives the modal dialog.
        auto task = markEnd(state->launchDocumentInVireveve(documentNumbered("1004")), &done);
        QDialog *dialog = nullptr;
        // The assignment sits inside QTRY_VERIFY so the lookup is retried until the dialog is
        // visible.
        QTRY_VERIFY((dialog = shownDialog<QDialog>()));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
            QStringLiteral("Lancar nota no Vireveve?"));
        auto *accept = dialog->findChild<QPushButton *>(QStringLiteral("dialogAccept"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("dialogCancel"));
        QCOMPARE(accept->text(), QStringLiteral("Lancar no Vireveve"));
        // The icon is read from the button property that platform::pushButtonIconProperty names.
        // "checklist" is the same icon the fake-dialog test expects for launch.
        QCOMPARE(accept->property(platform::pushButtonIconProperty).toString(), QStringLiteral("checklist"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
        QCOMPARE(cancel->property("variant").toString(), QStringLiteral("text"));
        // pushButtonLook checks the look the buttons are drawn with: filled for the accept button,
        // text style for Cancelar.
        QCOMPARE(pushButtonLook(accept, false), PushButtonLook::filled);
        QCOMPARE(pushButtonLook(cancel, false), PushButtonLook::text);
        // Lets events run for 50 ms before the screen grab.
        QTest::qWait(50);
        QVERIFY(saveScreen(*dialog, dark ? "fiscal-entry-confirm-launch-dark" : "fiscal-entry-confirm-launch-light"));
        // Escape must end the task with no request sent and no refresh.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(done);
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requests().empty());
        QCOMPARE(log->calls, 0);
    }

    // Maps a launch reply to its toast. Status is matched after trimming and ignoring case ("
    // LAUNCHED "), and a message replaces the default text. Any other status gives an e: line with
    // its message or the default, yet still reloads. A list body or a null message counts as a
    // plain success. An empty body fails parsing (reasonPrefix + FormatException) and a 422
    // reports its message; neither reloads.
    void launchReplyDecidesTheToast_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("launched in capitals")
            << 200 << QByteArray(R"({"status": " LAUNCHED "})") << "s:Nota lancada no Vireveve." << true;
        QTest::newRow("launched with message")
            << 200 << QByteArray(R"({"status": "launched", "message": "Entrada 55131"})") << "s:Entrada 55131" << true;
        QTest::newRow("another status") << 200 << QByteArray(R"({"status": "ready_to_launch", "message": "Protegida"})")
                                        << "e:Protegida" << true;
        QTest::newRow("another status, no message")
            << 200 << QByteArray(R"({"status": "blocked"})") << "e:Nota lancada no Vireveve." << true;
        QTest::newRow("a list") << 200 << QByteArray("[1, 2]") << "s:Nota lancada no Vireveve." << true;
        QTest::newRow("null message") << 200 << QByteArray(R"({"message": null})") << "s:Nota lancada no Vireveve."
                                      << true;
        QTest::newRow("empty body") << 200 << QByteArray() << "e:" + errors::reasonPrefix + "FormatException" << false;
        QTest::newRow("refused") << 422 << QByteArray(R"({"message": "Fornecedor bloqueado"})")
                                 << "e:" + errors::reasonPrefix + "Fornecedor bloqueado" << false;
    }
    void launchReplyDecidesTheToast()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(bool, reloads);
        platform::ScopedPlatform scope(
            { .dialogs = std::make_shared<platform::FakeDialogs>(QList { platform::DialogAnswer::yes() }) });
        // The body is served raw with the row's status, so invalid JSON and a list reach the
        // parser as they are.
        backend_.on("POST", documentPath + "/launch", jsonReply(body, status));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog toasts;
        toasts.watch(*state);
        awaitTask(state->launchDocumentInVireveve(documentNumbered("1004")));
        compareToastLines(toasts.lines, { toast });
        // The summary GET marks the full reload that only a handled reply triggers.
        QCOMPARE(backend_.countOf("GET", summaryPath), reloads ? 1 : 0);
        QCOMPARE(log->calls, reloads ? 1 : 0);
        QVERIFY(!state->loading());
    }

    // Runs two actions in turn with their replies held. A pending launch sets loading() with no
    // busy id, while a pending activation sets busyDocumentId to the document's id and leaves
    // loading false.
    void busyMarksLastWhileTheRequestRuns()
    {
        platform::ScopedPlatform scope({ .dialogs = std::make_shared<platform::FakeDialogs>(
                                             QList { platform::DialogAnswer::yes(), platform::DialogAnswer::yes() }) });
        backend_.on("POST", documentPath + "/launch", FakeReply::json(Json::object()));
        backend_.on("POST", documentPath + "/activate-products", FakeReply::json(Json::object()));
        // A gate holds a matching request until release(), and waiting() counts the requests held
        // there.
        FakeGate launchGate = backend_.hold("POST", documentPath + "/launch");
        FakeGate activateGate = backend_.hold("POST", documentPath + "/activate-products");
        auto state = loadedState(std::make_shared<RefreshLog>());
        QVERIFY(state);

        bool launched = false;
        auto launch = markEnd(state->launchDocumentInVireveve(documentNumbered("1004")), &launched);
        // Waiting until the request reaches the gate makes the following checks observe the state
        // mid-request.
        QTRY_COMPARE(launchGate.waiting(), 1);
        QVERIFY(state->loading());
        QVERIFY(!state->busyDocumentId());
        launchGate.release();
        QTRY_VERIFY(launched);
        QVERIFY(!state->loading());

        bool activated = false;
        auto activate = markEnd(state->activateInactiveProducts(documentNumbered("1004", 4)), &activated);
        QTRY_COMPARE(activateGate.waiting(), 1);
        QCOMPARE(state->busyDocumentId(), std::optional<qint64>(4));
        QVERIFY(!state->loading()); // the documents card keeps its list
        activateGate.release();
        QTRY_VERIFY(activated);
        QVERIFY(!state->busyDocumentId());
    }

    // Expected outcome when no reply comes. Launch gives up after 180 s and activate after 120 s,
    // both with reasonPrefix + timeoutText. Remove stops after 30 s and shows the bare
    // fallbackText.
    void requestsWithoutReplyTellTheirOwnText_data()
    {
        QTest::addColumn<Handler>("handler");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("limitSeconds");
        QTest::newRow("launch") << Handler::launch << documentPath + "/launch"
                                << "e:" + errors::reasonPrefix + errors::timeoutText << 180;
        QTest::newRow("activate") << Handler::activate << documentPath + "/activate-products"
                                  << "e:" + errors::reasonPrefix + errors::timeoutText << 120;
        QTest::newRow("remove") << Handler::remove << documentPath << "e:" + errors::fallbackText << 30;
    }
    void requestsWithoutReplyTellTheirOwnText()
    {
        QFETCH(Handler, handler);
        QFETCH(QString, path);
        QFETCH(QString, toast);
        QFETCH(int, limitSeconds);
        // Manual time lets Clock::advance trigger the limit instead of real waiting.
        Clock::useManualTime();
        platform::ScopedPlatform scope(
            { .dialogs = std::make_shared<platform::FakeDialogs>(QList { platform::DialogAnswer::yes() }) });
        const QByteArray method = handler == Handler::remove ? "DELETE" : "POST";
        backend_.on(method, path, FakeReply::json(Json::object()));
        FakeGate never = backend_.hold(method, path);
        // The held request is released when the function returns, including an early return from a
        // failed QVERIFY.
        const auto release = qScopeGuard([&never] { never.release(); });
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog toasts;
        toasts.watch(*state);
        // StartedTask starts the coroutine now and exposes isDone for polling.
        StartedTask<void> action(run(*state, handler, documentNumbered("1004")));
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        // One millisecond short of the limit the action must still be running, and the last
        // millisecond must end it. For launch that is 179.999 s, then 180 s.
        Clock::advance(std::chrono::seconds(limitSeconds) - 1ms);
        QVERIFY(!action.isDone());
        Clock::advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(action.isDone(), 30000);
        compareToastLines(toasts.lines, { toast });
        // A timed-out action never refreshes and leaves the state idle.
        QCOMPARE(log->calls, 0);
        QVERIFY(!state->loading());
        QVERIFY(!state->busyDocumentId());
    }

    // An empty 204 reply counts as a successful removal.
    void aRemovalWhoseRefreshFailsIsFollowedByTheFallback()
    {
        platform::ScopedPlatform scope(
            { .dialogs = std::make_shared<platform::FakeDialogs>(QList { platform::DialogAnswer::yes() }) });
        backend_.on("DELETE", documentPath, FakeReply::text("", 204));
        auto log = std::make_shared<RefreshLog>();
        // Makes the refresh fail from its first call, which is the one after the removal. The
        // success toast must still come first, followed by the fallback text.
        log->failFromCall = 1;
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog toasts;
        toasts.watch(*state);
        awaitTask(state->removeDocumentFromQueue(documentNumbered("1004")));
        compareToastLines(toasts.lines, { "s:Nota removida da fila.", "e:" + errors::fallbackText });
    }

    // The activation succeeds with its own message, but the documents reload gets a 503.
    void anActivationWhoseReloadFailsTellsTheClientError()
    {
        platform::ScopedPlatform scope(
            { .dialogs = std::make_shared<platform::FakeDialogs>(QList { platform::DialogAnswer::yes() }) });
        backend_.on("POST", documentPath + "/activate-products",
            FakeReply::json(Json { { "message", "2 produtos reativados." } }));
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        // This route is registered after the first load so only the reload after the activation
        // sees the 503. Its message is shown after reasonPrefix, and the refresh callback is not
        // called.
        backend_.on("GET", documentsPath, FakeReply::json(Json { { "message", "banco ocupado" } }, 503));
        ToastLog toasts;
        toasts.watch(*state);
        awaitTask(state->activateInactiveProducts(documentNumbered("1004")));
        compareToastLines(toasts.lines, { "s:2 produtos reativados.", "e:" + errors::reasonPrefix + "banco ocupado" });
        QCOMPARE(log->calls, 0);
        QVERIFY(!state->busyDocumentId());
    }

    // Release and retry go through postDocumentAction without a confirmation. On success they
    // reload only the documents, show no toast and do not call the refresh callback. An empty 204
    // and a non-JSON body both count as success. A 500 text reply yields the text after
    // "MessageText: " up to the line break. A dropped connection gives fallbackText.
    void releaseAndRetryReloadTheDocumentsQuietly_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("reloads");
        QTest::newRow("release") << "release" << FakeReply::text("", 204) << QStringList() << 1;
        QTest::newRow("retry") << "retry" << FakeReply::text("not json") << QStringList() << 1;
        QTest::newRow("retry refused") << "retry" << FakeReply::text("MessageText: nota travada\n at x", 500)
                                       << QStringList { "e:" + errors::reasonPrefix + "nota travada" } << 0;
        QTest::newRow("release dropped") << "release" << FakeReply::dropped()
                                         << QStringList { "e:" + errors::fallbackText } << 0;
    }
    void releaseAndRetryReloadTheDocumentsQuietly()
    {
        QFETCH(QString, action);
        QFETCH(FakeReply, reply);
        QFETCH(QStringList, toasts);
        QFETCH(int, reloads);
        // No scripted answers. asked() staying empty proves no dialog was opened.
        auto dialogs = std::make_shared<platform::FakeDialogs>();
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        backend_.on("POST", documentPath + "/" + action, reply);
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        ToastLog shown;
        shown.watch(*state);
        awaitTask(state->postDocumentAction(4, action));
        QVERIFY(dialogs->asked().isEmpty());
        const auto sent = backend_.requestsTo(documentPath + "/" + action);
        QVERIFY(!sent.empty());
        QVERIFY(sent.front().body.isEmpty());
        compareToastLines(shown.lines, toasts);
        QCOMPARE(backend_.countOf("GET", documentsPath), reloads);
        QCOMPARE(backend_.countOf("GET", summaryPath), 0);
        QCOMPARE(log->calls, 0);
    }

    // When the reload after a release fails, only fallbackText is shown and the server's "x" is
    // not, unlike the failed reload after an activation.
    void aReleaseWhoseReloadFailsTellsTheFallback()
    {
        backend_.on("POST", documentPath + "/release", FakeReply::json(Json::object()));
        auto state = loadedState(std::make_shared<RefreshLog>());
        QVERIFY(state);
        backend_.on("GET", documentsPath, FakeReply::json(Json { { "message", "x" } }, 500));
        ToastLog shown;
        shown.watch(*state);
        awaitTask(state->postDocumentAction(4, QStringLiteral("release")));
        compareToastLines(shown.lines, { "e:" + errors::fallbackText });
    }

    // link chooses between the product-link dialog and the fraction dialog; save chooses between
    // pressing save and pressing Escape.
    void dialogsSaveThenReloadOrLeaveEverything_data()
    {
        QTest::addColumn<bool>("link"); // the product-link dialog, else the fraction one
        QTest::addColumn<bool>("save");
        QTest::newRow("fraction saved") << false << true;
        QTest::newRow("fraction left") << false << false;
        QTest::newRow("link saved") << true << true;
        QTest::newRow("link left") << true << false;
    }
    void dialogsSaveThenReloadOrLeaveEverything()
    {
        QFETCH(bool, link);
        QFETCH(bool, save);
        // Routes serve both dialogs: supplier fractions (read and save), pending product links,
        // the product catalog, and the link save with its message.
        backend_.on("GET", documentPath + "/supplier-fractions",
            FakeReply::json(Json::array({ { { "supplierCode", "A1" }, { "fraction", 6 } } })));
        backend_.on("POST", documentPath + "/supplier-fractions", FakeReply::json(Json::object()));
        backend_.on("GET", documentPath + "/pending-product-links",
            FakeReply::json(Json::array({ { { "supplierCode", "B2" }, { "description", "Cafe" } } })));
        backend_.on("GET", "/api/monitor/fiscal-entry/products",
            FakeReply::json(Json::array({ { { "productId", 77 }, { "productCode", 7 } } })));
        backend_.on("POST", documentPath + "/product-links", FakeReply::json(Json { { "message", "Vinculado!" } }));
        QWidget window;
        window.resize(1280, 800);
        window.show();
        auto log = std::make_shared<RefreshLog>();
        auto state = loadedState(log);
        QVERIFY(state);
        state->setDialogParent(&window);
        ToastLog toasts;
        toasts.watch(*state);
        bool done = false;
        auto task = markEnd(link ? state->linkSupplierProduct(documentNumbered("1004"))
                                 : state->adjustSupplierFraction(documentNumbered("1004")),
            &done);

        FiscalEntryDocumentDialog *dialog = nullptr;
        // Both dialogs are cast to their common FiscalEntryDocumentDialog base so the rest of the
        // test can use saveButton() either way.
        QTRY_VERIFY(
            (dialog = link ? static_cast<FiscalEntryDocumentDialog *>(shownDialog<FiscalEntryProductLinkDialog>())
                           : shownDialog<FiscalEntrySupplierFractionDialog>()));
        if (link) {
            auto *linkDialog = static_cast<FiscalEntryProductLinkDialog *>(dialog);
            // The link dialog must finish loading and have product 0 chosen before saving; the
            // fraction dialog only needs to finish loading.
            QTRY_VERIFY(!linkDialog->state().loading());
            linkDialog->state().chooseProduct(0);
        } else {
            QTRY_VERIFY(!static_cast<FiscalEntrySupplierFractionDialog *>(dialog)->state().loading());
        }
        // Opening a dialog reloads no documents.
        QVERIFY(backend_.countOf("GET", documentsPath) == 0);
        if (save) {
            QVERIFY(dialog->saveButton()->canPress());
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        QTRY_VERIFY(done);
        // A saved link shows the server's message, while the fraction dialog shows a fixed text.
        if (save)
            compareToastLines(toasts.lines, { link ? "s:Vinculado!" : "s:Fracao atualizada." });
        else
            QVERIFY(toasts.lines.isEmpty());
        // Saving reloads documents once and calls the refresh callback once, without a summary
        // GET. Leaving the dialog reloads nothing.
        QCOMPARE(backend_.countOf("GET", documentsPath), save ? 1 : 0);
        QCOMPARE(backend_.countOf("GET", summaryPath), 0);
        QCOMPARE(log->calls, save ? 1 : 0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
VARNO_TEST_MAIN(FiscalEntryActionsTest)
#include "tst_fiscal_entry_actions.moc"
