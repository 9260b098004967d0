/*
 * Tests the manual routines of IntegrationMonitorState against a fake backend: product send,
 * pricing send, return check, fiscal-document full load, period resend and branch refresh. Each
 * test builds a started controller, scripts the platform dialogs through FakeDialogs inside a
 * ScopedPlatform and registers canned or gated replies on the backend. It then drives the
 * routine's coroutine to completion with awaitTask and checks the recorded requests, the activity
 * title and message, the busy flags and the emitted toasts. A FakeGate holds a reply so that the
 * in-flight state can be inspected, and a scope guard releases every gate so that a failed check
 * does not leave a request parked. init pins the clock to one instant so that picker ranges and
 * messages are deterministic.
 */
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "services/PreferencesStore.h"
#include "support/BackendFixture.h"
#include "support/ControllerFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace varno::testing::controller;
using namespace std::chrono_literals;
using platform::DialogAnswer;
using platform::DialogRequest;
using platform::FakeDialogs;

// Registering MonitorToast with the meta-type system lets QSignalSpy keep the toastRequested
// argument in a QVariant, which the tests read back with value<MonitorToast>().
Q_DECLARE_METATYPE(varno::MonitorToast)

namespace {

// These are the endpoints of the six routines; pathOf maps a row's action name to one of them, so
// data-driven tests can register and count replies per routine.
const QString productSendPath = QStringLiteral("/api/monitor/sped/0200/send-now");
const QString pricingSendPath = QStringLiteral("/api/monitor/pricing/products/send-now");
const QString returnCheckPath = QStringLiteral("/api/monitor/varnofiscal/returns/check-now");
const QString fullLoadPath = QStringLiteral("/api/monitor/fiscal-documents/send-full-load");
const QString periodPath = QStringLiteral("/api/monitor/fiscal-documents/resend-period");
const QString refreshPath = QStringLiteral("/api/monitor/branches/refresh");
// This is the shared failure text expected whenever a reply is dropped, unreadable or of the wrong
// shape; many rows compare activityMessage against it.
const QString communicationFailed = QString::fromUtf8("Opa! A comunicação não funcionou.");

// Clock returns this instant in every test. It is why the period pickers end at 2026-03-20 and
// offer the first of that month as the initial start date.
const QDateTime fixedNow(QDate(2026, 3, 20), QTime(10, 0));

// The routine each row of a table starts; dialogs come from the script.
QCoro::Task<> runAction(IntegrationMonitorState &state, const QString &action)
{
    // Each row names its routine by string. Any name not matched here, such as "refresh", falls
    // through to the branch refresh. The task is returned without being awaited, so a caller can
    // inspect the state while a request is held.
    if (action == QLatin1String("products"))
        return state.send0200Now();
    if (action == QLatin1String("pricing"))
        return state.sendPricingNow();
    if (action == QLatin1String("returns"))
        return state.checkProductReturnsNow();
    if (action == QLatin1String("fullLoad"))
        return state.sendFiscalDocumentsFullLoad();
    if (action == QLatin1String("period"))
        return state.resendFiscalDocumentsPeriod();
    return state.refreshBranchesFromVireveve();
}

// This uses the same names and the same fallback as runAction; a new action must be added to all
// three helpers, or it silently maps to the refresh path.
QString pathOf(const QString &action)
{
    if (action == QLatin1String("products"))
        return productSendPath;
    if (action == QLatin1String("pricing"))
        return pricingSendPath;
    if (action == QLatin1String("returns"))
        return returnCheckPath;
    if (action == QLatin1String("fullLoad"))
        return fullLoadPath;
    if (action == QLatin1String("period"))
        return periodPath;
    return refreshPath;
}

// Returns the routine's own in-progress flag. The tests expect it to be raised while the request
// is held and to be back to false once the task ends, on success or failure.
bool busyFor(const IntegrationMonitorState &state, const QString &action)
{
    if (action == QLatin1String("products"))
        return state.sending0200();
    if (action == QLatin1String("pricing"))
        return state.sendingPricing();
    if (action == QLatin1String("returns"))
        return state.checkingProductReturns();
    if (action == QLatin1String("fullLoad"))
        return state.sendingFiscalDocumentsFullLoad();
    if (action == QLatin1String("period"))
        return state.resendingFiscalDocumentsPeriod();
    return state.refreshingBranches();
}

// The answers the document sends' dialogs need to go ahead.
QList<DialogAnswer> dialogsFor(const QString &action)
{
    // The full load asks for one confirmation before sending, so a single "yes" lets it go ahead.
    if (action == QLatin1String("fullLoad"))
        return { DialogAnswer::yes() };
    // The period resend asks for a start date and then an end date. Both answers fall inside the
    // ranges checked in thePeriodIsPickedAndSentAsDays, where the end picker's earliest day is the
    // chosen start (5th).
    if (action == QLatin1String("period"))
        return { DialogAnswer::date(QDate(2026, 3, 5)), DialogAnswer::date(QDate(2026, 3, 7)) };
    // The other routines open no dialog, so an empty script is enough.
    return {};
}

// Builds a reply for the product or pricing send: the sent count comes from the argument, with 1
// skipped and 2 branches processed. With sent = 5 the state reports "5 produtos enviados em 2
// filial(is). 1 ignorado(s)."; passing status "failed" gives the no-product title even with a
// positive count.
Json sendReply(qint64 sent, const char *status = "completed")
{
    Json reply = Json::object();
    reply["productsSent"] = sent;
    reply["productsSkipped"] = 1;
    reply["branchesProcessed"] = 2;
    reply["status"] = status;
    reply["message"] = "";
    return reply;
}

} // namespace

