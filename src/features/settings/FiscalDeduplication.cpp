/*
 * Holds the filters of the tax deduplication panel, turns them into a request body, posts it to
 * the local monitor and decodes the reply into a result with its groups. A preview (apply false)
 * and an apply (apply true) share run; an apply is sent only after canApply holds and the caller's
 * confirm coroutine answers yes. Each filter setter drops the last result, so an apply always
 * rests on a reply for the current filters. Each step of a run emits changed, and warnings, errors
 * and the apply outcome go out through toastRequested.
 */
#include "features/settings/FiscalDeduplication.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Clock.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"

#include <QPointer>

namespace varno {

namespace {

using namespace std::chrono_literals;

// Both the preview and the apply wait up to five minutes for the monitor's reply.
constexpr auto deduplicationTimeout = 300s;
// Sent as maxGroups in every request body; the groups in the reply are read as they come.
constexpr int deduplicationMaxGroups = 500;
// Shown when a failed reply carries no body text at all.
const QString deduplicationEmptyBody = QStringLiteral("Opa! A comunicação não funcionou.");

// The branch id as the backend's whole number, or nothing for "all" and for
// an id that is not one.
std::optional<qint64> deduplicationBranchNumber(const QString &selection)
{
    // Only the exact text all means every branch; run tells it apart from a failed parse, which
    // also yields nothing.
    if (selection == QStringLiteral("all"))
        return std::nullopt;
    bool ok = false;
    // Blanks around the code are ignored: " 12 " gives 12, while "12a" gives nothing.
    const qint64 number = selection.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

FiscalDeduplicationGroup FiscalDeduplicationGroup::fromJson(const Json &map)
{
    FiscalDeduplicationGroup group;
    group.taxType = textOf(map, "taxType");
    group.codFilial = jsonInt(map, { "codFilial" });
    group.survivorId = jsonInt(map, { "survivorId" });
    group.duplicateRules = jsonInt(map, { "duplicateRules" });
    group.productsToMove = jsonInt(map, { "productsToMove" });
    return group;
}

FiscalDeduplicationResult FiscalDeduplicationResult::fromJson(const Json &map)
{
    FiscalDeduplicationResult result;
    // A decode failure here sends run into its catch-all, so the previous result_ stays and the
    // message becomes the error text.
    result.applied = strictBool(map, "applied");
    result.groupsFound = jsonInt(map, { "groupsFound" });
    result.productsMoved = jsonInt(map, { "productsMoved" });
    result.rulesExcluded = jsonInt(map, { "rulesExcluded" });
    for (const Json &item : objectItems(jsonAt(map, "groups")))
        result.groups.append(FiscalDeduplicationGroup::fromJson(item));
    return result;
}

// Compared in upper case, so "pis_cofins" also gets "PIS/COFINS"; an unknown type comes back
// unchanged, in its original case.
QString fiscalDeduplicationTaxTypeLabel(const QString &taxType)
{
    const QString upper = taxType.toUpper();
    if (upper == QStringLiteral("ICMS"))
        return QStringLiteral("ICMS");
    if (upper == QStringLiteral("ICMS_DETALHE"))
        return QStringLiteral("ICMS detalhe");
    if (upper == QStringLiteral("PIS_COFINS"))
        return QStringLiteral("PIS/COFINS");
    return taxType;
}

FiscalDeduplicationPanelState::FiscalDeduplicationPanelState(QObject *parent)
    : QObject(parent)
{
}

bool FiscalDeduplicationPanelState::canApply() const
{
    // True only with a reply that found at least one group and is not yet applied, and only while
    // no run is in flight.
    return result_ && result_->groupsFound >= 1 && !result_->applied && !busy();
}

void FiscalDeduplicationPanelState::setCodFilialCadastro(const QString &selection)
{
    // Changing the branch drops both the result and the message, so apply cannot act on groups
    // found for another branch.
    codFilialCadastro_ = selection;
    result_.reset();
    message_.clear();
    Q_EMIT changed();
}

void FiscalDeduplicationPanelState::setIncludeIcms(bool include)
{
    includeIcms_ = include;
    // A switch only drops the result, which disables apply until a new preview; the message line
    // stays.
    result_.reset();
    Q_EMIT changed();
}

void FiscalDeduplicationPanelState::setIncludePisCofins(bool include)
{
    includePisCofins_ = include;
    result_.reset();
    Q_EMIT changed();
}

Json FiscalDeduplicationPanelState::requestBody(bool apply) const
{
    Json body = Json::object();
    body["apply"] = apply;
    const std::optional<qint64> branch = deduplicationBranchNumber(codFilialCadastro_);
    // A null code asks the backend for every branch; run has already turned away any non-"all"
    // selection that would come out null here.
    body["codFilialCadastro"] = branch ? Json(*branch) : Json(nullptr);
    body["includeIcms"] = includeIcms_;
    body["includePisCofins"] = includePisCofins_;
    body["maxGroups"] = deduplicationMaxGroups;
    return body;
}

QCoro::Task<> FiscalDeduplicationPanelState::runPreview()
{
    co_await run(false);
}

QCoro::Task<> FiscalDeduplicationPanelState::apply(
    std::function<QCoro::Task<bool>(const FiscalDeduplicationResult &)> confirm)
{
    if (!canApply())
        co_return;
    // The confirm dialog can outlive this object; the guard stops the send when it was destroyed
    // while the dialog was open.
    QPointer<FiscalDeduplicationPanelState> self(this);
    const bool confirmed = co_await confirm(*result_);
    if (!self || !confirmed)
        co_return;
    co_await run(true);
}

QCoro::Task<> FiscalDeduplicationPanelState::run(bool apply)
{
    // With neither tax kind chosen nothing is sent and the flags, result and message stay as they
    // were.
    if (!includeIcms_ && !includePisCofins_) {
        Q_EMIT toastRequested(MonitorToast::warning, QStringLiteral("Selecione ICMS ou PIS/COFINS."));
        co_return;
    }
    // A branch without a numeric code would go out as null, which the
    // backend takes as every branch: never widen what the operator chose.
    if (codFilialCadastro_ != QStringLiteral("all") && !deduplicationBranchNumber(codFilialCadastro_)) {
        Q_EMIT toastRequested(MonitorToast::warning,
            QStringLiteral("Filial sem codigo numerico: escolha outra filial ou Todas as filiais."));
        co_return;
    }
    QPointer<FiscalDeduplicationPanelState> self(this);
    // Set before the await so busy() is true and the panel disables its controls for the whole
    // request.
    previewing_ = !apply;
    applying_ = apply;
    message_ =
        apply ? QStringLiteral("Aplicando saneamento fiscal...") : QStringLiteral("Conferindo duplicidades fiscais...");
    Q_EMIT changed();

    const Json body = requestBody(apply);
    try {
        const HttpResponse response = co_await localMonitorHttp().postJson(
            apiUrl(QStringLiteral("/api/monitor/products/tax-deduplication")), body, deduplicationTimeout);
        // The object may have been destroyed while the request was pending; no member may be
        // touched then.
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            const QString text = QString::fromUtf8(response.body);
            // A failed status becomes an OperationError carrying the body text, which the catch
            // block formats into message_ and an error toast.
            throw OperationError(text.isEmpty() ? deduplicationEmptyBody : text);
        }
        Json decoded;
        // A body that is not JSON is swallowed and leaves a null Json, so it ends in the same
        // unexpected-reply error as a non-object reply.
        try {
            decoded = response.json();
        } catch (const FormatError &) {
        }
        if (!decoded.is_object())
            throw OperationError(QStringLiteral("Resposta inesperada do saneamento fiscal."));
        const FiscalDeduplicationResult result = FiscalDeduplicationResult::fromJson(decoded);
        // Kept even when an apply is not confirmed: with groupsFound at least one and applied
        // false, canApply turns true again once the flags clear.
        result_ = result;
        bool confirmedApply = false;
        if (apply) {
            // Only the reply's own word makes the clean-up done.
            confirmedApply = result.applied;
            message_ = confirmedApply
                ? QStringLiteral("Saneamento aplicado.")
                : QStringLiteral("O monitor nao confirmou o saneamento. Gere a previa novamente.");
        } else {
            // A preview reports its outcome only in the message line; toasts come only from an
            // apply.
            message_ = result.groupsFound != 0 ? QStringLiteral("Previa pronta. Confira os grupos antes de aplicar.")
                                               : QStringLiteral("Nenhuma duplicidade encontrada.");
        }
        Q_EMIT changed();
        if (apply && confirmedApply)
            Q_EMIT toastRequested(MonitorToast::success, QStringLiteral("Tributacoes duplicadas saneadas."));
        else if (apply)
            Q_EMIT toastRequested(MonitorToast::warning, message_);
    } catch (...) {
        if (!self)
            co_return;
        // On any failure the previous result_ is kept and only the message changes.
        message_ = formatConnectionError(std::current_exception());
        Q_EMIT changed();
        Q_EMIT toastRequested(MonitorToast::error, message_);
    }
    if (!self)
        co_return;
    // Reached after a success and after a handled failure alike, so the busy flags clear on both
    // paths unless the object is gone.
    previewing_ = false;
    applying_ = false;
    Q_EMIT changed();
}

} // namespace varno
