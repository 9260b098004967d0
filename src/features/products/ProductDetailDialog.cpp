/*
 * Shows the product detail as a frameless, window-modal dialog that covers its owner's whole
 * window, paints a dim fill over it and centres a rounded card holding the body. The constructor
 * sets the context's compact flag and close operation before building the body. It then watches
 * the owner window so that every move or resize re-covers it, and each resize of the dialog
 * re-places the card from cardRect. A press outside the card rejects the dialog.
 */
#include "features/products/ProductDetailDialog.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace varno {

namespace {
constexpr int detailCardRadius = 16;
constexpr int detailMaxWidth = 1240;
constexpr int detailMaxHeight = 760;
} // namespace

bool ProductDetailDialog::isCompactFor(const QSize &window)
{
    // Example: a 1200 x 760 window is compact because its height is under 780, even though its
    // width is not.
    return window.width() < 1180 || window.height() < 780;
}

QRect ProductDetailDialog::cardRect(const QSize &window)
{
    const bool compact = isCompactFor(window);
    const int insetX = compact ? 18 : 32;
    const int insetY = compact ? 14 : 28;
    // Example: a 1400 x 900 window is not compact, so the width is min(1400 - 64, 1240) = 1240,
    // the height is min(900 - 56, 760) = 760, and the card sits at (80, 70). qMax keeps very small
    // windows from giving negative sizes.
    const int width = qMax(0, qMin(window.width() - 2 * insetX, detailMaxWidth));
    const int height = qMax(0, qMin(window.height() - 2 * insetY, detailMaxHeight));
    return QRect((window.width() - width) / 2, (window.height() - height) / 2, width, height);
}

ProductDetailDialog::ProductDetailDialog(QWidget *owner, ProductDetailContext context)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog)
    , window_(owner ? owner->window() : nullptr)
{
    setObjectName(QStringLiteral("productDetailDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::WindowModal);
    // This reads the context before it is moved into context_ below; after the move the parameter
    // is no longer used.
    setWindowTitle(context.product.description);

    card_ = new TintedBox([](const QWidget *w) { return orvella(w).card; },
        [](const QWidget *w) { return orvella(w).border; }, detailCardRadius, this);
    card_->setObjectName(QStringLiteral("productDetailCard"));
    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    context_ = std::move(context);
    context_.compact = isCompactFor(window_ ? window_->size() : size());
    // This replaces any close operation passed in, so the body's close always rejects this dialog.
    context_.close = [this] { reject(); };
    body_ = buildProductDetailBody(context_, card_);
    column->addWidget(body_);

    if (window_)
        window_->installEventFilter(this);
    coverWindow();
}

void ProductDetailDialog::coverWindow()
{
    if (!window_)
        return;
    // mapToGlobal gives the owner window's top-left corner on screen. The dialog is a window of
    // its own, so its geometry is set in those global coordinates.
    setGeometry(QRect(window_->mapToGlobal(QPoint(0, 0)), window_->size()));
}

bool ProductDetailDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        coverWindow();
    return QDialog::eventFilter(watched, event);
}

void ProductDetailDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    card_->setGeometry(cardGeometry());
}

void ProductDetailDialog::paintEvent(QPaintEvent *)
{
    // The barrier: the window dimmed behind the card.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

void ProductDetailDialog::mousePressEvent(QMouseEvent *event)
{
    // The press position is in dialog coordinates, the same frame cardGeometry uses.
    if (!cardGeometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace varno
