#include "helpers/Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroSignal>

#include <algorithm>
#include <set>

namespace varno {
namespace {

struct ClockState {
    std::function<QDateTime()> provider;
    bool shortAnimations = false;
    bool manual = false;
    QDateTime manualStart;
    qint64 manualMs = 0; // time advanced since manualStart
    quint64 nextOrder = 0;
    std::set<ClockTimer *> timers; // every live timer, so a switch of mode can carry them over
    QElapsedTimer wall;

    ClockState() { wall.start(); }
};

// Never destroyed: a timer owned by an object that outlives main's locals
// still unregisters safely at exit.
ClockState &state()
{
    static ClockState *value = new ClockState;
    return *value;
}

// Lets what a firing queued (a coroutine's resumption, a reply's abort)
// run, and what that queued in turn, within a bound: a repeating zero-time
// Qt timer would otherwise keep the loop going.
void runPendingEvents()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
    QCoreApplication::sendPostedEvents();
}

} // namespace

QDateTime Clock::now()
{
    const ClockState &clock = state();
    if (clock.provider)
        return clock.provider().toLocalTime();
    return clock.manual ? clock.manualStart.addMSecs(clock.manualMs).toLocalTime() : QDateTime::currentDateTime();
}

QDateTime Clock::nowUtc()
{
    const ClockState &clock = state();
    if (clock.provider)
        return clock.provider().toUTC();
    return clock.manual ? clock.manualStart.addMSecs(clock.manualMs).toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 Clock::steadyMs()
{
    ClockState &clock = state();
    return clock.manual ? clock.manualMs : clock.wall.elapsed();
}

QCoro::Task<> Clock::sleepFor(std::chrono::milliseconds duration)
{
    ClockTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await qCoro(&timer, &ClockTimer::timeout);
}

int Clock::animationMs(std::chrono::milliseconds nominal)
{
    return state().shortAnimations ? 1 : int(nominal.count());
}

void Clock::setNowProvider(std::function<QDateTime()> value)
{
    state().provider = std::move(value);
}

void Clock::useManualTime(const QDateTime &start)
{
    ClockState &clock = state();
    clock.manualStart = start;
    clock.manualMs = 0;
    if (clock.manual)
        return;
    clock.manual = true;
    for (ClockTimer *timer : clock.timers) {
        if (!timer->real_.isActive())
            continue;
        // A coarse Qt timer may report up to 5% more than it was started
        // with; what is left is never more than the interval.
        const qint64 left = std::clamp<qint64>(timer->real_.remainingTime(), 0, timer->interval_.count());
        timer->real_.stop();
        timer->startManual(left);
    }
}

bool Clock::isManual()
{
    return state().manual;
}

void Clock::advance(std::chrono::milliseconds by)
{
    ClockState &clock = state();
    Q_ASSERT_X(clock.manual, "Clock::advance", "the clock is advanced only in manual time");
    if (!clock.manual)
        return;
    const qint64 target = clock.manualMs + std::max<qint64>(0, by.count());
    runPendingEvents();
    // A handler that starts its timer again at no interval would keep the
    // clock at one moment for ever.
    for (int firings = 0; firings < 1000000; ++firings) {
        ClockTimer *next = nullptr;
        for (ClockTimer *timer : clock.timers) {
            if (!timer->manualActive_ || timer->dueMs_ > target)
                continue;
            if (!next || timer->dueMs_ < next->dueMs_
                || (timer->dueMs_ == next->dueMs_ && timer->order_ < next->order_))
                next = timer;
        }
        if (!next)
            break;
        clock.manualMs = std::max(clock.manualMs, next->dueMs_);
        if (next->singleShot_)
            next->manualActive_ = false;
        else
            next->startManual(std::max<qint64>(1, next->interval_.count()));
        next->fire();
        runPendingEvents();
    }
    clock.manualMs = target;
}

void Clock::useShortAnimations(bool value)
{
    state().shortAnimations = value;
}

void Clock::reset()
{
    ClockState &clock = state();
    clock.provider = {};
    clock.shortAnimations = false;
    if (!clock.manual)
        return;
    clock.manual = false;
    for (ClockTimer *timer : clock.timers) {
        if (!timer->manualActive_)
            continue;
        timer->manualActive_ = false;
        timer->startReal(std::max<qint64>(0, timer->dueMs_ - clock.manualMs));
    }
}

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{
    real_.setSingleShot(true);
    connect(&real_, &QTimer::timeout, this, [this] {
        // A timer carried over from manual time ran out what it had left;
        // a repeating one goes on at its own interval.
        if (!singleShot_)
            real_.start(interval_);
        fire();
    });
    state().timers.insert(this);
}

ClockTimer::~ClockTimer()
{
    state().timers.erase(this);
}

void ClockTimer::start()
{
    stop();
    if (state().manual)
        startManual(interval_.count());
    else
        startReal(interval_.count());
}

void ClockTimer::start(std::chrono::milliseconds interval)
{
    interval_ = interval;
    start();
}

void ClockTimer::stop()
{
    real_.stop();
    manualActive_ = false;
}

bool ClockTimer::isActive() const
{
    return manualActive_ || real_.isActive();
}

void ClockTimer::fire()
{
    Q_EMIT timeout();
}

void ClockTimer::startManual(qint64 remainingMs)
{
    ClockState &clock = state();
    manualActive_ = true;
    dueMs_ = clock.manualMs + std::max<qint64>(0, remainingMs);
    order_ = clock.nextOrder++;
}

void ClockTimer::startReal(qint64 remainingMs)
{
    real_.start(std::chrono::milliseconds(std::max<qint64>(0, remainingMs)));
}

} // namespace varno
