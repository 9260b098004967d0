// The actions of the fiscal-entry state on one queued document: the launch
// into the ERP, the removal from the queue, the activation of its inactive
// products, release and revalidation, and the two dialogs that fix its
// supplier fraction or its product links.
#include "features/fiscal_entry/FiscalEntryViewState.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryProductLinkDialog.h"
#include "features/fiscal_entry/FiscalEntrySupplierFractionDialog.h"
#include "helpers/Clock.h"
#include "helpers/Texts.h"
#include "platform/Dialogs.h"

namespace varno {

using namespace std::chrono_literals;

namespace {

// The launch may wait three minutes and product activation two; removal and each release or
// revalidation step (postDocumentAction) wait thirty seconds.
constexpr auto documentLaunchTimeout = 180s;
constexpr auto documentRemoveTimeout = 30s;
constexpr auto documentActivateTimeout = 120s;
constexpr auto documentStepTimeout = 30s;

} // namespace

// The id goes through pathSegment and sits between "/documents/" and the suffix, so id 42 with
// "/launch" asks fiscalEntryUrl for that document's launch resource; an empty suffix names the
// document itself, as the removal uses it.
QUrl FiscalEntryViewState::documentActionUrl(qint64 id, const QString &suffix)
{
    return fiscalEntryUrl(QStringLiteral("/documents/") + pathSegment(QString::number(id)) + suffix);
}

QCoro::Task<bool> FiscalEntryViewState::confirmDocumentAction(
    QString title, QString text, QString confirmLabel, QString icon)
{
    // A dialog that could not be asked is no answer: nothing is sent, and the
    // handlers that await it keep their promise not to throw.
    try {
        co_return co_await platform::dialogs().confirm(
            dialogParent_.data(), title, text, confirmLabel, QStringLiteral("Cancelar"), icon);
    } catch (...) {
        co_return false;
    }
}

// The launch blocks the whole page through loading_, posts an empty body, and on an accepted reply
// reloads the whole page and then the monitor. The toast's kind comes from the body's "status",
// not only from the HTTP status.
QCoro::Task<> FiscalEntryViewState::launchDocumentInVireveve(FiscalEntryDocument document)
{
    QPointer<FiscalEntryViewState> self(this);
    // Copied before the first co_await, so the refresh run after the reload is the callback that
    // was set when the action began.
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    const bool confirmed = co_await confirmDocumentAction(QStringLiteral("Lancar nota no Vireveve?"),
        QStringLiteral("A nota ") + emptyAsDash(document.number)
            + QStringLiteral(" sera gravada no Vireveve com cabecalho, itens, estoque e financeiro. Use somente "
                             "depois de conferir que ela esta pronta."),
        QStringLiteral("Lancar no Vireveve"), QStringLiteral("checklist"));
    // The state may have been destroyed while the confirmation was open; every await is followed
    // by this check before a member is touched.
    if (!self || !confirmed)
        co_return;
    loading_ = true;
    emitChanged(FiscalEntryChange::busy);
    // The exception is kept and handled after the try so that loading_ is cleared on one path,
    // whether the request succeeded, was refused or threw.
    std::exception_ptr failure;
    try {
        const HttpResponse response =
            co_await localMonitorHttp().post(documentActionUrl(document.id, QStringLiteral("/launch")), QByteArray(),
                documentLaunchTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
        } else {
            const Json body = response.json();
            const QString message = fiscalEntryReplyMessage(body, QStringLiteral("Nota lancada no Vireveve."));
            // " Launched " trims and lowers to "launched" and gives a success toast; a missing
            // status also counts as launched; "failed" gives an error toast that still carries the
            // reply's message.
            const QString status = textOf(body, "status").trimmed().toLower();
            const bool launched = status.isEmpty() || status == QLatin1String("launched");
            toast(launched ? MonitorToast::success : MonitorToast::error, message);
            // The page is reloaded even when the body says the launch did not happen, so the queue
            // shows the document's new status.
            co_await reloadThenRefresh(true, refresh);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        toast(MonitorToast::error, formatFiscalEntryClientError(failure));
    loading_ = false;
    emitChanged(FiscalEntryChange::busy);
}

// Removal sets no busy mark; a refused reply shows its HTTP error and skips the reload, and
// anything thrown by the request or the reload shows only the generic fallback text.
QCoro::Task<> FiscalEntryViewState::removeDocumentFromQueue(FiscalEntryDocument document)
{
    QPointer<FiscalEntryViewState> self(this);
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    const bool confirmed = co_await confirmDocumentAction(QStringLiteral("Remover nota da fila?"),
        QStringLiteral("Isto remove somente a pendencia do Monitor. A nota ") + emptyAsDash(document.number)
            + QStringLiteral(" nao sera removida do Vireveve nem da VarnoFiscal."),
        QStringLiteral("Remover da fila"), QStringLiteral("delete"));
    if (!self || !confirmed)
        co_return;
    try {
        const HttpResponse response = co_await localMonitorHttp().deleteResource(
            documentActionUrl(document.id), documentRemoveTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
            co_return;
        }
        toast(MonitorToast::success, QStringLiteral("Nota removida da fila."));
        co_await reloadThenRefresh(true, refresh);
    } catch (...) {
        if (self)
            toast(MonitorToast::error, fiscal_entry_errors::fallbackText);
    }
}

// Activation marks only this document busy (busyDocumentId_) instead of the whole page, and after
// success reloads just the documents, not the whole page.
QCoro::Task<> FiscalEntryViewState::activateInactiveProducts(FiscalEntryDocument document)
{
    QPointer<FiscalEntryViewState> self(this);
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    const bool confirmed = co_await confirmDocumentAction(QStringLiteral("Ativar produtos no Vireveve?"),
        QStringLiteral("Os produtos inativos encontrados na nota ") + emptyAsDash(document.number)
            + QStringLiteral(" serao reativados no cadastro do Vireveve e a nota sera revalidada em seguida. Use "
                             "esta acao somente se a loja realmente voltara a trabalhar com esses itens."),
        QStringLiteral("Ativar produtos"), QStringLiteral("toggle_on"));
    if (!self || !confirmed)
        co_return;
    busyDocumentId_ = document.id;
    emitChanged(FiscalEntryChange::busyDocument);
    std::exception_ptr failure;
    try {
        const HttpResponse response =
            co_await localMonitorHttp().post(documentActionUrl(document.id, QStringLiteral("/activate-products")),
                QByteArray(), documentActivateTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
        } else {
            toast(
                MonitorToast::success, fiscalEntryReplyMessage(response.json(), QStringLiteral("Produtos ativados.")));
            co_await reloadThenRefresh(false, refresh);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        toast(MonitorToast::error, formatFiscalEntryClientError(failure));
    // Reached after success, refusal and exception alike, so the tile's busy mark never outlives
    // the request while the state exists.
    busyDocumentId_.reset();
    emitChanged(FiscalEntryChange::busyDocument);
}

// The action word is appended as its own path segment after the id; there is no confirmation, no
// busy mark and no monitor refresh, only a reload of the documents on success.
QCoro::Task<> FiscalEntryViewState::postDocumentAction(qint64 id, QString action)
{
    QPointer<FiscalEntryViewState> self(this);
    try {
        const HttpResponse response =
            co_await localMonitorHttp().post(documentActionUrl(id, QStringLiteral("/") + pathSegment(action)),
                QByteArray(), documentStepTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
            co_return;
        }
        co_await loadDocuments();
    } catch (...) {
        if (self)
            toast(MonitorToast::error, fiscal_entry_errors::fallbackText);
    }
}

// wholePage picks loadData over loadDocuments; the refresh callback runs only if one was set and
// the state survived the reload. Exceptions from either step reach the caller.
QCoro::Task<> FiscalEntryViewState::reloadThenRefresh(bool wholePage, RefreshMonitorData refresh)
{
    QPointer<FiscalEntryViewState> self(this);
    if (wholePage)
        co_await loadData();
    else
        co_await loadDocuments();
    if (self && refresh)
        co_await refresh();
}

// No text means the dialog was left without saving: no toast and no reload.
QCoro::Task<> FiscalEntryViewState::finishDocumentDialog(std::optional<QString> saved)
{
    if (!saved)
        co_return;
    const RefreshMonitorData refresh = onRefreshMonitorData_;
    toast(MonitorToast::success, *saved);
    try {
        co_await reloadThenRefresh(false, refresh);
    } catch (...) {
        // The dialog's own toast said what was saved; a reload that fails
        // here is left to the next one.
    }
}

// The dialog is modal over dialogParent_; if the view state is destroyed while it is open, the
// saved text is dropped without a toast.
QCoro::Task<> FiscalEntryViewState::adjustSupplierFraction(FiscalEntryDocument document)
{
    QPointer<FiscalEntryViewState> self(this);
    const std::optional<QString> saved = co_await openFiscalEntrySupplierFractionDialog(dialogParent_.data(), document);
    if (self)
        co_await finishDocumentDialog(saved);
}

QCoro::Task<> FiscalEntryViewState::linkSupplierProduct(FiscalEntryDocument document)
{
    QPointer<FiscalEntryViewState> self(this);
    const std::optional<QString> saved = co_await openFiscalEntryProductLinkDialog(dialogParent_.data(), document);
    if (self)
        co_await finishDocumentDialog(saved);
}

} // namespace varno
