/*
 * Tests two coroutine helpers. withTimeout passes through a task's value or exception when it ends
 * in time, and throws TimeoutError when the limit comes first; the abandoned task still runs to
 * its end. runInThread runs a function on another thread, resumes the awaiting coroutine on the
 * calling thread, and carries an exception back. valueAfter and failureAfter are timed tasks fed
 * to these helpers, and awaitTask runs each one to completion.
 */
#include "helpers/Async.h"
#include "helpers/Failures.h"
#include "support/TestMain.h"

#include <QCoroTimer>

#include <QThread>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// An empty finished pointer skips the flag; a caller that passes one can see whether the sleep
// ever ended.
QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, std::shared_ptr<bool> finished = {})
{
    co_await QCoro::sleepFor(delay);
    if (finished)
        *finished = true;
    co_return value;
}

QCoro::Task<int> failureAfter(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    throw OperationError(QStringLiteral("falhou"));
}
} // namespace

class AsyncTest : public QObject {
    Q_OBJECT

private slots:
    void withTimeoutPassesValuesAndFailuresThrough()
    {
        QCOMPARE(awaitTask(withTimeout(valueAfter(10ms, 7), 2s)), 7);
        QVERIFY_THROWS_EXCEPTION(OperationError, awaitTask(withTimeout(failureAfter(10ms), 2s)));
    }

    void withTimeoutGivesUpAtTheLimitAndTheAbandonedTaskEndsHarmlessly()
    {
        // The value comes far past the limit: the time-out fired, not the value.
        auto finished = std::make_shared<bool>(false);
        QVERIFY_THROWS_EXCEPTION(TimeoutError, awaitTask(withTimeout(valueAfter(3s, 1, finished), 30ms)));
        // The flag is still false right after the time-out, so the 3 s task had not finished. QTRY
        // then polls for up to 10 s until the abandoned task sets it.
        QVERIFY(!*finished);
        QTRY_VERIFY_WITH_TIMEOUT(*finished, 10000);
    }

    void runInThreadWorksOffTheUiThreadAndResumesOnIt()
    {
        QThread *ui = QThread::currentThread();
        auto check = [ui]() -> QCoro::Task<bool> {
            const QThread *worker = co_await runInThread([] { return QThread::currentThread(); });
            // True only if the function ran on a thread other than the one resumed on, and that
            // resumed thread is the UI thread captured above.
            co_return worker != QThread::currentThread() && QThread::currentThread() == ui;
        };
        QVERIFY(awaitTask(check()));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, awaitTask(runInThread([]() -> int { throw FormatError(QStringLiteral("x")); })));
    }
};

VARNO_TEST_MAIN(AsyncTest)
#include "tst_async.moc"
