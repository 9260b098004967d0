/*
 * Builds the kit's named easing curves as single cubic Bézier segments from (0,0) to (1,1); only
 * the two control points differ between curves.
 */
#include "orvella_gallery/theme/Curves.h"

#include <QPointF>

namespace varno {

QEasingCurve cubicBezierCurve(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline starts at (0,0) implicitly; the third point closes the segment at (1,1).
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve easeOutCurve()
{
    return cubicBezierCurve(0, 0, 0.58, 1);
}
QEasingCurve easeInCurve()
{
    return cubicBezierCurve(0.42, 0, 1, 1);
}
QEasingCurve easeOutCubicCurve()
{
    return cubicBezierCurve(0.215, 0.61, 0.355, 1);
}
QEasingCurve fastOutSlowInCurve()
{
    return cubicBezierCurve(0.4, 0, 0.2, 1);
}

} // namespace varno
