/*
 * Runs each settings-screen action of IntegrationMonitorState against replies served from the
 * sandbox fixture folder and checks the resulting activity titles and messages, toasts, snack bars
 * and certificate list. A shared FakeDialogs is installed through ScopedPlatform and answers the
 * dialogs with DialogAnswer values that the tests script before each action. One state object is
 * built in initTestCase and shared by every test, so later tests see what earlier ones changed,
 * such as a captured token alias. The branch helper reads the current branch list by id.
 */
#include "app/IntegrationMonitorState.h"
#include "helpers/Clock.h"
#include "models/BranchLookups.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;
using platform::DialogAnswer;
using platform::FakeDialogs;

// Together with the qRegisterMetaType call, lets QSignalSpy store MonitorToast arguments and
// value<MonitorToast>() read them back.
Q_DECLARE_METATYPE(varno::MonitorToast)

// The settings screen's actions against the sample replies that
// `./run.sh --sandbox` serves, so the sandbox shows each one ending as it
// should.
class SandboxActionsTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    FakeBackend &backend_ = fixture_.backend;
    std::unique_ptr<IntegrationMonitorState> state_;
    // Shared ownership: the tests keep a handle to script answers while ScopedPlatform serves the
    // same object as the dialog service.
    std::shared_ptr<FakeDialogs> dialogs_ = std::make_shared<FakeDialogs>();
    std::unique_ptr<platform::ScopedPlatform> fakes_;

    // An unknown id yields a default-constructed BranchConfig rather than failing.
    BranchConfig branch(const QString &id) const { return branchById(state_->branches(), id).value_or(BranchConfig()); }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<varno::MonitorToast>();
        QVERIFY(fixture_.start());
        // The returned collection must be empty for setup to pass.
        QVERIFY(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")).isEmpty());
        Clock::setNowProvider([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
        fakes_ = std::make_unique<platform::ScopedPlatform>(platform::Services { .dialogs = dialogs_ });
        state_ = std::make_unique<IntegrationMonitorState>(nullptr);
        // The state loads its own settings; this waits up to 10 s until they are loaded and
        // validation has finished.
        QTRY_VERIFY_WITH_TIMEOUT(state_->settingsLoaded() && !state_->validatingVireveve(), 10000);
        QVERIFY(state_->vireveveReady());
        QCOMPARE(state_->branches().size(), 5);
    }
    void cleanupTestCase()
    {
        state_.reset();
        fakes_.reset();
        fixture_.cleanup();
    }

    void theProductSendThatSendsNothingExplainsWhy()
    {
        // No dialog is scripted, since this send only reports that nothing was sent.
        awaitTask(state_->send0200Now());
        QCOMPARE(state_->activityTitle(), QStringLiteral("Nenhum produto enviado"));
        QCOMPARE(state_->activityMessage(),
            QStringLiteral("Nenhum produto novo ou alterado para enviar.\n\n0 produtos enviados, 318 ignorados, 2 "
                           "filiais processadas.\n\nResumo da resposta da VarnoFiscal:\n- Filiais processadas: "
                           "3\n- Buscas de divergencia: 1\n- Produtos retornados: 0\n- ..."));
        QVERIFY(!state_->sending0200());
    }

    void thePricingSendSends()
    {
        awaitTask(state_->sendPricingNow());
        QCOMPARE(state_->activityTitle(), QStringLiteral("Documentos enviados"));
        QCOMPARE(state_->activityMessage(),
            QStringLiteral("146 itens incrementais enviados em 2 filial(is). 1204 sem mudanca/ignorado(s)."));
    }

    void theDocumentSends()
    {
        // The yes answer confirms the full load.
        dialogs_->script(DialogAnswer::yes());
        awaitTask(state_->sendFiscalDocumentsFullLoad());
        QCOMPARE(state_->activityTitle(), QStringLiteral("Carga geral enviada"));
        QCOMPARE(state_->activityMessage(), QStringLiteral("1873 documento(s) enviado(s) em 2 filial(is)."));

        dialogs_->script(DialogAnswer::date(QDate(2026, 3, 2)));
        // The two dates are consumed in order, as the period's start and its end.
        dialogs_->script(DialogAnswer::date(QDate(2026, 3, 6)));
        awaitTask(state_->resendFiscalDocumentsPeriod());
        QCOMPARE(state_->activityTitle(), QStringLiteral("Nenhum documento no periodo"));
        QCOMPARE(state_->activityMessage(), QStringLiteral("Nenhum documento C100/C170 no periodo escolhido."));
    }

    void theReturnCheck()
    {
        awaitTask(state_->checkProductReturnsNow());
        QCOMPARE(state_->activityTitle(), QStringLiteral("Retornos buscados"));
        QCOMPARE(state_->activityMessage(),
            QStringLiteral("42 item(ns) recebido(s). 42 produto(s) aplicado(s). 0 falha(s)."));
    }

    void theBranchRefresh()
    {
        // Each toast records three arguments: the kind at index 0 and the message at index 2.
        QSignalSpy toasts(state_.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state_->refreshBranchesFromVireveve());
        QCOMPARE(state_->vireveveStatusMessage(), QStringLiteral("5 filiais atualizadas com os dados do Vireveve."));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Dados das filiais atualizados."));
    }

    // The saved settings confirm the key the capture asked for.
    void theCaptureIsConfirmed()
    {
        QSignalSpy toasts(state_.get(), &IntegrationMonitorState::toastRequested);
        awaitTask(state_->captureVarnoToken(branch(QStringLiteral("2"))));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
        QCOMPARE(toasts[0][2].toString(), QStringLiteral("Token capturado para a Loja Bairro Alto."));
        // The capture stores the alias on the branch, and later tests rely on it.
        QCOMPARE(branch(QStringLiteral("2")).tokenAlias, QStringLiteral("loja-bairro-alto"));
    }

    void theCertificates()
    {
        QSignalSpy snacks(state_.get(), &IntegrationMonitorState::snackBarRequested);
        // The upload first asks for a file, here a 64-byte pfx, and then for its passphrase.
        dialogs_->script(DialogAnswer::file(QStringLiteral("bairro-alto.pfx"), QByteArray(64, '\x30')));
        dialogs_->script(DialogAnswer::text(QStringLiteral("senha")));
        awaitTask(state_->uploadFiscalDocumentCertificate(branch(QStringLiteral("2"))));
        awaitTask(state_->deleteFiscalDocumentCertificate(branch(QStringLiteral("1"))));
        // Neither the upload nor the removal raises a snack bar.
        QVERIFY(snacks.isEmpty());
        QStringList entries;
        for (const FiscalDocumentCertificateStatus &certificate : state_->certificates())
            entries << certificate.branchId + u':' + certificate.status;
        // Sorting the id:status entries makes the comparison independent of the order
        // certificates() returns.
        entries.sort();
        QCOMPARE(entries, (QStringList { "2:ready", "5:cnpj_mismatch", "6:missing" }));
        // A removal the monitor refuses keeps the entry and says why.
        awaitTask(state_->deleteFiscalDocumentCertificate(branch(QStringLiteral("5"))));
        // A refused removal raises exactly one snack bar carrying the reason.
        QCOMPARE(snacks.size(), 1);
        QCOMPARE(snacks[0][0].toString(),
            QStringLiteral("Nao foi possivel remover o certificado: o arquivo esta em uso pelo motor de consulta."));
        // The refused entry remains, so the list still has three certificates.
        QCOMPARE(state_->certificates().size(), 3);
    }

    void theLc224PreviewAndApply()
    {
        QSignalSpy toasts(state_.get(), &IntegrationMonitorState::toastRequested);
        // Two codes are given, one per line, as the preview's input.
        state_->lc224InclusionController().setText(QStringLiteral("2202\n2203"));
        awaitTask(state_->previewLc224());
        QCOMPARE(state_->lc224Preview().size(), 12);
        QCOMPARE(state_->lc224Message(),
            QStringLiteral("12 produto(s) encontrados: 9 certo(s), 3 excecao(oes). Nada foi gravado ainda."));
        awaitTask(state_->applyLc224());
        QCOMPARE(state_->lc224Message(), QStringLiteral("9 produtos marcados com a LC 224 no Vireveve."));
        // Applying clears the preview, and the one success toast confirms it.
        QVERIFY(state_->lc224Preview().isEmpty());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].value<MonitorToast>(), MonitorToast::success);
    }
};

VARNO_TEST_MAIN(SandboxActionsTest)
#include "tst_sandbox_actions.moc"
