#pragma once

#include "features/products/ProductModels.h"

#include <QString>

#include <optional>

namespace varno {

// What to tell the operator about a product whose return failed to be
// applied in the ERP. Used for products whose hasApplicationIssue is true:
// the product table's action button and changes cells, and the pending
// summary of the product detail (which also shows the detail text).
struct ApplicationIssueGuidance {
    QString title;
    QString reason;
    QString nextStep;
    // The operator has to ask the classification service for data, so the
    // row's action opens the service's queue instead of the product detail.
    bool serviceMustAct = false;
    std::optional<QString> detail;

    // The title, "\n\nMotivo: ", the reason, "\n\nPróximo passo: " and the
    // next step.
    QString fullMessage() const;
    // The title, ": " and the reason.
    QString listLabel() const;

    bool operator==(const ApplicationIssueGuidance &) const = default;
};

// The guidance for the product's applicationIssueKind (compared exactly); an
// unknown or empty kind gets "Origem da pendência não confirmada".
ApplicationIssueGuidance applicationIssueGuidance(const ProductIntegration &product);

// The reason given for an ICMS rule without cBenef.
QString missingCbenefHumanReason(const ProductIntegration &product);

} // namespace varno
