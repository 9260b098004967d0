#pragma once

#include "features/products/ProductSummaryTexts.h"
#include "features/products/ProductTaxModels.h"
#include "orvella_gallery/painting/Painting.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

namespace varno {

class ResponsiveRow;

// The values of an active rule's conditions, drawn as one list: each
// condition's caption (when it has one) over its values, each value the label
// taking the free width and the value at the end in the rule's colour, over a
// faint rule. One widget for all of them, however many values a rule brings:
// rows are laid out once per width and only the rows in sight are painted.
class TaxValueList final : public QWidget {
    Q_OBJECT
public:
    TaxValueList(QList<ShownTaxCondition> conditions, QColor color, QWidget *parent = nullptr);

    QStringList captions() const;
    QStringList labels() const;
    QStringList values() const;
    // Rows (captions and values) painted since the list was built.
    int paintedRows() const { return paintedRows_; }
    // Texts laid out by the text engine, for want of room on one line, since
    // the list was built: each once, its lines at other widths come from its
    // measures.
    int shapedTexts() const { return shapedTexts_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Row {
        int top = 0;
        int height = 0;
        bool caption = false;
        QStringList label; // the caption's lines on a caption row
        QStringList value;
        int valueWidth = 0;
    };
    struct Layout {
        int width = -1;
        QList<Row> rows;
        int height = 0;
    };
    // Each text's width on one line, whatever the list's width, and, once
    // it had to wrap, what its lines at any width come from.
    struct Measures {
        bool valid = false;
        QList<int> captions; // one per condition, 0 without a caption
        QList<int> labels;
        QList<int> values;
        QList<std::optional<MeasuredLines>> captionLines;
        QList<std::optional<MeasuredLines>> labelLines;
        QList<std::optional<MeasuredLines>> valueLines;
    };
    Measures &measures() const;
    QStringList linesOf(
        const QString &text, int natural, const QFont &font, int width, std::optional<MeasuredLines> &measured) const;
    const Layout &layoutFor(int width) const;

    QList<ShownTaxCondition> conditions_;
    QColor color_;
    mutable Measures measures_;
    mutable std::array<Layout, 4> layouts_;
    mutable int nextLayout_ = 0;
    mutable int shapedTexts_ = 0;
    int paintedRows_ = 0;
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
