/*
 * Drives the application update flow from first check to installer hand-over. An
 * IntegrationMonitorState is created on the manual clock, with the fake backend's TLS port as its
 * update channel. Advancing the clock 2 s fetches the manifest, and the offer dialog starts a
 * download followed by a progress dialog. A verified package ends in a launch through the fake
 * process. Tests find dialogs by type among the top-level widgets and collect toasts from
 * toastRequested. FakeGate holds a reply until released and stalled replies stop after some bytes,
 * letting tests look between steps.
 */
#include "app/ApplicationUpdateDialogs.h"
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "services/AppUpdateService.h"
#include "support/BackendFixture.h"
#include "support/ControllerFixture.h"
#include "support/PlatformFakes.h"
#include "support/SampleUpdateChannel.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {

const QString manifestRoute = QStringLiteral("/vorivuzazodid/v2/manifest.json");
const QString packageRoute = QStringLiteral("/pacotes/VorideradoVarnoApp.zip");
// 300000 bytes, far below the 15 MiB one manifest claims, so a size taken from the manifest and
// one counted from the bytes differ.
const QByteArray packageBody = QByteArray(300000, 'p');

// Lowercase hex SHA-256 of packageBody, 64 characters long, in the form the manifest carries.
QString packageDigest()
{
    return QString::fromLatin1(QCryptographicHash::hash(packageBody, QCryptographicHash::Sha256).toHex());
}

// Builds one component pointing at the package route. sizeBytes is left out when empty, giving a
// download of unknown total, and digest can be swapped for a wrong one.
Json manifestWith(std::optional<qint64> sizeBytes, const QString &digest = packageDigest())
{
    Json entry = Json::object();
    entry["product"] = "VorideradoVarnoApp";
    entry["runtime"] = "win-x64";
    entry["version"] = "1.0.10+71";
    entry["url"] = packageRoute.toStdString();
    entry["sha256"] = digest.toStdString();
    if (sizeBytes)
        entry["sizeBytes"] = *sizeBytes;
    return Json { { "components", Json::array({ entry }) } };
}

// The same manifest with the package on plain http; a check that reads it must show nothing.
QByteArray httpPackageManifest()
{
    Json manifest = manifestWith(std::nullopt);
    manifest["components"][0]["url"] = "http://localhost:5443/p.zip";
    return jsonBytes(manifest);
}

// Returns the first visible top-level widget of type T, or null; hidden dialogs that are still
// alive are skipped.
template <typename T> T *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Empty when no ThemedText has that object name, so a missing child fails a comparison instead of
// crashing.
QString textOfChild(const QWidget *root, const QString &name)
{
    const auto *text = root->findChild<ThemedText *>(name);
    return text ? text->text() : QString();
}

// One toastRequested emission, kept in arrival order in toasts_.
struct Toast {
    MonitorToast kind;
    QString title;
    QString message;
};

} // namespace

class ApplicationUpdateFlowTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;
    // Holds the folder TMPDIR points to for the whole run.
    QTemporaryDir temp_;
    std::shared_ptr<platform::FakeProcess> process_;
    std::unique_ptr<platform::ScopedPlatform> platform_;
    std::unique_ptr<IntegrationMonitorState> state_;
    QList<Toast> toasts_;

    // A controller started against the sample monitor, checking the test
    // channel, on the manual clock: the check comes when the test advances it
    // by 2 s.
    void startController()
    {
        // Switched before the controller exists, so the timer for its first check reads the manual
        // clock.
        Clock::useManualTime();
        state_ = std::make_unique<IntegrationMonitorState>(nullptr);
        // The host is the fixture's TLS port, with the fixture's CA certificate for that
        // connection.
        state_->setApplicationUpdateChannel(
            { QStringLiteral("localhost:5443"), fixtureBytes(QStringLiteral("tls/ca.pem")) });
        connect(state_.get(), &IntegrationMonitorState::toastRequested, this,
            [this](MonitorToast kind, const QString &title, const QString &message) {
                toasts_.append({ kind, title, message });
            });
    }

    AppUpdateOfferDialog *waitForOffer()
    {
        // The check is due 2 s after start; the dialog may then take up to 30 s of real time to
        // appear.
        Clock::advance(2s);
        if (!QTest::qWaitFor([] { return shownDialog<AppUpdateOfferDialog>() != nullptr; }, 30000))
            return nullptr;
        return shownDialog<AppUpdateOfferDialog>();
    }

    // The verified package waits 450 ms on the clock before the hand-over:
    // it shows until the test lets that time pass.
    static bool verifiedThenHandedOver()
    {
        // Waits for the verified message, then advances the clock even if the message never
        // showed; the caller learns of a miss only from the return value.
        const bool shown = QTest::qWaitFor(
            [] {
                auto *progress = shownDialog<AppUpdateProgressDialog>();
                return progress && progress->messageText() == QStringLiteral("Arquivo validado. Preparando reinicio…");
            },
            30000);
        Clock::advance(450ms);
        return shown;
    }

    void pressUpdateNow(AppUpdateOfferDialog *offer, int presses = 1)
    {
        // Repeated presses go to the same button, to show that the download starts only once.
        auto *button = offer->findChild<OButton *>(QStringLiteral("appUpdateNow"));
        QVERIFY(button);
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture_.start({ .tlsPort = 5443 }));
        // Files the update writes under the temporary folder then land inside temp_.
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        // Each controller needs the monitor's own endpoints answered before any update route
        // matters.
        controller::serveIdleMonitor(backend_);
        backend_.on("GET", controller::settingsPath,
            FakeReply::json(controller::storedSettings(controller::twoActiveBranches())));
        backend_.on("POST", controller::validatePath, FakeReply::json(controller::bootstrapReply(true)));
        // Replaced per test, so launches and exit codes start empty.
        process_ = std::make_shared<platform::FakeProcess>();
        platform_ = std::make_unique<platform::ScopedPlatform>(platform::Services { .process = process_ });
        toasts_.clear();
    }
    void cleanup()
    {
        // Destroying the controller first closes its dialogs. Dialogs still shown get 2 s to go,
        // and any QDialog left is deleted, so the next test's shownDialog finds none.
        state_.reset();
        QTest::qWaitFor([] { return !shownDialog<QDialog>(); }, 2000);
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(widget))
                delete widget;
        // The platform fakes go only after the controller, so nothing still running calls into
        // removed services.
        platform_.reset();
        fixture_.cleanup();
    }

    void checksOnceTwoSecondsAfterStart()
    {
        backend_.on("GET", manifestRoute, FakeReply::json(Json { { "components", Json::array() } }));
        startController();
        // At 1999 ms nothing has been asked for; settle lets any request already in flight arrive
        // before the count.
        Clock::advance(1999ms);
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("GET", manifestRoute), 0);
        // The last millisecond reaches 2 s, and the one check goes out.
        Clock::advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("GET", manifestRoute), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!state_->checkingForUpdate(), 30000);
        // A further minute brings no second request; the empty component list offers nothing.
        Clock::advance(1min);
        QVERIFY(backend_.settle());
        QCOMPARE(backend_.countOf("GET", manifestRoute), 1);
        QVERIFY(!shownDialog<AppUpdateOfferDialog>());
    }

    void aCheckThatFailsShowsNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Each row fails the check differently: a 503 status, a body that is not JSON, components
        // of the wrong type, a digest too short to be a SHA-256, and a package on plain http.
        QTest::newRow("refused") << jsonBytes(manifestWith(std::nullopt)) << 503;
        QTest::newRow("not JSON") << QByteArray("<html>") << 200;
        QTest::newRow("wrong types") << QByteArray(R"({"components": "1.0.10"})") << 200;
        QTest::newRow("short digest") << jsonBytes(manifestWith(std::nullopt, QStringLiteral("abc"))) << 200;
        QTest::newRow("http package") << QByteArray(httpPackageManifest()) << 200;
    }
    void aCheckThatFailsShowsNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        backend_.on("GET", manifestRoute, FakeReply::text(body, status));
        startController();
        Clock::advance(2s);
        QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("GET", manifestRoute), 1, 30000);
        QTRY_VERIFY(!state_->checkingForUpdate());
        // A short real-time pause, so a dialog or toast raised late would still be caught.
        QTest::qWait(100);
        QVERIFY(!shownDialog<QDialog>());
        QVERIFY(toasts_.isEmpty());
    }

    void theOfferSaysWhatItDoesAndLaterClosesIt()
    {
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(std::nullopt)));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        QVERIFY(!state_->checkingForUpdate());
        QCOMPARE(offer->windowTitle(), QStringLiteral("Atualizacao disponivel"));
        QCOMPARE(textOfChild(offer, QStringLiteral("appUpdateOfferText")),
            QStringLiteral("Versao 1.0.10+71 do VorideradoVarno disponivel. O app baixa, valida o SHA256 e reinicia "
                           "ao concluir."));
        auto *update = offer->findChild<OButton *>(QStringLiteral("appUpdateNow"));
        QCOMPARE(update->label(), QStringLiteral("Atualizar agora"));
        QCOMPARE(update->icon(), QStringLiteral("system_update"));
        QCOMPARE(update->variant(), OButtonVariant::filled);
        auto *later = offer->findChild<OButton *>(QStringLiteral("appUpdateLater"));
        QCOMPARE(later->label(), QStringLiteral("Depois"));
        QCOMPARE(later->variant(), OButtonVariant::text);
        // Later closes the offer without any package request and leaves the controller not
        // installing.
        QTest::mouseClick(later, Qt::LeftButton);
        QTRY_VERIFY(!shownDialog<AppUpdateOfferDialog>());
        QTest::qWait(100);
        QCOMPARE(backend_.countOf("GET", packageRoute), 0);
        QVERIFY(!state_->installingUpdate());
    }

    // A double press downloads once; the dialog shows the offered size from
    // the start, the bar full once the package is verified, then hands over.
    void aVerifiedPackageIsHandedToTheInstaller()
    {
        // 15 MiB, which the size text shows as 15.0 MB from the start, though only 300000 bytes
        // will arrive.
        constexpr qint64 offered = 15 * 1048576;
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(offered)));
        FakeGate gate;
        // Sent without Content-Length and held by the gate, so the only total the dialog can know
        // is the manifest's.
        backend_.on("GET", packageRoute, FakeReply::text(packageBody).withoutLength().heldBy(gate));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        // Two presses, yet the single gate waiter and the single package request show one
        // download.
        pressUpdateNow(offer, 2);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state_->installingUpdate());
        // The console deletes the dialog when it hands over: every read
        // below first checks that it is still there.
        QPointer<AppUpdateProgressDialog> progress = shownDialog<AppUpdateProgressDialog>();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Baixando atualizacao"));
        QCOMPARE(textOfChild(progress, QStringLiteral("appUpdateVersion")), QStringLiteral("Versao 1.0.10+71"));
        QCOMPARE(progress->sizeText(), QStringLiteral("0 KB de 15.0 MB"));
        QCOMPARE(progress->messageText(), QStringLiteral("Baixando arquivo com seguranca…"));
        // A known total gives a determinate bar starting at 0.
        QCOMPARE(progress->barFraction(), std::optional<double>(0.0));

        // Esc and the close button do nothing while it downloads.
        QTest::keyClick(progress, Qt::Key_Escape);
        progress->close();
        QVERIFY(progress->isVisible());

        // The 450 ms before the hand-over pass on the clock, once the test
        // has looked.
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(
            !progress || progress->messageText() == QStringLiteral("Arquivo validado. Preparando reinicio…"), 30000);
        QVERIFY(progress);
        // Once the package is verified, the size and bar jump to the offered total, though fewer
        // bytes arrived.
        QCOMPARE(progress->sizeText(), QStringLiteral("15.0 MB de 15.0 MB"));
        QCOMPARE(progress->barFraction(), std::optional<double>(1.0));
        Clock::advance(450ms);
        // One launch ending with exit code 0 marks the hand-over.
        QTRY_COMPARE_WITH_TIMEOUT(process_->exitCodes(), QList<int> { 0 }, 30000);
        QCOMPARE(process_->launches().size(), 1);
        QTRY_VERIFY(!progress);
        QCOMPARE(backend_.countOf("GET", packageRoute), 1);
        QCOMPARE(toasts_.size(), 1);
        QCOMPARE(toasts_[0].kind, MonitorToast::info);
        QCOMPARE(toasts_[0].title, QStringLiteral("Atualizacao baixada"));
        QCOMPARE(toasts_[0].message, QStringLiteral("O instalador vai pedir permissao do Windows para concluir."));
        // The script for the offered version stays on disk after the hand-over.
        QVERIFY(QFile::exists(AppUpdateService::scriptPath(QStringLiteral("1.0.10+71"))));
    }

    void withoutAnyTotalTheBarMovesAndTheSizeIsWhatArrived()
    {
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(std::nullopt)));
        // The first bytes arrive and the rest never does.
        backend_.on("GET", packageRoute, FakeReply::text(packageBody).withoutLength().stalledAfter(2048));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        pressUpdateNow(offer);
        QTRY_VERIFY(shownDialog<AppUpdateProgressDialog>());
        QPointer<AppUpdateProgressDialog> progress = shownDialog<AppUpdateProgressDialog>();
        // 2048 bytes show as 2 KB received. With neither Content-Length nor sizeBytes there is no
        // total, so the bar has no fraction.
        QTRY_VERIFY_WITH_TIMEOUT(!progress || progress->sizeText() == QStringLiteral("2 KB baixados"), 30000);
        QVERIFY(progress);
        QVERIFY(!progress->barFraction());
        // Nothing more for the stall limit of 60 s.
        Clock::advance(60s);
        // The stall ends the download: the dialog goes and one toast follows.
        QTRY_VERIFY_WITH_TIMEOUT(!progress, 30000);
        QTRY_COMPARE(toasts_.size(), 1);
    }

    void afterAVerifiedDownloadWithoutSizeTheDialogShowsNothingReceived()
    {
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(std::nullopt)));
        // The fake refuses to launch, which reaches the path where the installer cannot start.
        process_->setLaunch(platform::Process::Launch::notAvailable);
        FakeGate gate;
        // This reply keeps its Content-Length; only the manifest lacks sizeBytes.
        backend_.on("GET", packageRoute, FakeReply::text(packageBody).heldBy(gate));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        pressUpdateNow(offer);
        QTRY_COMPARE(gate.waiting(), 1);
        QPointer<AppUpdateProgressDialog> progress = shownDialog<AppUpdateProgressDialog>();
        QVERIFY(progress);
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(
            !progress || progress->messageText() == QStringLiteral("Arquivo validado. Preparando reinicio…"), 30000);
        QVERIFY(progress);
        // With no offered size, the text after verification reads 0 KB and the bar shows no
        // fraction.
        QCOMPARE(progress->sizeText(), QStringLiteral("0 KB baixados"));
        QVERIFY(!progress->barFraction());
        Clock::advance(450ms); // the wait before the hand-over
        // Where the installer cannot start, the console says so and runs on.
        QTRY_COMPARE_WITH_TIMEOUT(toasts_.size(), 2, 30000);
        // The second toast is the error; the first is the download notice.
        QCOMPARE(toasts_[1].kind, MonitorToast::error);
        QCOMPARE(toasts_[1].message,
            QStringLiteral("Nao foi possivel atualizar agora: Instalacao automatica disponivel apenas no Windows."));
        QTRY_VERIFY(!progress);
        // No exit codes, since no process ran.
        QVERIFY(process_->exitCodes().isEmpty());
        QTRY_VERIFY(!state_->installingUpdate());
    }

    void aFailedDownloadClosesTheDialogWithOneToast_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("stallAfter");
        QTest::addColumn<QString>("detail");
        // stallAfter is -1 in the rows whose failure is not a stall.
        QTest::newRow("not found") << packageDigest() << 404 << qint64(-1) << "Download retornou HTTP 404.";
        // 64 hex characters, the right length for a SHA-256 but not this package's.
        const QString wrong = QStringLiteral("ab").repeated(32);
        // The message gives the expected digest as the manifest wrote it, and the computed one in
        // upper case.
        QTest::newRow("wrong digest") << wrong << 200 << qint64(-1)
                                      << QStringLiteral("SHA256 invalido: esperado ") + wrong
                + QStringLiteral(", obtido ") + packageDigest().toUpper() + QLatin1Char('.');
        // The reply stops after 1000 bytes, so only the 60 s stall limit ends it.
        QTest::newRow("stall") << packageDigest() << 200 << qint64(1000)
                               << "Nao foi possivel conectar ao Vireveve dentro do tempo esperado. Confira o arquivo "
                                  "C:\\Brevan\\Vireveve\\conexao.xml e a rede.";
    }
    void aFailedDownloadClosesTheDialogWithOneToast()
    {
        QFETCH(QString, digest);
        QFETCH(int, status);
        QFETCH(qint64, stallAfter);
        QFETCH(QString, detail);
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(std::nullopt, digest)));
        backend_.on("GET", packageRoute, FakeReply::text(packageBody, status).stalledAfter(stallAfter));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        pressUpdateNow(offer);
        QTRY_VERIFY(shownDialog<AppUpdateProgressDialog>());
        // Where the stall is the failure, the package asked for, the clock
        // runs out its limit of 60 s.
        if (stallAfter >= 0) {
            // The clock advances only once the package request is in, so the stall limit has
            // already begun when the 60 s pass.
            QTRY_COMPARE_WITH_TIMEOUT(backend_.countOf("GET", packageRoute), 1, 30000);
            Clock::advance(60s);
        }
        QTRY_COMPARE_WITH_TIMEOUT(toasts_.size(), 1, 30000);
        QCOMPARE(toasts_[0].kind, MonitorToast::error);
        QCOMPARE(toasts_[0].title, QStringLiteral("Aviso"));
        QCOMPARE(toasts_[0].message, QStringLiteral("Nao foi possivel atualizar agora: ") + detail);
        QTRY_VERIFY(!shownDialog<AppUpdateProgressDialog>());
        QTRY_VERIFY(!state_->installingUpdate());
        // The package path for this version; a failed download leaves no file there.
        const QString package = PathHelpers::join(AppUpdateService::packageFolder(QStringLiteral("1.0.10+71")),
            AppUpdateService::packageFileName(QStringLiteral("1.0.10+71")));
        QVERIFY(!QFile::exists(package));
        QVERIFY(process_->launches().isEmpty());
        // A short pause shows that no second toast follows the first.
        QTest::qWait(100);
        QCOMPARE(toasts_.size(), 1);
    }

    // The sample channel with its package link behind a redirect, as
    // download hosts serve it, gets as far as the installer.
    void aPackageBehindARedirectReachesTheInstaller()
    {
        // Registers the sample channel on backend_, including the redirecting and package paths
        // counted below.
        SampleUpdateChannel::serve(backend_, true, 1, true);
        process_->setLaunch(platform::Process::Launch::notAvailable);
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        pressUpdateNow(offer);
        // Waits for verification and the 450 ms before hand-over.
        QVERIFY(verifiedThenHandedOver());
        QTRY_COMPARE_WITH_TIMEOUT(toasts_.size(), 2, 30000);
        QCOMPARE(toasts_[0].title, QStringLiteral("Atualizacao baixada"));
        QCOMPARE(toasts_[1].message,
            QStringLiteral("Nao foi possivel atualizar agora: Instalacao automatica disponivel apenas no Windows."));
        // One request for the redirecting link and one for its target: the redirect is followed
        // once.
        QCOMPARE(backend_.countOf("GET", QString::fromLatin1(SampleUpdateChannel::redirectingPath)), 1);
        QCOMPARE(backend_.countOf("GET", QString::fromLatin1(SampleUpdateChannel::packagePath)), 1);
        QVERIFY(QFile::exists(AppUpdateService::scriptPath(QString::fromLatin1(SampleUpdateChannel::version))));
    }

    void theControllerGoingMidDownloadTouchesNothing()
    {
        backend_.on("GET", manifestRoute, FakeReply::json(manifestWith(std::nullopt)));
        FakeGate gate;
        backend_.on("GET", packageRoute, FakeReply::text(packageBody).heldBy(gate));
        startController();
        AppUpdateOfferDialog *offer = waitForOffer();
        QVERIFY(offer);
        pressUpdateNow(offer);
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(shownDialog<AppUpdateProgressDialog>());
        // Destroying the controller mid-download removes the progress dialog.
        state_.reset();
        QTRY_VERIFY(!shownDialog<AppUpdateProgressDialog>());
        // Releasing the held reply after the controller is gone must lead to no toast, launch or
        // exit code.
        gate.release();
        QVERIFY(backend_.settle());
        QTest::qWait(200);
        QVERIFY(toasts_.isEmpty());
        QVERIFY(process_->launches().isEmpty());
        QVERIFY(process_->exitCodes().isEmpty());
    }

    void sizesInKilobytesAndMegabytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 KB";
        // 512 bytes is half a kilobyte, which rounds up to 1 KB.
        QTest::newRow("half a kilobyte rounds up") << qint64(512) << "1 KB";
        // Below 1048576 bytes the unit stays KB, so 1023.999 KB rounds to 1024 KB.
        QTest::newRow("just below a megabyte") << qint64(1048575) << "1024 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
        // 1310720 bytes are exactly 1.25 MiB; the tie rounds up to 1.3.
        QTest::newRow("a tie rounds up") << qint64(1310720) << "1.3 MB";
        QTest::newRow("fifteen megabytes") << qint64(15728640) << "15.0 MB";
        // 2^63 - 1 bytes divided by 1048576 is just under 2^43 = 8796093022208, shown with one
        // decimal.
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << "8796093022208.0 MB";
    }
    void sizesInKilobytesAndMegabytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatUpdateBytes(bytes), text);
    }

    // Pictures in build/screens for a person to look at.
    void picturesOfTheDialogs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void picturesOfTheDialogs()
    {
        QFETCH(bool, dark);
        // Applies the brightness to the whole application before any dialog is built.
        applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QWidget window;
        window.resize(900, 600);
        window.show();

        AppUpdateOfferDialog offer(QStringLiteral("1.0.10+71"), {}, &window);
        // These dialogs live on the stack, so deleting on close is turned off.
        offer.setAttribute(Qt::WA_DeleteOnClose, false);
        offer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&offer));
        QVERIFY(saveScreen(offer, QStringLiteral("app-update-offer-") + theme));

        AppUpdateProgress known;
        // 6 MiB plus 300000 bytes out of 15 MiB gives a partly filled determinate bar.
        known.set(6 * 1048576 + 300000, 15 * 1048576, QStringLiteral("Baixando arquivo com seguranca…"));
        AppUpdateProgressDialog knownDialog(QStringLiteral("1.0.10+71"), &known, &window);
        knownDialog.setAttribute(Qt::WA_DeleteOnClose, false);
        knownDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&knownDialog));
        QVERIFY(saveScreen(knownDialog, QStringLiteral("app-update-progress-known-") + theme));
        knownDialog.finish();

        AppUpdateProgress unknown;
        // Without a total, the bar is indeterminate.
        unknown.set(734003, std::nullopt, QStringLiteral("Baixando arquivo com seguranca…"));
        AppUpdateProgressDialog unknownDialog(QStringLiteral("1.0.10+71"), &unknown, &window);
        unknownDialog.setAttribute(Qt::WA_DeleteOnClose, false);
        unknownDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unknownDialog));
        QTest::qWait(300); // the bar's sweep under way
        QVERIFY(saveScreen(unknownDialog, QStringLiteral("app-update-progress-unknown-") + theme));
        // 734003 bytes are 716.8 KB, shown rounded as 717 KB.
        QCOMPARE(unknownDialog.sizeText(), QStringLiteral("717 KB baixados"));
        unknownDialog.finish();
    }

    // Thousands of reports a second never mean thousands of redraws.
    void progressRedrawsAtMostOncePerFrame()
    {
        AppUpdateProgress progress;
        AppUpdateProgressDialog dialog(QStringLiteral("2.0"), &progress, nullptr);
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        // 5000 reports in one go, without returning to the event loop.
        for (int i = 1; i <= 5000; ++i)
            progress.set(i * 1024, 5000 * 1024, QStringLiteral("Baixando"));
        // The text still shows its initial value: reports only mark the dialog for the next frame.
        QCOMPARE(dialog.sizeText(), QStringLiteral("0 KB baixados"));
        // Once a frame passes, the last report shows: 5120000 bytes are about 4.88 MiB, shown as
        // 4.9 MB.
        QTRY_COMPARE(dialog.sizeText(), QStringLiteral("4.9 MB de 4.9 MB"));
        dialog.finish();
    }
};

VARNO_TEST_MAIN(ApplicationUpdateFlowTest)
#include "tst_application_update_flow.moc"
