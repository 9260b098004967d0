/*
 * Checks the start-up window and the application view it hands over to. StartupApp reads the
 * installed key file and the preferences file, shows a splash, then installs the process HTTP
 * client and replaces the splash with the view; the cases cover key trimming, theme reading, the
 * recreated-preferences message, a key read that never answers and a window closed mid-sequence.
 * Clock::useManualTime lets a case move time forward only through Clock::advance. init clears the
 * process client, the clock, the theme applier, the preferences folder and the key file, so every
 * case starts from nothing on disk. The theme cases build VarnoFiscalApp directly and check that
 * the store is written before the state announces the change.
 */
#include "api/LocalControlHttpClient.h"
#include "app/IntegrationMonitor.h"
#include "app/StartupApp.h"
#include "app/StartupSurface.h"
#include "app/VarnoFiscalApp.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "services/StartupPreferences.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "widgets/MessageBar.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include <algorithm>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

// ThemeMode must be a registered metatype for the data-driven theme case to carry it in a column
// and fetch it back.
Q_DECLARE_METATYPE(varno::ThemeMode)

namespace {
// A preferences step that finishes only after the delay, with a default result, so a window can be
// closed while it is still pending.
QCoro::Task<StartupPreferencesLoadResult> preferencesAfter(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    co_return StartupPreferencesLoadResult();
}

// A key read that answers only once the test opens `gate`, and marks when it
// has ended (a read still suspended when the process exits holds its frames).
QCoro::Task<std::optional<QString>> keyWhenOpened(std::shared_ptr<Completion> gate, std::shared_ptr<bool> ended)
{
    // Suspends until the gate's settled signal fires; nothing else resumes it.
    co_await qCoro(gate.get(), &Completion::settled);
    *ended = true;
    co_return QStringLiteral("tarde");
}
} // namespace

class StartupAndApplicationViewTest : public QObject {
    Q_OBJECT

    // The application view builds the central controller, which starts
    // talking to the backend ports at once; the client must exist, and the
    // requests must not reach another test's FakeBackend (this file takes the
    // same resource lock by naming it). No BackendFixture here: start-up
    // installs the process client itself, so every case begins without one.
    static void installClient()
    {
        if (!hasLocalMonitorHttp())
            setLocalMonitorHttp(std::make_unique<LocalControlHttpClient>());
    }

private slots:
    void init()
    {
        resetLocalMonitorHttpForTests();
        Clock::reset();
        setThemeModeApplier({});
        QDir(StartupPreferences::storeFolder()).removeRecursively();
        QFile::remove(LocalControlHttpClient::keyFilePath());
    }
    void cleanup()
    {
        Clock::reset();
        setThemeModeApplier({});
    }

    void startupReadsKeyAndPreferencesThenShowsTheApplicationView()
    {
        // Blanks and CRLF around the key; the client is expected to hold it trimmed to
        // "chave-instalada".
        QVERIFY(writeTestFile(LocalControlHttpClient::keyFilePath(), "  chave-instalada \r\n"));
        QVERIFY(writeTestFile(StartupPreferences::storeFilePath(), R"({"theme_mode":"dark"})"));

        StartupApp window;
        window.resize(900, 600);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Dovizerora Varno Zedorurad"));
        QVERIFY(window.findChild<StartupSurface *>());
        QCOMPARE(window.findChild<QLabel *>("startupTitle")->text(), QStringLiteral("Abrindo VorideradoVarno"));
        QCOMPARE(
            window.findChild<QLabel *>("startupDetail")->text(), QStringLiteral("Preparando as configuracoes locais."));

        // The view appears only after the asynchronous steps finish, hence the polling.
        QTRY_VERIFY(window.applicationView());
        QVERIFY(hasLocalMonitorHttp());
        QCOMPARE(localMonitorHttp().key(), QStringLiteral("chave-instalada"));
        QCOMPARE(window.applicationView()->state()->themeMode(), ThemeMode::dark);
        QVERIFY(window.applicationView()->monitor()->preferences());
        QCOMPARE(window.windowTitle(), QStringLiteral("Dovizerora Varno Zedorurad"));
        // The view alone fills the window, the splash hidden at once.
        QVERIFY(window.applicationView()->isVisible());
        QCOMPARE(window.applicationView()->geometry(), window.rect());
        const QList<StartupSurface *> splashes = window.findChildren<StartupSurface *>();
        // Every splash still present is already hidden when the view shows; its removal comes
        // later and is polled next.
        QVERIFY(std::all_of(splashes.begin(), splashes.end(), [](QWidget *splash) { return splash->isHidden(); }));
        QTRY_VERIFY(!window.findChild<StartupSurface *>());
        QVERIFY(!MessageBar::current(&window));
    }

    void startupMessageIsShownOnceAfterTheFirstFrame()
    {
        // Manual time makes the bar's display time pass only through Clock::advance below.
        Clock::useManualTime();
        // Unparsable preferences make start-up recreate the store, which is what brings up the
        // recreated message.
        QVERIFY(writeTestFile(StartupPreferences::storeFilePath(), "{broken"));

        StartupApp window;
        window.resize(900, 600);
        window.show();
        QTRY_VERIFY(window.applicationView());
        QTRY_VERIFY(MessageBar::current(&window));
        QCOMPARE(MessageBar::current(&window)->text(), StartupPreferences::recreatedMessage());
        Clock::advance(4s); // the bar's time
        QTRY_VERIFY(!MessageBar::current(&window));

        // Repainting and re-showing the window must not bring the bar back: the message is shown
        // once per start-up.
        window.applicationView()->monitor()->repaint();
        window.hide();
        window.show();
        QTest::qWait(50);
        QVERIFY(!MessageBar::current(&window));
    }

