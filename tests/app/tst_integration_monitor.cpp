/*
 * Widget tests for the monitor window, run against a fake backend. Each case registers replies for
 * the backend routes it needs, then shows a monitor at 1280x800. It clicks navigation entries and
 * buttons, or drives the window's state object directly. It then checks which view takes the
 * window's place: the waiting view, the setup checklist or a screen. Widgets are found by object
 * name, and `labelTexts` reads their texts. `init` answers the lock, certificate and pending-CFOP
 * routes with empty replies, so those reads always get an answer; each case then adds its own
 * reply for the settings route.
 */
#include "app/IntegrationMonitor.h"
#include "app/IntegrationMonitorState.h"
#include "features/MonitorScreens.h"
#include "helpers/Clock.h"
#include "layout/ApplicationShell.h"
#include "layout/TopBar.h"
#include "layout/VarnoFiscalCountdownPill.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "support/BackendFixture.h"
#include "support/TestMain.h"
#include "widgets/MessageBar.h"
#include "widgets/ViewText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

using namespace varno;
using namespace varno::testing;

namespace {

// Every case registers its own reply on this route before it creates the window, because the
// window asks for the stored settings as soon as it exists.
const QString settingsPath = QStringLiteral("/api/monitor/settings/current");

// The texts of the labels and painted texts named so (any name when empty).
QStringList labelTexts(const QWidget *root, const QString &objectName)
{
    // Texts from plain labels are gathered first, then texts from `ThemedText`, each group in
    // `findChildren` order. An expected list that mixes both kinds must list the labels first.
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(objectName))
        texts << label->text();
    // This second search appends after every label, so its results never come between label texts.
    for (const ThemedText *text : root->findChildren<ThemedText *>(objectName))
        texts << text->text();
    return texts;
}

// A minimal stored document holding only the ERP login and the given branch list. The checklist
// case passes five enabled branches without a key, so the checklist has something to name.
Json storedSettings(const Json &branches)
{
    Json vireveve = Json::object();
    vireveve["host"] = "srv-erp";
    vireveve["database"] = "vireveve";
    vireveve["user"] = "operador";
    vireveve["password"] = "segredo";
    Json document = Json::object();
    document["vireveve"] = vireveve;
    document["branches"] = branches;
    return document;
}

} // namespace

// Window-level cases. The fixture owns the fake backend for the whole run, and `init` resets it
// before each case.
class IntegrationMonitorTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Members are built in the order they are declared, so `fixture_` exists before this reference
    // is bound to its backend.
    FakeBackend &backend_ = fixture_.backend;

    // Builds the window with no parent, the light theme, a theme callback that does nothing, and
    // the optional startup message. A window that is not exposed in time only logs a warning, so
    // the case goes on and fails on its own checks. The returned pointer owns the window, which is
    // destroyed when the case ends.
    std::unique_ptr<IntegrationMonitor> shownMonitor(std::optional<QString> startupMessage = std::nullopt)
    {
        auto monitor = std::make_unique<IntegrationMonitor>(
            nullptr, ThemeMode::light, [](ThemeMode) {}, std::move(startupMessage));
        monitor->resize(1280, 800);
        monitor->show();
        // Waiting for exposure gives the window its first frame; the startup message case depends
        // on that frame.
        if (!QTest::qWaitForWindowExposed(monitor.get()))
            qWarning("the window was not exposed");
        return monitor;
    }

    // Clicks the entry a user would click: a button named `nav_` followed by the view's name. If
    // the entry is missing, `QVERIFY2` returns from this helper only, and the case is already
    // marked failed.
    void selectInNavigation(IntegrationMonitor &monitor, MonitorView view)
    {
        auto *entry = monitor.findChild<QAbstractButton *>(QStringLiteral("nav_") + monitorViewName(view));
        QVERIFY2(entry, "no navigation entry");
        QTest::mouseClick(entry, Qt::LeftButton);
    }

