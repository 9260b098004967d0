/*
 * Normalises a tax-rule mode code and gives its long and short labels. Both label functions
 * normalise first, so any unknown code, or a known one in the wrong case, is shown as the XML
 * mode. Example: "Product_all" compares unequal to product_all and becomes xml.
 */
#include "features/fiscal_entry/FiscalEntryTaxRuleMode.h"

namespace varno {

namespace mode = fiscal_tax_rule_mode;

QString validFiscalTaxRuleMode(const QString &value)
{
    if (value == mode::productAll || value == mode::productSuppliers)
        return value;
    return mode::xml;
}

QString fiscalTaxRuleModeLabel(const QString &value)
{
    const QString valid = validFiscalTaxRuleMode(value);
    if (valid == mode::productSuppliers)
        return QStringLiteral("Usar regra do produto para fornecedores informados");
    if (valid == mode::productAll)
        return QStringLiteral("Usar regra do produto para todos");
    return QStringLiteral("Usar tributacao do XML");
}

QString fiscalTaxRuleModeShortLabel(const QString &value)
{
    const QString valid = validFiscalTaxRuleMode(value);
    if (valid == mode::productSuppliers)
        return QStringLiteral("regra do produto: fornecedores");
    if (valid == mode::productAll)
        return QStringLiteral("regra do produto: todos");
    return QStringLiteral("tributacao do XML");
}

} // namespace varno
