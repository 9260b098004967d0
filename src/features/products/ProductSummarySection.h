#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"
#include "models/AuditLogEntry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace varno {

// What the product detail's summary section is built from.
struct ProductSummaryInputs {
    ProductIntegration product;
    // Newest first.
    QList<AuditLogEntry> sortedEntries;
    QList<ProductTaxRuleDetail> rules;
    QList<ProductReturnTopic> returnTopics;
    std::optional<QString> returnTopicsError;
    bool compact = false;
    // Switches the dialog to the history section.
    std::function<void()> showHistory;
    // Builds the single-product consultation view (with the product and the
    // dialog's consult and after-consultation actions) inside `parent`.
    std::function<QWidget *(QWidget *parent)> buildConsultation;
};

// The summary section: why the product needs attention, what the service
// returned per topic, the consultation, the newest change, the LC 224 state
// and the tax rules. Immutable: the dialog rebuilds it.
QWidget *buildProductSummarySection(const ProductSummaryInputs &inputs, QWidget *parent);

// The taxes section: the ERP tax rules that apply to the product (it does not
// scroll; its place does).
QWidget *buildProductTaxesSection(const QList<ProductTaxRuleDetail> &rules, QWidget *parent);

} // namespace varno