private slots:
    // The fake backend starts once for all cases; `init` resets it between them.
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // An empty object answers the lock route. The window only needs some reply there, not an
        // active lock.
        Json lock = Json::object();
        backend_.on("GET", "/api/monitor/diagnostics/varnofiscal-lock", FakeReply::json(lock));
        backend_.on("GET", "/api/monitor/fiscal-documents/certificates", FakeReply::json(Json::array()));
        backend_.on("GET", "/api/monitor/fiscal-rules/pending-cfop", FakeReply::json(Json::array()));
    }

    // While the first settings attempt is on the wire, retry clicks send nothing. Once that
    // attempt has failed and the waiting line shows, one click sends the next attempt at once,
    // without waiting for the retry period.
    void waitingViewRetriesOnlyWhenNoAttemptRuns()
    {
        // The 300 ms delay keeps the first attempt in flight long enough for the clicks below to
        // land during it.
        backend_.on("GET", settingsPath, FakeReply::text("", 503).delayed(300));
        auto monitor = shownMonitor();
        auto *retry = monitor->findChild<QPushButton *>(QStringLiteral("waitingRetry"));
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("Tentar novamente"));
        QCOMPARE(labelTexts(monitor.get(), QStringLiteral("waitingStatus")),
            QStringList { QStringLiteral("Recuperando configuracao salva. Aguarde o backend...") });
        // Every screen shows the waiting view until the settings answer.
        selectInNavigation(*monitor, MonitorView::dashboard);
        // Choosing the dashboard changes nothing visible: the waiting view stays, and no screen is
        // created (`currentScreen()` is null).
        QVERIFY(retry->isVisible());
        QVERIFY(!monitor->currentScreen());

        // The first request must reach the backend before the clicks, so that the clicks fall
        // inside the running attempt.
        QTRY_COMPARE(backend_.countOf("GET", settingsPath), 1);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::mouseClick(retry, Qt::LeftButton);
        // The 100 ms wait is still within the 300 ms delay, so the count of 1 shows that both
        // clicks were ignored.
        QTest::qWait(100);
        QCOMPARE(backend_.countOf("GET", settingsPath), 1);
        // The 503 answer ends the attempt, and the status line switches from the attempt wording
        // to the waiting wording.
        QTRY_COMPARE(labelTexts(monitor.get(), QStringLiteral("waitingStatus")),
            QStringList {
                QStringLiteral("Aguardando o backend para recuperar a configuracao salva. Tentando novamente...") });
        // Between attempts the button starts one at once.
        QTest::mouseClick(retry, Qt::LeftButton);
        // A second request goes out right after the click, well before any retry period could run
        // out.
        QTRY_COMPARE(backend_.countOf("GET", settingsPath), 2);
    }

    // A 503 reply carrying the `configuration_recovery_required` code puts the state into recovery
    // and raises a toast. The spinner is hidden, because no further attempt is coming.
    void recoveryToastAndNoSpinner()
    {
        Json refusal = Json::object();
        refusal["code"] = "configuration_recovery_required";
        backend_.on("GET", settingsPath, FakeReply::json(refusal, 503));
        auto monitor = shownMonitor();
        QTRY_VERIFY(monitor->state().settingsRecoveryRequired());
        // Toasts are read through `OAlert`'s open list; the newest one is the last entry.
        QTRY_VERIFY(!OAlert::openToasts().isEmpty());
        QVERIFY(OAlert::openToasts().last()->message().contains(QStringLiteral("a gravação está bloqueada")));
        QVERIFY(!monitor->findChild<QWidget *>(QStringLiteral("waitingSpinner"))->isVisible());
    }

    // When the settings load but enabled branches lack a key, the setup checklist replaces the
    // screens. Its button opens the settings screen, and leaving the settings brings the checklist
    // back.
    void checklistTakesThePlaceOfTheScreensUntilTheSettingsOpen()
    {
        Json branches = Json::array();
        // Five enabled branches without a key give one more than the checklist names one by one.
        for (int i = 1; i <= 5; ++i) {
            Json branch = Json::object();
            branch["id"] = std::to_string(i);
            branch["name"] = "Filial " + std::to_string(i);
            branch["enabled"] = true;
            branches.push_back(branch);
        }
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings(branches)));
        Json reply = Json::object();
        reply["vireveveConnected"] = true;
        reply["supportDatabaseReady"] = true;
        reply["message"] = "Vireveve conferido.";
        // Both flags are true, so validation makes the ERP ready; the reply's message becomes the
        // checklist status.
        backend_.on("POST", "/api/monitor/bootstrap/validate", FakeReply::json(reply));
        auto monitor = shownMonitor();
        QTRY_VERIFY(monitor->state().vireveveReady());

        auto *checklist = monitor->findChild<QWidget *>(QStringLiteral("vireveveRequiredView"));
        QVERIFY(checklist->isVisible());
        // While the checklist shows, no screen exists at all.
        QVERIFY(!monitor->currentScreen());
        QCOMPARE(labelTexts(checklist, QStringLiteral("setupTitle")),
            QStringList { QStringLiteral("Bem-vindo! Vamos comecar?") });
        QCOMPARE(labelTexts(checklist, QStringLiteral("setupStatus")),
            QStringList { QStringLiteral("Vireveve conferido.") });
        // With five branches the line names Filial 1 to Filial 4 and ends with "e mais 1" for the
        // fifth.
        QCOMPARE(labelTexts(checklist, QStringLiteral("setupItemText")),
            QStringList { QStringLiteral(
                "Chave VarnoFiscal das filiais habilitadas: Filial 1, Filial 2, Filial 3, Filial 4 e mais 1.") });

        auto *open = checklist->findChild<OButton *>(QStringLiteral("setupOpenSettings"));
        QCOMPARE(open->label(), QStringLiteral("Preencher configuracoes"));
        // The click goes through the state: the view becomes settings, the checklist hides, and
        // `settingsView` becomes the current screen.
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_COMPARE(monitor->state().view(), MonitorView::settings);
        QVERIFY(!checklist->isVisible());
        QVERIFY(monitor->currentScreen());
        QCOMPARE(monitor->currentScreen()->objectName(), QStringLiteral("settingsView"));

        // Leaving the settings brings the checklist back; the screen it
        // replaces is hidden at once, not left showing until it is deleted.
        QPointer<QWidget> settings = monitor->currentScreen();
        // The view is changed on the state directly, with no click, to show that the window
        // follows the state alone.
        monitor->state().selectView(MonitorView::products);
        QVERIFY(checklist->isVisible());
        QVERIFY(settings);
        QVERIFY(!settings->isVisible());
        // The old screen is still alive right after the switch and is deleted on a later turn of
        // the event loop; `QTRY_VERIFY` waits for the `QPointer` to become null.
        QTRY_VERIFY(!settings);
    }

    // A screen object survives every state change that keeps its view selected. It is destroyed
    // when another view is chosen, and a new object is built when the view is selected again.
    void aScreenLivesWhileSelectedAndStartsAfreshWhenSelectedAgain()
    {
        backend_.on("GET", settingsPath, FakeReply::json(storedSettings(Json::array())));
        // An empty 200 reply is a failed validation, as the "empty 200" row of the state tests
        // shows, so the ERP never becomes ready here.
        backend_.on("POST", "/api/monitor/bootstrap/validate", FakeReply::text("", 200));
        auto monitor = shownMonitor();
        IntegrationMonitorState &state = monitor->state();
        QTRY_VERIFY(state.settingsLoaded() && !state.bootstrapping());
        // Closing the settings moves the view to products and past the checklist, so a products
        // screen exists from here on.
        awaitTask(state.closeSettings()); // past the checklist
        QPointer<QWidget> products = monitor->currentScreen();
        QVERIFY(products);
        QCOMPARE(products->objectName(), QStringLiteral("productsView"));

        // Changes of the controller, a routine tick among them, keep it.
        state.onStartActivity(QStringLiteral("Buscando retornos"), QStringLiteral("Iniciando."));
        state.onFinishActivity(QStringLiteral("Retornos buscados"), QStringLiteral("2 item(ns)."));
        state.onPricingEnabledChanged(true);
        state.selectView(MonitorView::products);
        // Events are processed before the pointer comparison, so a rebuild that was posted would
        // already have happened.
        QCoreApplication::processEvents();
        QCOMPARE(monitor->currentScreen(), products.data());
        // The countdown pill shows the finished activity as its title and message joined by " · ".
        QCOMPARE(
            monitor->shell()->topBar()->countdownPill()->text(), QStringLiteral("Retornos buscados · 2 item(ns)."));

        selectInNavigation(*monitor, MonitorView::pricing);
        QCOMPARE(state.view(), MonitorView::pricing);
        // Moving to pricing destroys the products screen; the `QPointer` turns null once the
        // deletion runs.
        QTRY_VERIFY(!products);
        QVERIFY(monitor->currentScreen());
        QCOMPARE(monitor->currentScreen()->objectName(), QStringLiteral("pricingView"));

        state.selectView(MonitorView::products);
        QVERIFY(monitor->currentScreen());
        // `products` is null by now, so this `productsView` is a new object, not the one from
        // before.
        QCOMPARE(monitor->currentScreen()->objectName(), QStringLiteral("productsView"));
    }

    // A startup message passed to the window appears in its message bar after the first frame.
    // Once hidden, it does not come back on a later repaint.
    void startupMessageShowsOnceAfterTheFirstFrame()
    {
        // A bare 503 keeps the window waiting, so no other message competes with the startup one.
        backend_.on("GET", settingsPath, FakeReply::text("", 503));
        auto monitor = shownMonitor(QStringLiteral("As preferências locais não estão disponíveis."));
        // `QTRY_VERIFY` is needed because the message is posted only after the window has drawn.
        QTRY_VERIFY(MessageBar::current(monitor.get()));
        QCOMPARE(MessageBar::current(monitor.get())->text(),
            QStringLiteral("As preferências locais não estão disponíveis."));
        MessageBar::current(monitor.get())->hide();
        // A forced repaint would show the message again if it were tied to every frame rather than
        // to the first.
        monitor->update();
        QTest::qWait(50);
        // The check passes whether the bar was removed or only hidden.
        QVERIFY(!MessageBar::current(monitor.get()) || !MessageBar::current(monitor.get())->isVisible());
    }
};

// Supplies `main` for this test class; the moc include below is needed because the `Q_OBJECT`
// class is declared in this .cpp.
VARNO_TEST_MAIN(IntegrationMonitorTest)
#include "tst_integration_monitor.moc"
