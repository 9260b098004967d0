/*
 * Sorts a fiscal-entry document into the queue or out of it, works out the status the screen
 * groups it by, and maps a status code to its label and colour. The effective status builds on the
 * tax-rule test, which reads the document's reason only when its status is waiting for an
 * operation link. Label and colour take a bare code, so each caller decides whether it passes the
 * raw or the effective status.
 */
#include "features/fiscal_entry/FiscalEntryStatus.h"

#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"

namespace varno {

namespace status = fiscal_entry_status;

bool isFiscalEntryQueueStatus(const FiscalEntryDocument &document)
{
    const QString &value = document.workflowStatus;
    return value == status::waitingOperationLink || value == status::waitingProductLink
        || value == status::waitingTaxRule || value == status::rejected || value == status::ready
        || value == status::readyToLaunch || value == status::received;
}

bool isFiscalEntryTaxRuleIssue(const FiscalEntryDocument &document)
{
    // A document already flagged waiting_tax_rule counts without any look at its reason.
    if (document.workflowStatus == status::waitingTaxRule)
        return true;
    if (document.workflowStatus != status::waitingOperationLink)
        return false;
    // Lower-cased first so "Regra ICMS" matches too; the product-rule phrase is tested both with
    // and without the accent.
    const QString reason = document.reason.toLower();
    return reason.contains(QLatin1String("regra icms")) || reason.contains(QLatin1String("regra tributaria do produto"))
        || reason.contains(QStringLiteral("regra tributária do produto"));
}

QString fiscalEntryEffectiveStatus(const FiscalEntryDocument &document)
{
    // Example: a document waiting for an operation link with the reason "Falta regra ICMS" reports
    // waiting_tax_rule; the same status with any other reason stays waiting_operation_link.
    return isFiscalEntryTaxRuleIssue(document) ? status::waitingTaxRule : document.workflowStatus;
}

QString fiscalEntryStatusLabel(const QString &value)
{
    // Built on the first call and then reused; the lookup is a linear scan over ten pairs.
    static const QList<QPair<QString, QString>> labels {
        { status::all, QStringLiteral("Pendentes") },
        { status::received, QStringLiteral("Recebida") },
        { status::waitingOperationLink, QStringLiteral("Vincular CFOP") },
        { status::waitingProductLink, QStringLiteral("Vincular produto") },
        { status::waitingTaxRule, QStringLiteral("Revisar ICMS") },
        { status::alreadyRegistered, QStringLiteral("Ja lancada") },
        { status::rejected, QStringLiteral("Rejeitada") },
        { status::ready, QStringLiteral("Pronta") },
        { status::readyToLaunch, QStringLiteral("Pronta para lancar") },
        { status::launched, QStringLiteral("Lancada no Vireveve") },
    };
    for (const auto &[code, label] : labels)
        if (code == value)
            return label;
    // A code that is not in the table comes back unchanged.
    return value;
}

QColor fiscalEntryStatusColor(const QWidget *context, const QString &value)
{
    const AppOrvellaColors &colors = orvella(context);
    // Received and the two waits that are not about a product share the warning colour;
    // already_registered and unknown codes fall through to info.
    if (value == status::received || value == status::waitingOperationLink || value == status::waitingTaxRule)
        return colors.warning;
    // The error colour comes from the theme's scheme, not from the app's own colours.
    if (value == status::waitingProductLink || value == status::rejected)
        return themeOf(context).scheme.error;
    if (value == status::ready || value == status::readyToLaunch || value == status::launched)
        return colors.success;
    return colors.info;
}

} // namespace varno
