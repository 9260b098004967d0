/*
 * Measures and paints the wrapped text and boxes of the page lists' rows, on top of the gallery's
 * painting functions. rowTextLines and rowLinesHeight measure, and paintRowLines draws with the
 * same line step, so a row's measured height matches what it paints.
 */
#include "widgets/PageRowDrawing.h"

#include "orvella_gallery/painting/Painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace varno {

qreal rowLineStep(const TextStyle &style)
{
    // A style with a set height uses its line height; otherwise the font's height is the step.
    return style.height > 0 ? style.lineHeight() : QFontMetricsF(style.font()).height();
}

QStringList rowTextLines(const QString &text, const TextStyle &style, qreal width)
{
    // The width is floored at 1, so a zero or negative width still gives lines.
    return boundedElidedLines(text, style.font(), std::max<qreal>(width, 1));
}

qreal rowLinesHeight(const QStringList &lines, const TextStyle &style)
{
    return qreal(lines.size()) * rowLineStep(style);
}

void paintRowLines(
    QPainter *painter, const QStringList &lines, const TextStyle &style, const QColor &color, const QRectF &rect)
{
    paintLines(*painter, lines, style.font(), color, rect.topLeft(), rowLineStep(style));
}

void paintRowBox(QPainter *painter, const QRectF &box, const QColor &fill, const QColor &border, qreal radius)
{
    QPainterPath path;
    // The half-pixel inset keeps the 1 px outline inside the box instead of straddling its edge.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(inner, radius, radius);
    painter->fillPath(path, fill);
    painter->setPen(QPen(border, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

QString joinedRowTexts(const QStringList &texts)
{
    QStringList shown;
    for (const QString &text : texts)
        if (!text.isEmpty())
            shown << text;
    return shown.join(QLatin1Char('\n'));
}

} // namespace varno
