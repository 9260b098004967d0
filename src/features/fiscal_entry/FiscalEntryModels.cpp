/*
 * Reads the records of the fiscal-entry endpoints from JSON objects, one struct field per key,
 * through the shared readers (textOf, readPricingInt, readNullableInt, readDate, isTrue,
 * strictBool) and the local readDouble. Each fromJson is independent and keeps no state; where a
 * key is missing the reader's default, or a value_or after readDouble, fills the field, so a
 * partial object still yields a record.
 */
#include "features/fiscal_entry/FiscalEntryModels.h"

#include "helpers/Dates.h"
#include "helpers/JsonReaders.h"

#include <cmath>

namespace varno {

// Examples: "12,5" gives 12.5, " 3 " gives 3 after trimming, while "1.234,5" becomes "1.234.5" and
// gives nothing. A text that parses to infinity or NaN is refused by the finite check.
std::optional<double> readDouble(const Json &value)
{
    // Both null and a discarded value count as no value, not as zero.
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    if (value.is_number())
        return value.get<double>();
    QString text = jsonText(value).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

FiscalEntryDocument FiscalEntryDocument::fromJson(const Json &object)
{
    FiscalEntryDocument document;
    document.id = readPricingInt(jsonAt(object, "id"));
    document.branchId = textOf(object, "branchId");
    document.branchName = textOf(object, "branchName");
    document.companyCnpj = textOf(object, "companyCnpj");
    document.supplierCnpj = textOf(object, "supplierCnpj");
    document.supplierName = textOf(object, "supplierName");
    document.accessKey = textOf(object, "accessKey");
    document.varnoFiscalStatus = textOf(object, "varnoFiscalStatus");
    document.workflowStatus = textOf(object, "workflowStatus");
    document.reason = textOf(object, "reason");
    document.mainCfop = textOf(object, "mainCfop");
    document.series = textOf(object, "series");
    document.number = textOf(object, "number");
    document.issueDate = readDate(jsonAt(object, "issueDate"));
    // Left empty when missing or unreadable, so the screen can tell a missing total from a zero
    // one.
    document.totalValue = readDouble(jsonAt(object, "totalValue"));
    document.attempts = readPricingInt(jsonAt(object, "attempts"));
    document.manualReleased = isTrue(object, "manualReleased");
    return document;
}

FiscalEntryOperationRule FiscalEntryOperationRule::fromJson(const Json &object)
{
    FiscalEntryOperationRule rule;
    rule.id = readPricingInt(jsonAt(object, "id"));
    rule.branchId = textOf(object, "branchId");
    rule.mainCfop = textOf(object, "mainCfop");
    rule.entryCfop = textOf(object, "entryCfop");
    rule.vireveveOperationId = readNullableInt(jsonAt(object, "vireveveOperationId"));
    rule.vireveveOperationCode = readNullableInt(jsonAt(object, "vireveveOperationCode"));
    rule.operationDescription = textOf(object, "operationDescription");
    // The "xml" default applies only to a missing key; a present empty text stays empty.
    rule.taxRuleMode = textOf(object, "taxRuleMode", QStringLiteral("xml"));
    rule.productRuleSupplierDocuments = textOf(object, "productRuleSupplierDocuments");
    // The only reader among these records that can throw; a missing key leaves the rule enabled.
    rule.enabled = strictBool(object, "enabled", true);
    return rule;
}

FiscalEntryOperationOption FiscalEntryOperationOption::fromJson(const Json &object)
{
    FiscalEntryOperationOption option;
    option.branchId = textOf(object, "branchId");
    option.id = readPricingInt(jsonAt(object, "id"));
    option.code = readPricingInt(jsonAt(object, "code"));
    option.description = textOf(object, "description");
    option.type = textOf(object, "type");
    return option;
}

// One counter, zero when missing.
FiscalEntrySummary FiscalEntrySummary::fromJson(const Json &object)
{
    return { readPricingInt(jsonAt(object, "launchedToday")) };
}

FiscalEntrySupplierFractionItem FiscalEntrySupplierFractionItem::fromJson(const Json &object)
{
    FiscalEntrySupplierFractionItem item;
    item.supplierCode = textOf(object, "supplierCode");
    item.description = textOf(object, "description");
    item.productCode = readPricingInt(jsonAt(object, "productCode"));
    item.productDescription = textOf(object, "productDescription");
    // A missing or unreadable fraction becomes 1, so with the default type "M" the supplier's
    // quantity is multiplied by 1 and stays the same.
    item.fraction = readDouble(jsonAt(object, "fraction")).value_or(1);
    item.fractionType = textOf(object, "fractionType", QStringLiteral("M"));
    return item;
}

FiscalEntryPendingProductLink FiscalEntryPendingProductLink::fromJson(const Json &object)
{
    return { textOf(object, "supplierCode"), textOf(object, "description"), textOf(object, "issue") };
}

FiscalEntryVireveveProductOption FiscalEntryVireveveProductOption::fromJson(const Json &object)
{
    FiscalEntryVireveveProductOption option;
    option.productId = readPricingInt(jsonAt(object, "productId"));
    option.productCode = readPricingInt(jsonAt(object, "productCode"));
    option.description = textOf(object, "description");
    option.barcode = textOf(object, "barcode");
    // Prices default to 0 rather than empty, so the option subtitle always prints a figure such as
    // "0.00".
    option.costPrice = readDouble(jsonAt(object, "costPrice")).value_or(0);
    option.salePrice = readDouble(jsonAt(object, "salePrice")).value_or(0);
    return option;
}

} // namespace varno
