#include "api/LocalControlHttpClient.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "support/BackendFixture.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
const QDateTime start(QDate(2026, 3, 20), QTime(23, 59, 58));

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value)
{
    co_await Clock::sleepFor(delay);
    co_return value;
}
} // namespace

// Manual time: what fires, when, and in which order, with no wait on the wall.
class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::useManualTime(start); }
    void cleanup() { Clock::reset(); }

    void aTimerFiresWhenTheClockReachesItAndNotBefore()
    {
        ClockTimer once;
        once.setSingleShot(true);
        QSignalSpy fired(&once, &ClockTimer::timeout);
        once.start(5s);
        // Real time does not move the manual clock.
        QTest::qWait(50);
        QCOMPARE(fired.count(), 0);
        Clock::advance(4999ms);
        QCOMPARE(fired.count(), 0);
        QVERIFY(once.isActive());
        Clock::advance(1ms);
        QCOMPARE(fired.count(), 1);
        QVERIFY(!once.isActive());
        Clock::advance(1h);
        QCOMPARE(fired.count(), 1);
        // "Now" moved with the clock, across midnight.
        QCOMPARE(Clock::now(), start.addSecs(3605));
        QCOMPARE(Clock::now().date(), QDate(2026, 3, 21));
    }

    void aRepeatingTimerFiresAsOftenAsItFallsDueAndStopsWhenStopped()
    {
        ClockTimer poll;
        QSignalSpy fired(&poll, &ClockTimer::timeout);
        poll.start(1s);
        Clock::advance(3500ms);
        QCOMPARE(fired.count(), 3);
        Clock::advance(500ms);
        QCOMPARE(fired.count(), 4);
        poll.stop();
        Clock::advance(10s);
        QCOMPARE(fired.count(), 4);
    }

    void timersFireInDueOrderAndSeeTheirOwnMoment()
    {
        QStringList order;
        QList<QDateTime> moments;
        ClockTimer later;
        ClockTimer sooner;
        later.setSingleShot(true);
        sooner.setSingleShot(true);
        connect(&later, &ClockTimer::timeout, this, [&] {
            order << QStringLiteral("later");
            moments << Clock::now();
        });
        connect(&sooner, &ClockTimer::timeout, this, [&] {
            order << QStringLiteral("sooner");
            moments << Clock::now();
            // A timer started while the clock advances fires within the same
            // advance when it falls due in it.
            ClockTimer::singleShot(500ms, this, [&] { order << QStringLiteral("started on the way"); });
        });
        later.start(2s);
        sooner.start(1s);
        Clock::advance(3s);
        QCOMPARE(order,
            QStringList({ QStringLiteral("sooner"), QStringLiteral("started on the way"), QStringLiteral("later") }));
        QCOMPARE(moments, QList<QDateTime>({ start.addSecs(1), start.addSecs(2) }));
    }

    void aSleepAndATimeOutResumeTheirCoroutinesByTheClock()
    {
        StartedTask<int> slept(valueAfter(10s, 7));
        Clock::advance(9999ms);
        QVERIFY(!slept.isDone());
        Clock::advance(1ms);
        QVERIFY(slept.succeeded());
        QCOMPARE(slept.value(), 7);

        // The value would come after the limit: the limit wins, at its moment.
        StartedTask<int> limited(withTimeout(valueAfter(3s, 1), 2s));
        Clock::advance(1999ms);
        QVERIFY(!limited.isDone());
        Clock::advance(1ms);
        QVERIFY(limited.threw<TimeoutError>());
        // And one that comes first passes through.
        StartedTask<int> quick(withTimeout(valueAfter(1s, 2), 2s));
        Clock::advance(5s);
        QVERIFY(quick.succeeded());
        QCOMPARE(quick.value(), 2);
    }

    void aTimerCarriesWhatItHadLeftAcrossAChangeOfTime()
    {
        Clock::reset();
        // Started on the wall clock, an hour away: manual time takes it over.
        ClockTimer hourly;
        hourly.setSingleShot(true);
        QSignalSpy hourlyFired(&hourly, &ClockTimer::timeout);
        hourly.start(1h);
        Clock::useManualTime(start);
        Clock::advance(59min);
        QCOMPARE(hourlyFired.count(), 0);
        Clock::advance(1min);
        QCOMPARE(hourlyFired.count(), 1);

        // Started on the manual clock: back on the wall clock it still fires.
        ClockTimer soon;
        soon.setSingleShot(true);
        QSignalSpy soonFired(&soon, &ClockTimer::timeout);
        soon.start(20ms);
        Clock::reset();
        QVERIFY(soon.isActive());
        QTRY_COMPARE_WITH_TIMEOUT(soonFired.count(), 1, 30000);
    }

    void aRequestTimesOutByTheClockNotByTheWall()
    {
        // Its own client, not the process-wide one: the limit is this call's.
        BackendFixture fixture;
        BackendFixture::Setup setup;
        setup.processClient = false;
        QVERIFY(fixture.start(setup));
        FakeBackend &backend = fixture.backend;
        const QString path = QStringLiteral("/api/monitor/never-answers");
        FakeGate never = backend.hold("GET", path);
        LocalControlHttpClient client;
        const auto cleanup = qScopeGuard([&] {
            never.release();
            backend.settle();
        });

        // A limit far shorter than the wall time the test spends: only the
        // clock may end the request.
        StartedTask<HttpResponse> request(client.get(apiUrl(path), 50ms));
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        QTest::qWait(200);
        QVERIFY(!request.isDone());
        Clock::advance(49ms);
        QVERIFY(!request.isDone());
        Clock::advance(1ms);
        QTRY_VERIFY_WITH_TIMEOUT(request.isDone(), 30000);
        QVERIFY(request.threw<TimeoutError>());
        QCOMPARE(backend.countOf("GET", path), 1);
    }
};

VARNO_TEST_MAIN(ClockTest)
#include "tst_clock.moc"
