#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace varno {

// The operator's choice of theme; `system` follows the desktop.
enum class ThemeMode { light, dark, system };

// The stored form of a mode: "light", "dark" or "system".
QString themeModeText(ThemeMode mode);

// The one place where the window's look follows the theme mode: the
// application view calls applyThemeMode on creation and after every change.
// Until the application theme installs its own applier, Qt's Fusion defaults
// serve every mode.
using ThemeModeApplier = std::function<void(QWidget *window, ThemeMode mode)>;
void setThemeModeApplier(ThemeModeApplier applier);
void applyThemeMode(QWidget *window, ThemeMode mode);

} // namespace varno
