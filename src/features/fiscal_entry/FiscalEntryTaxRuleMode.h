#pragma once

#include <QString>
#include <QStringList>

namespace varno {

// How a rule treats the ICMS/CST of the items: from the XML, from the
// product's own rule for the listed suppliers, or from it for every supplier.
namespace fiscal_tax_rule_mode {
inline const QString xml = QStringLiteral("xml");
inline const QString productSuppliers = QStringLiteral("product_suppliers");
inline const QString productAll = QStringLiteral("product_all");
// In the order the rule form offers them.
inline const QStringList all { xml, productSuppliers, productAll };
} // namespace fiscal_tax_rule_mode

// product_all and product_suppliers as they are; anything else is xml.
QString validFiscalTaxRuleMode(const QString &mode);
// The rule form's label of the normalised mode.
QString fiscalTaxRuleModeLabel(const QString &mode);
// The rule chip's label of the normalised mode.
QString fiscalTaxRuleModeShortLabel(const QString &mode);

} // namespace varno
