#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace varno {

// A soft drop shadow of a rounded box: the box offset and blurred by about
// blurRadius pixels, as the kit's cards and lists cast it.
void paintSoftShadow(
    QPainter &painter, const QRectF &box, qreal cornerRadius, const QColor &color, QPointF offset, qreal blurRadius);

// The text broken into at most maxLines lines of width, the last one cut with
// an ellipsis when the text goes on.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

// Paints lines from elidedLines() top-down from origin with the given line
// height (the font's own when 0), and returns the height used.
qreal paintLines(QPainter &painter, const QStringList &lines, const QFont &font, const QColor &color, QPointF origin,
    qreal lineHeight = 0);

} // namespace varno
