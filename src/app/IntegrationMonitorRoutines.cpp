// The routines the operator starts by hand from the settings screen: the
// product, pricing and document sends, the return check and the branch
// refresh. Each send saves the form first, so the backend runs it with what
// the operator sees, and reports through the followed routine's lines.
#include "app/IntegrationMonitorState.h"

#include "app/MonitorRequests.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "helpers/RoutineResultTexts.h"
#include "helpers/Texts.h"
#include "models/SettingsDocument.h"
#include "platform/Dialogs.h"

#include <QPointer>
#include <QScopeGuard>

namespace varno {

using namespace std::chrono_literals;

namespace {

// 21600 s is six hours: the sends and the return check wait that long for their reply before the
// request times out.
constexpr std::chrono::milliseconds routineTimeout = 21600s;
// The branch refresh gets a much shorter limit than the routines.
constexpr std::chrono::milliseconds branchRefreshTimeout = 15s;

// Shown when a routine fails with no message of its own to show.
const QString routineCommunicationFailed = QStringLiteral("Opa! A comunicação não funcionou.");
const QString routineNoActiveBranch =
    QStringLiteral("Informe a chave VarnoFiscal em pelo menos uma filial habilitada.");

// What the product and pricing sends answer. A reply that is no object reads
// as an empty one; a count of another JSON type fails the send.
struct ProductSendReply {
    // Counts stay 0 when the reply is no object, and texts stay empty.
    qint64 productsSent = 0;
    qint64 productsSkipped = 0;
    qint64 branchesProcessed = 0;
    QString status;
    QString message;
    Json lastResponse;
};

// Reads the body once; a non-object body yields the defaults.
ProductSendReply readProductSendReply(const HttpResponse &response)
{
    const Json document = response.json();
    ProductSendReply reply;
    if (!document.is_object())
        return reply;
    reply.productsSent = strictInt(document, "productsSent");
    reply.productsSkipped = strictInt(document, "productsSkipped");
    reply.branchesProcessed = strictInt(document, "branchesProcessed");
    reply.status = textOf(document, "status");
    reply.message = textOf(document, "message");
    reply.lastResponse = jsonAt(document, "lastResponse");
    return reply;
}

// What the document sends answer. Fields stay zero or empty when the reply is no object.
struct DocumentSendReply {
    qint64 documentsSent = 0;
    qint64 branchesProcessed = 0;
    QString message;
};

DocumentSendReply readDocumentSendReply(const HttpResponse &response)
{
    const Json document = response.json();
    DocumentSendReply reply;
    if (!document.is_object())
        return reply;
    reply.documentsSent = strictInt(document, "documentsSent");
    reply.branchesProcessed = strictInt(document, "branchesProcessed");
    reply.message = textOf(document, "message");
    return reply;
}

// The refusal's status code and body are formatted and cut to 180 characters to fit the routine's
// lines.
QString sendRefusalText(const HttpResponse &response)
{
    return shorten(format0200HttpError(response.statusCode, QString::fromUtf8(response.body)), 180);
}

// Reads a count under either spelling, tried upper then lower, and gives 0 when neither yields an
// integer. Example: {"returnedItems": 4} gives 4.
qint64 returnCheckCount(const Json &reply, const char *upper, const char *lower)
{
    return readIntPayload(firstPresent(reply, { upper, lower })).value_or(0);
}

} // namespace

// ----- Shared steps -------------------------------------------------------------

void IntegrationMonitorState::warn(const QString &message)
{
    // Shown as a warning toast titled "Aviso".
    Q_EMIT toastRequested(MonitorToast::warning, QStringLiteral("Aviso"), message);
}

// Needs at least one enabled branch with a non-blank token alias. It reads the controllers, so
// unsaved edits count.
bool IntegrationMonitorState::hasActiveVarnoFiscalToken() const
{
    const QList<BranchConfig> branches = currentBranchSettingsFromControllers();
    return std::any_of(branches.cbegin(), branches.cend(),
        [](const BranchConfig &branch) { return branch.enabled && !branch.tokenAlias.trimmed().isEmpty(); });
}

// Conditions are checked in order, and only the first one that fails is warned about.
bool IntegrationMonitorState::documentSendGuardsPass()
{
    if (!vireveveReady_) {
        warn(QStringLiteral("Conferir o Vireveve antes de enviar documentos fiscais."));
        return false;
    }
    if (!form_.pricingEnabled) {
        warn(QStringLiteral("Ligue os documentos fiscais antes de enviar."));
        return false;
    }
    if (!hasActiveVarnoFiscalToken()) {
        warn(routineNoActiveBranch);
        return false;
    }
    return true;
}

// Saves the form before a send. Gives the branch list the send goes with
// (merged with what the backend answered), or nothing when the save was
// refused (the routine is then finished with `pausedTitle`) or the controller
// went away. A failure is thrown to the send.
QCoro::Task<std::optional<QList<BranchConfig>>> IntegrationMonitorState::saveBeforeRoutine(QString pausedTitle)
{
    // Branches are taken from the controllers, so the save carries what the operator sees even if
    // it is unsaved.
    QPointer<IntegrationMonitorState> self(this);
    QList<BranchConfig> branches = currentBranchSettingsFromControllers();
    const VireveveBootstrapResult result = co_await saveSettingsOnBackend(branches);
    if (!self)
        co_return std::nullopt;
    // If either readiness flag is false, the routine is finished with pausedTitle and the
    // backend's message, or the generic failure text when that is empty. Callers then stop,
    // because the routine is already closed.
    if (!result.vireveveConnected || !result.supportDatabaseReady) {
        finishVarnoFiscalActivity(pausedTitle, result.message.isEmpty() ? routineCommunicationFailed : result.message);
        co_return std::nullopt;
    }
    // An empty branch list in the answer leaves the form's branches as they are.
    if (!result.branches.isEmpty()) {
        branches = mergeBranchTokens(result.branches, branches, true);
        form_.branches = branches;
        syncControllers();
        notify(MonitorChange::branches);
    }
    // The settings are saved on the backend now: the legacy copies, ERP login
    // included, go as after every other save.
    co_await persistLocalSettings();
    // Both awaits are checked for destruction before the branches are returned.
    if (!self)
        co_return std::nullopt;
    co_return branches;
}

// ----- Product and pricing sends ---------------------------------------------------

QCoro::Task<> IntegrationMonitorState::send0200Now()
{
    // The product send checks only readiness here, not the branch token as the document sends do.
    if (!vireveveReady_) {
        warn(QStringLiteral("Conferir o Vireveve antes de enviar produtos."));
        co_return;
    }
    QPointer<IntegrationMonitorState> self(this);
    // The busy flag is set and announced before anything awaits. The scope guard clears it and
    // notifies on every exit.
    sending0200_ = true;
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->sending0200_ = false;
            self->notify(MonitorChange::operations);
        }
    });
    // Passing a key makes the progress poll follow the routine while the long request is pending.
    startVarnoFiscalActivity(QStringLiteral("Enviando produtos"),
        QStringLiteral("Preparando dados e enviando para a VarnoFiscal."), QString::fromLatin1(activityKeySend0200));
    try {
        // When the save paused or the object went away, the routine has already been finished or
        // no longer matters.
        const std::optional<QList<BranchConfig>> branches = co_await saveBeforeRoutine(QStringLiteral("Envio pausado"));
        if (!self || !branches)
            co_return;
        Json body = settingsPayload(form_, *branches);
        const HttpResponse response = co_await monitorPostJson(
            QStringLiteral("/api/monitor/sped/0200/send-now"), std::move(body), routineTimeout);
        if (!self)
            co_return;
        // A refused request finishes the routine with the shortened refusal text.
        if (!response.isSuccess()) {
            finishVarnoFiscalActivity(QStringLiteral("Envio de produtos falhou"), sendRefusalText(response));
            co_return;
        }
        const ProductSendReply reply = readProductSendReply(response);
        // Success needs a nonzero count and a status other than "failed". Example: 12 sent, 2
        // branches and 3 skipped give "12 produtos enviados em 2 filial(is). 3 ignorado(s)."
        if (reply.productsSent != 0 && reply.status != QLatin1String("failed")) {
            finishVarnoFiscalActivity(QStringLiteral("Produtos enviados"),
                QStringLiteral("%1 produtos enviados em %2 filial(is). %3 ignorado(s).")
                    .arg(reply.productsSent)
                    .arg(reply.branchesProcessed)
                    .arg(reply.productsSkipped));
            co_return;
        }
        // The title depends on whether the lowered message mentions "nenhuma filial"; the detail
        // is built from the whole reply and cut to 220 characters.
        const QString title = reply.message.toLower().contains(QLatin1String("nenhuma filial"))
            ? QStringLiteral("Nenhuma filial ligada")
            : QStringLiteral("Nenhum produto enviado");
        finishVarnoFiscalActivity(title,
            shorten(format0200ResultDetail(reply.branchesProcessed, reply.lastResponse, reply.message,
                        reply.productsSent, reply.productsSkipped),
                220));
    } catch (const std::exception &error) {
        // Any exception from the save or the send ends here. It is logged, and the routine is
        // finished with the generic text if the object still exists.
        qWarning().noquote() << QStringLiteral("Envio de produtos interrompido:") << failureLogText(error);
        if (self)
            finishVarnoFiscalActivity(QStringLiteral("Envio falhou"), routineCommunicationFailed);
    }
}

