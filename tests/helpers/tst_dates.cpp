#include "helpers/Dates.h"
#include "support/TestMain.h"

using namespace varno;

Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

class DatesTest : public QObject {
    Q_OBJECT
private slots:
    void lenientIsoParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        using D = std::optional<QDateTime>;
        QTest::newRow("date only") << "2026-03-05" << D(local(2026, 3, 5));
        QTest::newRow("basic date") << "20260305" << D(local(2026, 3, 5));
        QTest::newRow("local time") << "2026-03-05T09:07:00" << D(local(2026, 3, 5, 9, 7));
        QTest::newRow("blank separator") << "2026-03-05 09:07" << D(local(2026, 3, 5, 9, 7));
        QTest::newRow("hour only") << "2026-03-05T09" << D(local(2026, 3, 5, 9));
        QTest::newRow("seven fraction digits") << "2026-03-05T09:07:01.1234567" << D(local(2026, 3, 5, 9, 7, 1, 123));
        QTest::newRow("short fraction") << "2026-03-05T09:07:01,5" << D(local(2026, 3, 5, 9, 7, 1, 500));
        QTest::newRow("zulu") << "2026-03-05T12:00:00Z" << D(utc(2026, 3, 5, 12));
        QTest::newRow("lower-case zulu") << "2026-03-05t12:00:00z" << D(utc(2026, 3, 5, 12));
        QTest::newRow("offset") << "2026-03-05T09:00:00-03:00" << D(utc(2026, 3, 5, 12));
        QTest::newRow("compact offset") << "2026-03-05T09:00:00+0130" << D(utc(2026, 3, 5, 7, 30));
        QTest::newRow("hour offset") << "2026-03-05T09:00:00+02" << D(utc(2026, 3, 5, 7));
        QTest::newRow("blanks around") << "  2026-03-05T09:00:00 " << D(local(2026, 3, 5, 9));
        QTest::newRow("empty") << "" << D();
        QTest::newRow("words") << "ontem" << D();
        QTest::newRow("day first") << "05/03/2026" << D();
        QTest::newRow("impossible day") << "2026-02-30" << D();
        QTest::newRow("hour 25") << "2026-03-05T25:00" << D();
        QTest::newRow("offset hours 24") << "2026-03-05T09:00+24:00" << D();
        QTest::newRow("offset minutes 60") << "2026-03-05T09:00+03:60" << D();
        QTest::newRow("zone without time") << "2026-03-05Z" << D();
        QTest::newRow("trailing text") << "2026-03-05T09:00:00 x" << D();
    }
    void lenientIsoParsing()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QDateTime>, expected);
        const auto parsed = parseIsoDateTime(text);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(*parsed, *expected);
            QCOMPARE(parsed->timeSpec(), expected->timeSpec());
        }
    }

    void jsonDateReaders()
    {
        QVERIFY(!readDate(Json()).has_value());
        QVERIFY(!readDate(Json(true)).has_value());
        const auto local = readLocalDate(Json("2026-03-05T12:00:00Z"));
        QVERIFY(local);
        QCOMPARE(local->timeSpec(), Qt::LocalTime);
        QCOMPARE(local->time(), QTime(9, 0)); // TZ is America/Sao_Paulo in the tests
        QCOMPARE(readLocalDate(Json("2026-03-05T12:00:00"))->time(), QTime(12, 0));
        QCOMPARE(epochLocal().toMSecsSinceEpoch(), 0);
        QCOMPARE(epochLocal().timeSpec(), Qt::LocalTime);
    }

    void formatters_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shortText");
        QTest::newRow("padded") << local(2026, 3, 5, 9, 7) << "05/03/2026"
                                << "2026-03-05"
                                << "05/03/2026 09:07";
        QTest::newRow("late") << local(2025, 12, 31, 23, 59) << "31/12/2025"
                              << "2025-12-31"
                              << "31/12/2025 23:59";
        QTest::newRow("small year") << local(987, 1, 2, 0, 0) << "02/01/987"
                                    << "0987-01-02"
                                    << "02/01/987 00:00";
        QTest::newRow("fields of UTC kept") << utc(2026, 3, 5, 1, 2) << "05/03/2026"
                                            << "2026-03-05"
                                            << "05/03/2026 01:02";
        QTest::newRow("invalid") << QDateTime() << ""
                                 << ""
                                 << "";
    }
    void formatters()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, label);
        QFETCH(QString, iso);
        QFETCH(QString, shortText);
        QCOMPARE(dateLabel(time), label);
        QCOMPARE(dateOnlyIso(time), iso);
        QCOMPARE(formatDateTimeShort(time), shortText);
        QCOMPARE(dateLabel(time.date()), label);
        QCOMPARE(dateOnlyIso(time.date()), iso);
    }
};

VARNO_TEST_MAIN(DatesTest)
#include "tst_dates.moc"
