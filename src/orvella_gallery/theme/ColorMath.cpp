/*
 * Small colour helpers: set a colour's opacity, composite one colour over another, measure
 * contrast from relative luminance, and write a colour as CSS rgba text.
 */
#include "orvella_gallery/theme/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace varno {

QColor withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    const double clamped = std::clamp(opacity, 0.0, 1.0);
    // Replaces the alpha instead of scaling it. Example: 0.12 gives round(30.6) = 31.
    result.setAlpha(int(std::round(255.0 * clamped)));
    return result;
}

// Source-over compositing in integer channels, with results truncated. Example: white at alpha 128
// over opaque black gives 128 grey, fully opaque.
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
    // The background counts only as far as the foreground leaves it uncovered; colours are then
    // weighted by each side's share of the output alpha.
    backAlpha = (backAlpha * invAlpha) / 0xff;
    const int outAlpha = alpha + backAlpha;
    if (outAlpha == 0)
        return QColor(0, 0, 0, 0);
    return QColor((foreground.red() * alpha + background.red() * backAlpha) / outAlpha,
        (foreground.green() * alpha + background.green() * backAlpha) / outAlpha,
        (foreground.blue() * alpha + background.blue() * backAlpha) / outAlpha, outAlpha);
}

namespace {
double relativeLuminance(const QColor &color)
{
    // Turns each sRGB channel into linear light before weighting green most and blue least; alpha
    // is ignored.
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Ranges from 1 for equal luminance to 21 for white against black: 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString cssColor(const QColor &color)
{
    // Alpha is written as an integer from 0 to 255.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace varno
