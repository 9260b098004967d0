#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace varno {

// Puts the application in the light or the dark theme: Fusion style, the
// interface font, a palette and a style sheet for Qt's own widgets (dialogs,
// menus, scroll bars, tables and headers, the calendar of the date picker,
// tooltips, dialog buttons) and the application Theme that the kit reads.
void applyApplicationTheme(Brightness brightness);

// The brightness the "system" theme mode stands for: dark when the system
// says it prefers dark colours, light otherwise or when it cannot tell.
Brightness systemBrightness();

// The pieces applyApplicationTheme installs, for a theme that carries the
// application's colour set.
QPalette applicationPalette(const Theme &theme);
QString applicationStyleSheet(const Theme &theme);

// The font made larger or smaller by a factor, whether it is sized in points
// or, as the application font is, in pixels.
QFont scaledFont(QFont font, qreal factor);

} // namespace varno
