/*
 * Builds the product detail's body as a padded column. From top to bottom it holds the product
 * description as a title of up to two lines, then one line joining the code, EAN and branch, then
 * a centred notice with equal stretches above and below it, and finally a row with a text button
 * that runs the context's close operation. Each field goes through emptyAsDash before it is joined
 * in, so the labels stay even when a field is blank. Only the product and close members of the
 * context are read here.
 */
#include "features/products/ProductDetailDialog.h"

#include "helpers/Texts.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

// Until the detail loader and its sections exist, the dialog shows who the
// product is and that the rest is on its way.
QWidget *buildProductDetailBody(const ProductDetailContext &context, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("productDetailBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(8);
    const ProductIntegration &product = context.product;
    // The fourth argument caps the title at two lines. The style and colour are given as functions
    // of the widget, so they come from that widget's theme rather than being fixed here.
    auto *title = new ThemedText(
        emptyAsDash(product.description), [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 2, body);
    title->setObjectName(QStringLiteral("productDetailTitle"));
    column->addWidget(title);
    column->addWidget(new ThemedText(
        QStringLiteral("Codigo ") + emptyAsDash(product.productCode) + QStringLiteral(" - EAN ")
            + emptyAsDash(product.ean) + QStringLiteral(" - Filial ") + emptyAsDash(product.branchName),
        [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, body));
    // This stretch and the one after the notice have the same factor, so they split the spare
    // height evenly and keep the notice centred between the identifier line and the button row.
    column->addStretch(1);
    column->addWidget(new ThemedText(
                          QStringLiteral("Em construcao"), [](const QWidget *w) { return themeOf(w).text.bodyLarge; },
                          [](const QWidget *w) { return orvella(w).textHint; }, 1, body),
        0, Qt::AlignCenter);
    column->addStretch(1);
    // The leading stretch pushes the close button to the right edge of the row.
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // The button calls context.close as given. ProductDetailDialog fills that in with its own
    // reject before building the body, so inside the dialog this button closes it.
    auto *close = new OButton(
        QStringLiteral("Fechar"), context.close, QString(), OButtonVariant::text, std::nullopt, false, body);
    close->setObjectName(QStringLiteral("productDetailClose"));
    actions->addWidget(close);
    column->addLayout(actions);
    return body;
}

} // namespace varno
