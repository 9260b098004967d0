// The requests of the fiscal-documents screen that act on branches and
// documents: SEFAZ consultation, manifestation, hand-over to fiscal entry,
// opening in the browser and details.

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "features/fiscal_documents/FiscalDocumentDetailsDialog.h"
#include "features/fiscal_documents/FiscalDocumentsDialogs.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/Clock.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace varno {

using namespace std::chrono_literals;

namespace {
// Root of every address built here: branchPath and documentPath extend it, and the fiscal-entry
// hand-over posts to a path directly under it.
const QString fiscalDocumentsRoot = QStringLiteral("/api/monitor/fiscal-documents");
// Per-request timeouts: a consultation and a manifestation wait up to two minutes, the batch
// hand-over five minutes, and details 25 seconds.
constexpr auto consultTimeout = 120s;
constexpr auto manifestTimeout = 120s;
constexpr auto handOverTimeout = 300s;
constexpr auto detailsTimeout = 25s;

// The branch id is passed through pathSegment before it is joined, so the branch address is the
// root plus "/branches/" plus that segment.
QString branchPath(const QString &branchId)
{
    return fiscalDocumentsRoot + QStringLiteral("/branches/") + pathSegment(branchId);
}

QString documentPath(const FiscalDocumentItem &document)
{
    // The document address adds "/documents/" and the access key, also passed through pathSegment.
    // The file, manifest and details addresses each add one more segment after it.
    return branchPath(document.branchId) + QStringLiteral("/documents/") + pathSegment(document.accessKey);
}

// The reply's `message` when it is an object that has one, else the fallback.
QString replyMessage(const Json &body, const QString &fallback)
{
    // Only is_null is tested, so a message that is present but null also gives the fallback.
    const Json &message = jsonAt(body, "message");
    return message.is_null() ? fallback : jsonText(message);
}

// A reply that must have succeeded and be JSON: the body, decoded.
Json successBody(const HttpResponse &response)
{
    // The status is checked before decoding, so a failed reply never reaches json(). Both throws
    // reach the callers' catch-all handlers.
    response.throwUnlessSuccess();
    return response.json();
}
} // namespace

// The four known event codes map to Portuguese labels. Any other code is returned unchanged, so
// the confirmation and justification texts still name it.
QString manifestationEventLabel(const QString &eventCode)
{
    if (eventCode == fiscal_documents::acknowledgeEvent)
        return QStringLiteral("Ciencia da operacao");
    if (eventCode == fiscal_documents::confirmEvent)
        return QStringLiteral("Confirmacao da operacao");
    if (eventCode == fiscal_documents::unknownEvent)
        return QStringLiteral("Desconhecimento da operacao");
    if (eventCode == fiscal_documents::notPerformedEvent)
        return QStringLiteral("Operacao nao realizada");
    return eventCode;
}

// Only the unknown and not-performed events need a justification. For these, manifestDocument asks
// for one before it sends anything.
bool manifestationNeedsJustification(const QString &eventCode)
{
    return eventCode == fiscal_documents::unknownEvent || eventCode == fiscal_documents::notPerformedEvent;
}

// kind becomes the last path segment. Both download actions hand this address to the browser.
QUrl fiscalDocumentFileUrl(const FiscalDocumentItem &document, const QString &kind)
{
    return apiUrl(documentPath(document) + u'/' + kind);
}

// One request, then a reload on success. busy is a pointer to member, so one routine serves both
// consultingBranchId_ and manifestingKey_. The marker is set to key so the view can mark that row,
// and it is cleared only after the reload has finished. Success shows the reply's message or
// fallback; failure shows the connection error and skips the reload.
QCoro::Task<> FiscalDocumentsViewState::sendThenReload(
    std::optional<QString> FiscalDocumentsViewState::*busy, QString key, SendRequest send, QString fallback)
{
    // Every co_await can outlive the object. Each later check of self returns before any member is
    // touched.
    QPointer<FiscalDocumentsViewState> self(this);
    this->*busy = std::move(key);
    Q_EMIT changed();
    std::optional<QString> done;
    // The failure is kept and reported after the try, so the self check comes before any toast.
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await send();
        // A reply without a message shows the fallback, e.g. "Consulta concluida." for a branch
        // consultation.
        done = replyMessage(successBody(response), fallback);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (done) {
        toast(MonitorToast::success, *done);
        // The overview is reloaded only after a success.
        co_await loadOverview(false);
        if (!self)
            co_return;
    } else {
        toast(MonitorToast::error, formatConnectionError(failure));
    }
    (this->*busy).reset();
    Q_EMIT changed();
}