// Unlike the product send, this one uses the full document guards and passes no key, so only the
// elapsed time runs until the reply.
QCoro::Task<> IntegrationMonitorState::sendPricingNow()
{
    if (!documentSendGuardsPass())
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    sendingPricing_ = true;
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->sendingPricing_ = false;
            self->notify(MonitorChange::operations);
        }
    });
    startVarnoFiscalActivity(QStringLiteral("Enviando documentos fiscais"),
        QStringLiteral("Enviando ofertas vigentes e documentos fiscais pela VarnoFiscal."));
    try {
        const std::optional<QList<BranchConfig>> branches = co_await saveBeforeRoutine(QStringLiteral("Envio pausado"));
        if (!self || !branches)
            co_return;
        Json body = settingsPayload(form_, *branches);
        const HttpResponse response = co_await monitorPostJson(
            QStringLiteral("/api/monitor/pricing/products/send-now"), std::move(body), routineTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            finishVarnoFiscalActivity(QStringLiteral("Envio de documentos falhou"), sendRefusalText(response));
            co_return;
        }
        const ProductSendReply reply = readProductSendReply(response);
        // Same success rule as the product send: a nonzero count and a status other than "failed".
        if (reply.productsSent != 0 && reply.status != QLatin1String("failed")) {
            finishVarnoFiscalActivity(QStringLiteral("Documentos enviados"),
                QStringLiteral("%1 itens incrementais enviados em %2 filial(is). %3 sem mudanca/ignorado(s).")
                    .arg(reply.productsSent)
                    .arg(reply.branchesProcessed)
                    .arg(reply.productsSkipped));
            co_return;
        }
        finishVarnoFiscalActivity(QStringLiteral("Nenhum documento enviado"),
            shorten(format0200ResultDetail(reply.branchesProcessed, reply.lastResponse, reply.message,
                        reply.productsSent, reply.productsSkipped),
                220));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Envio de documentos interrompido:") << failureLogText(error);
        if (self)
            finishVarnoFiscalActivity(QStringLiteral("Envio falhou"), routineCommunicationFailed);
    }
}

