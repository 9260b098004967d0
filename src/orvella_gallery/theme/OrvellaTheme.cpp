/*
 * Assembles the kit's light base theme: the seeded scheme, the type scale coloured with the
 * scheme's onSurface, surface-coloured backgrounds and a filled, outlined input look.
 */
#include "orvella_gallery/theme/OrvellaTheme.h"

#include "orvella_gallery/theme/GeneratedScheme.h"

namespace varno {

Theme OrvellaTheme::light()
{
    Theme theme;
    theme.brightness = Brightness::light;
    theme.scheme = seededLightScheme();
    // Must follow the scheme assignment, since apply reads onSurface from it.
    theme.text = TextTheme::materialTypeScale().apply(theme.scheme.onSurface);
    theme.scaffoldBackground = theme.scheme.surface;
    theme.canvasColor = theme.scheme.surface;

    InputDecorationStyle &input = theme.input;
    input.filled = true;
    input.fillColor = QColor::fromRgba(0xFFFFFFFF);
    input.contentPadding = QMarginsF(12, 14, 12, 14);
    input.dense = false;
    input.collapsed = false;
    input.floatLabelWhenNeeded = true;
    input.alignLabelWithHint = false;
    // No side here, so the toolkit's default side applies; only the enabled and focused borders
    // carry explicit colours.
    input.border = OutlineBorder { .radius = 8, .side = std::nullopt };
    input.enabledBorder = OutlineBorder { .radius = 8, .side = BorderSide { QColor::fromRgba(0xFFBDBDBD), 1 } };
    input.focusedBorder = OutlineBorder { .radius = 8, .side = BorderSide { QColor::fromRgba(0xFF0F7C66), 2 } };
    return theme;
}

} // namespace varno
