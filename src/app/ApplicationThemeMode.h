#pragma once

#include "models/ThemeMode.h"
#include "orvella_gallery/theme/ColorScheme.h"

namespace varno {

// The brightness a theme mode stands for now: "system" follows the system's
// colour preference where it can be told, else light.
Brightness brightnessForMode(ThemeMode mode);

// Makes applyThemeMode() put the application in the matching theme, and keeps
// the "system" mode following the system's preference while the console runs.
void installApplicationThemeMode();

} // namespace varno
