#pragma once

#include <QEasingCurve>

namespace varno {

// The named curves of the kit, as cubic Bézier splines from (0,0) to (1,1).
QEasingCurve cubicBezierCurve(qreal x1, qreal y1, qreal x2, qreal y2);
QEasingCurve easeOutCurve(); // (0, 0, 0.58, 1)
QEasingCurve easeInCurve(); // (0.42, 0, 1, 1)
QEasingCurve easeOutCubicCurve(); // (0.215, 0.61, 0.355, 1)
QEasingCurve fastOutSlowInCurve(); // (0.4, 0, 0.2, 1)

} // namespace varno
