#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace varno {

// The records the fiscal-entry endpoints return. Each is read from one JSON
// object; none goes back to the backend (a rule is saved from the screen's
// form). Text fields take any JSON value through its text form, unchanged;
// integers go through readPricingInt, optional integers through
// readNullableInt; dates keep the zone of their text.

// One invoice of the fiscal-entry queue.
struct FiscalEntryDocument {
    qint64 id = 0;
    QString branchId;
    QString branchName;
    QString companyCnpj;
    QString supplierCnpj;
    QString supplierName;
    QString accessKey;
    QString varnoFiscalStatus; // the classification service's own status
    QString workflowStatus; // the backend's queue status
    QString reason;
    QString mainCfop; // the CFOP received in the XML
    QString series;
    QString number;
    std::optional<QDateTime> issueDate;
    std::optional<double> totalValue;
    qint64 attempts = 0;
    bool manualReleased = false; // only the JSON true

    // Never fails.
    static FiscalEntryDocument fromJson(const Json &object);
};

// Maps a CFOP received in a branch's XML to the entry CFOP and the ERP
// fiscal operation to book it with.
struct FiscalEntryOperationRule {
    qint64 id = 0;
    QString branchId;
    QString mainCfop;
    QString entryCfop;
    std::optional<qint64> vireveveOperationId;
    std::optional<qint64> vireveveOperationCode;
    QString operationDescription;
    QString taxRuleMode = QStringLiteral("xml"); // a present value stays as sent, empty included
    QString productRuleSupplierDocuments;
    bool enabled = true;

    // Throws FormatError when "enabled" is neither a boolean nor null.
    static FiscalEntryOperationRule fromJson(const Json &object);
};

// A fiscal operation of a branch in the ERP that a rule may point to.
struct FiscalEntryOperationOption {
    QString branchId;
    qint64 id = 0;
    qint64 code = 0;
    QString description;
    QString type;

    // Never fails.
    static FiscalEntryOperationOption fromJson(const Json &object);
};

struct FiscalEntrySummary {
    qint64 launchedToday = 0;

    // Never fails.
    static FiscalEntrySummary fromJson(const Json &object);
};

// A supplier item of a document with an active supplier-product link in the
// ERP, and the fraction (units per box) that link applies: the supplier's
// quantity is multiplied (M) or divided (D) by it.
struct FiscalEntrySupplierFractionItem {
    QString supplierCode;
    QString description;
    qint64 productCode = 0;
    QString productDescription;
    double fraction = 1;
    QString fractionType = QStringLiteral("M");

    // Never fails.
    static FiscalEntrySupplierFractionItem fromJson(const Json &object);
};

// An item of a document that has no ERP product yet.
struct FiscalEntryPendingProductLink {
    QString supplierCode;
    QString description;
    QString issue;

    // Never fails.
    static FiscalEntryPendingProductLink fromJson(const Json &object);
};

// An ERP product of a branch found by the product search.
struct FiscalEntryVireveveProductOption {
    qint64 productId = 0;
    qint64 productCode = 0;
    QString description;
    QString barcode;
    double costPrice = 0;
    double salePrice = 0;

    // Never fails.
    static FiscalEntryVireveveProductOption fromJson(const Json &object);
};

// A decimal: a JSON number as it is; any other value's text form with every
// "," read as "." (blanks around allowed, no thousands separators); nothing
// for null, a missing value or a text that is not a finite number.
std::optional<double> readDouble(const Json &value);

} // namespace varno
