#pragma once

#include <QSize>
#include <QString>

#include <chrono>

namespace varno {

// The window widths and heights at which the shell changes its look.
inline constexpr int compactShellBelowWidth = 980;
inline constexpr int denseViewportMaxWidth = 1280;
inline constexpr int denseViewportMaxHeight = 720;

// Dense when the window is at most 1280 wide or at most 720 high.
bool isDenseViewport(QSize window);
// The compact shell serves windows narrower than 980; the desktop shell the rest.
bool usesCompactShell(QSize window);

// "01:15" below one hour, "01:05:00" from one hour on; negatives count as zero.
QString formatCountdown(std::chrono::seconds remaining);
// "ha 42s", "ha 3min 07s", "ha 1h 05min"; negatives count as zero.
QString formatElapsed(std::chrono::seconds elapsed);

// What the routine pill is drawn from.
struct RoutinePillInput {
    std::chrono::seconds countdown { 0 };
    QString title;
    QString message;
    std::chrono::seconds elapsed { 0 };
    bool running = false;
};

// The indicator's text: the running routine with its elapsed time and detail,
// or the countdown to the next return check.
QString routinePillText(const RoutinePillInput &input);

} // namespace varno
