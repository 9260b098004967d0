/*
 * State-level tests of `IntegrationMonitorState`, run without widgets against a fake backend. They
 * cover several areas. Startup loading of the stored settings retries every 2 s and stops under a
 * recovery lock. The ERP login is validated, and its replies are parsed into ready or not ready
 * with a message. Saving goes through validation and refusals. Routine activity is polled into a
 * banner, and a countdown runs to the next return check. Many cases switch `Clock` to manual time,
 * so the state's periods and limits fire only when a case advances the clock; others pin only the
 * wall clock, or let real time run. `init` serves an idle reply on every polled route, and cases
 * override single routes. `loadedState` returns a state whose load and validation have already
 * settled.
 */
#include "api/LocalControlHttpClient.h"
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "models/SettingsDocument.h"
#include "services/PreferencesStore.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

// Declared so that `QSignalSpy` can hold a `MonitorToast` in a `QVariant` and the cases can read
// it back with `value<MonitorToast>()`. `initTestCase` also registers the type at run time.
Q_DECLARE_METATYPE(varno::MonitorToast)

namespace {

const QString settingsPath = QStringLiteral("/api/monitor/settings/current");
const QString validatePath = QStringLiteral("/api/monitor/bootstrap/validate");
const QString savePath = QStringLiteral("/api/monitor/settings");
const QString lockPath = QStringLiteral("/api/monitor/diagnostics/varnofiscal-lock");
// The three routine status routes polled for activity. The cases count requests to these routes to
// tell when a poll has happened.
const QString sendKeyPath = QStringLiteral("/api/monitor/activity/varnofiscal-sped-0200");
const QString returnsKeyPath = QStringLiteral("/api/monitor/activity/varnofiscal-returns");
// When a poll finds a busy routine it stops before this route, as
// `pollFollowsTheBusyRoutineEveryTwoSeconds` shows. Many cases wait for a new request here to know
// that a poll reached its end.
const QString lookupKeyPath = QStringLiteral("/api/monitor/activity/varnofiscal-product-lookup");

// Builds an idle status document for a routine key: not busy, empty title and message, status
// `idle`. Cases then change single fields to make a busy, finished or unavailable routine. The
// default `updatedAt` carries a -03:00 offset, in the same form `isoIn` produces.
Json idleActivity(const char *key, const QString &updatedAt = QStringLiteral("2026-03-10T08:00:00-03:00"))
{
    Json document = Json::object();
    document["key"] = key;
    document["isBusy"] = false;
    document["title"] = "";
    document["message"] = "";
    document["status"] = "idle";
    document["updatedAt"] = updatedAt.toStdString();
    return document;
}

// Builds one branch entry. An empty or blank `tokenAlias` on an enabled branch counts as a branch
// without a key; the checklist cases use both forms.
Json branchJson(const QString &id, const QString &name, bool enabled, const QString &alias)
{
    Json branch = Json::object();
    branch["id"] = id.toStdString();
    branch["name"] = name.toStdString();
    branch["cnpj"] = "27586543000199";
    branch["tokenAlias"] = alias.toStdString();
    branch["enabled"] = enabled;
    return branch;
}

// A complete stored document. Its times (02:30, 07:00, 19:00) differ from the defaults the state
// shows when nothing has been applied (01:00, 08:00, 18:00, seen in
// `emptyStoredSettingsOpenTheSettingsAndTheChecklistElsewhere`). Reading 02:30 or 07:00 from a
// controller therefore proves that this document was applied.
Json storedSettings(const Json &branches = Json::array())
{
    Json vireveve = Json::object();
    vireveve["host"] = "srv-erp";
    vireveve["port"] = 5432;
    vireveve["database"] = "vireveve";
    vireveve["user"] = "operador";
    vireveve["password"] = "segredo";
    Json document = Json::object();
    document["returnCheckTime"] = "02:30";
    document["send0200Time1"] = "07:00";
    document["send0200Time2"] = "19:00";
    document["vireveve"] = vireveve;
    document["branches"] = branches;
    return document;
}

// A validation reply with both readiness flags true. `validationReplies` shows that both are
// needed before the ERP counts as ready.
Json readyReply(const Json &branches = Json::array())
{
    Json reply = Json::object();
    reply["vireveveConnected"] = true;
    reply["supportDatabaseReady"] = true;
    reply["message"] = "Vireveve conferido.";
    reply["branches"] = branches;
    return reply;
}

// Kept out of the test class: moc reads its source and counts the braces.
QByteArray cutOffValidationReply()
{
    // A JSON object cut off mid-key, so parsing fails. The validation row expects this exact text
    // back after the unreadable prefix.
    return QByteArrayLiteral("{\"vireveveConnected\":true,\"supp");
}

// The current `Clock` time moved by `seconds` and written in ISO form at a -03:00 offset. For
// example, `isoIn(-600)` is ten minutes before now, and `isoIn(0)` is now.
QString isoIn(qint64 seconds)
{
    return Clock::now().addSecs(seconds).toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate);
}

} // namespace

