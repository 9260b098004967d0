#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;
class QWidget;

namespace varno {

// The side-panel picture drawn over `target`, scaled to cover `frame` (the
// whole window) so that the panel and the window share one picture. It is
// rendered once per size off the window's thread; until it is there, the
// picture of the size before (stretched) or its plain gradient is drawn, and
// `repaintWhenReady` is updated when it arrives.
void paintShellPicture(QPainter &painter, const QRect &target, const QRect &frame, qreal devicePixelRatio,
    QWidget *repaintWhenReady = nullptr);

// Starts rendering the picture for a frame of that size, so that it may be
// there by the first paint.
void prepareShellPicture(QSize size, qreal devicePixelRatio);

// The left, square part of the product logo.
void paintLogoMark(QPainter &painter, const QRectF &target);

} // namespace varno
