#include "features/products/ProductSummarySection.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

namespace {

QWidget *productSectionPlaceholder(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addWidget(new ThemedText(
        QStringLiteral("Em construcao"), [](const QWidget *w) { return themeOf(w).text.bodyLarge; },
        [](const QWidget *w) { return orvella(w).textHint; }, 1, box));
    column->addStretch(1);
    return box;
}

} // namespace

// Until the summary and tax views stand here, their places say so.
QWidget *buildProductSummarySection(const ProductSummaryInputs &inputs, QWidget *parent)
{
    QWidget *box = productSectionPlaceholder(parent);
    if (inputs.buildConsultation)
        box->layout()->addWidget(inputs.buildConsultation(box));
    return box;
}

QWidget *buildProductTaxesSection(const QList<ProductTaxRuleDetail> &, QWidget *parent)
{
    return productSectionPlaceholder(parent);
}

} // namespace varno
