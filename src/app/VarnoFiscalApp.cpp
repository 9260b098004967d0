/*
 * Keeps the theme mode in a small QObject that reads it once from the preferences and stores each
 * later choice, and builds the application view around IntegrationMonitor. The monitor reports the
 * operator's choice through a callback into the state. The state's changed signal runs rebuild,
 * which hands the mode back to the monitor and applies it to the top-level window. Each show sets
 * the window's title and theme again.
 */
#include "app/VarnoFiscalApp.h"

#include "app/IntegrationMonitor.h"
#include "services/StartupPreferences.h"

#include <QVBoxLayout>
#include <QtDebug>

namespace varno {

namespace {
const QString themeModeKey = QStringLiteral("theme_mode");
} // namespace

VarnoFiscalAppState::VarnoFiscalAppState(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent)
    , preferences_(std::move(preferences))
    , themeMode_(readThemeMode(preferences_))
{
}

ThemeMode VarnoFiscalAppState::readThemeMode(const std::shared_ptr<PreferencesStore> &preferences)
{
    const std::optional<QString> stored = StartupPreferences::readString(preferences, themeModeKey);
    // A missing value, or any text other than dark or system, falls back to light.
    if (stored == QLatin1String("dark"))
        return ThemeMode::dark;
    if (stored == QLatin1String("system"))
        return ThemeMode::system;
    return ThemeMode::light;
}

QCoro::Task<> VarnoFiscalAppState::setThemeMode(ThemeMode mode)
{
    if (preferences_) {
        try {
            preferences_->setString(themeModeKey, themeModeText(mode));
        } catch (const std::exception &error) {
            // The window still follows the operator's choice; only keeping it
            // for the next start failed.
            qWarning("The theme mode could not be stored: %s", error.what());
        }
    }
    themeMode_ = mode;
    Q_EMIT changed();
    co_return;
}

VarnoFiscalApp::VarnoFiscalApp(
    std::shared_ptr<PreferencesStore> preferences, std::optional<QString> startupMessage, QWidget *parent)
    : QWidget(parent)
    , state_(new VarnoFiscalAppState(preferences, this))
{
    setObjectName(QStringLiteral("varnoFiscalApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The monitor holds the callback; this guard makes a call that comes after the state is gone
    // do nothing.
    QPointer<VarnoFiscalAppState> state(state_);
    monitor_ = new IntegrationMonitor(
        std::move(preferences), state_->themeMode(),
        [state](ThemeMode mode) {
            // The returned task is dropped. QCoro tasks start at once and this one never suspends,
            // so it has finished by the time the call returns.
            if (state)
                state->setThemeMode(mode);
        },
        std::move(startupMessage), this);
    layout->addWidget(monitor_);
    connect(state_, &VarnoFiscalAppState::changed, this, &VarnoFiscalApp::rebuild);
}

void VarnoFiscalApp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    window()->setWindowTitle(windowTitleText());
    applyThemeMode(window(), state_->themeMode());
}

void VarnoFiscalApp::rebuild()
{
    monitor_->setThemeMode(state_->themeMode());
    applyThemeMode(window(), state_->themeMode());
}

} // namespace varno
