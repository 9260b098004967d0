#pragma once

#include "helpers/Clock.h"
#include "helpers/Failures.h"

#include <QObject>
#include <QThread>

#include <QCoroSignal>
#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace varno {

// A one-shot event that a coroutine on the UI thread can wait for. It lives in
// the UI thread; other threads settle it only through a queued call, so the
// waiter is always resumed on the UI thread, after it has started waiting.
class Completion final : public QObject {
    Q_OBJECT
public:
    Completion() = default;
    Completion(const Completion &) = delete;
    Completion &operator=(const Completion &) = delete;

    bool isSettled() const { return settled_; }
    void settle()
    {
        if (settled_)
            return;
        settled_ = true;
        Q_EMIT settled();
    }
    // Settles from any thread; the signal is emitted later on the UI thread.
    void settleLater() { QMetaObject::invokeMethod(this, &Completion::settle, Qt::QueuedConnection); }

    // Shared between a waiter and a worker; the last owner may be the worker,
    // so the object is handed back to its own thread to be deleted.
    static std::shared_ptr<Completion> create()
    {
        return std::shared_ptr<Completion>(new Completion, [](Completion *completion) { completion->deleteLater(); });
    }

Q_SIGNALS:
    void settled();

private:
    bool settled_ = false;
};

namespace detail {

template <typename T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T> struct Outcome {
    std::optional<Stored<T>> value;
    std::exception_ptr error;
    bool timedOut = false;
    std::shared_ptr<Completion> completion = Completion::create();

    T take()
    {
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*value);
    }
};

template <typename T> QCoro::Task<> settleWhenDone(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->completion->settle();
}

} // namespace detail

// Waits for `task` at most `limit` (from start to end) and throws TimeoutError
// when it runs out. The abandoned task keeps running to its own end; its
// result is dropped. The limit runs on Clock, so a test in manual time fires
// it by advancing the clock.
template <typename T> QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::settleWhenDone<T>(std::move(task), outcome);
    if (!outcome->completion->isSettled()) {
        ClockTimer timer;
        timer.setSingleShot(true);
        detail::Outcome<T> *raw = outcome.get();
        QObject::connect(&timer, &ClockTimer::timeout, outcome->completion.get(), [raw] {
            if (raw->completion->isSettled())
                return;
            raw->timedOut = true;
            raw->completion->settle();
        });
        timer.start(limit);
        co_await qCoro(outcome->completion.get(), &Completion::settled);
    }
    if (outcome->timedOut)
        throw TimeoutError();
    co_return outcome->take();
}

// Runs a blocking function (file I/O that may hang on a network drive, a
// reply too big to decode within a frame) on a thread of its own and resumes
// the caller on the UI thread with its result or its exception. The function
// must not touch widgets or UI-thread objects. Callers name the lambda and the
// task and await the named task: g++ 12 destroys a lambda written in the
// awaiting expression twice across the suspension (its captures are freed
// while the caller's frame still reads them).
template <typename F> QCoro::Task<std::invoke_result_t<F>> runInThread(F function)
{
    using T = std::invoke_result_t<F>;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    QThread *thread = QThread::create([function = std::move(function), outcome]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                function();
                outcome->value.emplace();
            } else {
                outcome->value.emplace(function());
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->completion->settleLater();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    co_await qCoro(outcome->completion.get(), &Completion::settled);
    co_return outcome->take();
}

} // namespace varno