// ----- Document sends -------------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::sendFiscalDocumentsManual(QString activityMessage, QString activityTitle,
    RoutineBody body, QString nothingSentTitle, QString path, BusyFlag flag, QString successTitle)
{
    // The same guards as the pricing send, checked before any flag is set.
    if (!documentSendGuardsPass())
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    // Sets whichever busy member the caller passed as a member pointer. The guard captures the
    // same pointer and clears that member.
    this->*flag = true;
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self, flag] {
        if (self) {
            self.data()->*flag = false;
            self->notify(MonitorChange::operations);
        }
    });
    startVarnoFiscalActivity(activityTitle, activityMessage);
    try {
        const std::optional<QList<BranchConfig>> branches = co_await saveBeforeRoutine(QStringLiteral("Envio pausado"));
        if (!self || !branches)
            co_return;
        // The caller's builder makes the request body: the full load sends the settings payload,
        // and the period resend sends only the two dates.
        Json document = body(form_, *branches);
        const HttpResponse response =
            co_await monitorPostJson(QStringLiteral("/api/monitor/") + path, std::move(document), routineTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            finishVarnoFiscalActivity(QStringLiteral("Envio de documentos falhou"), sendRefusalText(response));
            co_return;
        }
        const DocumentSendReply reply = readDocumentSendReply(response);
        // A nonzero documentsSent counts as success. The backend's message is preferred over the
        // counted text in both outcomes.
        if (reply.documentsSent != 0) {
            finishVarnoFiscalActivity(successTitle,
                !reply.message.isEmpty() ? reply.message
                                         : QStringLiteral("%1 documento(s) enviado(s) em %2 filial(is).")
                                               .arg(reply.documentsSent)
                                               .arg(reply.branchesProcessed));
            co_return;
        }
        finishVarnoFiscalActivity(nothingSentTitle,
            !reply.message.isEmpty() ? reply.message
                                     : QStringLiteral("Nenhum documento C100/C170 encontrado para envio."));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Envio de documentos fiscais interrompido:") << failureLogText(error);
        if (self)
            finishVarnoFiscalActivity(QStringLiteral("Envio falhou"), routineCommunicationFailed);
    }
}

