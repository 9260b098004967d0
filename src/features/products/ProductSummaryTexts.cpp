/*
 * Derives the summary's and the history's texts from product, audit and tax data: labels for tax
 * changes, headlines, tax rules' visual styles, the conditions to show, status sentences and the
 * pending notices. TaxChangePresentation::from and latestChangeHeadline share historyAuditText and
 * historyTaxTypeLabel, so the history and the newest-change card name a tax change the same way.
 */
#include "features/products/ProductSummaryTexts.h"

#include "features/products/ApplicationIssueGuidance.h"
#include "helpers/Texts.h"

namespace varno {

namespace {

const QString regraVigenteScope = QStringLiteral("regra vigente");

bool isTaxRuleField(const QString &fieldName)
{
    // Compared trimmed and lower-case, so " ID_Figura " counts as a tax-rule field.
    const QString field = fieldName.trimmed().toLower();
    return field == QLatin1String("id_calc_icms") || field == QLatin1String("id_figura")
        || field == QLatin1String("id_calc_ibs_cbs");
}

} // namespace

QString historyAuditText(const Json &data, const char *key)
{
    return jsonText(jsonAt(data, key)).trimmed();
}

QString historyTaxTypeLabel(const QString &taxType, const QString &fieldName)
{
    // Trimmed and upper-cased first; any type outside these three falls back to the field's own
    // label.
    const QString type = taxType.trimmed().toUpper();
    if (type == QLatin1String("ICMS"))
        return QStringLiteral("ICMS");
    if (type == QLatin1String("PIS_COFINS"))
        return QStringLiteral("PIS/COFINS");
    if (type == QLatin1String("IBS_CBS"))
        return QStringLiteral("IBS/CBS");
    return productFieldLabel(fieldName);
}

std::optional<TaxChangePresentation> TaxChangePresentation::from(const AuditLogEntry &entry)
{
    // The new data's TaxType wins, and the old data's is read only when the new one is empty.
    QString taxType = historyAuditText(entry.newData, "TaxType");
    if (taxType.isEmpty())
        taxType = historyAuditText(entry.oldData, "TaxType");
    // With no TaxType on either side the entry still counts when its field is a tax-rule field.
    // For example, id_figura with only a TaxDescription gives the label of id_figura.
    if (taxType.isEmpty() && !isTaxRuleField(entry.fieldName))
        return std::nullopt;
    // A description on at least one side is required; with none, the entry is not treated as a tax
    // change.
    if (historyAuditText(entry.oldData, "TaxDescription").isEmpty()
        && historyAuditText(entry.newData, "TaxDescription").isEmpty())
        return std::nullopt;
    return TaxChangePresentation { historyTaxTypeLabel(taxType, entry.fieldName) };
}

QString latestChangeHeadline(const AuditLogEntry &entry)
{
    if (const std::optional<TaxChangePresentation> presentation = TaxChangePresentation::from(entry))
        return presentation->title;
    return productFieldLabel(entry.fieldName);
}

TaxRuleVisualStyle taxRuleVisualStyle(const QString &taxType)
{
    const QString type = taxType.trimmed().toUpper();
    if (type == QLatin1String("ICMS"))
        return { QStringLiteral("receipt_long"), QColor::fromRgba(0xFF16806B) };
    if (type == QLatin1String("PIS/COFINS"))
        return { QStringLiteral("percent"), QColor::fromRgba(0xFF1668C0) };
    if (type == QLatin1String("IBS/CBS"))
        return { QStringLiteral("account_balance"), QColor::fromRgba(0xFFD76A16) };
    return { QStringLiteral("tune"), QColor::fromRgba(0xFF51606C) };
}

QList<ShownTaxCondition> shownTaxConditions(const ProductTaxRuleDetail &rule)
{
    QList<ShownTaxCondition> shown;
    // An inactive rule shows no conditions at all.
    if (!rule.isActive())
        return shown;
    for (const ProductTaxConditionDetail &condition : rule.conditions) {
        if (condition.values.isEmpty())
            continue;
        const QString scope = condition.scope.trimmed();
        // The scope " Regra Vigente " trims and lowers to the default scope, so like an empty
        // scope it gets no caption.
        const bool captioned = !scope.isEmpty() && scope.toLower() != regraVigenteScope;
        shown.append({ captioned ? scope : QString(), condition.values });
    }
    return shown;
}

QString inactiveTaxRuleText(const QString &status)
{
    if (status == QLatin1String("deleted"))
        return QStringLiteral("Tributação excluída no Vireveve. Corrija o vínculo do produto com um cadastro ativo.");
    if (status == QLatin1String("missing"))
        return QStringLiteral(
            "Tributação vinculada não encontrada no Vireveve. Confira e corrija o vínculo do produto.");
    // Statuses are matched exactly; any other status, including different casing, gets the generic
    // inactive text.
    return QStringLiteral("Tributação inativa no Vireveve. Confira e corrija o vínculo do produto.");
}

QString productReturnTopicStatusText(const QString &status)
{
    // Built once. The lookup is an exact, case-sensitive linear scan over the seven keys, with a
    // fallback for anything else.
    static const QList<std::pair<QString, QString>> texts = {
        { QStringLiteral("needs_review"), QStringLiteral("Tratativa solicitada") },
        { QStringLiteral("attention"), QStringLiteral("Precisa de conferência") },
        { QStringLiteral("pending"), QStringLiteral("Aplicação pendente") },
        { QStringLiteral("corrected"), QStringLiteral("Atualização registrada") },
        { QStringLiteral("checked"), QStringLiteral("Aplicação registrada") },
        { QStringLiteral("received"), QStringLiteral("Retorno registrado") },
        { QStringLiteral("no_return"), QStringLiteral("Sem retorno registrado") },
    };
    for (const auto &[key, text] : texts)
        if (key == status)
            return text;
    return QStringLiteral("Situação não identificada");
}

QList<ProductPendingNoticeData> productPendingNotices(const ProductIntegration &product)
{
    QList<ProductPendingNoticeData> notices;
    // The review notice always comes before the application-issue notice, so a product gets zero,
    // one or two notices.
    if (product.needsReview()) {
        // An empty or whitespace-only message falls back to a fixed reason.
        const QString message = product.reviewMessage.trimmed();
        notices.append({
            .title = QStringLiteral("Revisão solicitada pela VarnoFiscal"),
            .reason = message.isEmpty() ? QStringLiteral("Este produto está na fila Rever descrição. A VarnoFiscal não "
                                                         "informou um motivo detalhado para a revisão.")
                                        : message,
            .howTo = QStringLiteral("Abra Rever descrição na VarnoFiscal, confira o motivo e corrija a descrição ou a "
                                    "informação solicitada antes de reenviar o produto."),
            .tone = ProductNoticeTone::warning,
            .reviewLink = true,
            .detail = {},
        });
    }
    // Either the flag or the condition alone is enough to add this notice.
    if (product.hasApplicationIssue || product.condition == ProductCondition::applicationIssue) {
        const ApplicationIssueGuidance guidance = applicationIssueGuidance(product);
        // An absent detail becomes an empty string, which the notice widget treats as having no
        // details.
        notices.append({
            .title = guidance.title,
            .reason = guidance.reason,
            .howTo = guidance.nextStep,
            .tone = ProductNoticeTone::danger,
            .reviewLink = guidance.serviceMustAct,
            .detail = guidance.detail.value_or(QString()),
        });
    }
    return notices;
}

} // namespace varno
