/*
 * Reports whether the system prefers dark colours, from Qt's colour scheme when a GUI application
 * exists, else on Windows from the per-user registry, else with no answer.
 */
#include "platform/SystemAppearance.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace varno::platform {

std::optional<bool> systemPrefersDarkColors()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (qGuiApp) {
        switch (QGuiApplication::styleHints()->colorScheme()) {
        case Qt::ColorScheme::Dark:
            return true;
        case Qt::ColorScheme::Light:
            return false;
        // An unknown scheme is not an answer, so it falls through to the registry read.
        default:
            break;
        }
    }
#endif
#ifdef Q_OS_WIN
    // Qt 6.4 does not report the scheme; Windows keeps the choice per user.
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A value of 0 means dark; a missing value leaves the answer absent.
    const QVariant value = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (value.isValid())
        return value.toInt() == 0;
#endif
    return std::nullopt;
}

} // namespace varno::platform
