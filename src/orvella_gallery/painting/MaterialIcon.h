#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace varno {

// Icons of the Material set by name, tinted at paint time. A name is
// "style/name" with style filled, outlined or round ("round/warning",
// "outlined/stop_circle"); a bare name means the filled style.
bool hasMaterialIcon(const QString &name);

// Paints the icon into the square centred in target (a 24-unit icon scaled to
// the square's side). Nothing is painted for an unknown name.
void paintMaterialIcon(QPainter &painter, const QRectF &target, const QString &name, const QColor &color);

// A tinted pixmap of size x size logical pixels at the device pixel ratio.
QPixmap materialPixmap(const QString &name, const QColor &color, qreal size, qreal devicePixelRatio = 1.0);

// A QIcon that renders the tinted SVG at whatever size is asked (menus,
// actions, Qt's own buttons).
QIcon materialIcon(const QString &name, const QColor &color);

} // namespace varno
