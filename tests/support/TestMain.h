/*
 * Shared start-up for test executables. TestEnvironment pins the time zone and points ProgramData,
 * APPDATA and the XDG config folder into a fresh temporary folder. It must exist before the
 * QApplication, which is why VARNO_TEST_MAIN creates it first. awaitTask drives one coroutine to
 * its end on a private event loop, with a deadline, and hands back its value or its failure.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace varno::testing {

// Fresh ProgramData and APPDATA folders for every test executable, a pinned
// locale and time zone, and never the operator's real preferences.
class TestEnvironment final {
public:
    // Runs before any Qt application object exists, so the platform choice and the time zone are
    // already in the environment when the application starts.
    TestEnvironment()
    {
        qputenv("TZ", "America/Sao_Paulo");
        qputenv("ProgramData", QDir(root_.path()).filePath(QStringLiteral("ProgramData")).toLocal8Bit());
        qputenv("APPDATA", QDir(root_.path()).filePath(QStringLiteral("AppData")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(root_.path()).filePath(QStringLiteral("config")).toLocal8Bit());
        // Only set when empty, so a run can still ask for a real display; otherwise widgets draw
        // offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QDir(root_.path()).mkpath(QStringLiteral("ProgramData"));
        QDir(root_.path()).mkpath(QStringLiteral("AppData"));
        QLocale::setDefault(QLocale::c());
    }
    QString root() const { return root_.path(); }

private:
    // Created with the object and removed, with everything in it, when the object goes, so no
    // earlier run's files are seen.
    QTemporaryDir root_;
};

// Runs a task to its end on a local event loop (with a deadline) and returns
// its value or rethrows its failure.
template <typename T>
T awaitTask(QCoro::Task<T> task, int deadlineMs = 15000)
{
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
        QEventLoop loop;
    };
    // Shared between this frame and the coroutine. If the deadline passes, the coroutine can still
    // finish later and must find its state alive.
    auto state = std::make_shared<State>();
    // Captures nothing and takes its arguments by value, so they live in the coroutine's own frame
    // rather than in a lambda object that ends with this function.
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
            } else {
                s->value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done = true;
        s->loop.quit();
    };
    auto running = runner(std::move(task), state);
    // A task that finished without suspending has already called quit, and an exec started
    // afterwards would not see that call; skipping exec avoids waiting out the whole deadline.
    if (!state->done) {
        QTimer::singleShot(deadlineMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("task did not finish before the deadline");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

} // namespace varno::testing

#define VARNO_TEST_MAIN(TestClass)                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        varno::testing::TestEnvironment environment;                                                                   \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