// Returns at once while a full load is flagged as running.
QCoro::Task<> IntegrationMonitorState::sendFiscalDocumentsFullLoad()
{
    if (sendingFiscalDocumentsFullLoad_)
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    // A dialog that throws is logged and counts as not confirmed.
    bool confirmed = false;
    try {
        confirmed = co_await platform::dialogs().confirm(nullptr, QStringLiteral("Enviar carga geral"),
            QStringLiteral("A carga geral reenviara todos os documentos C100/C170 encontrados na base e reiniciara o "
                           "cursor incremental."),
            QStringLiteral("Enviar"), QStringLiteral("Cancelar"));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Confirmacao da carga geral interrompida:") << failureLogText(error);
    }
    if (!self || !confirmed)
        co_return;
    // The full load sends the same settings payload as the other sends.
    RoutineBody body = [](const SettingsForm &form, const QList<BranchConfig> &branches) {
        return settingsPayload(form, branches);
    };
    co_await sendFiscalDocumentsManual(QStringLiteral("Enviando todos os documentos fiscais para a VarnoFiscal."),
        QStringLiteral("Enviando carga geral"), std::move(body), QStringLiteral("Nenhum documento enviado"),
        QStringLiteral("fiscal-documents/send-full-load"), &IntegrationMonitorState::sendingFiscalDocumentsFullLoad_,
        QStringLiteral("Carga geral enviada"));
}

