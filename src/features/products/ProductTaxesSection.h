#pragma once

#include "features/products/ProductTaxModels.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace varno {

class ResponsiveRow;

// One value of a tax rule: the label taking the free width, the value at the
// end in the rule's colour, over a faint rule.
class TaxDetailLine final : public QWidget {
    Q_OBJECT
public:
    TaxDetailLine(const QString &label, const QString &value, QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One ERP tax rule in the colours of its tax type: its heading, its
// description and either its values (an active rule) or what is wrong with
// it.
class TaxRuleColumn final : public QWidget {
    Q_OBJECT
public:
    explicit TaxRuleColumn(const ProductTaxRuleDetail &rule, QWidget *parent = nullptr);
};

// The ERP tax rules that apply to the product, side by side in equal widths
// from 760 px of the section's own width, one under the other below it.
class ProductTaxesSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideBySideFromWidth = 760;

    explicit ProductTaxesSection(const QList<ProductTaxRuleDetail> &rules, QWidget *parent = nullptr);

    // False also when there are no rules to arrange.
    bool sideBySide() const;
    QList<TaxRuleColumn *> columns() const { return columns_; }

private:
    void arrange(bool row);

    ResponsiveRow *rules_ = nullptr;
    QList<TaxRuleColumn *> columns_;
    QList<QWidget *> dividers_;
};

} // namespace varno
