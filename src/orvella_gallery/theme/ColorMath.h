#pragma once

#include <QColor>
#include <QString>

namespace varno {

// The colour with its alpha set to round(opacity x 255), halves away from
// zero (0.7 gives 179, 0.1 gives 26); opacity is clamped to 0..1.
QColor withOpacity(const QColor &color, double opacity);

// Source-over composition of a (translucent) colour on another, with the
// integer arithmetic of the toolkit's alpha blend.
QColor alphaBlend(const QColor &foreground, const QColor &background);

// The contrast ratio of two opaque colours (relative luminances, 1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

// The colour as a style-sheet value: rgba(r, g, b, alpha 0..255).
QString cssColor(const QColor &color);

} // namespace varno