// Not a coroutine itself: it builds the request and returns sendThenReload's task. The branch is
// marked through consultingBranchId_ until the reload ends.
QCoro::Task<> FiscalDocumentsViewState::consultBranch(FiscalDocumentsBranch branch)
{
    const QUrl url = apiUrl(branchPath(branch.branchId) + QStringLiteral("/consult"));
    // The URL is captured by value, because this function's locals are gone when sendThenReload
    // calls send.
    const SendRequest send = [url] { return localMonitorHttp().post(url, {}, consultTimeout); };
    return sendThenReload(
        &FiscalDocumentsViewState::consultingBranchId_, branch.branchId, send, QStringLiteral("Consulta concluida."));
}

// Consults the ready branches of the loaded overview one at a time, reloads once at the end, and
// reports how many succeeded. The candidates are copied first, so a reload during the awaits
// cannot change the loop.
QCoro::Task<> FiscalDocumentsViewState::consultReadyBranches()
{
    QPointer<FiscalDocumentsViewState> self(this);
    QList<FiscalDocumentsBranch> candidates;
    // With no overview loaded there are no candidates, and the same info toast is shown.
    if (overview_)
        for (const FiscalDocumentsBranch &branch : std::as_const(overview_->branches))
            if (branch.ready())
                candidates.append(branch);
    if (candidates.isEmpty()) {
        toast(MonitorToast::info, QStringLiteral("Nenhuma filial pronta para consultar a SEFAZ."),
            QStringLiteral("Nada para consultar"));
        co_return;
    }
    // consultingAll_ stays true for the whole run, while consultingBranchId_ moves from branch to
    // branch.
    consultingAll_ = true;
    Q_EMIT changed();
    int consulted = 0;
    for (const FiscalDocumentsBranch &branch : std::as_const(candidates)) {
        if (!self)
            co_return;
        consultingBranchId_ = branch.branchId;
        Q_EMIT changed();
        try {
            const QUrl url = apiUrl(branchPath(branch.branchId) + QStringLiteral("/consult"));
            const HttpResponse response =
                co_await localMonitorHttp().post(url, QByteArray(), consultTimeout);
            // Unlike sendThenReload, a failed status is not thrown here, only left out. For
            // example, three ready branches with one error reply give "2 filial(is)
            // consultada(s).".
            if (response.isSuccess())
                ++consulted;
        } catch (...) {
            // A branch that fails is only left out of the count.
        }
    }
    if (!self)
        co_return;
    // Both markers are cleared before the reload here, whereas sendThenReload clears its marker
    // after the reload.
    consultingBranchId_.reset();
    consultingAll_ = false;
    Q_EMIT changed();
    co_await loadOverview(false);
    if (!self)
        co_return;
    // The toast is a success toast even when the count is zero.
    toast(MonitorToast::success, QString::number(consulted) + QStringLiteral(" filial(is) consultada(s)."));
}

void FiscalDocumentsViewState::showMonitoredBranches()
{
    showMonitoredBranches(overviewInEffect());
}

