#pragma once

#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"
#include "helpers/Json.h"

#include <QDialog>

#include <QCoroTask>

#include <functional>

namespace varno {

// What the product detail's body is given when the dialog opens.
struct ProductDetailContext {
    ProductIntegration product;
    // The window is narrower than 1180 or lower than 780.
    bool compact = false;
    // The products screen's history loader (throws; the body shows it).
    std::function<QCoro::Task<ProductHistoryData>(ProductIntegration)> loadHistory;
    // The single-product consultation; marks the opening so that the screen
    // reloads its page and indicators when the dialog closes (throws; the
    // body shows it).
    std::function<QCoro::Task<Json>(ProductIntegration)> consult;
    // Closes the dialog.
    std::function<void()> close;
};

// The body of the product detail: the detail loader with its sections.
// Declared here and defined by the detail's own files.
QWidget *buildProductDetailBody(const ProductDetailContext &context, QWidget *parent);

// The product detail's frame: a rounded card (radius 16) over a dimmed
// barrier that covers the window it opens for; a click on the barrier or Esc
// closes it. Inset 18 x 14 when compact and 32 x 28 otherwise; the card is
// the window less twice the inset, at most 1240 by 760.
class ProductDetailDialog final : public QDialog {
    Q_OBJECT
public:
    // The dialog belongs to `owner` (it goes when the owner goes) and covers
    // the owner's window; the body is built with the context, whose `close`
    // the dialog fills in.
    ProductDetailDialog(QWidget *owner, ProductDetailContext context);

    static bool isCompactFor(const QSize &window);
    // The card's rectangle inside a window of that size.
    static QRect cardRect(const QSize &window);

    QWidget *body() const { return body_; }
    // What the body was built with (its close operation filled in).
    const ProductDetailContext &context() const { return context_; }
    QRect cardGeometry() const { return cardRect(size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coverWindow();

    QWidget *window_;
    ProductDetailContext context_;
    QWidget *card_ = nullptr;
    QWidget *body_ = nullptr;
};

} // namespace varno
