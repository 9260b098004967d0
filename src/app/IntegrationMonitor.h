#pragma once

#include "app/ThemeMode.h"
#include "services/PreferencesStore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace varno {

// The console's only screen below the application view. For now it is a
// plain page; the central controller takes over its body.
//
// Built by the application view with, in this order:
//  - preferences: the store, null when it did not open (then every
//    preference write is skipped and the defaults hold);
//  - themeMode: the current theme mode, for the theme-mode button;
//  - onThemeModeChanged: stores and applies a new theme mode;
//  - startupMessage: the start-up message about the preferences, shown once
//    in the message bar after the first frame when present and not empty.
// A new theme mode reaches it through setThemeMode; the widget is kept, so
// nothing of its state is lost.
class IntegrationMonitor final : public QWidget {
    Q_OBJECT
public:
    using ThemeModeCallback = std::function<void(ThemeMode)>;

    IntegrationMonitor(std::shared_ptr<PreferencesStore> preferences, ThemeMode themeMode,
                       ThemeModeCallback onThemeModeChanged, std::optional<QString> startupMessage,
                       QWidget *parent = nullptr);

    const std::shared_ptr<PreferencesStore> &preferences() const { return preferences_; }
    ThemeMode themeMode() const { return themeMode_; }
    const ThemeModeCallback &onThemeModeChanged() const { return onThemeModeChanged_; }
    void setThemeMode(ThemeMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showStartupMessage();

    std::shared_ptr<PreferencesStore> preferences_;
    ThemeMode themeMode_;
    ThemeModeCallback onThemeModeChanged_;
    std::optional<QString> startupMessage_;
    bool firstFramePainted_ = false;
};

} // namespace varno