void FiscalDocumentsViewState::showMonitoredBranches(const FiscalDocumentsOverview &overview)
{
    QPointer<FiscalDocumentsViewState> self(this);
    // The shared QPointer lets the tile callback, created before the dialog exists, reach the
    // dialog later. It turns null once the dialog is deleted.
    auto shown = std::make_shared<QPointer<QDialog>>();
    // A tile's consultation closes the dialog first and does not wait.
    auto *dialog = new FiscalMonitoredBranchesDialog(
        overview.branches, consultingBranchId_,
        [self, shown](const FiscalDocumentsBranch &branch) {
            if (*shown)
                (*shown)->reject();
            if (self)
                (void)self->consultBranch(branch);
        },
        dialogParent_);
    *shown = dialog;
    // Whichever way the dialog closes, finished schedules its deletion.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

QCoro::Task<bool> FiscalDocumentsViewState::confirmManifestation(FiscalDocumentItem document, QString eventCode)
{
    // For example: Enviar "Confirmacao da operacao" para a SEFAZ na nota followed by the
    // document's display number and "?".
    const QString text = QStringLiteral("Enviar \"") + manifestationEventLabel(eventCode)
        + QStringLiteral("\" para a SEFAZ na nota ") + document.displayNumber() + u'?';
    co_return co_await platform::dialogs().confirm(dialogParent_, QStringLiteral("Confirmar manifestacao"), text,
        QStringLiteral("Enviar"), QStringLiteral("Cancelar"));
}

QCoro::Task<std::optional<QString>> FiscalDocumentsViewState::askJustification(QString eventCode)
{
    // A QPointer, because the dialog may be destroyed while the coroutine is suspended.
    QPointer<FiscalJustificationDialog> dialog(
        new FiscalJustificationDialog(manifestationEventLabel(eventCode), dialogParent_));
    dialog->open();
    co_await awaitDialogResult(dialog);
    // Returns nothing if the dialog is gone. A cancel also gives nullopt, because answer_ is set
    // only by "Continuar".
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QString> answer = dialog->answer();
    // Deleted only after its answer has been read, since nothing deletes it when it closes.
    dialog->deleteLater();
    co_return answer;
}

// The order is: confirm, then a justification when the event needs one, then the post. Declining
// at either step sends nothing.
QCoro::Task<> FiscalDocumentsViewState::manifestDocument(FiscalDocumentItem document, QString eventCode)
{
    QPointer<FiscalDocumentsViewState> self(this);
    const bool confirmed = co_await confirmManifestation(document, eventCode);
    if (!self || !confirmed)
        co_return;
    std::optional<QString> justification;
    if (manifestationNeedsJustification(eventCode)) {
        justification = co_await askJustification(eventCode);
        // nullopt means cancelled. An empty text is still an answer and goes on.
        if (!self || !justification)
            co_return;
    }
    // The sequence is always 1 here.
    Json body { { "eventCode", jsonString(eventCode) }, { "sequence", 1 } };
    // The justification is sent trimmed, and only when it is not blank. A blank one leaves the
    // field out of the body.
    if (justification && !justification->trimmed().isEmpty())
        body["justification"] = jsonString(justification->trimmed());
    const QUrl url = apiUrl(documentPath(document) + QStringLiteral("/manifest"));
    const SendRequest send = [url, body] {
        return localMonitorHttp().postJson(url, body, manifestTimeout);
    };
    // The document's selection key marks the row while the request and the reload run.
    co_await sendThenReload(&FiscalDocumentsViewState::manifestingKey_, document.selectionKey(), send,
        QStringLiteral("Manifestacao concluida."));
}

QCoro::Task<> FiscalDocumentsViewState::runFiscalEntryAction(QString action)
{
    QPointer<FiscalDocumentsViewState> self(this);
    // launch only chooses the texts shown. The action itself is sent as it is.
    const bool launch = action == fiscal_documents::launchInVireveve;
    const QList<FiscalDocumentItem> documents = eligibleDocuments(action);
    if (documents.isEmpty()) {
        toast(MonitorToast::info,
            launch ? QStringLiteral("Selecione NF-e modelo 55 com XML completo que ainda nao estejam escrituradas no "
                                    "Vireveve.")
                   : QStringLiteral("Selecione NF-e modelo 55 com XML completo para enviar para escrituracao."),
            QStringLiteral("Nada para processar"));
        co_return;
    }
    // runningAction_ holds the action until the reply is handled, or until the reload when the
    // reply succeeded.
    runningAction_ = action;
    Q_EMIT changed();
    std::optional<std::pair<QString, QString>> result; // status, text
    std::exception_ptr failure;
    try {
        Json list = Json::array();
        // One entry per document, holding its branchId and accessKey.
        for (const FiscalDocumentItem &document : documents)
            list.push_back(Json {
                { "branchId", jsonString(document.branchId) }, { "accessKey", jsonString(document.accessKey) } });
        const Json body { { "action", jsonString(action) }, { "documents", std::move(list) } };
        const HttpResponse response = co_await localMonitorHttp().postJson(
            apiUrl(fiscalDocumentsRoot + QStringLiteral("/documents/actions/fiscal-entry")), body,
            handOverTimeout);
        const Json reply = successBody(response);
        const QString label =
            launch ? QStringLiteral("lancamento no Vireveve") : QStringLiteral("envio para escrituracao");
        const Json &status = jsonAt(reply, "status");
        // A missing status counts as "success". A missing message gives, e.g., "envio para
        // escrituracao concluido.".
        result.emplace(status.is_null() ? QStringLiteral("success") : jsonText(status),
            replyMessage(reply, label + QStringLiteral(" concluido.")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (result) {
        const auto &[status, text] = *result;
        // "success" and "attention" get their own toasts, and any other status gets an error
        // toast. Every decoded reply reloads the overview, whatever its status.
        if (status == QLatin1String("success"))
            toast(MonitorToast::success, text);
        else if (status == QLatin1String("attention"))
            toast(MonitorToast::info, text, QStringLiteral("Processamento com atencao"));
        else
            toast(MonitorToast::error, text);
        co_await loadOverview(false);
        if (!self)
            co_return;
    } else {
        toast(MonitorToast::error, formatConnectionError(failure));
    }
    runningAction_.reset();
    Q_EMIT changed();
}

QCoro::Task<> FiscalDocumentsViewState::downloadDocument(FiscalDocumentItem document, QString kind)
{
    // The browser fetches the address itself, without the control key.
    try {
        // Opening the browser is not awaited, so the coroutine finishes right away. A false return
        // and a throw both end in an error toast.
        if (!platform::browser().openUrl(fiscalDocumentFileUrl(document, kind)))
            toast(MonitorToast::error, QStringLiteral("Nao foi possivel abrir o download."));
    } catch (...) {
        toast(MonitorToast::error, formatConnectionError(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> FiscalDocumentsViewState::downloadSelectedDocuments(QString kind)
{
    // Each document returned gets its own browser open, for the same kind.
    const QList<FiscalDocumentItem> documents = eligibleDocuments(std::nullopt);
    if (documents.isEmpty()) {
        toast(MonitorToast::info, QStringLiteral("Selecione notas com XML completo para esta acao."),
            QStringLiteral("Nada para baixar"));
        co_return;
    }
    int opened = 0;
    for (const FiscalDocumentItem &document : documents) {
        try {
            // Failures are only left out of the count.
            if (platform::browser().openUrl(fiscalDocumentFileUrl(document, kind)))
                ++opened;
        } catch (...) {
            // One that cannot be opened only lowers the count.
        }
    }
    // A success toast even when no download opened.
    toast(MonitorToast::success, QString::number(opened) + QStringLiteral(" download(s) iniciado(s)."));
}

QCoro::Task<> FiscalDocumentsViewState::viewDocumentDetails(FiscalDocumentItem document)
{
    QPointer<FiscalDocumentsViewState> self(this);
    // detailsKey_ marks the row while the details load and while their dialog stays open.
    detailsKey_ = document.selectionKey();
    Q_EMIT changed();
    std::optional<FiscalDocumentDetails> details;
    std::exception_ptr failure;
    try {
        const QUrl url = apiUrl(documentPath(document) + QStringLiteral("/details"));
        const Json body = successBody(co_await localMonitorHttp().get(url, detailsTimeout));
        // A body that is not an object is rejected, so fromJson only ever sees objects.
        if (!body.is_object())
            throw OperationError(QStringLiteral("Resposta invalida do backend."));
        details = FiscalDocumentDetails::fromJson(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (details) {
        QPointer<FiscalDocumentDetailsDialog> dialog(new FiscalDocumentDetailsDialog(
            *details,
            [self](const QString &text) {
                if (self)
                    self->copy(text);
            },
            dialogParent_));
        dialog->open();
        // The dialog is deleted only if it still exists after its result.
        co_await awaitDialogResult(dialog);
        if (dialog)
            dialog->deleteLater();
        if (!self)
            co_return;
    } else {
        toast(MonitorToast::error, formatConnectionError(failure));
    }
    // Cleared after the dialog closes or after the error toast.
    detailsKey_.reset();
    Q_EMIT changed();
}

} // namespace varno
