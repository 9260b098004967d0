/*
 * Drives the real settings view over a controller started against the fake backend, one case per
 * screen behaviour. Each case opens the view on a tab through openOn, which also clears the
 * request log, then clicks widgets and checks button states, the requests the backend received and
 * the snack bar. FakeGate holds a chosen request in flight so the busy state can be checked before
 * it is released. init resets the fixture and serves an idle monitor before every case, and
 * cleanup drops the view before the state it was built from.
 */
#include "app/IntegrationMonitorState.h"
#include "features/settings/BranchesCard.h"
#include "features/settings/CertificatePanel.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsView.h"
#include "support/BackendFixture.h"
#include "support/ControllerFixture.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/StatusChip.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace varno::testing::controller;

namespace {

// The branch id sits unescaped in this path, yet the request is expected to go out with the slash
// percent-encoded (see the rawPath check), so lookups by this path match on the decoded form.
const QString capturePath = QStringLiteral("/api/monitor/varnofiscal/token/capture/01/A");
const QString certificatePath = QStringLiteral("/api/monitor/fiscal-documents/certificates/01/A");

// The first id contains a slash so that encoding of the id in request paths is exercised; the
// second branch gives a capture that must wait its turn.
Json screenBranches(const QString &firstAlias = QStringLiteral("antiga"))
{
    return Json::array({ branchJson(QStringLiteral("01/A"), QStringLiteral("Loja Centro"), true, firstAlias),
        branchJson(QStringLiteral("2"), QStringLiteral("Loja Norte"), true, QStringLiteral("norte")) });
}

} // namespace

// The settings screen on the real controller, against the fake backend.
class SettingsScreenTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;
    std::unique_ptr<IntegrationMonitorState> state_;
    std::unique_ptr<SettingsView> view_;

    void openOn(int tab)
    {
        // Stored settings and the bootstrap reply carry the same two branches, so both sources
        // agree on the list the branches card shows.
        state_ = startedController(backend_, storedSettings(screenBranches()), bootstrapReply(true, screenBranches()));
        // Taps the version exactly as many times as the state declares, before the view exists, so
        // the view is built on a state that has passed that count.
        for (int i = 0; i < IntegrationMonitorState::versionTapsToUnlock; ++i)
            state_->handleVersionTap();
        view_ = std::make_unique<SettingsView>(*state_);
        view_->resize(1400, 900);
        view_->show();
        view_->tabs()->select(tab);
        // Requests made while starting and laying out the view are dropped, so the counts in each
        // case cover only what its clicks sent.
        backend_.clearRequests();
    }
    BranchConfigForm *openForm(const QString &id)
    {
        // Yields nullptr when the card or the branch is absent; callers verify the pointer before
        // using it.
        auto *card = view_->findChild<BranchesCard *>();
        BranchConfigForm *form = card ? card->form(id) : nullptr;
        if (form)
            form->setExpanded(true);
        // Laid out before it is clicked.
        QTest::qWait(20);
        return form;
    }