QCoro::Task<> IntegrationMonitorState::resendFiscalDocumentsPeriod()
{
    // Returns at once while a period resend is flagged as running.
    if (resendingFiscalDocumentsPeriod_)
        co_return;
    QPointer<IntegrationMonitorState> self(this);
    std::optional<QDate> start;
    std::optional<QDate> end;
    try {
        const QDate today = Clock::now().date();
        // The end picker receives the chosen start date where the start picker received 1 Jan
        // 2020, with today in the same places in both.
        start = co_await platform::dialogs().pickDate(
            nullptr, QStringLiteral("Data inicial"), QDate(2020, 1, 1), today, QDate(today.year(), today.month(), 1));
        // Cancelling the start date ends the flow without opening the second dialog.
        if (!self || !start)
            co_return;
        end = co_await platform::dialogs().pickDate(nullptr, QStringLiteral("Data final"), *start, today, today);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Escolha do periodo interrompida:") << failureLogText(error);
        co_return;
    }
    if (!self || !end)
        co_return;
    // Copied out of the optionals so the lambda can capture plain values.
    const QDate first = *start;
    const QDate last = *end;
    // Named before it is awaited, as every capturing lambda: g++ 12 destroys
    // one written inside the co_await twice.
    RoutineBody body = [first, last](const SettingsForm &, const QList<BranchConfig> &) {
        // The body holds only the two dates as date-only ISO strings. The form and branches are
        // ignored here, though they were saved just before.
        Json period = Json::object();
        period["startDate"] = jsonString(dateOnlyIso(first));
        period["endDate"] = jsonString(dateOnlyIso(last));
        return period;
    };
    co_await sendFiscalDocumentsManual(QStringLiteral("Reenviando documentos fiscais de ") + dateLabel(first)
            + QStringLiteral(" a ") + dateLabel(last) + QLatin1Char('.'),
        QStringLiteral("Reenviando periodo"), std::move(body), QStringLiteral("Nenhum documento no periodo"),
        QStringLiteral("fiscal-documents/resend-period"), &IntegrationMonitorState::resendingFiscalDocumentsPeriod_,
        QStringLiteral("Periodo reenviado"));
}

// ----- Return check ----------------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::checkProductReturnsNow()
{
    // Both readiness and an active branch token are required before the check starts.
    if (!vireveveReady_) {
        warn(QStringLiteral("Conferir o Vireveve antes de buscar retornos."));
        co_return;
    }
    if (!hasActiveVarnoFiscalToken()) {
        warn(routineNoActiveBranch);
        co_return;
    }
    QPointer<IntegrationMonitorState> self(this);
    checkingProductReturns_ = true;
    notify(MonitorChange::operations);
    auto clearBusy = qScopeGuard([self] {
        if (self) {
            self->checkingProductReturns_ = false;
            self->notify(MonitorChange::operations);
        }
    });
    // Starts without a key. Only a 202 answer below switches the routine to one that is followed
    // by its progress.
    startVarnoFiscalActivity(
        QStringLiteral("Buscando retornos"), QStringLiteral("Iniciando a busca no Monitor local."));
    try {
        const std::optional<QList<BranchConfig>> branches = co_await saveBeforeRoutine(QStringLiteral("Busca pausada"));
        if (!self || !branches)
            co_return;
        const HttpResponse response =
            co_await monitorPostEmpty(QStringLiteral("/api/monitor/varnofiscal/returns/check-now"), routineTimeout);
        if (!self)
            co_return;
        // The refusal body, or the generic text when it is empty, is cut to 180 characters.
        if (!response.isSuccess()) {
            finishVarnoFiscalActivity(QStringLiteral("Busca de retornos falhou"),
                shorten(response.body.isEmpty() ? routineCommunicationFailed : QString::fromUtf8(response.body), 180));
            co_return;
        }
        if (response.statusCode == 202) {
            // Accepted: the backend goes on with the check, and the routine is
            // followed through its progress until the backend reports it idle.
            startVarnoFiscalActivity(QStringLiteral("Buscando retornos"),
                QStringLiteral("Consultando retornos da VarnoFiscal e aplicando no Vireveve."),
                QString::fromLatin1(activityKeyReturns));
            co_return;
        }
        // A reply other than 202 carries the check's result directly.
        const Json reply = response.json();
        const qint64 received = returnCheckCount(reply, "ReturnedItems", "returnedItems");
        const qint64 applied = returnCheckCount(reply, "ProductsApplied", "productsApplied");
        const qint64 failed = returnCheckCount(reply, "ProductsFailed", "productsFailed");
        // Example: 5 received, 4 applied and 1 failed give "5 item(ns) recebido(s). 4 produto(s)
        // aplicado(s). 1 falha(s).", titled "Retornos com atencao" because failed is not 0.
        QString message = QStringLiteral("%1 item(ns) recebido(s). %2 produto(s) aplicado(s). %3 falha(s).")
                              .arg(received)
                              .arg(applied)
                              .arg(failed);
        // The issue summary is appended after a space only when it is not empty.
        if (const QString issues = formatProductReturnIssueSummary(reply); !issues.isEmpty())
            message += QLatin1Char(' ') + issues;
        finishVarnoFiscalActivity(
            failed != 0 ? QStringLiteral("Retornos com atencao") : QStringLiteral("Retornos buscados"), message);
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Busca de retornos interrompida:") << failureLogText(error);
        if (self)
            finishVarnoFiscalActivity(QStringLiteral("Busca falhou"), routineCommunicationFailed);
    }
}

