/*
 * Maps a theme mode to a brightness and applies that brightness to the whole application.
 * installApplicationThemeMode creates one follower parented to the application, installs it as an
 * application-wide event filter and registers an applier that forwards each chosen mode to it. The
 * follower remembers the mode, reapplies the system brightness on each theme-change event while
 * that mode is "system", and skips any brightness that is already applied.
 */
#include "app/ApplicationThemeMode.h"

#include "theme/ApplicationStyle.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <optional>

namespace varno {

namespace {

// Watches for the system's theme changing while the "system" mode is chosen.
class SystemThemeFollower final : public QObject {
public:
    explicit SystemThemeFollower(QObject *parent)
        : QObject(parent)
    {
    }
    SystemThemeFollower(const SystemThemeFollower &) = delete;
    SystemThemeFollower &operator=(const SystemThemeFollower &) = delete;

    void apply(ThemeMode mode)
    {
        mode_ = mode;
        const Brightness brightness = brightnessForMode(mode);
        // mode_ is stored before this test, so choosing "system" while the system matches the
        // current brightness still records the mode and later follows changes.
        if (applied_ == brightness)
            return;
        applied_ = brightness;
        applyApplicationTheme(brightness);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every window hears of a change of the system theme; one look is enough.
        if (event->type() == QEvent::ThemeChange && mode_ == ThemeMode::system)
            apply(ThemeMode::system);
        return QObject::eventFilter(watched, event);
    }

private:
    ThemeMode mode_ = ThemeMode::light;
    // Empty until the first apply, so the first call always applies its brightness.
    std::optional<Brightness> applied_;
};

} // namespace

Brightness brightnessForMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        return systemBrightness();
    case ThemeMode::light:
        break;
    }
    // Light is also the result for any value outside the three cases.
    return Brightness::light;
}

void installApplicationThemeMode()
{
    if (!qApp)
        return;
    // Static, so a repeated install reuses the live follower; if the application deletes it, the
    // pointer clears and a new one is made.
    static QPointer<SystemThemeFollower> follower;
    if (!follower) {
        follower = new SystemThemeFollower(qApp);
        qApp->installEventFilter(follower);
    }
    QPointer<SystemThemeFollower> target = follower;
    // The guarded copy makes the applier do nothing once the follower is gone.
    setThemeModeApplier([target](QWidget *, ThemeMode mode) {
        if (target)
            target->apply(mode);
    });
}

} // namespace varno
