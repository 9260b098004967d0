#pragma once

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace varno::testing {

// A task started now and looked at later, for tests that move the clock
// between its start and its end (awaitTask would wait for the end at once).
//
//   StartedTask<HttpResponse> request(client.get(url, 10s));
//   Clock::advance(10s);
//   QTRY_VERIFY(request.isDone());
//   QVERIFY(request.threw<TimeoutError>());
template <typename T> class StartedTask {
public:
    explicit StartedTask(QCoro::Task<T> task)
        : state_(std::make_shared<State>())
    {
        run(std::move(task), state_);
    }

    bool isDone() const { return state_->done; }
    bool succeeded() const { return state_->done && !state_->error; }
    template <typename E> bool threw() const
    {
        if (!state_->error)
            return false;
        try {
            std::rethrow_exception(state_->error);
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }
    // The value of a task that succeeded.
    const auto &value() const { return *state_->value; }

private:
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
        std::exception_ptr error;
        bool done = false;
    };

    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> state_;
};

} // namespace varno::testing