    void keyReadThatNeverAnswersStopsAtItsLimit()
    {
        Clock::useManualTime();
        StartupSteps steps = StartupSteps::standard();
        auto gate = Completion::create();
        auto ended = std::make_shared<bool>(false);
        steps.loadKey = [gate, ended] { return keyWhenOpened(gate, ended); };
        StartupApp window(steps);
        // The gate is never opened, so only the 5s limit can end the key step.
        Clock::advance(5s); // the read's limit
        QTRY_VERIFY_WITH_TIMEOUT(window.applicationView(), 30000);
        // A client without the key: the limit fired, not the read.
        QVERIFY(hasLocalMonitorHttp());
        QVERIFY(localMonitorHttp().key().isEmpty());

        // The abandoned read runs on to its own end and lets go of what it
        // holds; the key it brings then comes too late to count.
        gate->settle();
        // Settling the gate lets the suspended read finish and set the flag; its key must still be
        // ignored.
        QTRY_VERIFY(*ended);
        QVERIFY(localMonitorHttp().key().isEmpty());
    }

    void closedBeforeTheSequenceEndsCreatesNoClient()
    {
        StartupSteps steps = StartupSteps::standard();
        // Preferences answer after 150ms; the window closes at once and the 400ms wait outlasts
        // that, so a sequence that went on would have installed a client.
        steps.loadPreferences = [] { return preferencesAfter(150ms); };
        auto *window = new StartupApp(steps);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->close();
        QTest::qWait(400);
        QVERIFY(!hasLocalMonitorHttp());
    }

    void themeModeReading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<ThemeMode>("expected");
        // Only the exact lowercase names are read; a different case, a leading blank, a non-string
        // value or a missing key all fall back to light.
        QTest::newRow("light") << QByteArray(R"({"theme_mode":"light"})") << ThemeMode::light;
        QTest::newRow("dark") << QByteArray(R"({"theme_mode":"dark"})") << ThemeMode::dark;
        QTest::newRow("system") << QByteArray(R"({"theme_mode":"system"})") << ThemeMode::system;
        QTest::newRow("capital Dark") << QByteArray(R"({"theme_mode":"Dark"})") << ThemeMode::light;
        QTest::newRow("leading blank") << QByteArray(R"({"theme_mode":" dark"})") << ThemeMode::light;
        QTest::newRow("boolean") << QByteArray(R"({"theme_mode":true})") << ThemeMode::light;
        QTest::newRow("absent") << QByteArray("{}") << ThemeMode::light;
    }
    void themeModeReading()
    {
        QFETCH(QByteArray, file);
        QFETCH(ThemeMode, expected);
        QVERIFY(writeTestFile(StartupPreferences::storeFilePath(), file));
        VarnoFiscalAppState state(PreferencesStore::open(StartupPreferences::storeFolder()));
        QCOMPARE(state.themeMode(), expected);
        // A state without a store also starts on light.
        QCOMPARE(VarnoFiscalAppState(nullptr).themeMode(), ThemeMode::light);
    }

    void themeModeIsStoredBeforeTheWindowSwitches()
    {
        // The app builds the controller, which talks to the backend at once, so a client must
        // exist first.
        installClient();
        auto store = PreferencesStore::open(StartupPreferences::storeFolder());
        VarnoFiscalApp app(store, std::nullopt);
        QList<ThemeMode> applied;
        // The applier records modes instead of styling a widget, so the switch can be counted.
        setThemeModeApplier([&applied](QWidget *, ThemeMode mode) { applied.append(mode); });
        QByteArray storedWhenSwitched;
        // The file is read at the moment changed is emitted, which proves the write already
        // happened by then.
        connect(app.state(), &VarnoFiscalAppState::changed, this,
            [&] { storedWhenSwitched = readTestFile(StartupPreferences::storeFilePath()); });

        app.monitor()->onThemeModeChanged()(ThemeMode::system);
        // Matches the stored file's formatting, with a blank after the colon.
        QVERIFY(storedWhenSwitched.contains("\"theme_mode\": \"system\""));
        QCOMPARE(app.state()->themeMode(), ThemeMode::system);
        QCOMPARE(app.monitor()->themeMode(), ThemeMode::system);
        QCOMPARE(applied, QList<ThemeMode> { ThemeMode::system });
    }

    void themeModeWithoutStoreOnlySwitches()
    {
        installClient();
        VarnoFiscalApp app(nullptr, std::nullopt);
        QSignalSpy changed(app.state(), &VarnoFiscalAppState::changed);
        app.monitor()->onThemeModeChanged()(ThemeMode::dark);
        // Without a store the switch still emits exactly one change and writes no file.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(app.state()->themeMode(), ThemeMode::dark);
        QCOMPARE(app.monitor()->themeMode(), ThemeMode::dark);
        QVERIFY(!QFile::exists(StartupPreferences::storeFilePath()));
    }
};

VARNO_TEST_MAIN(StartupAndApplicationViewTest)
#include "tst_startup_and_application_view.moc"