// ----- Branch refresh ---------------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::refreshBranchesFromVireveve()
{
    // Without a local login, no request is made: the state is marked not ready and the settings
    // screen is opened.
    if (!hasLocalVireveveConfig()) {
        vireveveReady_ = false;
        vireveveStatusMessage_ = QStringLiteral("Informe usuario e senha do Vireveve.");
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        co_return;
    }
    QPointer<IntegrationMonitorState> self(this);
    // Branches come from the controllers, so unsaved edits go with the refresh.
    QList<BranchConfig> branches = currentBranchSettingsFromControllers();
    // This flag has no scope guard; each path below resets it by hand.
    refreshingBranches_ = true;
    vireveveStatusMessage_ = QStringLiteral("Atualizando os dados das filiais...");
    notify(MonitorChange::operations | MonitorChange::connection);
    try {
        Json body = settingsPayload(form_, branches);
        const HttpResponse response = co_await monitorPostJson(
            QStringLiteral("/api/monitor/branches/refresh"), std::move(body), branchRefreshTimeout);
        if (!self)
            co_return;
        const VireveveBootstrapResult result = vireveveBootstrapResultFromResponse(response);
        // A result that is not ready marks the state as not ready, shows the backend's message and
        // opens settings.
        if (!result.ready()) {
            vireveveReady_ = false;
            refreshingBranches_ = false;
            vireveveStatusMessage_ = result.message;
            showSettingsAutomatically();
            notify(MonitorChange::connection | MonitorChange::operations | MonitorChange::navigation);
            co_return;
        }
        // The ERP's data wins over the form's here; only keys typed stay.
        if (!result.branches.isEmpty())
            branches = mergeBranchTokens(result.branches, branches, false, result.absentBranchFields);
        // The form, the controllers and the listeners are updated before the local save.
        form_.branches = branches;
        syncControllers();
        notify(MonitorChange::branches);
        co_await persistLocalSettings();
        if (!self)
            co_return;
        // Readiness is restored only after the local save finished with the object still alive.
        vireveveReady_ = true;
        refreshingBranches_ = false;
        vireveveStatusMessage_ =
            QString::number(form_.branches.size()) + QStringLiteral(" filiais atualizadas com os dados do Vireveve.");
        notify(MonitorChange::connection | MonitorChange::operations);
        Q_EMIT toastRequested(
            MonitorToast::success, QStringLiteral("Aviso"), QStringLiteral("Dados das filiais atualizados."));
    } catch (const std::exception &error) {
        // A destroyed object is left alone. Otherwise the error text is shown and the settings
        // screen is opened.
        if (!self)
            co_return;
        vireveveReady_ = false;
        refreshingBranches_ = false;
        vireveveStatusMessage_ = formatConnectionError(error);
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::operations | MonitorChange::navigation);
    }
}

} // namespace varno
