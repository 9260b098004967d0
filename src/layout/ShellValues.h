#pragma once

#include "helpers/ApplicationVersion.h"
#include "models/MonitorView.h"
#include "models/ThemeMode.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace varno {

// The service routine as the top bar shows it.
struct ShellRoutine {
    std::chrono::milliseconds countdown { 0 };
    QString title;
    QString message;
    std::chrono::milliseconds elapsed { 0 };
    bool running = false;
    std::optional<QString> activityKey;
    bool statusAvailable = false;

    bool operator==(const ShellRoutine &) const = default;
};

// Everything the shells draw; they hold nothing else. The controller hands
// new values on every change it makes.
struct ShellValues {
    MonitorView view = MonitorView::products;
    qsizetype branchCount = 0;
    bool sidebarCollapsed = false;
    ShellRoutine routine;
    ThemeMode themeMode = ThemeMode::light;

    bool operator==(const ShellValues &) const = default;
};

// Every interaction of the shell is one of these calls into the controller.
struct ShellActions {
    std::function<void(MonitorView)> selectView;
    std::function<void(bool collapsed)> setSidebarCollapsed;
    std::function<void()> versionTap;
    std::function<void()> openSettings;
    std::function<void(ThemeMode)> setThemeMode;
};

// One entry of the navigation, in the order the side panel and the compact
// navigation bar list them (the settings screen has none).
struct NavigationItem {
    MonitorView view;
    QString icon; // Material icon name, outlined when idle and filled when selected
    QString label;
};
const std::vector<NavigationItem> &navigationItems();

// The top bar's subtitle of a screen (the title is the controller's
// monitorViewTitle).
QString monitorViewSubtitle(MonitorView view);

} // namespace varno
