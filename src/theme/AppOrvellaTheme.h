#pragma once

#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"

class QWidget;

namespace varno {

// The application's light and dark themes, both built on the kit's light
// base theme from a colour set.
class AppOrvellaTheme final {
public:
    AppOrvellaTheme() = delete;

    // A new theme: the base with the application's values in place; the base
    // is not changed.
    static Theme build(const AppOrvellaColors &colors, Brightness brightness, const Theme &base);

    static Theme light(); // light set, brightness light, on OrvellaTheme::light()
    static Theme dark(); // dark set, brightness dark, on OrvellaTheme::light()
    static Theme forBrightness(Brightness brightness);
};

// The font families of the interface: "Segoe UI" where the system has it,
// a sans fallback elsewhere.
QStringList interfaceFontFamilies();

// The colour set of the theme that governs the widget; the dark set when that
// theme carries none. Never fails.
const AppOrvellaColors &orvella(const QWidget *widget);

} // namespace varno
