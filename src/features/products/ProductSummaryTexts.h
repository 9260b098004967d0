#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"
#include "helpers/Json.h"
#include "models/AuditLogEntry.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace varno {

// What the product detail's summary and taxes sections say, worked out
// without a window.

// The title an audit entry gives a change of one of the product's tax rules.
struct TaxChangePresentation {
    QString title;

    // Nothing unless the entry names a tax type (in its new data, else its
    // old data) or is a change of one of the three tax-rule fields, and one
    // of its data objects carries a "TaxDescription".
    static std::optional<TaxChangePresentation> from(const AuditLogEntry &entry);
    bool operator==(const TaxChangePresentation &) const = default;
};

// The text form of the value under the key of an audit entry's data object,
// trimmed; empty when the key is absent or null.
QString historyAuditText(const Json &data, const char *key);

// "ICMS", "PIS/COFINS" or "IBS/CBS" for the tax types ICMS, PIS_COFINS and
// IBS_CBS (trimmed, any case); the field's label otherwise.
QString historyTaxTypeLabel(const QString &taxType, const QString &fieldName);

// The headline of the newest-change card for an entry: its tax-change title,
// else its field's label.
QString latestChangeHeadline(const AuditLogEntry &entry);

// How a tax rule is drawn: a Material icon name and a colour.
struct TaxRuleVisualStyle {
    QString icon;
    QColor color;
    bool operator==(const TaxRuleVisualStyle &) const = default;
};

// By the tax type trimmed and in upper case: ICMS, PIS/COFINS, IBS/CBS, or
// the neutral style for any other.
TaxRuleVisualStyle taxRuleVisualStyle(const QString &taxType);

// One condition of an active rule as its column shows it: the caption (empty
// when none is shown) and the values in the reply's order.
struct ShownTaxCondition {
    QString caption;
    QList<std::pair<QString, QString>> values;
    bool operator==(const ShownTaxCondition &) const = default;
};

// The conditions of an active rule that carry values; none for a rule that
// is not active. A scope that is blank or reads "regra vigente" (any case)
// gets no caption.
QList<ShownTaxCondition> shownTaxConditions(const ProductTaxRuleDetail &rule);

// What a column says in place of the values of a rule that is not active.
QString inactiveTaxRuleText(const QString &status);

// The status text of a return topic ("Situação não identificada" for a
// status it does not know).
QString productReturnTopicStatusText(const QString &status);

// The tone of a pending notice: the warning or the danger colour of the set.
enum class ProductNoticeTone { warning, danger };

// One notice of the pending summary.
struct ProductPendingNoticeData {
    QString title;
    QString reason;
    QString howTo;
    ProductNoticeTone tone = ProductNoticeTone::warning;
    // Offers to open the service's review queue.
    bool reviewLink = false;
    // Shown, collapsed, when not blank.
    QString detail;
    bool operator==(const ProductPendingNoticeData &) const = default;
};

// The review notice first (a product the service asked to review), then the
// application-issue notice; none for a product with neither.
QList<ProductPendingNoticeData> productPendingNotices(const ProductIntegration &product);

} // namespace varno