// The fixture is started once for the class and reset before every test, so each row sees a fresh
// backend. backend_ is the fake server that records requests and serves registered replies.
class ManualRoutinesTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // This reference is valid because fixture_ is declared, and therefore constructed, before it.
    FakeBackend &backend_ = fixture_.backend;

    // Starts a controller whose bootstrap reply reports the ERP connected and returns it after
    // clearing the recorded requests. A not-ready result only logs a warning; tests that depend on
    // it assert it themselves. Preferences default to none; tests that check removal of legacy
    // credentials pass a real store.
    std::unique_ptr<IntegrationMonitorState> readyState(const Json &branches = twoActiveBranches(),
        bool documentsSwitchOn = true, std::shared_ptr<PreferencesStore> preferences = {})
    {
        auto state = startedController(backend_, storedSettings(branches, documentsSwitchOn),
            bootstrapReply(true, branches), std::move(preferences));
        if (!state->vireveveReady())
            qWarning("the ERP did not come out ready");
        // Clearing here keeps the startup traffic out of countOf, requestsTo and routineRequests,
        // so counts reflect only the routine under test.
        backend_.clearRequests();
        return state;
    }

    // Keeps only non-GET requests, in arrival order. This drops the background activity polls and
    // leaves the saves (PUT) and routine POSTs that the tests compare by position.
    std::vector<RecordedRequest> routineRequests() const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest &request : backend_.requests())
            if (request.method != "GET")
                found.push_back(request);
        return found;
    }

