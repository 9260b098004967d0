#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

namespace varno {

// The one source of time and timer periods, so that tests can put the clock
// anywhere (a countdown across midnight) and shrink every period (a 5 s poll
// checked in 50 ms) without waiting in real time.
class Clock final {
public:
    static QDateTime now();     // local time
    static QDateTime nowUtc();

    // Every QTimer interval and sleep of the application goes through this.
    static std::chrono::milliseconds period(std::chrono::milliseconds nominal);
    static int periodMs(std::chrono::milliseconds nominal) { return int(period(nominal).count()); }

    // Test hooks: a fixed or moving "now", and a factor applied to periods.
    static void setNowProvider(std::function<QDateTime()> provider);
    static void setTimeScale(double scale);
    static void reset();
};

} // namespace varno
