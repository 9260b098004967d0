#pragma once

#include "models/MonitorChanges.h"
#include "models/ThemeMode.h"
#include "models/MonitorView.h"
#include "services/PreferencesStore.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace varno {

class ApplicationShell;
class IntegrationMonitorState;
class MonitorWaitingView;
class VireveveRequiredView;

// The console's only screen below the application view: it draws the central
// controller (the waiting view, the setup checklist or the selected screen,
// inside the desktop or compact shell) and hands every action back to it.
//
// Built by the application view with, in this order:
//  - preferences: the store, null when it did not open (then every
//    preference write is skipped and the defaults hold);
//  - themeMode: the current theme mode, for the theme-mode button;
//  - onThemeModeChanged: stores and applies a new theme mode;
//  - startupMessage: the start-up message about the preferences, shown once
//    in the message bar after the first frame when present and not empty.
// A new theme mode reaches it through setThemeMode; the widget and its
// controller are kept, so nothing of their state is lost.
class IntegrationMonitor final : public QWidget {
    Q_OBJECT
public:
    using ThemeModeCallback = std::function<void(ThemeMode)>;

    IntegrationMonitor(std::shared_ptr<PreferencesStore> preferences, ThemeMode themeMode,
        ThemeModeCallback onThemeModeChanged, std::optional<QString> startupMessage, QWidget *parent = nullptr);
    ~IntegrationMonitor() override;

    const std::shared_ptr<PreferencesStore> &preferences() const { return preferences_; }
    ThemeMode themeMode() const { return themeMode_; }
    const ThemeModeCallback &onThemeModeChanged() const { return onThemeModeChanged_; }
    void setThemeMode(ThemeMode mode);

    IntegrationMonitorState &state() const { return *state_; }
    // The widget of the selected screen while the body shows it.
    QWidget *currentScreen() const { return screen_; }
    ApplicationShell *shell() const { return shell_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class BodyKind { none, waiting, checklist, screen };

    void stateChanged(MonitorChanges what);
    void composeBody(MonitorChanges what);
    void showBody(BodyKind kind);
    void buildScreen();
    void updateShell();
    void showToast(MonitorToast kind, const QString &title, const QString &message);
    void showStartupMessage();

    std::shared_ptr<PreferencesStore> preferences_;
    ThemeMode themeMode_;
    ThemeModeCallback onThemeModeChanged_;
    std::optional<QString> startupMessage_;
    bool firstFramePainted_ = false;

    IntegrationMonitorState *state_;
    ApplicationShell *shell_;
    QVBoxLayout *bodyLayout_;
    MonitorWaitingView *waiting_;
    VireveveRequiredView *checklist_;
    BodyKind bodyKind_ = BodyKind::none;
    QPointer<QWidget> screen_;
    MonitorView screenView_ = MonitorView::products;
};

} // namespace varno
