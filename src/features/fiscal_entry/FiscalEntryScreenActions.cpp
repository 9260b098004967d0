// The screen-wide actions of the fiscal-entry state: the sync of classified
// invoices, the manual XML upload to the service's collector and the launch
// of a manual XML straight into the ERP.
#include "features/fiscal_entry/FiscalEntryViewState.h"

#include "api/LocalControlHttpClient.h"
#include "api/LocalUpdateState.h"
#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "helpers/Clock.h"
#include "helpers/Texts.h"
#include "platform/Dialogs.h"

namespace varno {

using namespace std::chrono_literals;

namespace {

// Five minutes for one XML request; sendXml uses it for both the upload and the launch path.
constexpr auto manualXmlTimeout = 300s;
// Six hours for the classified sync; the post waits this long for a reply before failing.
constexpr auto syncClassifiedTimeout = 21600s;
const QString noReadyBranchWarning =
    QStringLiteral("Habilite uma filial e informe a chave VarnoFiscal em Configuracoes > Filiais.");
const QString refreshWarning = QStringLiteral(
    "A operacao foi concluida, mas a tela nao conseguiu atualizar agora. Use Atualizar para recarregar os dados.");
const QString manualXmlEmptyWarning = QStringLiteral("O XML selecionado esta vazio.");

// What a launch reply turns into: the title handed to the finish-activity handler and the kind of
// toast shown with the reply's message.
struct LaunchOutcome {
    QString title;
    MonitorToast toast;
};

// The finished activity's title and the toast of a launch reply's status.
LaunchOutcome manualXmlLaunchOutcome(const QString &status)
{
    // The status arrives trimmed and lowercased from sendManualXml. "ready_to_launch" gives only a
    // warning toast, since the XML was validated but not yet launched.
    if (status == QLatin1String("ready_to_launch"))
        return { QStringLiteral("XML validado"), MonitorToast::warning };
    // A blank status counts as launched, so a reply with no status field still gets the success
    // toast.
    if (status.isEmpty() || status == QLatin1String("success") || status == QLatin1String("launched"))
        return { QStringLiteral("XML lancado"), MonitorToast::success };
    if (status == QLatin1String("already_registered"))
        return { QStringLiteral("Nota ja lancada"), MonitorToast::warning };
    // Any other status, such as "pending", lands here as a warning that the XML needs changes.
    return { QStringLiteral("XML aguardando ajustes"), MonitorToast::warning };
}

} // namespace

// Returns true only when it has shown a toast about a local update that is running or needs
// repair, so the caller stops. Returns false when the state can't be read, has another status, or
// this object is destroyed during the read.
QCoro::Task<bool> FiscalEntryViewState::showLocalUpdateStateIfNeeded()
{
    QPointer<FiscalEntryViewState> self(this);
    // The QPointer taken above is checked after every co_await, because the state may be destroyed
    // while the read is pending.
    const std::optional<LocalUpdateState> state = co_await readLocalUpdateState();
    if (!self || !state)
        co_return false;
    if (state->status == LocalUpdateState::updating) {
        toast(MonitorToast::warning,
            QStringLiteral("Atualizacao local em andamento. Aguarde o Monitor reiniciar antes de consultar as notas."));
        co_return true;
    }
    if (state->status == LocalUpdateState::recoveryRequired) {
        toast(MonitorToast::error,
            QStringLiteral("A atualizacao local precisa de reparo antes de consultar as notas. Execute a "
                           "atualizacao completa do VorideradoVarno."));
        co_return true;
    }
    co_return false;
}

// Reloads the screen's data, then the monitor's. Each runs in its own try, so a failed reload
// still runs the monitor refresh, and one warning covers either failure.
QCoro::Task<> FiscalEntryViewState::refreshAfterFiscalEntryAction(bool showWarning)
{
    QPointer<FiscalEntryViewState> self(this);
    // Copied before awaiting, so the handler that runs is the one set when this refresh began.
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    bool failed = false;
    try {
        co_await loadData(false);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    try {
        if (refresh)
            co_await refresh();
    } catch (...) {
        failed = true;
    }
    // Callers pass false when they have already shown an error toast, so the user gets a single
    // message.
    if (self && failed && showWarning)
        toast(MonitorToast::warning, refreshWarning);
}

QCoro::Task<> FiscalEntryViewState::syncClassified()
{
    QPointer<FiscalEntryViewState> self(this);
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    // A blocked update or a destroyed object ends here, before syncing_ is set, so no busy flag is
    // left on.
    if (co_await showLocalUpdateStateIfNeeded() || !self)
        co_return;
    if (!hasBranchReadyForService()) {
        toast(MonitorToast::warning, noReadyBranchWarning);
        co_return;
    }
    syncing_ = true;
    emitChanged(FiscalEntryChange::busy);
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await localMonitorHttp().post(
            fiscalEntryUrl(QStringLiteral("/sync-classified")), QByteArray(), syncClassifiedTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            // A failed reply may come from a local update restarting the service. In that case the
            // update toast replaces the HTTP error.
            const bool blocked = co_await showLocalUpdateStateIfNeeded();
            if (!self)
                co_return;
            if (!blocked)
                toast(MonitorToast::error, formatFiscalEntryHttpError(response));
            // On an HTTP failure only the monitor refresh runs, not the screen's reload.
            if (refresh)
                co_await refresh();
        } else {
            toast(MonitorToast::success,
                fiscalEntryReplyMessage(response.json(), QStringLiteral("Consulta finalizada.")));
            co_await refreshAfterFiscalEntryAction();
        }
    } catch (...) {
        // Kept and handled after the try block, because C++ forbids co_await inside a catch
        // handler.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const bool blocked = co_await showLocalUpdateStateIfNeeded();
        if (!self)
            co_return;
        if (!blocked)
            toast(MonitorToast::error, formatFiscalEntryClientError(failure));
        // Passes false because the error toast above already told the user, so the refresh warning
        // is not repeated.
        co_await refreshAfterFiscalEntryAction(false);
        if (!self)
            co_return;
    }
    // Reached after a success and after a handled failure, so the busy state clears either way
    // once self is still alive.
    syncing_ = false;
    emitChanged(FiscalEntryChange::busy);
}

// Yields the picked file's name and bytes, or nullopt when the dialog is cancelled. The caller
// sends the name as the multipart filename.
QCoro::Task<std::optional<QPair<QString, QByteArray>>> FiscalEntryViewState::chooseXmlFile()
{
    QList<platform::FileFilter> filters;
    filters.append({ QStringLiteral("XML"), QStringList { QStringLiteral("xml") } });
    const std::optional<platform::PickedFile> picked =
        co_await platform::dialogs().openFile(dialogParent_.data(), QStringLiteral("Selecionar XML"), filters);
    if (!picked)
        co_return std::nullopt;
    co_return qMakePair(picked->name, picked->bytes);
}

QCoro::Task<HttpResponse> FiscalEntryViewState::sendXml(QString path, QString fileName, QByteArray bytes)
{
    QList<MultipartPart> parts;
    // One multipart part named "file", sent with a generic binary content type whatever the XML
    // holds.
    parts.append(MultipartPart::file(QByteArrayLiteral("file"), std::move(fileName), std::move(bytes),
        QByteArrayLiteral("application/octet-stream")));
    co_return co_await localMonitorHttp().sendMultipart(
        fiscalEntryUrl(path), std::move(parts), manualXmlTimeout);
}

QCoro::Task<> FiscalEntryViewState::uploadManualXml()
{
    return sendManualXml(ManualXml::upload);
}

QCoro::Task<> FiscalEntryViewState::launchManualXml()
{
    return sendManualXml(ManualXml::launch);
}

QCoro::Task<> FiscalEntryViewState::sendManualXml(ManualXml kind)
{
    QPointer<FiscalEntryViewState> self(this);
    // Upload and launch share this flow and differ in the branch check, the endpoint, the busy
    // flag and how the reply is reported.
    const bool launch = kind == ManualXml::launch;
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    const FinishActivity finish = onFinishActivity_;
    // Only the upload needs a ready branch; a launch goes straight into the ERP and skips this
    // check.
    if (!launch && !hasBranchReadyForService()) {
        toast(MonitorToast::warning, noReadyBranchWarning);
        co_return;
    }
    std::optional<QPair<QString, QByteArray>> file;
    try {
        file = co_await chooseXmlFile();
    } catch (...) {
        // The chosen file could not be read.
        if (self)
            toast(MonitorToast::error, formatFiscalEntryClientError(std::current_exception()));
        co_return;
    }
    if (!self || !file)
        co_return;
    // An empty file is refused before any busy flag is set, so no request is made.
    if (file->second.isEmpty()) {
        toast(MonitorToast::warning, manualXmlEmptyWarning);
        co_return;
    }
    // Touched only once self has been checked after each co_await.
    bool &busy = launch ? launchingManualXml_ : uploadingManualXml_;
    busy = true;
    emitChanged(FiscalEntryChange::busy);
    std::exception_ptr failure;
    try {
        const QString path = launch ? QStringLiteral("/xml/launch") : QStringLiteral("/xml/manual");
        const HttpResponse response = co_await sendXml(path, file->first, file->second);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
            if (refresh)
                co_await refresh();
        } else if (launch) {
            const Json body = response.json();
            const QString message =
                fiscalEntryReplyMessage(body, QStringLiteral("XML validado para lancamento no Vireveve."));
            // Normalised so that, for example, " Launched " maps to the launched outcome.
            const QString status = textOf(body, "status").trimmed().toLower();
            const LaunchOutcome outcome = manualXmlLaunchOutcome(status);
            // The activity gets the message shortened to 220 characters, while the toast shows it
            // whole.
            if (finish)
                finish(outcome.title, shorten(message, 220));
            toast(outcome.toast, message);
            // Unlike the upload, a launch also reloads the screen's data through
            // reloadThenRefresh.
            co_await reloadThenRefresh(true, refresh);
        } else {
            toast(MonitorToast::success,
                fiscalEntryReplyMessage(response.json(), QStringLiteral("XML enviado para a VarnoFiscal.")));
            if (refresh)
                co_await refresh();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Errors thrown by the request or its handling land here, after the busy flag was set, so
        // the code below must still clear it.
        toast(MonitorToast::error, formatFiscalEntryClientError(failure));
        try {
            if (refresh)
                co_await refresh();
        } catch (...) {
            // Told once already; a second failure of the refresh is not.
        }
        if (!self)
            co_return;
    }
    // Clears whichever of the two flags was set when busy was bound.
    busy = false;
    emitChanged(FiscalEntryChange::busy);
}

} // namespace varno
