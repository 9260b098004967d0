// The operation-rule form of the fiscal-entry state: choosing the branch and
// the ERP operation, the prefill from a document's tile, the save and the
// removal of a rule.
#include "features/fiscal_entry/FiscalEntryViewState.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryRulesCard.h"
#include "features/fiscal_entry/FiscalEntryTaxRuleMode.h"
#include "helpers/Clock.h"
#include "models/BranchLookups.h"
#include "platform/Dialogs.h"

namespace varno {

using namespace std::chrono_literals;

namespace {

// One timeout shared by the save and delete requests to the local monitor.
constexpr auto ruleRequestTimeout = 20s;

// A whole number typed or carried in a form field, or nothing.
std::optional<qint64> ruleFormWholeNumber(const QString &text)
{
    // Trims, then parses as base 10. For example, " 12 " gives 12, while "", "-" or "12a" give
    // nullopt.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

Json ruleFormNumberOrNull(const std::optional<qint64> &value)
{
    // A missing number is sent as an explicit JSON null, so the key is always present in the body.
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

void FiscalEntryViewState::applyOperation(const std::optional<FiscalEntryOperationOption> &option)
{
    // An empty option clears the key and all three fields. This function emits no change, so each
    // caller emits after it.
    selectedOperationKey_ = option ? operationOptionKey(*option) : QString();
    operationId_->setText(option ? QString::number(option->id) : QString());
    operationCode_->setText(option ? QString::number(option->code) : QString());
    operationDescription_->setText(option ? option->description : QString());
}

void FiscalEntryViewState::selectRuleBranch(const QString &branchId)
{
    ruleBranchId_ = branchId;
    // Operations belong to one branch, since the key includes the branch id, so changing the
    // branch drops the chosen one.
    applyOperation(std::nullopt);
    emitChanged(FiscalEntryChange::ruleForm);
}

void FiscalEntryViewState::selectOperation(const std::optional<FiscalEntryOperationOption> &option)
{
    applyOperation(option);
    emitChanged(FiscalEntryChange::ruleForm);
}

void FiscalEntryViewState::prepareOperationLinkFromDocument(const FiscalEntryDocument &document)
{
    // Without a received CFOP the form is left as it was and only a warning is shown.
    if (document.mainCfop.isEmpty()) {
        toast(MonitorToast::warning, QStringLiteral("Esta nota nao trouxe CFOP recebido."));
        return;
    }
    ruleBranchId_ = document.branchId;
    mainCfop_->setText(document.mainCfop);
    // The entry CFOP, the suppliers and the operation are cleared and the mode is reset to xml, so
    // nothing from an earlier rule carries over.
    entryCfop_->setText({});
    supplierDocuments_->setText({});
    taxRuleMode_ = fiscal_tax_rule_mode::xml;
    applyOperation(std::nullopt);
    emitChanged(FiscalEntryChange::ruleForm);
    toast(MonitorToast::success,
        QStringLiteral("Filial e CFOP recebido preenchidos. Informe o CFOP de entrada, escolha a operacao do "
                       "Vireveve e salve a regra."));
}

QCoro::Task<> FiscalEntryViewState::saveRule()
{
    // After each co_await the state may have been destroyed. self is checked before any member is
    // touched again.
    QPointer<FiscalEntryViewState> self(this);
    // The rule saved is the rule shown: a branch the list no longer has is
    // not the one the form shows, so it counts as no branch at all.
    const bool branchShown = !ruleBranchId_.isEmpty() && branchById(branches_, ruleBranchId_).has_value();
    const QString mainCfop = mainCfop_->text().trimmed();
    const QString entryCfop = entryCfop_->text().trimmed();
    if (!branchShown || mainCfop.isEmpty() || entryCfop.isEmpty()) {
        toast(MonitorToast::warning, QStringLiteral("Informe filial, CFOP recebido e CFOP de entrada."));
        co_return;
    }
    // Likewise an operation that the branch no longer lists shows as none.
    const std::optional<qint64> operationId = ruleFormWholeNumber(operationId_->text());
    const std::optional<qint64> operationCode = ruleFormWholeNumber(operationCode_->text());
    const bool operationShown =
        operationByKey(rulesCardBranchOperations(operations_, ruleBranchId_), selectedOperationKey_).has_value();
    if ((!operationId && !operationCode) || !operationShown) {
        toast(MonitorToast::warning, QStringLiteral("Escolha a operacao do Vireveve."));
        co_return;
    }
    const QString supplierDocuments = supplierDocuments_->text().trimmed();
    // The productSuppliers mode requires at least some supplier text. Its format is not checked
    // here.
    if (taxRuleMode_ == fiscal_tax_rule_mode::productSuppliers && supplierDocuments.isEmpty()) {
        toast(MonitorToast::warning,
            QStringLiteral("Informe os CNPJs/CPFs dos fornecedores que devem usar a regra tributaria do produto."));
        co_return;
    }

    Json body = Json::object();
    body["branchId"] = jsonString(ruleBranchId_);
    body["mainCfop"] = jsonString(mainCfop);
    body["entryCfop"] = jsonString(entryCfop);
    body["vireveveOperationId"] = ruleFormNumberOrNull(operationId);
    body["vireveveOperationCode"] = ruleFormNumberOrNull(operationCode);
    body["operationDescription"] = jsonString(operationDescription_->text().trimmed());
    body["taxRuleMode"] = jsonString(taxRuleMode_);
    body["productRuleSupplierDocuments"] = jsonString(supplierDocuments);
    body["enabled"] = true;

    // savingRule_ is cleared at the end after success, after an HTTP error and after an exception
    // alike, provided the state still exists.
    savingRule_ = true;
    emitChanged(FiscalEntryChange::ruleForm);
    try {
        const HttpResponse response = co_await localMonitorHttp().putJson(
            fiscalEntryUrl(QStringLiteral("/operation-rules")), std::move(body), ruleRequestTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
        } else {
            // On success every text field is cleared but the branch is kept, so the next rule
            // starts on the same branch.
            for (TextController *field :
                { mainCfop_, entryCfop_, operationId_, operationCode_, operationDescription_, supplierDocuments_ })
                field->setText({});
            selectedOperationKey_.clear();
            taxRuleMode_ = fiscal_tax_rule_mode::xml;
            emitChanged(FiscalEntryChange::ruleForm);
            toast(MonitorToast::success, QStringLiteral("Vinculo CFOP/operacao salvo."));
            // The save indicator stays on until the reload finishes.
            co_await loadData();
        }
    } catch (...) {
        // Covers an exception from the request or from the reload. The toast is shown only if the
        // state still exists.
        if (self)
            toast(MonitorToast::error, fiscal_entry_errors::fallbackText);
    }
    if (!self)
        co_return;
    savingRule_ = false;
    emitChanged(FiscalEntryChange::ruleForm);
}

QCoro::Task<> FiscalEntryViewState::deleteOperationRule(FiscalEntryOperationRule rule)
{
    QPointer<FiscalEntryViewState> self(this);
    // Same order as the chip text: the id, then the code, then "-".
    const QString operation = rule.vireveveOperationId ? QString::number(*rule.vireveveOperationId)
        : rule.vireveveOperationCode                   ? QString::number(*rule.vireveveOperationCode)
                                                       : QStringLiteral("-");
    bool confirmed = false;
    try {
        confirmed = co_await platform::dialogs().confirm(dialogParent_.data(), QStringLiteral("Remover vinculo CFOP?"),
            QStringLiteral("O vinculo do CFOP ") + rule.mainCfop + QStringLiteral(" com a operacao ") + operation
                + QStringLiteral(" sera removido. Notas que dependerem dele voltarao a pedir vinculo antes do "
                                 "lancamento."),
            QStringLiteral("Remover"), QStringLiteral("Cancelar"), QStringLiteral("delete"));
    } catch (...) {
        // A dialog that throws counts as a cancel, so nothing is deleted.
        confirmed = false;
    }
    if (!self || !confirmed)
        co_return;
    try {
        const HttpResponse response = co_await localMonitorHttp().deleteResource(
            fiscalEntryUrl(QStringLiteral("/operation-rules/") + pathSegment(QString::number(rule.id))),
            ruleRequestTimeout);
        if (!self)
            co_return;
        if (!response.isSuccess()) {
            toast(MonitorToast::error, formatFiscalEntryHttpError(response));
            co_return;
        }
        toast(MonitorToast::success, QStringLiteral("Vinculo CFOP removido."));
        // The list is reloaded only after a successful delete. After an HTTP error it returns
        // early without reloading.
        co_await loadData();
    } catch (...) {
        if (self)
            toast(MonitorToast::error, fiscal_entry_errors::fallbackText);
    }
}

} // namespace varno