private slots:
    void initTestCase()
    {
        applyApplicationTheme(Brightness::light);
        QVERIFY(fixture_.start());
    }
    void init()
    {
        QVERIFY(fixture_.reset());
        serveIdleMonitor(backend_);
    }
    void cleanup()
    {
        // The view is destroyed first because it was built from *state_ and must not outlive it.
        view_.reset();
        state_.reset();
    }

    void saveSendsOnePutAndShowsItsBusyLabel()
    {
        openOn(0);
        // Holding the PUT keeps the save in flight, so the busy label and the disabled button can
        // be checked before the gate is released.
        FakeGate gate = backend_.hold("PUT", savePath);
        OButton *save = view_->saveButton();
        QVERIFY(save->isVisible());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_COMPARE(gate.waiting(), 1);
        QCOMPARE(save->label(), QStringLiteral("Conferindo Vireveve"));
        QVERIFY(save->isLoading());
        QVERIFY(!save->canPress());
        // A second click while loading; the single PUT counted at the end proves it sent nothing.
        QTest::mouseClick(save, Qt::LeftButton);
        gate.release();
        QTRY_VERIFY(!state_->validatingVireveve());
        // The label returns only after validation ends, so this is polled rather than compared at
        // once.
        QTRY_COMPARE(save->label(), QStringLiteral("Salvar configuracao"));
        QCOMPARE(backend_.countOf("PUT", savePath), 1);
    }

    void captureEncodesTheIdAndRunsOneAtATime()
    {
        openOn(0);
        // The settings re-read after the capture report the alias "capturada" for the first
        // branch, which the token field must then show.
        Json confirmed = storedSettings(Json::array({ [] {
            Json branch = Json::object();
            branch["branchId"] = "01/A";
            branch["tokenAlias"] = "capturada";
            return branch;
        }() }));
        backend_.on("GET", settingsPath, FakeReply::json(confirmed));
        Json reply = Json::object();
        reply["message"] = "Token capturado.";
        backend_.on("POST", capturePath, FakeReply::json(reply));
        FakeGate gate = backend_.hold("POST", capturePath);
        BranchConfigForm *first = openForm(QStringLiteral("01/A"));
        BranchConfigForm *second = openForm(QStringLiteral("2"));
        QVERIFY(first && second);
        QTest::mouseClick(first->captureButton(), Qt::LeftButton);
        QTRY_COMPARE(gate.waiting(), 1);
        QTRY_VERIFY(first->captureButton()->isLoading());
        // Only one capture runs at a time: the second branch's request must not appear while the
        // first is held at the gate.
        QVERIFY(!first->captureButton()->logicalEnabled());
        // The other branch's capture waits for this one: nothing is sent.
        QTest::mouseClick(second->captureButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(backend_.requestsTo(QStringLiteral("/api/monitor/varnofiscal/token/capture/2")).size(), size_t(0));
        const auto captures = backend_.requestsTo(capturePath);
        QCOMPARE(captures.size(), size_t(1));
        // Raw path shows the id encoded as one path segment: "01/A" becomes "01%2FA".
        QCOMPARE(captures.front().rawPath(), QByteArray("/api/monitor/varnofiscal/token/capture/01%2FA"));
        gate.release();
        QTRY_VERIFY(!first->captureButton()->isLoading());
        auto *key = qobject_cast<QLineEdit *>(first->field(QStringLiteral("branchToken"))->field()->editor());
        QTRY_COMPARE(key->text(), QStringLiteral("capturada"));
    }

    void refusedRemovalKeepsTheStatusAndSaysWhy()
    {
        Json entry = Json::object();
        entry["branchId"] = "01/A";
        entry["hasCertificate"] = true;
        entry["status"] = "ready";
        entry["message"] = "Certificado A1 valido.";
        entry["validTo"] = "2026-05-31T23:59:59-03:00";
        openOn(0);
        backend_.on("GET", "/api/monitor/fiscal-documents/certificates", FakeReply::json(Json::array({ entry })));
        // Certificates are loaded before the form opens, so its chip already shows the ready
        // status.
        awaitTask(state_->loadFiscalDocumentCertificates());
        // A 500 with a plain-text body; that body is what the snack bar must carry.
        backend_.on("DELETE", certificatePath, FakeReply::text("arquivo em uso", 500));
        QSignalSpy bar(state_.get(), &IntegrationMonitorState::snackBarRequested);
        BranchConfigForm *form = openForm(QStringLiteral("01/A"));
        CertificateConfigPanel *panel = form->certificatePanel();
        QCOMPARE(panel->chip()->label(), QStringLiteral("Pronto"));
        QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(bar.size(), 1);
        QCOMPARE(bar[0][0].toString(), QStringLiteral("arquivo em uso"));
        QCOMPARE(backend_.countOf("DELETE", certificatePath), 1);
        // After the refusal the button becomes usable again, while the chip and the upload label
        // keep the certificate's state.
        QTRY_VERIFY(panel->removeButton()->logicalEnabled());
        QCOMPARE(panel->chip()->label(), QStringLiteral("Pronto"));
        QCOMPARE(panel->uploadButton()->label(), QStringLiteral("Trocar A1"));
    }
};

VARNO_TEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
