/*
 * Fixed Portuguese display texts for audit entries: a title chosen by the exact action type, and a
 * "field: old → new" line.
 */
#include "models/AuditLogTexts.h"

#include "helpers/Texts.h"

namespace varno {

QString auditActionTitle(const QString &actionType)
{
    // Matches are exact and case-sensitive; any other type, the empty one included, gets the
    // generic title.
    if (actionType == QLatin1String("product_return_applied"))
        return QStringLiteral("Retorno tratado no Vireveve");
    if (actionType == QLatin1String("product_tax_normalized"))
        return QStringLiteral("Vinculo de tributacao alterado");
    if (actionType == QLatin1String("product_send_preference_changed"))
        return QStringLiteral("Preferencia de envio alterada");
    return QStringLiteral("Alteracao registrada");
}

QString auditChangeLine(const AuditLogEntry &entry)
{
    // A value counts as blank when it is empty after trimming; a non-blank value is shown as it
    // is, untrimmed.
    const auto shown = [](const QString &value) {
        return value.trimmed().isEmpty() ? QStringLiteral("Não informado") : value;
    };
    return productFieldLabel(entry.fieldName) + QStringLiteral(": ") + shown(entry.oldValue) + QStringLiteral(" → ")
        + shown(entry.newValue);
}

} // namespace varno
