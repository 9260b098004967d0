#pragma once

#include "features/MonitorScreens.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "helpers/Failures.h"
#include "support/FakeBackend.h"

#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace varno::testing::fiscal_entry {

// The controller's refresh as the screen sees it: counted, and failing with
// the controller's message from a given call on.
struct RefreshLog {
    int calls = 0;
    int failFromCall = 0; // 0: never fails
};

inline QCoro::Task<> countedRefresh(std::shared_ptr<RefreshLog> log)
{
    ++log->calls;
    if (log->failFromCall > 0 && log->calls >= log->failFromCall)
        throw OperationError(QStringLiteral("Informe usuario e senha do Vireveve."));
    co_return;
}

inline RefreshMonitorData refreshInto(std::shared_ptr<RefreshLog> log)
{
    return [log] { return countedRefresh(log); };
}

// Every toast a state asked for, as its kind's letter and its text ("s:...").
struct ToastLog {
    QStringList lines;
    template <typename State> void watch(State &state)
    {
        QObject::connect(&state, &State::toastRequested, &state, [this](MonitorToast kind, const QString &message) {
            lines.append(QString(kind == MonitorToast::success   ? "s:"
                                 : kind == MonitorToast::warning ? "w:"
                                 : kind == MonitorToast::info    ? "i:"
                                                                 : "e:")
                + message);
        });
    }
};

// Each toast begins with the expected line, in order, and there are no others.
inline void compareToastLines(const QStringList &got, const QStringList &expected)
{
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(got[i].startsWith(expected[i]), qPrintable(got[i]));
}

// Runs the task and marks its end (a coroutine lambda with captures would
// lose them when the lambda object goes).
inline QCoro::Task<> markEnd(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

// A reply of a status with a body as given, announced as JSON.
inline FakeReply jsonReply(const QByteArray &body, int status = 200)
{
    FakeReply reply = FakeReply::text(body, status);
    reply.contentType = "application/json";
    return reply;
}

} // namespace varno::testing::fiscal_entry
