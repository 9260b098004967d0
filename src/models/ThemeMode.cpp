/*
 * Holds one process-wide theme applier in a function-local static and forwards theme changes to
 * it; until one is set, applyThemeMode does nothing.
 */
#include "models/ThemeMode.h"

namespace varno {

namespace {
ThemeModeApplier &currentApplier()
{
    static ThemeModeApplier applier;
    return applier;
}
} // namespace

QString themeModeText(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        break;
    }
    // Reached for light and for any value outside the enum.
    return QStringLiteral("light");
}

void setThemeModeApplier(ThemeModeApplier applier)
{
    currentApplier() = std::move(applier);
}

void applyThemeMode(QWidget *window, ThemeMode mode)
{
    if (currentApplier())
        currentApplier()(window, mode);
}

} // namespace varno
