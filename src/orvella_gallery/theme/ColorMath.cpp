#include "orvella_gallery/theme/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace varno {

QColor withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    const double clamped = std::clamp(opacity, 0.0, 1.0);
    result.setAlpha(int(std::round(255.0 * clamped)));
    return result;
}

QColor alphaBlend(const QColor &foreground, const QColor &background)
{
    const int alpha = foreground.alpha();
    if (alpha == 0)
        return background;
    const int invAlpha = 0xff - alpha;
    int backAlpha = background.alpha();
    if (backAlpha == 0xff) {
        return QColor((alpha * foreground.red() + invAlpha * background.red()) / 0xff,
            (alpha * foreground.green() + invAlpha * background.green()) / 0xff,
            (alpha * foreground.blue() + invAlpha * background.blue()) / 0xff, 0xff);
    }
    backAlpha = (backAlpha * invAlpha) / 0xff;
    const int outAlpha = alpha + backAlpha;
    if (outAlpha == 0)
        return QColor(0, 0, 0, 0);
    return QColor((foreground.red() * alpha + background.red() * backAlpha) / outAlpha,
        (foreground.green() * alpha + background.green() * backAlpha) / outAlpha,
        (foreground.blue() * alpha + background.blue() * backAlpha) / outAlpha, outAlpha);
}

QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace varno
