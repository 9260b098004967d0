/*
 * Draws a pill-shaped label. The widget keeps a label and a colour, takes its font from the theme,
 * sizes itself to the text plus fixed padding, and paints through the free functions. Views
 * without a widget for each chip can call those same font, size and paint functions. Setters
 * ignore unchanged values. A new label also refreshes the accessible name and the geometry, while
 * a new colour only repaints.
 */
#include "widgets/StatusChip.h"

#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"

#include <QPainter>

namespace varno {

namespace {
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 4;
} // namespace

StatusChip::StatusChip(const QString &label, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , color_(color)
{
    // The chip is fixed both ways, so it stays at its text's hinted size and never stretches in a
    // layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label_);
}

void StatusChip::setLabel(const QString &label)
{
    if (label == label_)
        return;
    label_ = label;
    setAccessibleName(label_);
    updateGeometry();
    update();
}

void StatusChip::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QFont StatusChip::labelFont() const
{
    return statusChipFont(themeOf(this));
}

QSize StatusChip::sizeHint() const
{
    return statusChipSize(labelFont(), label_);
}

void StatusChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStatusChip(painter, QRectF(rect()), labelFont(), label_, color_);
}

QFont statusChipFont(const Theme &theme)
{
    return theme.text.labelMedium.withSize(12).withWeight(800).font();
}

QSize statusChipSize(const QFont &font, const QString &label)
{
    const QFontMetrics metrics(font);
    // Example: a label with a 50 px advance and a 16 px line height gives 50 + 20 by 16 + 8, so 70
    // by 24.
    return { metrics.horizontalAdvance(label) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding };
}

void paintStatusChip(
    QPainter &painter, const QRectF &rect, const QFont &font, const QString &label, const QColor &color)
{
    painter.save();
    // Example: a 24 px tall chip gets radius (24 - 1) / 2 = 11.5, which rounds the whole end.
    const qreal radius = (rect.height() - 1) / 2;
    paintFramedRoundedBox(painter, rect, radius, withOpacity(color, 0.10), withOpacity(color, 0.35));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace varno
