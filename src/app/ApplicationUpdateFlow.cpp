// The console's own update: one check shortly after start, the offer, the
// download in a progress dialog the operator cannot close, and the hand-over
// to the installer, which ends the console.
#include "app/ApplicationUpdateDialogs.h"
#include "app/IntegrationMonitorState.h"

#include "helpers/Clock.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "services/AppUpdateService.h"

#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {

const QString &updateDownloadingText()
{
    static const QString text = QStringLiteral("Baixando arquivo com seguranca…");
    return text;
}

// What follows "Nao foi possivel atualizar agora: ". A time-out or a lost
// connection reads as every connection failure does; anything else (a
// refused download, a digest that differs, an installer that cannot start, a
// file that cannot be written) says what failed in its own words, without
// the "Exception: " of its text form.
QString updateFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TimeoutError &) {
        return formatConnectionError(failure);
    } catch (const ConnectionError &) {
        return formatConnectionError(failure);
    } catch (const Failure &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return failureText(failure);
}

AppUpdateService updateServiceFor(const AppUpdateChannel &channel)
{
    // A plain client of its own for each use: never the local backends' one.
    return AppUpdateService(std::make_shared<AppUpdateHttpClient>(channel.caCertificates), channel.manifestUrl());
}

} // namespace

QWidget *IntegrationMonitorState::updateDialogOwner() const
{
    // Over the whole window the controller is drawn in; a window of their
    // own without one (never the offer, which goes as the download starts).
    if (auto *view = qobject_cast<QWidget *>(parent()))
        return view->window();
    return nullptr;
}

QCoro::Task<> IntegrationMonitorState::checkForApplicationUpdate()
{
    if (checkingForUpdate_)
        co_return;
    checkingForUpdate_ = true;
    QPointer<IntegrationMonitorState> self(this);
    std::optional<AppUpdateInfo> offered;
    try {
        AppUpdateService service = updateServiceFor(updateChannel_);
        offered = co_await service.checkForUpdate();
    } catch (...) {
        // No network, a time-out, a bad manifest, an http address: the
        // console just runs on; the check waits for the next start.
    }
    if (!self)
        co_return;
    checkingForUpdate_ = false;
    if (offered)
        showAppUpdateDialog(*offered);
}

void IntegrationMonitorState::showAppUpdateDialog(const AppUpdateInfo &info)
{
    QPointer<IntegrationMonitorState> self(this);
    auto *dialog = new AppUpdateOfferDialog(
        info.version,
        [self, info] {
            if (self)
                self->downloadAndInstallApplicationUpdate(info);
        },
        updateDialogOwner());
    dialog->setInstalling(installingUpdate_);
    connect(
        this, &IntegrationMonitorState::changed, dialog, [this, dialog] { dialog->setInstalling(installingUpdate_); });
    dialog->open();
}

QCoro::Task<> IntegrationMonitorState::downloadAndInstallApplicationUpdate(AppUpdateInfo info)
{
    if (installingUpdate_)
        co_return;
    installingUpdate_ = true;
    notify(MonitorChange::operations);
    QPointer<IntegrationMonitorState> self(this);

    // Goes with the controller; the dialog goes with it.
    QPointer<AppUpdateProgress> progress = new AppUpdateProgress(this);
    progress->set(0, info.sizeBytes, updateDownloadingText());
    QPointer<AppUpdateProgressDialog> dialog = new AppUpdateProgressDialog(info.version, progress, updateDialogOwner());
    dialog->open();

    std::exception_ptr failure;
    try {
        AppUpdateService service = updateServiceFor(updateChannel_);
        // Named, not a lambda in the awaited call: GCC 12 destroys a lambda
        // turned into a temporary std::function there twice.
        const AppUpdateService::Progress onProgress = [progress](qint64 received, std::optional<qint64> total) {
            if (progress)
                progress->set(received, total, updateDownloadingText());
        };
        const QString file = co_await service.downloadAndVerify(info, onProgress);
        if (self) {
            progress->set(
                info.sizeBytes.value_or(0), info.sizeBytes, QStringLiteral("Arquivo validado. Preparando reinicio…"));
            co_await Clock::sleepFor(450ms);
        }
        // Gone by now: the verified package stays in its folder.
        if (self) {
            if (dialog)
                dialog->finish();
            Q_EMIT toastRequested(MonitorToast::info, QStringLiteral("Atualizacao baixada"),
                QStringLiteral("O instalador vai pedir permissao do Windows para concluir."));
            co_await service.startInstallAndExit(info, file);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (dialog)
            dialog->finish();
        Q_EMIT toastRequested(MonitorToast::error, QStringLiteral("Aviso"),
            QStringLiteral("Nao foi possivel atualizar agora: ") + updateFailureText(failure));
    }
    if (progress)
        progress->deleteLater();
    installingUpdate_ = false;
    notify(MonitorChange::operations);
}

} // namespace varno