private slots:
    // The backend is started once for the whole class; if this QVERIFY fails, no test can run
    // meaningfully.
    void initTestCase()
    {
        qRegisterMetaType<varno::MonitorToast>();
        QVERIFY(fixture_.start());
    }
    void init()
    {
        // Resetting the backend between tests drops the replies and gates that the previous row
        // registered.
        QVERIFY(fixture_.reset());
        // Pinning the clock makes dates shown in pickers and messages independent of when the
        // suite runs.
        Clock::setNowProvider([] { return fixedNow; });
        // Registers the monitor replies every test relies on before it adds its own routine
        // replies.
        serveIdleMonitor(backend_);
    }
    void cleanup() { fixture_.cleanup(); }

    // ----- Guards -------------------------------------------------------------

    void missingPrerequisitesWarnAndSendNothing_data()
    {
        // Each row builds a single branch from alias and enabled, sets ERP readiness and the
        // documents switch, and expects exactly one warning toast with this text.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("documentsOn");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("warning");
        const QString noKey = QStringLiteral("Informe a chave VarnoFiscal em pelo menos uma filial habilitada.");
        // The rows vary one prerequisite at a time to pin the order of the guards.
        QTest::newRow("products, ERP") << "products" << false << true << "k" << true
                                       << "Conferir o Vireveve antes de enviar produtos.";
        // With the ERP not ready and the switch off, the ERP warning is the one shown, so
        // readiness is checked before the switch.
        QTest::newRow("pricing, ERP first")
            << "pricing" << false << false << "" << true << "Conferir o Vireveve antes de enviar documentos fiscais.";
        // With the ERP ready and the switch off, the switch warning comes next, ahead of the empty
        // key.
        QTest::newRow("pricing, switch second")
            << "pricing" << true << false << "" << true << "Ligue os documentos fiscais antes de enviar.";
        // A key made only of spaces counts as missing, so keys are trimmed before the check.
        QTest::newRow("pricing, key of blanks") << "pricing" << true << true << "   " << true << noKey;
        // A key on a disabled branch does not count; only enabled branches supply an active key.
        QTest::newRow("pricing, key on a branch switched off") << "pricing" << true << true << "k" << false << noKey;
        QTest::newRow("returns, ERP") << "returns" << false << true << "k" << true
                                      << "Conferir o Vireveve antes de buscar retornos.";
        // Here the switch is off and the key is empty, yet the key warning is expected, not the
        // switch warning.
        QTest::newRow("returns, key") << "returns" << true << false << "" << true << noKey;
        QTest::newRow("full load, ERP") << "fullLoad" << false << true << "k" << true
                                        << "Conferir o Vireveve antes de enviar documentos fiscais.";
        // The full load checks the switch even when a key is present.
        QTest::newRow("full load, switch")
            << "fullLoad" << true << false << "k" << true << "Ligue os documentos fiscais antes de enviar.";
        QTest::newRow("period, key") << "period" << true << true << "" << true << noKey;
    }
    void missingPrerequisitesWarnAndSendNothing()
    {
        QFETCH(QString, action);
        QFETCH(bool, ready);
        QFETCH(bool, documentsOn);
        QFETCH(QString, alias);
        QFETCH(bool, enabled);
        QFETCH(QString, warning);
        // A single branch means the row's enabled and alias alone decide whether an active key
        // exists.
        const Json branches = Json::array({ branchJson(QStringLiteral("1"), QStringLiteral("Loja"), enabled, alias) });
        auto state =
            startedController(backend_, storedSettings(branches, documentsOn), bootstrapReply(ready, branches));
        // This confirms that bootstrap left readiness as the row asked, so the warning comes from
        // the intended guard.
        QCOMPARE(state->vireveveReady(), ready);
        backend_.clearRequests();
        auto dialogs = std::make_shared<FakeDialogs>(dialogsFor(action));
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        QSignalSpy changes(state.get(), &IntegrationMonitorState::changed);

        awaitTask(runAction(*state, action));

        // Exactly one toast: a warning titled "Aviso" carrying the row's text.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::warning);
        QCOMPARE(toasts[0][1].toString(), QStringLiteral("Aviso"));
        QCOMPARE(toasts[0][2].toString(), warning);
        QCOMPARE(dialogs->remaining(), 0);
        // A refused start never opens an activity, raises the busy flag or emits action-related
        // change notifications.
        QVERIFY(!state->activityRunning());
        QVERIFY(!busyFor(*state, action));
        QCOMPARE(actionChanges(changes), 0);
        // The 50 ms wait gives any request started asynchronously time to be recorded before
        // asserting that none was sent.
        QTest::qWait(50);
        QVERIFY(routineRequests().empty());
    }

    // A key typed into the form and not saved yet makes its branch active.
    void aTypedKeyCountsBeforeItIsSaved()
    {
        // The branch is enabled but has no stored key, so only the typed text can make it active.
        const Json branches = Json::array({ branchJson(QStringLiteral("1"), QStringLiteral("Loja"), true, QString()) });
        auto state = readyState(branches);
        // Text typed into the key field, with surrounding spaces, is enough for
        // hasActiveVarnoFiscalToken before any save.
        branchController(state->branchTokenAliasControllers(), QStringLiteral("1"))->setText(QStringLiteral(" nova "));
        QVERIFY(state->hasActiveVarnoFiscalToken());
        backend_.on("POST", pricingSendPath, FakeReply::json(sendReply(2)));
        awaitTask(state->sendPricingNow());
        QCOMPARE(backend_.countOf("POST", pricingSendPath), 1);
        // The send's save step carries the typed key trimmed to "nova", so unsaved form edits
        // reach the backend.
        const Json saved = backend_.requestsTo(savePath).front().json();
        QCOMPARE(saved["branches"][0]["tokenAlias"], Json("nova"));
    }

    // ----- Sends ------------------------------------------------------------------

    // Save first, then the send with the document of the merged list; the
    // flag and the routine run meanwhile; the legacy login goes after the save.
    void aSendSavesTheFormThenSendsTheMergedList()
    {
        // A real preferences store in a temporary folder lets the test see the legacy password
        // entry disappear.
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        auto state = readyState(twoActiveBranches(), true, preferences);
        // Writing the password after readyState means its removal at 246 is caused by the routine,
        // not by startup.
        preferences->setString(QStringLiteral("vireveve_password"), QStringLiteral("antiga"));

        // The save answers with the backend's counters for branch 1.
        Json saved = twoActiveBranches();
        saved[0]["pendingDocuments"] = 3;
        backend_.on("PUT", savePath, FakeReply::json(bootstrapReply(true, saved)));
        // The gate parks the product POST. The guard releases it on any early return, so the held
        // reply never outlives the test.
        FakeGate gate = backend_.hold("POST", productSendPath);
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", productSendPath, FakeReply::json(sendReply(5)).heldBy(gate));
        // Renaming branch 2 in the form before the send shows the POST body carries form edits
        // (checked at 261).
        branchController(state->branchNameControllers(), QStringLiteral("2"))->setText(QStringLiteral("Loja Norte II"));

        // QCoro tasks run until their first suspension, so the busy flag and the activity lines
        // are already set when this call returns.
        auto running = state->send0200Now();
        QVERIFY(state->sending0200());
        QVERIFY(state->activityRunning());
        QCOMPARE(state->activityTitle(), QStringLiteral("Enviando produtos"));
        QCOMPARE(state->activityMessage(), QStringLiteral("Preparando dados e enviando para a VarnoFiscal."));
        QCOMPARE(state->activityProgressKey(), std::optional<QString>(QStringLiteral("varnofiscal-sped-0200")));
        // Once the POST is waiting at the gate, the save has finished, so the next checks observe
        // the state between save and send.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->sending0200());
        QVERIFY(!preferences->contains(QStringLiteral("vireveve_password")));
        QCOMPARE(state->branches()[0].pendingDocuments, 3);
        gate.release();
        awaitTask(std::move(running));

        const std::vector<RecordedRequest> sent = routineRequests();
        // Exactly one PUT followed by one POST: the save always precedes the send, and no other
        // non-GET request is made.
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].method, QByteArray("PUT"));
        QCOMPARE(sent[0].path, savePath);
        QCOMPARE(sent[1].method, QByteArray("POST"));
        QCOMPARE(sent[1].path, productSendPath);
        // The send body is declared as JSON.
        QVERIFY(sent[1].header("content-type").startsWith("application/json"));
        const Json body = sent[1].json();
        // The body holds the merged branch list (three entries here), the edited branch name and
        // the ERP user.
        QCOMPARE(body["branches"].size(), size_t(3));
        QCOMPARE(body["branches"][0]["branchId"], Json("1"));
        QCOMPARE(body["branches"][1]["branchName"], Json("Loja Norte II"));
        QCOMPARE(body["vireveve"]["user"], Json("operador"));

        // After release, the flags drop and the result lines are built from sendReply(5): 5 sent,
        // 2 branches, 1 skipped.
        QVERIFY(!state->sending0200());
        QVERIFY(!state->activityRunning());
        QCOMPARE(state->activityTitle(), QStringLiteral("Produtos enviados"));
        QCOMPARE(state->activityMessage(), QStringLiteral("5 produtos enviados em 2 filial(is). 1 ignorado(s)."));
    }

    void sendOutcomes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("0 produtos enviados, 0 ignorados, 0 filiais processadas.\n\nLigue pelo "
                                             "menos uma filial nas configuracoes para o envio acontecer.");
        // The 300-character body forces truncation. The prefix "Nao foi possivel concluir o
        // envio.\n\nMotivo: " is 44 characters, so 136 x's are kept before "..." to reach 180.
        const QString longBody = QString(300, u'x');

        // A "failed" status gets the no-product title despite 3 sent. The message lists the counts
        // from sendReply and then a list of likely causes, cut with "...".
        QTest::newRow("products: sent but failed")
            << "products" << 200 << jsonBytes(sendReply(3, "failed")) << "Nenhum produto enviado"
            << "3 produtos enviados, 1 ignorados, 2 filiais processadas.\n\nCausas provaveis: filial sem token/CNPJ, "
               "monitoramento desativado, produtos inativos, produtos marcados como \"Nao enviar\" ou nenhum produto "
               "ativo "
               "liberado no Vire...";
        // A message about no branch being on changes the title; the message is placed before the
        // counts, and the missing counts read as 0.
        QTest::newRow("products: no branch on")
            << "products" << 200 << QByteArray(R"({"productsSent":0,"message":"NENHUMA Filial ligada ao monitor"})")
            << "Nenhuma filial ligada"
            << "NENHUMA Filial ligada ao monitor\n\n0 produtos enviados, 0 ignorados, 0 filiais processadas.\n\nLigue "
               "pelo menos uma filial nas configuracoes para o envio acontecer.";
        // A JSON array is read as an empty reply with all counts 0, giving the same text as the
        // pricing row with "{}".
        QTest::newRow("products: a list reads as an empty reply")
            << "products" << 200 << QByteArray("[1]") << "Nenhum produto enviado" << empty;
        // A lastResponse that is an object gives a generic note with its size: the compact text
        // {"branches":[]} is 15 characters.
        QTest::newRow("products: lastResponse that is no text")
            << "products" << 200 << QByteArray(R"({"productsSent":0,"lastResponse":{"branches":[]}})")
            << "Nenhum produto enviado"
            << "0 produtos enviados, 0 ignorados, 0 filiais processadas.\n\nResposta recebida, mas nao foi possivel "
               "montar um resumo simples. Tamanho aproximado: 15 caracteres.";
        // A 403 leads with the refusal sentence; with an empty body, the reason falls back to the
        // shared failure text.
        QTest::newRow("products: refused 403") << "products" << 403 << QByteArray() << "Envio de produtos falhou"
                                               << "A VarnoFiscal recusou o envio.\n\nMotivo: " + communicationFailed;
        QTest::newRow("products: refused, long body")
            << "products" << 500 << longBody.toUtf8() << "Envio de produtos falhou"
            << ("Nao foi possivel concluir o envio.\n\nMotivo: " + longBody).left(180) + "...";
        // A 200 that is not JSON, an empty body, or a count sent as a string all end as "Envio
        // falhou" with the shared text; a mistyped count is not read as zero.
        QTest::newRow("products: not JSON")
            << "products" << 200 << QByteArray("<html>") << "Envio falhou" << communicationFailed;
        QTest::newRow("products: empty body")
            << "products" << 200 << QByteArray() << "Envio falhou" << communicationFailed;
        QTest::newRow("products: count of another type")
            << "products" << 200 << QByteArray(R"({"productsSent":"3"})") << "Envio falhou" << communicationFailed;
        // Pricing reads the same fields as the product send but words them as incremental items
        // and unchanged/skipped ones.
        QTest::newRow("pricing: sent") << "pricing" << 200 << jsonBytes(sendReply(7)) << "Documentos enviados"
                                       << "7 itens incrementais enviados em 2 filial(is). 1 sem mudanca/ignorado(s).";
        QTest::newRow("pricing: nothing sent, product wording")
            << "pricing" << 200 << QByteArray("{}") << "Nenhum documento enviado" << empty;
        // The body is trimmed before it is placed after "Motivo: ".
        QTest::newRow("pricing: refused")
            << "pricing" << 502 << QByteArray(" fora do ar ") << "Envio de documentos falhou"
            << "Nao foi possivel concluir o envio.\n\nMotivo: fora do ar";
        // The document sends read documentsSent and branchesProcessed instead of the product
        // counts.
        QTest::newRow("full load: sent") << "fullLoad" << 200
                                         << QByteArray(R"({"documentsSent":4,"branchesProcessed":2})")
                                         << "Carga geral enviada"
                                         << "4 documento(s) enviado(s) em 2 filial(is).";
        // A non-empty message replaces the count sentence entirely.
        QTest::newRow("full load: sent with message")
            << "fullLoad" << 200 << QByteArray(R"({"documentsSent":4,"message":"Carga concluida."})")
            << "Carga geral enviada"
            << "Carga concluida.";
        // Zero documents gets its own title and a fixed sentence.
        QTest::newRow("full load: nothing")
            << "fullLoad" << 200 << QByteArray(R"({"documentsSent":0})") << "Nenhum documento enviado"
            << "Nenhum documento C100/C170 encontrado para envio.";
        QTest::newRow("full load: refused")
            << "fullLoad" << 403 << QByteArray("bloqueado") << "Envio de documentos falhou"
            << "A VarnoFiscal recusou o envio.\n\nMotivo: bloqueado";
        // 4.0 is rejected as a document count, unlike the return check at 480, where 12.7 is
        // accepted and truncated.
        QTest::newRow("full load: count of another type")
            << "fullLoad" << 200 << QByteArray(R"({"documentsSent":4.0})") << "Envio falhou" << communicationFailed;
        // The period resend shares the count sentence with the full load but has its own titles.
        QTest::newRow("period: sent") << "period" << 200 << QByteArray(R"({"documentsSent":2,"branchesProcessed":1})")
                                      << "Periodo reenviado"
                                      << "2 documento(s) enviado(s) em 1 filial(is).";
        // With zero documents, a message replaces the fixed sentence.
        QTest::newRow("period: nothing, message")
            << "period" << 200 << QByteArray(R"({"documentsSent":0,"message":"Nada no periodo."})")
            << "Nenhum documento no periodo"
            << "Nada no periodo.";
    }
    void sendOutcomes()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(dialogsFor(action));
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // A raw text reply gives rows exact control of the bytes and status, including bodies that
        // are not JSON.
        backend_.on("POST", pathOf(action), FakeReply::text(body, status));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);

        awaitTask(runAction(*state, action));

        // One POST per row: a reply carrying an error status is not retried.
        QCOMPARE(backend_.countOf("POST", pathOf(action)), 1);
        QCOMPARE(state->activityTitle(), title);
        QCOMPARE(state->activityMessage(), message);
        QVERIFY(!state->activityRunning());
        QVERIFY(!busyFor(*state, action));
        // A send that started says everything in the routine's lines.
        QVERIFY(toasts.isEmpty());
    }

    void aLostConnectionEndsTheSend_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        // The return check uses "Busca" wording where the sends use "Envio"; all rows end with the
        // shared failure text.
        QTest::newRow("products") << "products"
                                  << "Envio falhou";
        QTest::newRow("period") << "period"
                                << "Envio falhou";
        QTest::newRow("returns") << "returns"
                                 << "Busca falhou";
    }
    void aLostConnectionEndsTheSend()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(dialogsFor(action));
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // A dropped reply closes the connection without answering, so no status or body reaches
        // the state.
        backend_.on("POST", pathOf(action), FakeReply::dropped());
        awaitTask(runAction(*state, action));
        QCOMPARE(state->activityTitle(), title);
        QCOMPARE(state->activityMessage(), communicationFailed);
        QVERIFY(!busyFor(*state, action));
    }

    // A refused save stops the routine before its send, and the branch list
    // stays as it was.
    void aRefusedSavePausesTheRoutine_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("saveReply");
        QTest::addColumn<int>("saveStatus");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // A save whose reply reports the ERP disconnected pauses the routine and shows the reply's
        // message verbatim.
        QTest::newRow("ERP refused") << "products"
                                     << jsonBytes(bootstrapReply(
                                            false, twoActiveBranches(), QStringLiteral("Senha do Vireveve recusada.")))
                                     << 200 << "Envio pausado"
                                     << "Senha do Vireveve recusada.";
        // A blank message in such a reply falls back to the shared failure text.
        Json noMessage = bootstrapReply(false);
        noMessage["message"] = "";
        QTest::newRow("no message") << "fullLoad" << jsonBytes(noMessage) << 200 << "Envio pausado"
                                    << communicationFailed;
        // An ERP that is connected while the support database is not ready also pauses; the return
        // check uses its own "Busca pausada" title.
        QTest::newRow("support database not ready")
            << "returns"
            << QByteArray(R"({"vireveveConnected":true,"supportDatabaseReady":false,"message":"Banco de apoio."})")
            << 200 << "Busca pausada"
            << "Banco de apoio.";
        // An error status on the save gives a fixed connection sentence followed by the body.
        QTest::newRow("save refused with a status")
            << "pricing" << QByteArray("configuracao bloqueada") << 409 << "Envio pausado"
            << "Nao foi possivel conectar ao Vireveve. Resposta do monitor: "
               "configuracao bloqueada";
        QTest::newRow("save dropped") << "period" << QByteArray() << 0 << "Envio falhou" << communicationFailed;
        QTest::newRow("save dropped, return check")
            << "returns" << QByteArray() << 0 << "Busca falhou" << communicationFailed;
    }
    void aRefusedSavePausesTheRoutine()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, saveReply);
        QFETCH(int, saveStatus);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto state = readyState();
        const QList<BranchConfig> before = state->branches();
        auto dialogs = std::make_shared<FakeDialogs>(dialogsFor(action));
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        backend_.on("PUT", savePath, saveStatus == 0 ? FakeReply::dropped() : FakeReply::text(saveReply, saveStatus));

        awaitTask(runAction(*state, action));

        // A dropped connection may be tried again by the network stack.
        QVERIFY(backend_.countOf("PUT", savePath) >= 1);
        // No POST: the routine stops after the save and never reaches its send.
        QCOMPARE(backend_.countOf("POST", pathOf(action)), 0);
        QCOMPARE(state->activityTitle(), title);
        QCOMPARE(state->activityMessage(), message);
        QVERIFY(!busyFor(*state, action));
        QCOMPARE(state->branches(), before);
    }

    // An ICMS text that does not parse: the document cannot be built, nothing is sent.
    void aSettingsDocumentThatCannotBeBuiltSendsNothing()
    {
        auto state = readyState();
        // "[{" is not valid JSON, so building the settings document fails before any request, the
        // save included.
        state->icmsCfopRulesController().setText(QStringLiteral("[{"));
        awaitTask(state->send0200Now());
        QVERIFY(routineRequests().empty());
        QCOMPARE(state->activityTitle(), QStringLiteral("Envio falhou"));
        QCOMPARE(state->activityMessage(), communicationFailed);
        QVERIFY(!state->sending0200());
    }

    // ----- Return check -------------------------------------------------------------

    void theReturnCheckSendsNoBody()
    {
        // An empty object reply is read as zero counts with the normal success title.
        auto state = readyState();
        backend_.on("POST", returnCheckPath, FakeReply::json(Json::object()));
        awaitTask(state->checkProductReturnsNow());
        const RecordedRequest request = backend_.requestsTo(returnCheckPath).front();
        // The return check POST carries no body and no content type, unlike the sends.
        QVERIFY(request.body.isEmpty());
        QVERIFY(request.header("content-type").isEmpty());
        QCOMPARE(state->activityTitle(), QStringLiteral("Retornos buscados"));
        QCOMPARE(
            state->activityMessage(), QStringLiteral("0 item(ns) recebido(s). 0 produto(s) aplicado(s). 0 falha(s)."));
    }

    void returnCheckOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("counts and issues")
            << 200
            << QByteArray(R"({"ReturnedItems":12.7,"returnedItems":1,"productsApplied":"10","ProductsFailed":"2",)"
                          R"("Application":{"Items":[{"Status":"failed","Message":"NCM\ninvalido","ProductCode":"7"},)"
                          R"({"Status":"applied","Message":"ok","ProductCode":"8"}]}})")
            << "Retornos com atencao"
            << "12 item(ns) recebido(s). 10 produto(s) aplicado(s). 2 falha(s). 1 produto(s): NCM invalido. Ex.: 7.";
        // With no failures, no issue list is appended.
        QTest::newRow("lower-case keys, none failed")
            << 200 << QByteArray(R"({"returnedItems":3,"productsApplied":3,"productsFailed":0})") << "Retornos buscados"
            << "3 item(ns) recebido(s). 3 produto(s) aplicado(s). 0 falha(s).";
        // Counts that are not numbers read as 0 and the check still succeeds, unlike the sends,
        // which fail on a mistyped count.
        QTest::newRow("counts that are no numbers")
            << 200 << QByteArray(R"({"ReturnedItems":"muitos","productsApplied":true})") << "Retornos buscados"
            << "0 item(ns) recebido(s). 0 produto(s) aplicado(s). 0 falha(s).";
        // A refused check shows its trimmed body alone as the message, with no prefix.
        QTest::newRow("refused with a body")
            << 500 << QByteArray("  servico indisponivel ") << "Busca de retornos falhou"
            << "servico indisponivel";
        // With an empty body, the shared failure text is used.
        QTest::newRow("refused without a body")
            << 503 << QByteArray() << "Busca de retornos falhou" << communicationFailed;
        QTest::newRow("refused with blanks") << 503 << QByteArray(" \n ") << "Busca de retornos falhou"
                                             << "";
        // A 200 that is not JSON ends as "Busca falhou".
        QTest::newRow("not JSON") << 200 << QByteArray("ok") << "Busca falhou" << communicationFailed;
    }
    void returnCheckOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, message);
        auto state = readyState();
        backend_.on("POST", returnCheckPath, FakeReply::text(body, status));
        awaitTask(state->checkProductReturnsNow());
        QCOMPARE(state->activityTitle(), title);
        QCOMPARE(state->activityMessage(), message);
        QVERIFY(!state->activityRunning());
        QVERIFY(!state->checkingProductReturns());
    }

    // 202: the check goes on in the backend; the routine stays running under
    // its key and is followed until the backend reports it idle.
    void anAcceptedReturnCheckIsFollowed()
    {
        // A routine reported idle is finished only once it has run for 3 s on
        // the clock, which moves a poll of 2 s at a time.
        Clock::reset();
        // In manual mode the clock moves only through Clock::advance, so each poll interval is
        // stepped explicitly.
        Clock::useManualTime();
        auto state = readyState();
        // A 202 with an empty body means the check was accepted and continues in the backend.
        backend_.on("POST", returnCheckPath, FakeReply::text("", 202));
        const QString activityPath = QStringLiteral("/api/monitor/activity/varnofiscal-returns");
        // Holding the first progress GET proves that it is issued right after the 202, before any
        // clock advance.
        FakeGate progress = backend_.hold("GET", activityPath);
        auto releaseProgress = qScopeGuard([progress]() mutable { progress.release(); });

        // The task ends while the activity keeps running under the returns key, and the checking
        // flag is already down.
        awaitTask(state->checkProductReturnsNow());
        QVERIFY(!state->checkingProductReturns());
        QVERIFY(state->activityRunning());
        QCOMPARE(state->activityProgressKey(), std::optional<QString>(QStringLiteral("varnofiscal-returns")));
        QCOMPARE(state->activityTitle(), QStringLiteral("Buscando retornos"));
        QCOMPARE(
            state->activityMessage(), QStringLiteral("Consultando retornos da VarnoFiscal e aplicando no Vireveve."));
        // Its progress is asked for at once.
        QTRY_VERIFY_WITH_TIMEOUT(progress.waiting() >= 1, 30000);
        progress.release();
        // Two steps of 2 s move the clock 4 s, past the 3 s minimum. Waiting for each poll to
        // finish before advancing makes every step start a new poll.
        for (int tick = 1; tick <= 2; ++tick) {
            QTRY_VERIFY_WITH_TIMEOUT(!state->progressPollInFlight(), 30000);
            Clock::advance(2s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!state->activityRunning(), 30000);
        // At least two progress GETs: the immediate one and at least one after the clock moved.
        QVERIFY(backend_.countOf("GET", activityPath) >= 2);
    }

    // ----- Document sends ---------------------------------------------------------

    void theFullLoadAsksFirst()
    {
        auto state = readyState();
        // "No" and then "cancel" both decline, so two calls open two confirmations and send
        // nothing.
        auto dialogs =
            std::make_shared<FakeDialogs>(QList<DialogAnswer> { DialogAnswer::no(), DialogAnswer::cancel() });
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        QSignalSpy changes(state.get(), &IntegrationMonitorState::changed);
        awaitTask(state->sendFiscalDocumentsFullLoad());
        awaitTask(state->sendFiscalDocumentsFullLoad());
        QCOMPARE(dialogs->asked().size(), 2);
        const DialogRequest &asked = dialogs->asked().front();
        QCOMPARE(asked.kind, DialogRequest::Kind::confirm);
        QCOMPARE(asked.title, QStringLiteral("Enviar carga geral"));
        QCOMPARE(asked.text,
            QStringLiteral("A carga geral reenviara todos os documentos C100/C170 encontrados na "
                           "base e reiniciara o cursor incremental."));
        QCOMPARE(asked.labels, (QStringList { QStringLiteral("Enviar"), QStringLiteral("Cancelar") }));
        // A declined confirmation changes no action state.
        QCOMPARE(actionChanges(changes), 0);
        QTest::qWait(50);
        QVERIFY(routineRequests().empty());

        // After scripting "yes", the third call goes through the save and then the full load.
        backend_.on("POST", fullLoadPath, FakeReply::json(Json::object({ { "documentsSent", 1 } })));
        dialogs->script(DialogAnswer::yes());
        awaitTask(state->sendFiscalDocumentsFullLoad());
        const std::vector<RecordedRequest> sent = routineRequests();
        QCOMPARE(sent.size(), size_t(2));
        // The save comes before the full load POST.
        QCOMPARE(sent[0].path, savePath);
        QCOMPARE(sent[1].path, fullLoadPath);
        // The settings document, as the save sent it.
        QCOMPARE(sent[1].json(), sent[0].json());
        QCOMPARE(state->activityTitle(), QStringLiteral("Carga geral enviada"));
    }

    // Only the full load and the period resend refuse a second start.
    void aDocumentSendInFlightRefusesASecondStart_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("full load") << "fullLoad";
        QTest::newRow("period") << "period";
    }
    void aDocumentSendInFlightRefusesASecondStart()
    {
        QFETCH(QString, action);
        auto state = readyState();
        QList<DialogAnswer> script = dialogsFor(action);
        script << dialogsFor(action);
        auto dialogs = std::make_shared<FakeDialogs>(script);
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        FakeGate gate = backend_.hold("POST", pathOf(action));
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", pathOf(action), FakeReply::json(Json::object()).heldBy(gate));

        auto first = runAction(*state, action);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(busyFor(*state, action));
        const qsizetype asked = dialogs->asked().size();
        awaitTask(runAction(*state, action));
        QCOMPARE(dialogs->asked().size(), asked);
        gate.release();
        awaitTask(std::move(first));
        // Only the first start reaches the backend.
        QCOMPARE(backend_.countOf("POST", pathOf(action)), 1);
        QVERIFY(!busyFor(*state, action));
    }

    void thePeriodIsPickedAndSentAsDays()
    {
        auto state = readyState();
        auto dialogs = std::make_shared<FakeDialogs>(dialogsFor(QStringLiteral("period")));
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        // Holding the period POST lets the test read the in-flight lines, whose dates are
        // formatted as dd/MM/yyyy.
        FakeGate gate = backend_.hold("POST", periodPath);
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", periodPath, FakeReply::json(Json::object()).heldBy(gate));

        auto running = state->resendFiscalDocumentsPeriod();
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(state->activityTitle(), QStringLiteral("Reenviando periodo"));
        QCOMPARE(state->activityMessage(), QStringLiteral("Reenviando documentos fiscais de 05/03/2026 a 07/03/2026."));
        // The period resend has no progress key, unlike the product send.
        QVERIFY(!state->activityProgressKey());
        gate.release();
        awaitTask(std::move(running));

        QCOMPARE(dialogs->asked().size(), 2);
        const DialogRequest &start = dialogs->asked()[0];
        QCOMPARE(start.kind, DialogRequest::Kind::pickDate);
        QCOMPARE(start.title, QStringLiteral("Data inicial"));
        // The start picker spans 2020-01-01 to the pinned day and starts on the first of the
        // month.
        QCOMPARE(start.first, QDate(2020, 1, 1));
        QCOMPARE(start.last, QDate(2026, 3, 20));
        QCOMPARE(start.initial, QDate(2026, 3, 1));
        const DialogRequest &end = dialogs->asked()[1];
        QCOMPARE(end.title, QStringLiteral("Data final"));
        // The end picker cannot go before the chosen start and starts on the pinned day.
        QCOMPARE(end.first, QDate(2026, 3, 5));
        QCOMPARE(end.last, QDate(2026, 3, 20));
        QCOMPARE(end.initial, QDate(2026, 3, 20));

        // One save precedes the resend.
        QCOMPARE(backend_.countOf("PUT", savePath), 1);
        const Json body = backend_.requestsTo(periodPath).front().json();
        // Comparing the serialized text pins the body to exactly these two ISO dates and nothing
        // else.
        QCOMPARE(
            QString::fromUtf8(jsonBytes(body)), QStringLiteral(R"({"startDate":"2026-03-05","endDate":"2026-03-07"})"));
        // An empty object reply is read as zero documents.
        QCOMPARE(state->activityTitle(), QStringLiteral("Nenhum documento no periodo"));
        QCOMPARE(state->activityMessage(), QStringLiteral("Nenhum documento C100/C170 encontrado para envio."));
    }

    void cancellingAPickerSendsNothing_data()
    {
        // answered is the index of the picker that gets cancelled.
        QTest::addColumn<int>("answered");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }
    void cancellingAPickerSendsNothing()
    {
        QFETCH(int, answered);
        auto state = readyState();
        QList<DialogAnswer> script;
        if (answered == 1)
            script << DialogAnswer::date(QDate(2026, 3, 5));
        script << DialogAnswer::cancel();
        auto dialogs = std::make_shared<FakeDialogs>(script);
        platform::ScopedPlatform fakes({ .dialogs = dialogs });
        QSignalSpy changes(state.get(), &IntegrationMonitorState::changed);
        awaitTask(state->resendFiscalDocumentsPeriod());
        // Cancelling the first picker stops before the second one is opened; in both cases nothing
        // changes and nothing is sent.
        QCOMPARE(dialogs->asked().size(), answered + 1);
        QCOMPARE(actionChanges(changes), 0);
        QTest::qWait(50);
        QVERIFY(routineRequests().empty());
    }

    // ----- Branch refresh -------------------------------------------------------------

    void theBranchRefreshTakesTheErpData()
    {
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        auto state = readyState(twoActiveBranches(), true, preferences);
        // The legacy user is written after startup, so its removal at 708 comes from the refresh.
        preferences->setString(QStringLiteral("vireveve_user"), QStringLiteral("antigo"));
        // A typed name on branch 1 and a typed key on branch 2 show which form values survive the
        // refresh.
        branchController(state->branchNameControllers(), QStringLiteral("1"))->setText(QStringLiteral("Digitado"));
        branchController(state->branchTokenAliasControllers(), QStringLiteral("2"))->setText(QStringLiteral("nova"));
        Json erp = twoActiveBranches();
        // The ERP renames branch 1 and adds a disabled branch 9, so the list grows from three to
        // four.
        erp[0]["name"] = "Loja Centro ERP";
        erp.push_back(branchJson(QStringLiteral("9"), QStringLiteral("Nova"), false, QString()));
        FakeGate gate = backend_.hold("POST", refreshPath);
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", refreshPath, FakeReply::json(bootstrapReply(true, erp)).heldBy(gate));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);

        auto running = state->refreshBranchesFromVireveve();
        // The flag and the status line are set before the held request is answered.
        QVERIFY(state->refreshingBranches());
        QCOMPARE(state->vireveveStatusMessage(), QStringLiteral("Atualizando os dados das filiais..."));
        QTRY_COMPARE(gate.waiting(), 1);
        gate.release();
        awaitTask(std::move(running));

        const Json body = backend_.requestsTo(refreshPath).front().json();
        // The request carries the typed name, yet the reply's ERP name replaces it (705), while
        // the typed key on branch 2 is kept (706).
        QCOMPARE(body["branches"][0]["branchName"], Json("Digitado"));
        QVERIFY(!state->refreshingBranches());
        QVERIFY(state->vireveveReady());
        QCOMPARE(state->branches().size(), 4);
        QCOMPARE(state->branches()[0].name, QStringLiteral("Loja Centro ERP"));
        QCOMPARE(state->branches()[1].tokenAlias, QStringLiteral("nova"));
        // The status line counts the branches after the merge.
        QCOMPARE(state->vireveveStatusMessage(), QStringLiteral("4 filiais atualizadas com os dados do Vireveve."));
        QVERIFY(!preferences->contains(QStringLiteral("vireveve_user")));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Dados das filiais atualizados."));
        // The refresh sends its own request and does no settings save.
        QCOMPARE(backend_.countOf("PUT", savePath), 0);
    }

    void branchRefreshOutcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("line");
        // A reply without a branches array keeps the current three branches and reports that
        // count.
        QTest::newRow("no branches in the reply")
            << QByteArray(R"({"vireveveConnected":true,"supportDatabaseReady":true,"message":"ok"})") << 200 << true
            << "3 filiais atualizadas com os dados do Vireveve.";
        // An ERP refusal clears readiness, shows the reply's message and switches the view to
        // settings.
        QTest::newRow("refused by the ERP")
            << jsonBytes(bootstrapReply(false, Json::array(), QStringLiteral("Usuario sem acesso."))) << 200 << false
            << "Usuario sem acesso.";
        // A dropped request gives this prefix followed by a detail, so the check uses startsWith.
        QTest::newRow("dropped") << QByteArray() << 0 << false
                                 << "Nao foi possivel falar com o monitor local. Confira se a API esta aberta e tente "
                                    "novamente. Detalhe: ";
    }
    void branchRefreshOutcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, ready);
        QFETCH(QString, line);
        auto state = readyState();
        // Starting on the dashboard makes the switch to settings on failure observable.
        state->selectView(MonitorView::dashboard);
        const QList<BranchConfig> before = state->branches();
        backend_.on("POST", refreshPath, status == 0 ? FakeReply::dropped() : FakeReply::text(reply, status));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->refreshBranchesFromVireveve());
        QCOMPARE(state->vireveveReady(), ready);
        QVERIFY(state->vireveveStatusMessage().startsWith(line));
        QVERIFY(!state->refreshingBranches());
        // Failed or partial replies never shrink the branch list.
        QCOMPARE(state->branches().size(), before.size());
        QCOMPARE(state->view(), ready ? MonitorView::dashboard : MonitorView::settings);
        QCOMPARE(toasts.size(), ready ? 1 : 0);
    }

    void theBranchRefreshNeedsTheLogin()
    {
        auto state = readyState();
        // With the password emptied, the refresh refuses locally: it sends nothing, clears
        // readiness and opens settings.
        state->virevevePasswordController().setText(QString());
        awaitTask(state->refreshBranchesFromVireveve());
        QVERIFY(!state->vireveveReady());
        QCOMPARE(state->vireveveStatusMessage(), QStringLiteral("Informe usuario e senha do Vireveve."));
        QCOMPARE(state->view(), MonitorView::settings);
        QVERIFY(!state->refreshingBranches());
        QTest::qWait(50);
        QVERIFY(routineRequests().empty());
    }

    // ----- While a send runs ------------------------------------------------------------

    // The console goes on while a send waits: the routine polls keep running.
    void pollsRunWhileASendWaits()
    {
        // Manual time lets the test move the clock in 5 s steps while the product POST stays held.
        Clock::useManualTime();
        auto state = readyState();
        FakeGate gate = backend_.hold("POST", productSendPath);
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        backend_.on("POST", productSendPath, FakeReply::json(sendReply(1)).heldBy(gate));
        auto running = state->send0200Now();
        QTRY_COMPARE_WITH_TIMEOUT(gate.waiting(), 1, 30000);
        // This baseline count of returns-activity polls separates them from polls made during
        // startup.
        const int before = backend_.countOf("GET", "/api/monitor/activity/varnofiscal-returns");
        for (int tick = 1; tick <= 3; ++tick) {
            Clock::advance(5s);
            // Each step must add at least one poll and let the sync finish before the next step,
            // so polling goes on while the send waits.
            QTRY_VERIFY_WITH_TIMEOUT(
                backend_.countOf("GET", "/api/monitor/activity/varnofiscal-returns") >= before + tick
                    && !state->activitySyncInProgress(),
                30000);
        }
        gate.release();
        awaitTask(std::move(running));
    }

    // The controller goes away while its send waits: the answer touches nothing.
    void aControllerGoneMidSendTouchesNothing_data()
    {
        // Each row holds a routine at a different request: the send's POST, the save's PUT
        // (pricing) or the refresh POST.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("send") << "products" << productSendPath;
        QTest::newRow("save") << "pricing" << savePath;
        QTest::newRow("refresh") << "refresh" << refreshPath;
    }
    void aControllerGoneMidSendTouchesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        auto state = readyState();
        // The save is a PUT; the other held requests are POSTs.
        FakeGate gate = backend_.hold(path == savePath ? "PUT" : "POST", path);
        auto releaseGate = qScopeGuard([gate]() mutable { gate.release(); });
        auto running = runAction(*state, action);
        QTRY_COMPARE(gate.waiting(), 1);
        // The state is destroyed while its request is parked. The task is then finished after the
        // reply arrives, and the backend must settle with nothing left pending.
        state.reset();
        gate.release();
        awaitTask(std::move(running));
        QVERIFY(backend_.settle());
    }
};

VARNO_TEST_MAIN(ManualRoutinesTest)
#include "tst_manual_routines.moc"
