#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;
class QWidget;

namespace varno {

// The side-panel picture drawn over `target`, scaled to cover `frame` (the
// whole window) so that the panel and the window share one picture.
void paintShellPicture(QPainter &painter, const QRect &target, const QRect &frame, qreal devicePixelRatio);

// The left, square part of the product logo.
void paintLogoMark(QPainter &painter, const QRectF &target);

} // namespace varno