// Cases against the state object alone. The fixture owns the fake backend and is reset before each
// case and cleaned after it.
class IntegrationMonitorStateTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Bound after `fixture_` is built, because members are initialized in the order they are
    // declared.
    FakeBackend &backend_ = fixture_.backend;

    // An idle backend: every routine idle, no lock, empty lists.
    void serveIdleBackend()
    {
        // Each routine reports idle, so no case starts with a busy banner unless it overrides one
        // of these routes.
        backend_.on("GET", sendKeyPath, FakeReply::json(idleActivity("varnofiscal-sped-0200")));
        backend_.on("GET", returnsKeyPath, FakeReply::json(idleActivity("varnofiscal-returns")));
        backend_.on("GET", lookupKeyPath, FakeReply::json(idleActivity("varnofiscal-product-lookup")));
        Json lock = Json::object();
        // An inactive lock, so the banner shows no lock wait unless a case serves an active one.
        lock["isActive"] = false;
        backend_.on("GET", lockPath, FakeReply::json(lock));
        backend_.on("GET", "/api/monitor/fiscal-rules/pending-cfop", FakeReply::json(Json::array()));
        backend_.on("GET", "/api/monitor/diagnostics/branches", FakeReply::json(Json::array()));
        backend_.on("GET", "/api/monitor/fiscal-documents/certificates", FakeReply::json(Json::array()));
    }

    // Serves the given settings and validation replies, then builds a state; the state starts
    // loading on its own, with no call from the test. It waits up to 30 s until the settings have
    // loaded and loading has ended. On timeout it only warns, and the case fails on its own
    // checks. A null `preferences` gives a state without a preference store.
    std::unique_ptr<IntegrationMonitorState> loadedState(
        const Json &settings, const Json &validation, std::shared_ptr<PreferencesStore> preferences = nullptr)
    {
        backend_.on("GET", settingsPath, FakeReply::json(settings));
        backend_.on("POST", validatePath, FakeReply::json(validation));
        auto state = std::make_unique<IntegrationMonitorState>(std::move(preferences));
        if (!QTest::qWaitFor([&] { return state->settingsLoaded() && !state->bootstrapping(); }, 30000))
            qWarning("the settings did not load");
        return state;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<varno::MonitorToast>();
        // The metatype must be registered before any spy records a toast signal.
        QVERIFY(fixture_.start());
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        // Every case starts from the idle backend; a case's own `on` calls then replace single
        // routes.
        serveIdleBackend();
    }
    void cleanup() { fixture_.cleanup(); }

    // ----- Bootstrap -------------------------------------------------------------

    void backendDownWaitsAndRetriesEveryTwoSeconds()
    {
        // With manual time the 2 s retry period runs only inside `Clock::advance`, so each attempt
        // can be timed exactly.
        Clock::useManualTime();
        // A dropped connection fails every settings attempt; the state never loads in this case.
        backend_.on("GET", settingsPath, FakeReply::dropped());
        IntegrationMonitorState state(nullptr);
        // The waiting view's line alternates between an attempt and the wait
        // for the next one; the times are taken when each begins.
        const QString attempt = QStringLiteral("Recuperando configuracao salva. Aguarde o backend...");
        const QString waiting =
            QStringLiteral("Aguardando o backend para recuperar a configuracao salva. Tentando novamente...");
        // Records each distinct status line together with the steady clock at the moment it
        // appeared, starting from the line shown at construction.
        QList<QPair<QString, qint64>> lines { { state.vireveveStatusMessage(), Clock::steadyMs() } };
        // `changed` can fire without the line changing, so an entry is added only when the text
        // differs from the last one recorded.
        connect(&state, &IntegrationMonitorState::changed, this, [&] {
            if (lines.last().first != state.vireveveStatusMessage())
                lines.append({ state.vireveveStatusMessage(), Clock::steadyMs() });
        });
        // Each failed attempt shows the wait; the clock then runs the 2 s.
        for (qsizetype shown = 2; shown < 8; shown += 2) {
            // Before each advance, the attempt line and its waiting line must both be recorded.
            // Over the loop, `shown` goes 2, 4, 6.
            QTRY_COMPARE_WITH_TIMEOUT(lines.size(), shown, 30000);
            // Advancing 2 s runs the retry period and starts the next attempt. After three
            // advances, the fourth attempt and its wait bring the count to 8.
            Clock::advance(2s);
        }
        // Eight lines are four attempts, each followed by its wait.
        QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 8, 30000);
        QVERIFY(!state.settingsLoaded());
        // The validating flag stays set through every wait, so the state keeps presenting itself
        // as busy with startup.
        QVERIFY(state.validatingVireveve());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i].first, i % 2 == 0 ? attempt : waiting);
        // 2 s on the clock from a failure to the next try.
        for (qsizetype i = 2; i < lines.size(); i += 2)
            QCOMPARE(lines[i].second - lines[i - 1].second, 2000);
        // Validation comes only after the settings have loaded, so none is sent while every load
        // fails.
        QCOMPARE(backend_.countOf("POST", validatePath), 0);
    }

    // A stored document past its bound is refused; the waiting line says why,
    // with the reply's size, and the wait goes on.
    void oversizedSettingsReplySaysWhy()
    {
        // One byte over the bound is the smallest reply that must be refused.
        const qint64 size = reply_limit::operatorData + 1;
        // The body is generated as spaces of the given length, so only its size, not its content,
        // can cause the refusal.
        backend_.on("GET", settingsPath,
            FakeReply::generated(size, [](qint64, qint64 length) { return QByteArray(length, ' '); }));
        IntegrationMonitorState state(nullptr);
        // The waiting line names both the reply's size and the limit, and the retries go on as for
        // any other failure.
        QTRY_COMPARE(state.vireveveStatusMessage(),
            QStringLiteral("Aguardando o backend para recuperar a configuracao salva (resposta de %1 bytes acima do "
                           "limite de %2). Tentando novamente...")
                .arg(size)
                .arg(reply_limit::operatorData));
        QVERIFY(!state.settingsLoaded());
        QVERIFY(state.validatingVireveve());
    }

    void retryWhileABootstrapRunsDoesNothingMore()
    {
        // The 400 ms delay holds the first attempt open while the test asks for two more.
        backend_.on("GET", settingsPath, FakeReply::text("indisponivel", 503).delayed(400));
        IntegrationMonitorState state(nullptr);
        QTRY_COMPARE(backend_.countOf("GET", settingsPath), 1);
        QVERIFY(state.bootstrapping());
        // Both calls come while an attempt is running, so neither sends a request.
        state.bootstrapStoredSettings();
        state.bootstrapStoredSettings();
        // 150 ms is well short of the 400 ms delay, so a count still at 1 shows that no second
        // request went out.
        QTest::qWait(150);
        QCOMPARE(backend_.countOf("GET", settingsPath), 1);
        QTRY_VERIFY(!state.bootstrapping());
        // After the failed attempt ends, a retry is scheduled as usual; the ignored calls did not
        // cancel it.
        QVERIFY(state.bootstrapRetryPending());
    }

    void recoveryRequiredStopsRetryingUntilAskedAgain()
    {
        // Manual time lets the case pass five retry periods at once and prove that none of them
        // fires.
        Clock::useManualTime();
        Json refusal = Json::object();
        refusal["code"] = "configuration_recovery_required";
        backend_.on("GET", settingsPath, FakeReply::json(refusal, 503));
        IntegrationMonitorState state(nullptr);
        QSignalSpy toasts(&state, &IntegrationMonitorState::toastRequested);
        QTRY_VERIFY(state.settingsRecoveryRequired() && !state.bootstrapping());
        // Ten seconds is five 2 s retry periods, yet the count stays at 1: recovery stops the
        // periodic retry.
        Clock::advance(10s); // five retry periods
        QCOMPARE(backend_.countOf("GET", settingsPath), 1);
        QVERIFY(!state.bootstrapRetryPending());
        QVERIFY(!state.validatingVireveve());
        QCOMPARE(state.vireveveStatusMessage(),
            QStringLiteral("A configuracao anterior esta preservada, mas precisa "
                           "ser recuperada. A gravacao esta bloqueada."));
        // The spy's arguments are the toast kind at 0, the title at 1 and the message at 2; one
        // error toast was raised for the refusal.
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::error);
        QVERIFY(
            toasts[0][2].toString().startsWith(QStringLiteral("As configurações salvas não puderam ser carregadas.")));

        // A save under recovery is refused before any request is built, so no PUT reaches the
        // backend, and a toast explains why.
        awaitTask(state.saveSettings());
        QCOMPARE(backend_.countOf("PUT", savePath), 0);
        QCOMPARE(toasts.last()[2].toString(),
            QStringLiteral("Aguarde a recuperacao da configuracao salva antes de gravar."));

        // An explicit call still loads, even under recovery, and its second refusal raises the
        // third toast (load, save, load).
        awaitTask(state.bootstrapStoredSettings());
        QCOMPARE(backend_.countOf("GET", settingsPath), 2);
        QCOMPARE(toasts.size(), 3);

        // A later answer below 400 leaves the lock.
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings()));
        // A ready validation reply is served too, since a successful load goes on to validation.
        backend_.on("POST", validatePath, FakeReply::json(readyReply()));
        // A stored document answered below 400 loads, and the recovery flag is cleared.
        awaitTask(state.bootstrapStoredSettings());
        QVERIFY(state.settingsLoaded());
        QVERIFY(!state.settingsRecoveryRequired());
    }

    void aStoredFlagOfTheWrongTypeFailsTheLoadAndRetries()
    {
        Clock::useManualTime();
        Json settings = storedSettings();
        Json pricing = Json::object();
        // `enabled` holds a string where a boolean is expected; this type mismatch must fail the
        // whole load.
        pricing["enabled"] = "true";
        settings["pricing"] = pricing;
        backend_.on("GET", settingsPath, FakeReply::json(settings));
        IntegrationMonitorState state(nullptr);
        // The failed load schedules a retry, like a failed request would.
        QTRY_VERIFY_WITH_TIMEOUT(state.bootstrapRetryPending(), 30000);
        // Advancing one 2 s period sends the retry, which fails the same way.
        Clock::advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", settingsPath) >= 2, 30000);
        QVERIFY(!state.settingsLoaded());
        // No validation is sent, because the settings never counted as loaded.
        QCOMPARE(backend_.countOf("POST", validatePath), 0);
        // What was applied before the bad flag stays.
        QCOMPARE(state.returnCheckTimeController().text(), QStringLiteral("02:30"));
    }

    // The console writes host and database empty itself: a document it
    // stored with a login and no branches is applied, not taken as empty
    // (the next save would write the defaults over its times and rules).
    void storedLoginWithoutBranchesIsApplied()
    {
        // Host, port and database are emptied, while user and password stay as stored.
        Json settings = storedSettings();
        settings["vireveve"]["host"] = "";
        settings["vireveve"]["port"] = 0;
        settings["vireveve"]["database"] = "";
        settings["returnCheckTime"] = "05:00";
        // The document is applied: its 05:00 return time reaches the controller, and 07:00 shows
        // that the other stored times came along.
        auto state = loadedState(settings, readyReply());
        QCOMPARE(state->returnCheckTimeController().text(), QStringLiteral("05:00"));
        QCOMPARE(state->send0200Time1Controller().text(), QStringLiteral("07:00"));
        QCOMPARE(state->vireveveUserController().text(), QStringLiteral("operador"));
        // The stored login is enough to send one validation.
        QTRY_COMPARE(backend_.countOf("POST", validatePath), 1);
    }

    // No part of a reply reaches the log: a settings reply that does not
    // parse is logged by the kind of fault and its position, and the bytes
    // around the fault (here, inside the password) stay out.
    void unreadableSettingsAreLoggedWithoutTheirBytes()
    {
        // Manual time keeps the retry from firing until the case advances the clock, so the logged
        // lines come from a known number of loads.
        Clock::useManualTime();
        // The control byte sits inside the password's string value, so the parse error points into
        // the password.
        backend_.on("GET", settingsPath,
            FakeReply::text(
                QByteArray(R"({"vireveve":{"user":"operador","password":"s3nh@)") + '\x01' + QByteArray(R"("}})")));
        // Static, so the captureless lambda below, which must convert to a `QtMessageHandler`
        // function pointer, can reach it. It is cleared because a static keeps its lines from
        // earlier runs.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
        // The guard restores the previous handler if a check inside the block returns early from
        // the case.
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        {
            // The state lives only inside this block, so any lines logged while it is torn down
            // are also captured before the handler is restored.
            IntegrationMonitorState state(nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(state.bootstrapRetryPending(), 30000);
            Clock::advance(2s);
            QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", settingsPath) >= 2, 30000);
            QVERIFY(!state.settingsLoaded());
        }
        // On the normal path the handler is restored right here, and the guard is dismissed so it
        // does not restore it twice.
        restore.dismiss();
        qInstallMessageHandler(previous);
        QVERIFY(!logged.isEmpty());
        // The parse error is logged by its kind; on failure every captured line is printed.
        QVERIFY2(
            logged.filter(QStringLiteral("Configuracao salva ilegivel: FormatException: JSON invalido")).size() >= 1,
            qPrintable(logged.join(QLatin1Char('\n'))));
        // No captured line may contain the fragment of the stored password that surrounds the
        // parse error.
        for (const QString &line : std::as_const(logged))
            QVERIFY2(!line.contains(QStringLiteral("s3nh@")), qPrintable(line));
    }

    void emptyStoredSettingsOpenTheSettingsAndTheChecklistElsewhere()
    {
        // A temporary folder holds the preference store, so the dismissal written later survives a
        // restart within this case.
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        Json settings = Json::object();
        Json vireveve = Json::object();
        vireveve["host"] = "srv-erp";
        // A user made of spaces counts as missing, so this document is treated as empty, even
        // though the host and the return time are set.
        vireveve["user"] = "  ";
        vireveve["database"] = "vireveve";
        settings["vireveve"] = vireveve;
        settings["returnCheckTime"] = "05:00";
        settings["branches"] = Json::array();
        auto state = loadedState(settings, readyReply(), preferences);

        // Missing login data sends the state straight to the settings view, with no validation.
        QCOMPARE(state->view(), MonitorView::settings);
        QCOMPARE(state->vireveveStatusMessage(), QStringLiteral("Informe usuario e senha do Vireveve."));
        QVERIFY(!state->validatingVireveve());
        // Nothing was applied, nothing validated, no certificates loaded.
        QCOMPARE(state->returnCheckTimeController().text(), QStringLiteral("01:00"));
        QCOMPARE(state->send0200Time1Controller().text(), QStringLiteral("08:00"));
        QCOMPARE(state->send0200Time2Controller().text(), QStringLiteral("18:00"));
        QCOMPARE(backend_.countOf("POST", validatePath), 0);
        QCOMPARE(backend_.countOf("GET", "/api/monitor/fiscal-documents/certificates"), 0);
        // The checklist never shows over the settings view itself.
        QVERIFY(!state->showsSetupChecklist());

        state->selectView(MonitorView::events);
        // Any other view shows the checklist while setup items are missing.
        QVERIFY(state->showsSetupChecklist());
        QCOMPARE(state->startupSetupMissingItems(),
            (QStringList { QStringLiteral("Usuario do Vireveve."), QStringLiteral("Senha do Vireveve.") }));
        // A password of spaces removes the password item; only the user is trimmed before this
        // check.
        state->virevevePasswordController().setText(QStringLiteral("   "));
        QCOMPARE(state->startupSetupMissingItems(), QStringList { QStringLiteral("Usuario do Vireveve.") });
        state->vireveveUserController().setText(QStringLiteral("operador"));
        // With the user filled in, the only item left is validating access to the ERP.
        QCOMPARE(state->startupSetupMissingItems(),
            QStringList { QStringLiteral("Validar acesso ao Vireveve usando C:\\Brevan\\Vireveve\\conexao.xml.") });
        state->selectView(MonitorView::settings);
        QVERIFY(!state->showsSetupChecklist());

        // Closing the settings once hides the checklist for good, also after a restart.
        awaitTask(state->closeSettings());
        // Closing the settings moves to products and dismisses the checklist for good.
        QCOMPARE(state->view(), MonitorView::products);
        QVERIFY(!state->showsSetupChecklist());
        // Destroying the state and opening the same folder simulates a restart.
        state.reset();
        auto restarted = loadedState(settings, readyReply(), PreferencesStore::open(folder.path()));
        QVERIFY(restarted->settingsDismissed());
        QCOMPARE(restarted->view(), MonitorView::products);
        // Setup issues still exist after the restart, but the stored dismissal keeps the checklist
        // hidden and the view on products.
        QVERIFY(restarted->hasStartupSetupIssues());
        QVERIFY(!restarted->showsSetupChecklist());
    }

    void legacyLoginIsUsedOnceAndRemovedWhenSettingsApply()
    {
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        // Older preference keys for the login and a pricing address are seeded before the first
        // load.
        preferences->setString(QStringLiteral("vireveve_user"), QStringLiteral("antigo"));
        preferences->setString(QStringLiteral("vireveve_password"), QStringLiteral("senha-antiga"));
        preferences->setString(QStringLiteral("varno_pricing_base_url"), QStringLiteral("x"));

        // Empty stored settings: the legacy login is validated and kept.
        auto state = loadedState(Json::object(), readyReply(), preferences);
        // The stored settings are empty here, so the older login stands in, and the validation
        // succeeds with it.
        QTRY_VERIFY(state->vireveveReady());
        const RecordedRequest validation = backend_.requestsTo(validatePath).front();
        // The validation request carries the older user and password exactly as they were stored.
        QCOMPARE(validation.json()["user"].get<std::string>(), std::string("antigo"));
        QCOMPARE(validation.json()["password"].get<std::string>(), std::string("senha-antiga"));
        // The older keys stay while they are the only login available.
        QVERIFY(preferences->contains(QStringLiteral("vireveve_password")));

        // Stored settings applied: all thirteen keys go.
        awaitTask(state->loadSettingsFromBackend());
        // The settings route now answers a complete document; the load before this line still ran
        // against the empty one.
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings()));
        // Applying a complete stored document returns true and removes the older preference keys.
        QVERIFY(awaitTask(state->loadSettingsFromBackend()));
        QVERIFY(!preferences->contains(QStringLiteral("vireveve_user")));
        QVERIFY(!preferences->contains(QStringLiteral("vireveve_password")));
        QVERIFY(!preferences->contains(QStringLiteral("varno_pricing_base_url")));
        // The user from the stored document replaces the older one in the controller.
        QCOMPARE(state->vireveveUserController().text(), QStringLiteral("operador"));
    }

    void checklistNamesBranchesWithoutKey_data()
    {
        QTest::addColumn<int>("withoutKey");
        QTest::addColumn<QString>("expected");
        // The checklist line names at most four branches, then ends with "e mais N" for the rest.
        // Six branches without a key give F1 to F4 and "e mais 2".
        QTest::newRow("four") << 4 << "Chave VarnoFiscal das filiais habilitadas: F1, F2, F3, F4.";
        QTest::newRow("five") << 5 << "Chave VarnoFiscal das filiais habilitadas: F1, F2, F3, F4 e mais 1.";
        QTest::newRow("six") << 6 << "Chave VarnoFiscal das filiais habilitadas: F1, F2, F3, F4 e mais 2.";
    }
    void checklistNamesBranchesWithoutKey()
    {
        QFETCH(int, withoutKey);
        QFETCH(QString, expected);
        Json branches = Json::array();
        // A branch with a key and a disabled branch without one come first; neither of them may
        // appear in the line.
        branches.push_back(branchJson("k", "Com chave", true, "loja"));
        branches.push_back(branchJson("d", "Desligada", false, ""));
        for (int i = 1; i <= withoutKey; ++i)
            branches.push_back(branchJson(
                QString::number(i), QStringLiteral("F%1").arg(i), true, i == 2 ? QStringLiteral("   ") : QString()));
        // The validation reply returns the same branches, so the merge keeps all of them.
        auto state = loadedState(storedSettings(branches), readyReply(branches));
        QTRY_VERIFY(state->vireveveReady());
        // Complete stored settings leave the state on products; the checklist shows there because
        // branches lack a key.
        QCOMPARE(state->view(), MonitorView::products);
        QVERIFY(state->showsSetupChecklist());
        QCOMPARE(state->startupSetupMissingItems(), QStringList { expected });
        // The count equals `withoutKey`: the blank alias is counted, while the disabled branch and
        // the branch with a key are not.
        QCOMPARE(state->enabledBranchesWithoutToken().size(), withoutKey);
        // The merge marks an enabled branch without a key for attention.
        QCOMPARE(state->branches()[2].health, HealthState::attention);
    }

    // ----- ERP validation ----------------------------------------------------------

    void validationReplies_data()
    {
        // Each row feeds one raw reply to the static parser, with no backend involved.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("message");
        // An accepted reply that is not an object that reads is a failed
        // validation: the ERP is never taken as ready on it.
        const QString unreadable = QStringLiteral("Nao foi possivel conectar ao Vireveve. Resposta do monitor: ");
        // A body of blanks trims to nothing, so the prefix stands alone.
        QTest::newRow("empty 200") << 200 << QByteArray("  ") << false << unreadable;
        // An empty error reply gets a message naming only its status code.
        QTest::newRow("empty 500")
            << 500 << QByteArray() << false
            << "O monitor recusou a conexao com o Vireveve, mas nao trouxe o motivo. Codigo 500.";
        QTest::newRow("not json 200") << 200 << QByteArray("OK") << false << unreadable + "OK";
        // The trailing newline is trimmed off before the body is appended.
        QTest::newRow("html 200") << 200 << QByteArray("<html><body>Login</body></html>\n") << false
                                  << unreadable + "<html><body>Login</body></html>";
        QTest::newRow("cut-off object 200")
            << 200 << cutOffValidationReply() << false << unreadable + QString::fromLatin1(cutOffValidationReply());
        // A body that is not JSON gets the same prefix on an error status too; the surrounding
        // blanks are trimmed.
        QTest::newRow("not json 502")
            << 502 << QByteArray(" <html>erro</html> ") << false
            << "Nao foi possivel conectar ao Vireveve. Resposta do monitor: <html>erro</html>";
        // Ready only when both flags are true; the reply's `message` becomes the result's message.
        QTest::newRow("object ready") << 200
                                      << QByteArray(R"({"vireveveConnected":true,"supportDatabaseReady":true,)"
                                                    R"("message":"Pronto"})")
                                      << true << "Pronto";
        // Without `supportDatabaseReady` and without a message, the result is not ready and
        // carries a generic line.
        QTest::newRow("no support database") << 200 << QByteArray(R"({"vireveveConnected":true})") << false
                                             << "Nao foi possivel validar a conexao com o Vireveve.";
        // A readable object is used even on a 500; its `message` is taken as the reason.
        QTest::newRow("object read despite 500")
            << 500 << QByteArray(R"({"vireveveConnected":false,"message":"Senha recusada"})") << false
            << "Senha recusada";
        // A flag written as text is a type error, so the whole reply counts as unreadable and its
        // body is quoted.
        QTest::newRow("flag as text") << 200
                                      << QByteArray(R"({"vireveveConnected":"true","supportDatabaseReady":true})")
                                      << false
                                      << "Nao foi possivel conectar ao Vireveve. Resposta do monitor: "
                                         R"({"vireveveConnected":"true","supportDatabaseReady":true})";
        // A `message` of the wrong type also fails the reading of the entire object.
        QTest::newRow("message as number") << 200
                                           << QByteArray(R"({"vireveveConnected":true,"supportDatabaseReady":true,)"
                                                         R"("message":7})")
                                           << false
                                           << "Nao foi possivel conectar ao Vireveve. Resposta do monitor: "
                                              R"({"vireveveConnected":true,"supportDatabaseReady":true,"message":7})";
        // A type error nested inside a branch entry fails the reading as well.
        QTest::newRow("branch of wrong type")
            << 200 << QByteArray(R"({"vireveveConnected":true,"supportDatabaseReady":true,"branches":[{"cnpj":1}]})")
            << false
            << "Nao foi possivel conectar ao Vireveve. Resposta do monitor: "
               R"({"vireveveConnected":true,"supportDatabaseReady":true,"branches":[{"cnpj":1}]})";
        // A bare JSON string parses but is not an object, so it is unreadable on a 200.
        QTest::newRow("text 200") << 200 << QByteArray(R"("tudo certo")") << false << unreadable + R"("tudo certo")";
        // On a 400, a readable body that is not an object comes back as the message itself,
        // without the prefix.
        QTest::newRow("list 400") << 400 << QByteArray("[1,2]") << false << "[1,2]";
    }
    void validationReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ready);
        QFETCH(QString, message);
        // The response is built by hand, so only the parsing is tested.
        HttpResponse response;
        response.statusCode = status;
        response.body = body;
        const VireveveBootstrapResult result = IntegrationMonitorState::vireveveBootstrapResultFromResponse(response);
        QCOMPARE(result.ready(), ready);
        QCOMPARE(result.message, message);
    }

    void failedValidationAtStartOpensTheSettings_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("messageStart");
        // The reply refuses with a 401 and carries its own reason.
        QTest::newRow("refused") << false << "Senha recusada";
        // A dropped connection yields the message about not reaching the local monitor.
        QTest::newRow("connection lost") << true
                                         << "Nao foi possivel falar com o monitor local. Confira se a API esta aberta";
    }
    void failedValidationAtStartOpensTheSettings()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, messageStart);
        Json refusal = Json::object();
        refusal["vireveveConnected"] = false;
        refusal["message"] = "Senha recusada";
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings()));
        // Settings load normally in both rows; only the validation step fails.
        backend_.on("POST", validatePath, dropped ? FakeReply::dropped() : FakeReply::json(refusal, 401));
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        QVERIFY(!state.vireveveReady());
        QVERIFY(!state.validatingVireveve());
        QVERIFY2(state.vireveveStatusMessage().startsWith(messageStart), qPrintable(state.vireveveStatusMessage()));
        // A failed validation at start opens the settings so that the login can be corrected.
        QCOMPARE(state.view(), MonitorView::settings);
        // Pending CFOP rules are loaded only after a successful validation, so none is requested
        // here.
        QCOMPARE(backend_.countOf("GET", "/api/monitor/fiscal-rules/pending-cfop"), 0);
        // The login goes as typed: trimmed user, untrimmed password, no host.
        const Json sent = backend_.requestsTo(validatePath).front().json();
        // The stored host and port go out as "" and 0; only the user and password come from the
        // stored login.
        QCOMPARE(QString::fromUtf8(jsonBytes(sent)),
            QStringLiteral(R"({"host":"","port":0,"database":"","user":"operador","password":"segredo"})"));
    }

    void refreshForTheScreens()
    {
        auto state = loadedState(storedSettings(), readyReply());
        QTRY_VERIFY(state->vireveveReady());
        // Requests from the load and the first validation are cleared, so only those of the
        // refresh are left.
        backend_.clearRequests();
        awaitTask(state->onRefreshMonitorData());
        QStringList paths;
        // Activity polls are timer-driven and can interleave with the refresh, so they are left
        // out of the ordered list.
        for (const RecordedRequest &request : backend_.requests())
            if (!request.path.startsWith(QStringLiteral("/api/monitor/activity/")))
                paths << request.path;
        // A refresh validates first, then reads the pending CFOP rules, the branch diagnostics and
        // the lock, in this order.
        QCOMPARE(paths,
            (QStringList { validatePath, QStringLiteral("/api/monitor/fiscal-rules/pending-cfop"),
                QStringLiteral("/api/monitor/diagnostics/branches"), lockPath }));

        Json refusal = Json::object();
        // Connected, but with no database flag, so the ERP is not ready; the reply's message
        // becomes the error text.
        refusal["vireveveConnected"] = true;
        refusal["message"] = "Banco de apoio indisponivel";
        backend_.on("POST", validatePath, FakeReply::json(refusal));
        // `awaitTask` rethrows the task's `OperationError`, so the failure is caught here as an
        // exception.
        try {
            awaitTask(state->onRefreshMonitorData());
            QFAIL("a refresh with the ERP not ready must fail");
        } catch (const OperationError &error) {
            QCOMPARE(error.message(), QStringLiteral("Banco de apoio indisponivel"));
        }
        QVERIFY(!state->vireveveReady());
        // A failed refresh turns the ERP not-ready and opens the settings, as a failed start does.
        QCOMPARE(state->view(), MonitorView::settings);

        // A blank user is refused before any request, with the missing-login message.
        state->vireveveUserController().setText(QStringLiteral("  "));
        try {
            awaitTask(state->onRefreshMonitorData());
            QFAIL("a refresh without login must fail");
        } catch (const OperationError &error) {
            QCOMPARE(error.message(), QStringLiteral("Informe usuario e senha do Vireveve."));
        }
    }

    // ----- Save --------------------------------------------------------------------

    void saveSendsTheDocumentAndShowsItsToast()
    {
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        // This key is seeded before the load and set again after it, so the final check shows that
        // the save itself removes it.
        preferences->setString(QStringLiteral("varno_monitor_webhook"), QStringLiteral("antigo"));
        Json branches = Json::array();
        branches.push_back(branchJson("1", "Loja Centro", true, ""));
        auto state = loadedState(storedSettings(branches), readyReply(branches), preferences);
        QTRY_VERIFY(state->vireveveReady());
        QCOMPARE(state->returnCheckTimeController().text(), QStringLiteral("02:30"));
        preferences->setString(QStringLiteral("varno_monitor_webhook"), QStringLiteral("antigo"));

        // The branch controllers are edited while the settings view is open.
        state->openSettings();
        // The blanks around the alias are trimmed when it is saved (the branch reads "loja-centro"
        // at the end).
        state->branchTokenAliasControllers().at(QStringLiteral("1"))->setText(QStringLiteral(" loja-centro "));
        // The area keeps its comma decimal as text, both in the payload and in the branch
        // afterwards.
        state->branchSquareMetersControllers().at(QStringLiteral("1"))->setText(QStringLiteral("120,5"));
        state->onPricingEnabledChanged(true);
        // The expected body is built from the same form and branch controllers that the save
        // reads, so the PUT must match it byte for byte.
        const Json expected = settingsPayload(state->settingsForm(), state->currentBranchSettingsFromControllers());

        // The backend answers with another branch name and a pending count. The name must not
        // replace the typed one, while the counter must be taken.
        Json savedBranch = branchJson("1", "Nome do ERP", true, "");
        savedBranch["pendingDocuments"] = 4;
        backend_.on("PUT", savePath, FakeReply::json(readyReply(Json::array({ savedBranch }))));
        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->saveSettings());

        const auto puts = backend_.requestsTo(savePath);
        QCOMPARE(puts.size(), size_t(1));
        // Only the first 16 characters are compared, so a charset suffix on the header still
        // passes.
        QCOMPARE(puts.front().header("content-type").left(16), QByteArray("application/json"));
        QCOMPARE(QString::fromUtf8(jsonBytes(puts.front().json())), QString::fromUtf8(jsonBytes(expected)));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Configuracoes salvas. Banco de apoio pronto."));
        // A successful save leaves the settings and goes to products.
        QCOMPARE(state->view(), MonitorView::products);
        QCOMPARE(
            state->vireveveStatusMessage(), QStringLiteral("Vireveve conferido. Banco de apoio do monitor pronto."));
        // What the operator typed survives; the backend adds its counters.
        QCOMPARE(state->branches().size(), 1);
        // The operator's name is kept over the name in the save reply, while `pendingDocuments`
        // comes from the reply.
        QCOMPARE(state->branches()[0].name, QStringLiteral("Loja Centro"));
        QCOMPARE(state->branches()[0].tokenAlias, QStringLiteral("loja-centro"));
        QCOMPARE(state->branches()[0].squareMeters, QStringLiteral("120,5"));
        QCOMPARE(state->branches()[0].pendingDocuments, 4);
        // After the save, the seeded key is gone from the preference store.
        QVERIFY(!preferences->contains(QStringLiteral("varno_monitor_webhook")));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        // A refusal before the request is also a warning toast: the status
        // line shows only on some tabs.
        QTest::newRow("no user") << "user"
                                 << "  "
                                 << "Informe usuario e senha do Vireveve."
                                 << "Informe usuario e senha do Vireveve.";
        // A one-digit hour fails the HH:mm format; it is refused before any request and raises a
        // warning toast.
        QTest::newRow("one-digit hour") << "send1"
                                        << "8:00"
                                        << "Informe os horarios de envio dos produtos no formato HH:mm."
                                        << "Informe os horarios de envio dos produtos no formato HH:mm.";
        // 24 is out of range for the hour.
        QTest::newRow("hour 24") << "send2"
                                 << "24:00"
                                 << "Informe os horarios de envio dos produtos no formato HH:mm."
                                 << "Informe os horarios de envio dos produtos no formato HH:mm.";
        QTest::newRow("25:99") << "send1"
                               << "25:99"
                               << "Informe os horarios de envio dos produtos no formato HH:mm."
                               << "Informe os horarios de envio dos produtos no formato HH:mm.";
        // Rules that do not parse give a status line that differs from the toast; the toast names
        // the parse error.
        QTest::newRow("ICMS rules") << "cfop"
                                    << "{"
                                    << "Confira as regras fiscais do ICMS antes de salvar."
                                    << "Regras fiscais do ICMS invalidas: FormatException: ";
        // A floor area that is not a number fails while the request is built; the status names the
        // parse error and no toast is raised.
        QTest::newRow("floor area") << "area"
                                    << "muito"
                                    << "Nao foi possivel validar a conexao com o Vireveve. Detalhe: FormatException"
                                    << "";
        // The only row that reaches the backend: the PUT returns 400 and its message, with no
        // toast.
        QTest::newRow("refused") << "refuse"
                                 << ""
                                 << "Senha recusada"
                                 << "";
    }
    void saveRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        Json branches = Json::array();
        branches.push_back(branchJson("1", "Loja Centro", true, "loja"));
        auto state = loadedState(storedSettings(branches), readyReply(branches));
        QTRY_VERIFY(state->vireveveReady());
        // Snapshot of the branches: no refusal may change them.
        const QList<BranchConfig> before = state->branches();
        if (field == QLatin1String("user"))
            state->vireveveUserController().setText(value);
        else if (field == QLatin1String("send1"))
            state->send0200Time1Controller().setText(value);
        else if (field == QLatin1String("send2"))
            state->send0200Time2Controller().setText(value);
        else if (field == QLatin1String("cfop"))
            state->icmsCfopRulesController().setText(value);
        else if (field == QLatin1String("area"))
            state->branchSquareMetersControllers().at(QStringLiteral("1"))->setText(value);
        Json refusal = Json::object();
        refusal["vireveveConnected"] = false;
        refusal["message"] = "Senha recusada";
        // Served for every row, but only the "refuse" row gets far enough to send the PUT.
        backend_.on("PUT", savePath, FakeReply::json(refusal, 400));

        QSignalSpy toasts(state.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state->saveSettings());
        QVERIFY2(state->vireveveStatusMessage().startsWith(message), qPrintable(state->vireveveStatusMessage()));
        QCOMPARE(state->view(), MonitorView::settings);
        QVERIFY(!state->validatingVireveve());
        // Rows with an empty toast expect no toast at all.
        QCOMPARE(toasts.size(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QVERIFY(toasts[0][2].toString().startsWith(toast));
        // When the toast repeats the status line, the refusal came before any request, and the
        // toast is a warning.
        if (toast == message)
            QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::warning);
        // Each refusal other than the backend's own stops before the request.
        QCOMPARE(backend_.countOf("PUT", savePath), field == QLatin1String("refuse") ? 1 : 0);
        QCOMPARE(state->branches(), before);
    }

    // The validation at start names the ERP's branches without the fields the
    // monitor keeps for them: those keep their stored values (and the next
    // save sends them), while a field the reply carries replaces its own.
    void validationKeepsTheStoredFieldsItDoesNotCarry()
    {
        // The stored branch carries fiscal fields that the validation reply does not send back.
        Json stored = branchJson("1", "Loja Centro", true, "loja");
        stored["codMunicipio"] = "3550308";
        stored["regimeTributario"] = "LR";
        stored["inscricaoEstadual"] = "110042490114";
        stored["logradouro"] = "Rua Antiga";
        stored["city"] = "Sao Paulo";
        // The reply renames the branch and brings a new street, so those two fields must be
        // replaced.
        Json returned = branchJson("1", "Loja Centro ERP", true, "loja");
        returned["logradouro"] = "Rua Nova";
        auto state = loadedState(storedSettings(Json::array({ stored })), readyReply(Json::array({ returned })));
        QTRY_VERIFY(state->vireveveReady());
        QCOMPARE(state->branches().size(), 1);
        const BranchConfig &branch = state->branches().front();
        // The code, regime, registration and city absent from the reply keep their stored values.
        QCOMPARE(branch.municipalCode, QStringLiteral("3550308"));
        QCOMPARE(branch.taxRegime, QStringLiteral("LR"));
        QCOMPARE(branch.stateRegistration, QStringLiteral("110042490114"));
        QCOMPARE(branch.city, QStringLiteral("Sao Paulo"));
        QCOMPARE(branch.street, QStringLiteral("Rua Nova"));
        QCOMPARE(branch.name, QStringLiteral("Loja Centro ERP"));
        // The controllers are refilled from the merged branch, so the settings form shows the
        // stored code.
        QCOMPARE(state->branchMunicipalCodeControllers().at(QStringLiteral("1"))->text(), QStringLiteral("3550308"));

        backend_.on("PUT", savePath, FakeReply::json(readyReply()));
        awaitTask(state->saveSettings());
        const auto puts = backend_.requestsTo(savePath);
        QCOMPARE(puts.size(), size_t(1));
        // The next save sends the kept fields together with the replaced street.
        const Json sent = puts.front().json()["branches"][0];
        QCOMPARE(sent["codMunicipio"], Json("3550308"));
        QCOMPARE(sent["regimeTributario"], Json("LR"));
        QCOMPARE(sent["inscricaoEstadual"], Json("110042490114"));
        QCOMPARE(sent["logradouro"], Json("Rua Nova"));
    }

    void sendTimesAreCheckedAsHoursAndMinutes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("08:00") << "08:00" << true;
        // Blanks around the text are trimmed before the check.
        QTest::newRow("blanks around") << " 23:59 " << true;
        // The hour needs two digits here, unlike `nextScheduledReturnCheck`, which accepts "7:5".
        QTest::newRow("8:00") << "8:00" << false;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("12:60") << "12:60" << false;
        // Digits from another script are refused; only ASCII digits count.
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662:00") << false;
        QTest::newRow("empty") << "" << false;
    }
    void sendTimesAreCheckedAsHoursAndMinutes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Tests the free function directly, with no state object.
        QCOMPARE(isValidClockTime(text), valid);
    }

    // ----- Routine tracking -----------------------------------------------------------

    void pollFollowsTheBusyRoutineEveryTwoSeconds()
    {
        // The 2 s poll period runs only when the case advances the clock.
        Clock::useManualTime();
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings()));
        backend_.on("POST", validatePath, FakeReply::json(readyReply()));
        // The routine started ten minutes before the state existed.
        const QString startedAt = isoIn(-600);
        // Shared, not captured by reference: a poll already on the wire when
        // this case ends reaches the handler during the next case's settle.
        auto busyFlag = std::make_shared<bool>(true);
        // A local alias of the shared flag; writing `busy` later flips what the handler serves.
        bool &busy = *busyFlag;
        // The handler reads the flag on each request and stamps `updatedAt` with the current time.
        backend_.on("GET", returnsKeyPath, [busyFlag, startedAt](const RecordedRequest &) {
            const bool busy = *busyFlag;
            Json document = idleActivity("varnofiscal-returns", isoIn(0));
            document["isBusy"] = busy;
            document["title"] = busy ? "Conferindo retornos" : "Buscando respostas";
            document["status"] = busy ? "applying" : "success";
            document["message"] = "Lote aplicado.";
            document["startedAt"] = startedAt.toStdString();
            document["productsTotal"] = 10;
            // With 10 products and 4 analysed, the banner message starts with "4 de 10".
            document["productsAnalyzed"] = 4;
            return FakeReply::json(document);
        });
        IntegrationMonitorState state(nullptr);

        QTRY_VERIFY(state.activityRunning());
        // The busy routine's key becomes the progress key that the fast poll follows.
        QCOMPARE(state.activityProgressKey(), std::optional<QString>(QStringLiteral("varnofiscal-returns")));
        QCOMPARE(state.activityTitle(), QStringLiteral("Conferindo retornos"));
        QTRY_VERIFY_WITH_TIMEOUT(
            state.activityMessage().startsWith(QStringLiteral("4 de 10 análises de produtos concluídas")), 30000);
        // The start time comes from the document's `startedAt`, not from when the state first saw
        // the routine.
        QCOMPARE(state.activityStartedAt()->toSecsSinceEpoch(),
            QDateTime::fromString(startedAt, Qt::ISODate).toSecsSinceEpoch());
        // 600 s have passed since `startedAt`; the check allows 1 s of slack.
        QVERIFY(state.activityElapsed() >= 599s);
        QVERIFY(state.settingsRoutineRunning());
        QVERIFY(state.anyRoutineBusy());
        // No return check is scheduled while a routine is busy.
        QVERIFY(!state.nextReturnCheckAt());
        // The poll stopped at the busy routine: the lookup was not asked.
        QCOMPARE(backend_.countOf("GET", lookupKeyPath), 0);

        // Each tick of 2 s polls once the previous poll has answered.
        const int before = backend_.countOf("GET", returnsKeyPath);
        // One 2 s advance per tick. The next advance waits until the poll has answered and no sync
        // runs, so polls never pile up.
        for (int tick = 1; tick <= 5; ++tick) {
            Clock::advance(2s);
            QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", returnsKeyPath) - before >= tick
                    && !state.progressPollInFlight() && !state.activitySyncInProgress(),
                30000);
        }
        // At least one request per tick across the five ticks; on failure the actual count is
        // printed.
        QVERIFY2(backend_.countOf("GET", returnsKeyPath) - before >= 5,
            qPrintable(QString::number(backend_.countOf("GET", returnsKeyPath) - before)));

        busy = false;
        // The next 2 s poll sees the routine idle and finishes it.
        Clock::advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(!state.activityRunning(), 30000);
        // The finished title is the state's own wording, not the document's title.
        QCOMPARE(state.activityTitle(), QStringLiteral("Respostas buscadas"));
        // Once the routine is finished, the next return check is scheduled again.
        QVERIFY(state.nextReturnCheckAt().has_value());
    }

    // The status documents are polled every few seconds: one past 4 MB is
    // refused before it is decoded, as a document that does not read.
    void oversizedStatusDocumentsAreRefused()
    {
        // The settings never load, so only the activity polling runs.
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        Json returns = idleActivity("varnofiscal-returns");
        returns["status"] = "success";
        returns["title"] = "Buscando respostas";
        // 5 MB is past the 4 MB bound on status documents.
        returns["message"] = std::string(5 * 1024 * 1024, 'x');
        backend_.on("GET", returnsKeyPath, FakeReply::json(returns));
        Json lock = Json::object();
        lock["isActive"] = true;
        // An oversized lock document, kept for the second half of the case.
        lock["ownerName"] = std::string(5 * 1024 * 1024, 'y');
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY(!state.activitySyncInProgress() && backend_.countOf("GET", sendKeyPath) >= 1);
        // The oversized returns document counts as unreadable, so the banner reports the status as
        // unavailable.
        QCOMPARE(state.activityTitle(), QStringLiteral("Status da VarnoFiscal indisponível"));
        QVERIFY(!state.activityStatusAvailable());

        backend_.on("GET", returnsKeyPath, FakeReply::json(idleActivity("varnofiscal-returns")));
        backend_.on("GET", lockPath, FakeReply::json(lock));
        // The oversized lock is refused, and the read returns false.
        QVERIFY(!awaitTask(state.readVarnoFiscalLockStatus()));
        awaitTask(state.syncVarnoFiscalActivityState());
        // The activity documents are normal sizes again, so the status is available again.
        QVERIFY(state.activityStatusAvailable());
        // The lock status keeps its not-yet-loaded message, because the refused document was never
        // decoded.
        QCOMPARE(state.lockStatus().message, QStringLiteral("Status do lock ainda nao carregado."));
    }

    void routinePollsNeverOverlap()
    {
        // The first poll waits for the lock past the next tick of 5 s (not
        // past its own 10 s limit): the tick that comes meanwhile is
        // dropped, and the next poll goes out at the tick after the answer.
        Clock::useManualTime();
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        // The lock route is held until the gate is released, so the first poll waits on it.
        FakeGate lockHeld = backend_.hold("GET", lockPath);
        IntegrationMonitorState state(nullptr);
        // One request waiting on the gate means the first poll is stuck at the lock.
        QTRY_COMPARE_WITH_TIMEOUT(lockHeld.waiting(), 1, 30000);
        // The 5 s tick arrives while the poll is still waiting, and is dropped.
        Clock::advance(5s);
        // 9 s in total, still inside the 10 s limit for the lock request.
        Clock::advance(4s);
        lockHeld.release();
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress(), 30000);
        // Only one lock request so far: the dropped tick sent nothing.
        QCOMPARE(backend_.countOf("GET", lockPath), 1);
        // 10 s in total, the next 5 s tick, which polls again now that the first poll has
        // answered.
        Clock::advance(1s);
        QTRY_VERIFY_WITH_TIMEOUT(backend_.countOf("GET", lockPath) == 2 && !state.activitySyncInProgress(), 30000);
        const int polls = backend_.countOf("GET", sendKeyPath);
        // The count of send-route polls is checked within a range, not as an exact number.
        QVERIFY2(polls >= 2 && polls <= 5, qPrintable(QString::number(polls)));
        // Within a poll the lookup is asked after the send route, so it can never be asked more
        // often.
        QVERIFY(backend_.countOf("GET", lookupKeyPath) <= polls);
    }

    void idleBanner_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("available");
        // A finished returns routine gives the finished title and the document's own message.
        QTest::newRow("newest result") << "newest"
                                       << "Respostas buscadas"
                                       << "Lote aplicado." << true;
        // With an empty message, the banner falls back to its waiting line.
        QTest::newRow("newest without message") << "newest-silent"
                                                << "Respostas buscadas"
                                                << "Aguardando proximo timer." << true;
        // An active lock on the dashboard shows a wait that counts down to `lockedUntil`; 90 s
        // ahead reads as 1min 30s.
        QTest::newRow("lock held") << "lock"
                                   << "VarnoFiscal aguardando liberar"
                                   << "Fila reservada por outra rotina. Libera automaticamente em 1min 30s." << true;
        // On the pricing view the same lock is not shown, and the banner stays idle.
        QTest::newRow("lock held, pricing shown") << "lock-pricing"
                                                  << "Backend ocioso"
                                                  << "Aguardando proximo timer." << true;
        // A 500 on one status route makes the whole status unavailable.
        QTest::newRow("one key refused") << "refused"
                                         << "Status da VarnoFiscal indisponível"
                                         << "Não foi possível atualizar o status agora. Use Atualizar para tentar "
                                            "novamente."
                                         << false;
        // A busy lookup without title or message gets default lines and counts as running.
        QTest::newRow("lookup busy without title") << "lookup-busy"
                                                   << "Buscando respostas"
                                                   << "Consultando a VarnoFiscal." << true;
    }
    void idleBanner()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, available);
        const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        // Only the wall clock is pinned; the timers run in real time.
        Clock::setNowProvider([now] { return now; });
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        // `updatedAt` is set an hour before the reference time written here.
        Json returns = idleActivity("varnofiscal-returns", QStringLiteral("2026-03-10T09:00:00-03:00"));
        if (scenario.startsWith(QLatin1String("newest"))) {
            returns["status"] = "success";
            returns["title"] = "Buscando respostas";
            returns["message"] = scenario == QLatin1String("newest") ? "Lote aplicado." : "";
        }
        backend_.on("GET", returnsKeyPath, FakeReply::json(returns));
        if (scenario.startsWith(QLatin1String("lock"))) {
            Json lock = Json::object();
            lock["isActive"] = true;
            lock["ownerName"] = " ";
            // `lockedUntil` is 90 s after the pinned now, which drives the 1min 30s in the "lock"
            // row.
            lock["lockedUntil"] = now.addSecs(90).toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate).toStdString();
            backend_.on("GET", lockPath, FakeReply::json(lock));
        }
        if (scenario == QLatin1String("refused"))
            backend_.on("GET", lookupKeyPath, FakeReply::json(Json::object(), 500));
        if (scenario == QLatin1String("lookup-busy")) {
            Json lookup = idleActivity("varnofiscal-product-lookup");
            lookup["isBusy"] = true;
            // The key is removed rather than emptied, so the default message must cover a missing
            // field.
            lookup.erase("message");
            backend_.on("GET", lookupKeyPath, FakeReply::json(lookup));
        }
        IntegrationMonitorState state(nullptr);
        // The lock shows only on some views, so the view is chosen before the sync.
        if (scenario == QLatin1String("lock"))
            state.selectView(MonitorView::dashboard);
        if (scenario == QLatin1String("lock-pricing"))
            state.selectView(MonitorView::pricing);
        QTRY_VERIFY(!state.activitySyncInProgress() && backend_.countOf("GET", sendKeyPath) >= 1);
        // An explicit sync after choosing the view, so the banner reflects that view.
        awaitTask(state.syncVarnoFiscalActivityState());
        QCOMPARE(state.activityTitle(), title);
        QCOMPARE(state.activityMessage(), message);
        QCOMPARE(state.activityStatusAvailable(), available);
        if (scenario == QLatin1String("lookup-busy")) {
            QVERIFY(state.activityRunning());
            QCOMPARE(state.activityKey(), std::optional<QString>(QStringLiteral("varnofiscal-product-lookup")));
        } else {
            QVERIFY(!state.activityRunning());
        }
        if (scenario == QLatin1String("newest"))
            QCOMPARE(state.activityKey(), std::optional<QString>(QStringLiteral("varnofiscal-returns")));
        // The progress document records the unavailable status itself.
        if (scenario == QLatin1String("refused"))
            QCOMPARE(jsonText(state.activityProgress()["status"]), QStringLiteral("unavailable"));
    }

    void aStartedRoutineIgnoresAnIdleReplyForThreeSeconds()
    {
        // The test polls itself, at moments it chooses; no timer fires.
        QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        // The steady clock is manual, and the wall clock follows `now` through the provider below.
        Clock::useManualTime(now);
        // The provider reads the local `now` by reference, so assigning to `now` moves the wall
        // clock without firing any timer.
        Clock::setNowProvider([&now] { return now; });
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        Json done = idleActivity("varnofiscal-sped-0200");
        done["status"] = "success";
        done["title"] = "Enviando produtos";
        // The finished message is built from this count: 12 gives "12 produto(s) aceito(s).".
        done["productsApplied"] = 12;
        backend_.on("GET", sendKeyPath, FakeReply::json(done));
        IntegrationMonitorState state(nullptr);
        state.onStartActivity(QStringLiteral("Enviando produtos"), QStringLiteral("Preparando dados."),
            QStringLiteral("varnofiscal-sped-0200"));
        // The first poll answers idle right away, but the routine started less than 3 s earlier,
        // so the reply is ignored.
        QTest::qWait(200); // the poll made at the start answers at once
        QVERIFY(state.activityRunning());
        // 2 s after the start, still inside the 3 s window.
        now = now.addSecs(2);
        awaitTask(state.pollVarnoFiscalActivityProgress());
        QVERIFY(state.activityRunning());
        // Elapsed reads 0 ms while the routine runs on the ignored replies.
        QCOMPARE(state.activityElapsed(), 0ms);

        // 4 s after the start, past the 3 s window, so the idle reply ends the routine.
        now = now.addSecs(2);
        awaitTask(state.pollVarnoFiscalActivityProgress());
        QVERIFY(!state.activityRunning());
        QCOMPARE(state.activityTitle(), QStringLiteral("Produtos enviados"));
        QCOMPARE(state.activityMessage(), QStringLiteral("12 produto(s) aceito(s)."));
        // Elapsed is the 4 s between the start and the reply that ended it.
        QCOMPARE(state.activityElapsed(), 4000ms);
        // A finished routine has no progress key left to poll.
        QVERIFY(!state.activityProgressKey());
    }

    // The finished routine's lines stay their 8 s: the idle poll that comes
    // meanwhile (every 5 s) leaves them, unless it finds a routine busy.
    void finishedLinesStayUntilTheClearTimer_data()
    {
        // In the second row the returns route answers 500, so the polls that follow find no
        // status.
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("idle poll") << false;
        QTest::newRow("poll without status") << true;
    }
    void finishedLinesStayUntilTheClearTimer()
    {
        QFETCH(bool, unavailable);
        Clock::useManualTime();
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        if (unavailable)
            backend_.on("GET", returnsKeyPath, FakeReply::json(Json::object(), 500));
        IntegrationMonitorState state(nullptr);
        // The poll of 5 s after `after` on the clock, answered.
        const auto nextPoll = [&](std::chrono::milliseconds after) {
            // The count before the advance, so the wait below needs a new lookup request.
            const int polls = backend_.countOf("GET", lookupKeyPath);
            Clock::advance(after);
            // Waits until that poll has reached the lookup and the sync has finished.
            return QTest::qWaitFor(
                [&] { return backend_.countOf("GET", lookupKeyPath) > polls && !state.activitySyncInProgress(); },
                30000);
        };
        // The poll at the start, with no advance.
        QVERIFY(nextPoll(0s));
        // The finished lines start at time 0; the clear timer removes them 8 s later.
        state.onFinishActivity(QStringLiteral("XML validado"), QStringLiteral("Documento conferido."));
        // The poll at 5 s, before the clear timer, leaves the finished lines in place.
        QVERIFY(nextPoll(5s));
        QCOMPARE(state.activityTitle(), QStringLiteral("XML validado"));
        QCOMPARE(state.activityMessage(), QStringLiteral("Documento conferido."));

        // After the clear timer (at 8 s) the next poll puts the banner back.
        QVERIFY(nextPoll(5s));
        // At 10 s the clear timer (8 s) has run, and this poll puts back the idle banner, or the
        // unavailable one in the second row.
        QTRY_COMPARE_WITH_TIMEOUT(state.activityTitle(),
            unavailable ? QStringLiteral("Status da VarnoFiscal indisponível") : QStringLiteral("Backend ocioso"),
            30000);

        // A routine found busy takes the finished lines' place at once.
        state.onFinishActivity(QStringLiteral("Respostas buscadas"), QStringLiteral("Pronto."));
        // A busy send routine served from the next poll on.
        Json busy = idleActivity("varnofiscal-sped-0200");
        busy["isBusy"] = true;
        busy["title"] = "Enviando produtos";
        backend_.on("GET", sendKeyPath, FakeReply::json(busy));
        // The next 5 s poll finds it busy and replaces the finished lines before their 8 s are up.
        Clock::advance(5s);
        QTRY_VERIFY_WITH_TIMEOUT(state.activityRunning(), 30000);
        QCOMPARE(state.activityTitle(), QStringLiteral("Enviando produtos"));
    }

    // Two loads of the pending CFOP rules overlap: the newest one decides the
    // list and the busy flag, whichever answers first.
    void pendingCfopRulesFollowTheNewestLoad_data()
    {
        QTest::addColumn<bool>("olderIsSlow");
        QTest::newRow("older answers last") << true;
        QTest::newRow("older answers first") << false;
    }
    void pendingCfopRulesFollowTheNewestLoad()
    {
        QFETCH(bool, olderIsSlow);
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 1);
        // One rule per load; its branch id tells which load produced the list.
        const auto rules = [](const char *branch) {
            Json rule = Json::object();
            rule["branchId"] = branch;
            return Json::array({ rule });
        };
        int calls = 0;
        // The first request is the older load. It is the slow one (400 ms) when `olderIsSlow`,
        // otherwise the newer one is.
        backend_.on(
            "GET", "/api/monitor/fiscal-rules/pending-cfop", [&calls, olderIsSlow, rules](const RecordedRequest &) {
                const bool older = ++calls == 1;
                return FakeReply::json(rules(older ? "antiga" : "nova")).delayed(older == olderIsSlow ? 400 : 50);
            });
        QCoro::Task<> older = state.loadCfopPendingRules();
        // Waiting for the first request fixes which of the two loads is the older one.
        QTRY_COMPARE(calls, 1);
        QCoro::Task<> newer = state.loadCfopPendingRules();
        // The newer load answers first and clears the busy flag, even though the older one is
        // still on the wire; the older answer then arrives and is dropped.
        if (olderIsSlow) {
            awaitTask(std::move(newer));
            QVERIFY(!state.loadingCfopPendingRules());
            awaitTask(std::move(older));
        } else {
            awaitTask(std::move(older));
            QVERIFY(state.loadingCfopPendingRules());
            awaitTask(std::move(newer));
        }
        QVERIFY(!state.loadingCfopPendingRules());
        QCOMPARE(state.cfopPendingRules().size(), 1);
        // Either way the list holds the newer load's rule.
        QCOMPARE(state.cfopPendingRules().front().branchId, QStringLiteral("nova"));
    }

    // The controller's limits go through the clock: a request that never
    // answers frees its busy flag when the clock reaches its limit, and not
    // a millisecond before.
    void limitsRunOutThroughTheClock()
    {
        Clock::useManualTime();
        auto state = loadedState(storedSettings(), readyReply());
        QTRY_VERIFY_WITH_TIMEOUT(state->vireveveReady(), 30000);
        // Waits until the request is held, then advances to 1 ms short of the limit (the task must
        // not be done yet) and then to the limit (the task must end). For 15 s that means
        // advancing 14.999 s, then 1 ms.
        const auto runsOutAt = [](const StartedTask<void> &task, FakeGate gate, std::chrono::milliseconds limit) {
            if (!QTest::qWaitFor([&] { return gate.waiting() == 1; }, 30000)) {
                qWarning("the request was not held");
                return false;
            }
            // One millisecond before the limit, the task must still be running.
            Clock::advance(limit - 1ms);
            if (task.isDone()) {
                qWarning("ended before its limit");
                return false;
            }
            // The last millisecond reaches the limit and ends the task.
            Clock::advance(1ms);
            const bool done = QTest::qWaitFor([&] { return task.isDone(); }, 30000);
            // What comes after (a settings load goes on to the validation)
            // is answered.
            gate.release();
            return done;
        };
        QList<FakeGate> gates;
        // Released on any exit, so a failed check does not leave a request held on the fake
        // backend.
        const auto release = qScopeGuard([&] {
            for (FakeGate &gate : gates)
                gate.release();
        });

        // Pending CFOP rules have a 15 s limit.
        gates << backend_.hold("GET", "/api/monitor/fiscal-rules/pending-cfop");
        StartedTask<void> cfop(state->loadCfopPendingRules());
        QVERIFY(state->loadingCfopPendingRules());
        QVERIFY(runsOutAt(cfop, gates.last(), 15s));
        QVERIFY(!state->loadingCfopPendingRules());

        // Validation has a 30 s limit; running out is reported as a timeout.
        gates << backend_.hold("POST", validatePath);
        StartedTask<void> validation(state->validateVireveveOnStartup());
        QVERIFY(runsOutAt(validation, gates.last(), 30s));
        QVERIFY(!state->validatingVireveve());
        // The timeout also leaves the ERP not ready.
        QVERIFY(!state->vireveveReady());
        QCOMPARE(state->vireveveStatusMessage(),
            QStringLiteral("Nao foi possivel conectar ao Vireveve dentro do tempo esperado. Confira o arquivo "
                           "C:\\Brevan\\Vireveve\\conexao.xml e a rede."));

        // The settings load has a 5 s limit.
        gates << backend_.hold("GET", settingsPath);
        StartedTask<void> bootstrap(state->bootstrapStoredSettings());
        QVERIFY(runsOutAt(bootstrap, gates.last(), 5s));
        QVERIFY(!state->bootstrapping());
    }

    void aRoutineStartedWithoutKeyIsNotPolled()
    {
        Clock::useManualTime();
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 1, 30000);
        // A routine started with no key gets the send key, but no progress key, so the fast poll
        // does not follow it.
        state.onStartActivity(QStringLiteral("Enviando documentos fiscais"), QStringLiteral("Enviando."));
        QCOMPARE(state.activityKey(), std::optional<QString>(QStringLiteral("varnofiscal-sped-0200")));
        QVERIFY(!state.activityProgressKey());
        // It counts as busy for the state but is not a settings routine.
        QVERIFY(!state.settingsRoutineRunning());
        QVERIFY(state.anyRoutineBusy());
        // The idle poll leaves a routine the console follows alone.
        Clock::advance(5s);
        // The idle 5 s poll finds the routine idle and leaves it running; only the matching finish
        // call ends it.
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 2, 30000);
        QVERIFY(state.activityRunning());
        QCOMPARE(state.activityTitle(), QStringLiteral("Enviando documentos fiscais"));

        state.onFinishActivity(QStringLiteral("Documentos enviados"), QStringLiteral("3 documentos."));
        // Finishing is immediate and shows the finished lines.
        QVERIFY(!state.activityRunning());
        QCOMPARE(state.activityTitle(), QStringLiteral("Documentos enviados"));
        // 8 s later the final lines go, and the next poll puts the banner back.
        Clock::advance(5s);
        // A poll 5 s after the finish, before the 8 s clear; the lines stay.
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 3, 30000);
        Clock::advance(5s);
        // The next poll, 10 s after the finish, comes after the clear timer and restores the idle
        // banner.
        QTRY_COMPARE_WITH_TIMEOUT(state.activityTitle(), QStringLiteral("Backend ocioso"), 30000);
    }

    void countdownCarriesOverMidnight()
    {
        // The manual clock starts two seconds before midnight.
        Clock::useManualTime(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 58)));
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 1, 30000);
        // "24:00" is 24 hours after the start of the day, which is the next midnight.
        state.returnCheckTimeController().setText(QStringLiteral("24:00"));
        state.scheduleNextVarnoFiscalReturnCheck();
        QCOMPARE(*state.nextReturnCheckAt(), QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
        // 23:59:58 to 00:00:00 is 2000 ms.
        QCOMPARE(state.returnCountdown(), 2000ms);

        const int polls = backend_.countOf("GET", sendKeyPath);
        QSignalSpy changes(&state, &IntegrationMonitorState::changed);
        // Advancing 3 s passes the check, and the clock reads 00:00:01.
        Clock::advance(3s);
        QCOMPARE(Clock::now(), QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)));
        // With the check time passed, the next check rolls to the following midnight.
        QCOMPARE(*state.nextReturnCheckAt(), QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        // Exactly one more send-route poll follows the advance.
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("GET", sendKeyPath), polls + 1, 30000);
        // From 00:00:01 to the next midnight is 24 h minus 1 s.
        QCOMPARE(state.returnCountdown(), std::chrono::milliseconds((24 * 3600 - 1) * 1000));
        // A tick changes the countdown and nothing else.
        QVERIFY(!changes.isEmpty());
        // The first change notification carries only the countdown flag.
        QCOMPARE(changes.first()[0].value<MonitorChanges>(), MonitorChanges(MonitorChange::countdown));
    }

    // A check time carried back more than a day still counts down to a
    // moment ahead: the ticks of the countdown poll nothing.
    void aCheckTimeCarriedBackCountsDownToTheFuture()
    {
        // The manual clock starts at 10:00.
        Clock::useManualTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        IntegrationMonitorState state(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!state.activitySyncInProgress() && backend_.countOf("GET", lookupKeyPath) >= 1, 30000);
        // "-25:00" lands at 23:00 two days before; adding whole days brings it to 23:00 today.
        state.returnCheckTimeController().setText(QStringLiteral("-25:00"));
        state.scheduleNextVarnoFiscalReturnCheck();
        QCOMPARE(*state.nextReturnCheckAt(), QDateTime(QDate(2026, 3, 10), QTime(23, 0)));
        // From 10:00 to 23:00 is 13 h.
        QCOMPARE(state.returnCountdown(), std::chrono::milliseconds(13 * 3600 * 1000));
        const int polls = backend_.countOf("GET", sendKeyPath);
        Clock::advance(2300ms); // two ticks of the countdown, no 5 s poll yet
        // Every request already sent is answered before the count is taken.
        QVERIFY(backend_.settle());
        // No poll was sent: the advance was below the 5 s poll period, and the countdown ticks
        // poll nothing.
        QCOMPARE(backend_.countOf("GET", sendKeyPath), polls);
    }

    void nextReturnCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate today(2026, 3, 10);
        // 14:30 is after the 10:00 reference, so it stays today.
        QTest::newRow("later today") << "14:30" << QDateTime(today, QTime(14, 30));
        QTest::newRow("earlier: tomorrow") << "09:00" << QDateTime(today.addDays(1), QTime(9, 0));
        // A check time equal to now moves to tomorrow; only a moment strictly ahead counts.
        QTest::newRow("now: tomorrow") << "10:00" << QDateTime(today.addDays(1), QTime(10, 0));
        // One-digit parts are accepted here; 07:05 has passed, so it is tomorrow.
        QTest::newRow("7:5") << "7:5" << QDateTime(today.addDays(1), QTime(7, 5));
        // Text that does not read as a time falls back to 20:00.
        QTest::newRow("letters") << "abc" << QDateTime(today, QTime(20, 0));
        // Only the hour fails to read, so it falls back to 20 while the minutes stay.
        QTest::newRow("hour letters") << "xx:15" << QDateTime(today, QTime(20, 15));
        // Three parts do not read as a time, so the whole time falls back to 20:00.
        QTest::newRow("three parts") << "10:30:00" << QDateTime(today, QTime(20, 0));
        // 25 hours after the start of today is 01:00 tomorrow.
        QTest::newRow("25:00") << "25:00" << QDateTime(today.addDays(1), QTime(1, 0));
        // Minute 90 carries over: 10:90 is 11:30 today.
        QTest::newRow("minute 90") << "10:90" << QDateTime(today, QTime(11, 30));
        // An hour too large to read falls back to 20:00.
        QTest::newRow("huge") << "99999999999999:00" << QDateTime(today, QTime(20, 0));
        // Carried back more than a day: whole days are added until the check
        // lies ahead, never a check left in the past.
        QTest::newRow("-1:00") << "-1:00" << QDateTime(today, QTime(23, 0));
        // -1:00 is 23:00 yesterday, and one added day makes it 23:00 today.
        QTest::newRow("-25:00") << "-25:00" << QDateTime(today, QTime(23, 0));
        // -48:00 is midnight two days before. Today's midnight is still before 10:00, so the days
        // run on to tomorrow's midnight.
        QTest::newRow("-48:00") << "-48:00" << QDateTime(today.addDays(1), QTime(0, 0));
        // 9999 h back and 59 min forward lands at 09:59; today's 09:59 is before 10:00, so
        // tomorrow's 09:59 is the next one.
        QTest::newRow("-9999:59") << "-9999:59" << QDateTime(today.addDays(1), QTime(9, 59));
    }
    void nextReturnCheck()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Every row uses the same 10:00 reference on the same day.
        QCOMPARE(nextScheduledReturnCheck(text, QDateTime(QDate(2026, 3, 10), QTime(10, 0))), expected);
    }

    // ----- Lifecycle -------------------------------------------------------------------

    void disposalWithRequestsInFlightTouchesNothing()
    {
        Clock::useManualTime();
        // Both the settings and send routes answer 300 ms late, so requests are still on the wire
        // when the state goes.
        for (const QString &path : { settingsPath, sendKeyPath })
            backend_.on("GET", path, FakeReply::json(storedSettings()).delayed(300));
        auto state = std::make_unique<IntegrationMonitorState>(nullptr);
        // A started routine with a key adds fast polling to the requests in flight.
        state->onStartActivity(QStringLiteral("Buscando"), QString(), QStringLiteral("varnofiscal-returns"));
        QTRY_VERIFY_WITH_TIMEOUT(
            backend_.countOf("GET", settingsPath) >= 1 && backend_.countOf("GET", sendKeyPath) >= 1, 30000);
        // The state is destroyed while its requests are still unanswered.
        state.reset();
        // What was sent before the reset arrives and is answered; then a
        // minute of every period and limit sends nothing more.
        QVERIFY(backend_.settle());
        // Everything sent before the reset, and answered since.
        const size_t sent = backend_.requests().size();
        // A minute of manual time covers every period and limit the state uses, so any timer left
        // behind would send something.
        Clock::advance(1min);
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.requests().size(), sent);
    }

    void versionTapsUnlockEditingOnce()
    {
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        IntegrationMonitorState state(nullptr);
        QSignalSpy toasts(&state, &IntegrationMonitorState::toastRequested);
        // One tap short of the threshold leaves editing locked.
        for (int i = 1; i < IntegrationMonitorState::versionTapsToUnlock; ++i)
            state.handleVersionTap();
        QVERIFY(!state.editUnlocked());
        // The tap that reaches the threshold unlocks editing and raises a single info toast.
        state.handleVersionTap();
        QVERIFY(state.editUnlocked());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::info);
        QCOMPARE(toasts[0][1].toString(), QStringLiteral("Alteracao liberada"));
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Dados liberados para alteracao nesta sessao."));
        // A further tap keeps the count at the threshold and raises no second toast.
        state.handleVersionTap();
        QCOMPARE(state.versionTapCount(), IntegrationMonitorState::versionTapsToUnlock);
        QCOMPARE(toasts.size(), 1);
    }

    void sidebarPreferenceIsStored()
    {
        QTemporaryDir folder;
        auto preferences = PreferencesStore::open(folder.path());
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        {
            // The state lives only inside this block, so what it stored is read back by a new
            // instance.
            IntegrationMonitorState state(preferences);
            QVERIFY(!state.sidebarCollapsed());
            state.setSidebarCollapsed(true);
        }
        IntegrationMonitorState restarted(PreferencesStore::open(folder.path()));
        // The new instance reads the collapsed flag from the same folder.
        QVERIFY(restarted.sidebarCollapsed());
        IntegrationMonitorState withoutStore(nullptr);
        // With no store the flag is still kept in memory for the session.
        withoutStore.setSidebarCollapsed(true);
        QVERIFY(withoutStore.sidebarCollapsed());
    }
};

// Supplies `main` for this test class; the moc include is needed because the `Q_OBJECT` class is
// declared in this .cpp.
VARNO_TEST_MAIN(IntegrationMonitorStateTest)
#include "tst_integration_monitor_state.moc"
