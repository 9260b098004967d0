/*
 * Shows a character count against a maximum as a small rounded pill that ignores the mouse and
 * never takes focus. setState stores the count, the maximum and the field's enabled state, then
 * resizes and repaints; text(), font() and sizeHint() all follow atLimit(), so the measured size
 * and the painted text always agree. A theme change runs the same resize and repaint.
 */
#include "orvella_gallery/inputs/TextLengthIndicator.h"

#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace varno {

TextLengthIndicator::TextLengthIndicator(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TextLengthIndicator::setState(int length, int maxLength, bool fieldEnabled)
{
    // Unchanged state returns early, so repeated calls cost no relayout.
    if (length == length_ && maxLength == maxLength_ && fieldEnabled == fieldEnabled_)
        return;
    length_ = length;
    maxLength_ = maxLength;
    fieldEnabled_ = fieldEnabled;
    // The text's width and the font weight both depend on the new state, so the size hint changes
    // and the widget is resized to it.
    updateGeometry();
    adjustSize();
    update();
}

bool TextLengthIndicator::atLimit() const
{
    // The remaining room is clamped to [0, max(maxLength, 0)]: max 200 and length 37 leave 163,
    // not at the limit; length 200 or more leaves 0. A maximum of 0 or below always counts as at
    // the limit.
    return std::clamp(maxLength_ - length_, 0, std::max(maxLength_, 0)) == 0;
}

QString TextLengthIndicator::text() const
{
    return atLimit() ? QString::number(length_) + QStringLiteral("/máx.")
                     : QString::number(length_) + QLatin1Char('/') + QString::number(maxLength_);
}

QFont TextLengthIndicator::font() const
{
    return themeOf(this).text.labelSmall.withSize(10).withHeight(1).withWeight(atLimit() ? 700 : 600).font();
}

QSize TextLengthIndicator::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Six pixels of padding on each side of the text, two above and two below.
    return { metrics.horizontalAdvance(text()) + 12, metrics.height() + 4 };
}

bool TextLengthIndicator::event(QEvent *event)
{
    if (isThemeChange(event)) {
        updateGeometry();
        adjustSize();
        update();
    }
    return QWidget::event(event);
}

void TextLengthIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool limit = atLimit();
    const QColor red = QColor::fromRgba(0xFFE53935);
    const QColor background = limit ? withOpacity(red, 0.06) : withOpacity(Qt::black, 0.035);
    const QColor foreground = limit ? red : QColor::fromRgba(fieldEnabled_ ? 0xFF9E9E9E : 0xFFBDBDBD);
    const QRectF box = QRectF(rect());
    QPainterPath pill;
    // A corner radius of half the height gives the pill fully round ends.
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, background);
    painter.setFont(font());
    painter.setPen(foreground);
    painter.drawText(box, Qt::AlignCenter, text());
}

} // namespace varno
