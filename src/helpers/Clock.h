#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace varno {

// The one source of time: "now", every timer and sleep of the application and
// every time-out. In normal runs it is the wall clock and Qt's timers. A test
// may switch to manual time: "now" stands still and no timer, sleep or
// time-out fires until the test advances the clock, which fires them in due
// order, so a 5 s poll, a 60 s time-out or a daily countdown is checked
// without waiting for it and whatever the machine's speed.
class Clock final {
public:
    static QDateTime now(); // local time
    static QDateTime nowUtc();
    // Milliseconds that only move forward (the advanced clock in manual
    // time), for limits measured across several steps.
    static qint64 steadyMs();

    // Waits `duration` by this clock (a top-level task's sleep).
    static QCoro::Task<> sleepFor(std::chrono::milliseconds duration);

    // The duration of a visual transition: the nominal one, or 1 ms when a
    // test asks for short animations (they are not logic, and a test waits
    // for their end in real time).
    static int animationMs(std::chrono::milliseconds nominal);

    // Test hooks. A fixed or moving "now" from the test (it wins over the
    // manual clock's, which timers keep); manual time from `start` on (timers already running keep what they had left,
    // on the manual clock); advancing it; short animations. reset() goes back to the wall clock and Qt's timers (a
    // timer still running keeps what it had left, in real time) and to nominal animations.
    static void setNowProvider(std::function<QDateTime()> provider);
    static void useManualTime(const QDateTime &start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    static bool isManual();
    // Moves the manual clock by `by`, firing every timer that falls due on
    // the way in due order (a repeating one as often as it falls due) and
    // letting the events of each firing run before the next, so a coroutine
    // that awaited a sleep or a time-out has resumed. Only in manual time.
    static void advance(std::chrono::milliseconds by);
    static void useShortAnimations(bool shortAnimations = true);
    static void reset();
};

// A QTimer that keeps the time of Clock: a Qt timer in normal runs, an entry
// on the manual clock in manual time. The application makes every timer of
// its logic (polls, debounces, countdowns, time-outs) with this class. It
// belongs to the thread that made it, which must be the UI thread.
class ClockTimer final : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;

    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    void setInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    std::chrono::milliseconds interval() const { return interval_; }
    void start();
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const;

    // Calls `function` once after `delay`, unless `context` is gone by then.
    template <typename F> static void singleShot(std::chrono::milliseconds delay, const QObject *context, F function)
    {
        auto *timer = new ClockTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &ClockTimer::timeout, context, std::move(function));
        QObject::connect(timer, &ClockTimer::timeout, timer, &QObject::deleteLater);
        QObject::connect(context, &QObject::destroyed, timer, &QObject::deleteLater);
        timer->start(delay);
    }

Q_SIGNALS:
    void timeout();

private:
    friend class Clock;
    void fire();
    void startManual(qint64 remainingMs);
    void startReal(qint64 remainingMs);

    QTimer real_;
    bool singleShot_ = false;
    std::chrono::milliseconds interval_ { 0 };
    bool manualActive_ = false;
    qint64 dueMs_ = 0; // on the manual clock
    quint64 order_ = 0; // among timers due at the same moment, the one started first fires first
};

} // namespace varno
