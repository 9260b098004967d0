/*
 * Tests the date helpers under the Sao Paulo zone. parseIsoDateTime and readDate turn ISO 8601
 * text into local date-times, and readDate also reads JSON numbers such as 20260305 as a day.
 * readDay reads a calendar day, and the formatters print days, times and ISO dates. The data rows
 * give a text, its expected local display and, where the moment is unambiguous, its UTC instant.
 * shown renders a value to the millisecond so rows compare as text. One slot changes TZ at run
 * time and restores it, checking that the readers follow the new zone.
 */
#include "helpers/Dates.h"
#include "support/TestMain.h"

#include <QScopeGuard>

#include <ctime>

using namespace varno;

namespace {

// Builds a value on the machine's local clock, with milliseconds optional.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}
// Builds a value in UTC; the rows use it to state the instant a text must map to.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

// formatDateTimeShort stops at minutes (dd/MM/yyyy HH:mm), so seconds and milliseconds are
// appended to compare rows exactly.
QString shown(const QDateTime &time)
{
    return formatDateTimeShort(time) + time.toString(QStringLiteral(":ss.zzz"));
}

class DatesTest : public QObject {
    Q_OBJECT
private slots:
    // TZ is America/Sao_Paulo in the tests: -03:00, and -02:00 in the summers
    // up to 2019 (the clock skipped from 00:00 to 01:00 on 4 November 2018
    // and repeated 23:00 to 24:00 on 16 February 2019).
    void readsIntoLocalTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QDateTime>("instant"); // not checked when invalid

        QTest::newRow("zulu") << "2026-03-05T12:00:00Z"
                              << "05/03/2026 09:00:00.000" << utc(2026, 3, 5, 12);
        QTest::newRow("lower-case zulu") << "2026-03-05t12:00:00z"
                                         << "05/03/2026 09:00:00.000" << utc(2026, 3, 5, 12);
        QTest::newRow("local offset") << "2026-03-10T08:00:00-03:00"
                                      << "10/03/2026 08:00:00.000" << utc(2026, 3, 10, 11);
        // 09:00 at +01:30 is 07:30 UTC, and 07:30 UTC at -03:00 is 04:30 local.
        QTest::newRow("other offset") << "2026-03-05T09:00:00+0130"
                                      << "05/03/2026 04:30:00.000" << utc(2026, 3, 5, 7, 30);
        // An offset of hours alone: 09:00 at +02 is 07:00 UTC, or 04:00 local.
        QTest::newRow("hour offset") << "2026-03-05T09:00:00+02"
                                     << "05/03/2026 04:00:00.000" << utc(2026, 3, 5, 7);
        QTest::newRow("zone after a blank") << "2026-03-05T12:00 Z"
                                            << "05/03/2026 09:00:00.000" << utc(2026, 3, 5, 12);
        // 22:30 at -03:00 is 01:30 UTC on the 11th, but the local display stays on the 10th.
        QTest::newRow("late evening stays on its day") << "2026-03-10T22:30:00-03:00"
                                                       << "10/03/2026 22:30:00.000" << utc(2026, 3, 11, 1, 30);
        QTest::newRow("early UTC is the evening before") << "2026-03-11T01:30:00Z"
                                                         << "10/03/2026 22:30:00.000" << utc(2026, 3, 11, 1, 30);
        // In the 2018 summer the offset was -02:00, so 12:00Z shows as 10:00.
        QTest::newRow("summer time of 2018") << "2018-12-01T12:00:00Z"
                                             << "01/12/2018 10:00:00.000" << utc(2018, 12, 1, 12);
        // 02:59:59Z at -03:00 is 23:59:59 on the 3rd; one second later the -02:00 offset applies,
        // so 03:00Z shows as 01:00 on the 4th.
        QTest::newRow("just before the clock skipped") << "2018-11-04T02:59:59Z"
                                                       << "03/11/2018 23:59:59.000" << utc(2018, 11, 4, 2, 59, 59);
        QTest::newRow("just after the clock skipped") << "2018-11-04T03:00:00Z"
                                                      << "04/11/2018 01:00:00.000" << utc(2018, 11, 4, 3);
        QTest::newRow("fraction in UTC") << "2026-03-05T12:00:00.25Z"
                                         << "05/03/2026 09:00:00.250" << utc(2026, 3, 5, 12, 0, 0, 250);

        // A text without an offset is read as local time: 08:00 at -03:00 is 11:00 UTC.
        QTest::newRow("no offset") << "2026-03-10T08:00:00"
                                   << "10/03/2026 08:00:00.000" << utc(2026, 3, 10, 11);
        QTest::newRow("no offset in summer time") << "2018-12-01T10:00:00"
                                                  << "01/12/2018 10:00:00.000" << utc(2018, 12, 1, 12);
        // 00:30 did not exist that night and 23:30 occurred twice, so the instant is left
        // unchecked; only the local display is compared.
        QTest::newRow("no offset in the skipped hour") << "2018-11-04T00:30:00"
                                                       << "04/11/2018 00:30:00.000" << QDateTime();
        QTest::newRow("no offset in the repeated hour") << "2019-02-16T23:30:00"
                                                        << "16/02/2019 23:30:00.000" << QDateTime();
        QTest::newRow("blank separator") << "2026-03-05 09:07"
                                         << "05/03/2026 09:07:00.000" << utc(2026, 3, 5, 12, 7);
        QTest::newRow("hour only") << "2026-03-05T09"
                                   << "05/03/2026 09:00:00.000" << utc(2026, 3, 5, 12);
        // Fraction digits past milliseconds are cut: .1234567 shows as .123.
        QTest::newRow("seven fraction digits") << "2026-03-05T09:07:01.1234567"
                                               << "05/03/2026 09:07:01.123" << QDateTime();
        // A comma is accepted as the fraction mark, and one digit gives 500 ms.
        QTest::newRow("short fraction") << "2026-03-05T09:07:01,5"
                                        << "05/03/2026 09:07:01.500" << QDateTime();
        // Compact forms without separators are accepted for both time and date.
        QTest::newRow("compact time") << "20260305T090701"
                                      << "05/03/2026 09:07:01.000" << QDateTime();
        QTest::newRow("blanks around") << "  2026-03-05T09:00:00 "
                                       << "05/03/2026 09:00:00.000" << utc(2026, 3, 5, 12);

        // A date alone is local midnight, which is 03:00 UTC.
        QTest::newRow("date only") << "2026-03-10"
                                   << "10/03/2026 00:00:00.000" << utc(2026, 3, 10, 3);
        QTest::newRow("basic date") << "20260305"
                                    << "05/03/2026 00:00:00.000" << QDateTime();
        QTest::newRow("date only on the day midnight was skipped") << "2018-11-04"
                                                                   << "04/11/2018 00:00:00.000" << QDateTime();
        // An expanded year with a sign and six digits reads as year 20260.
        QTest::newRow("six-digit year") << "+020260-03-05"
                                        << "05/03/20260 00:00:00.000" << QDateTime();

        // An empty expected display means the text must be rejected by both readers.
        QTest::newRow("empty") << ""
                               << "" << QDateTime();
        QTest::newRow("words") << "ontem"
                               << "" << QDateTime();
        QTest::newRow("day first") << "05/03/2026"
                                   << "" << QDateTime();
        // The readers need at least four year digits, even though the formatters print year 987.
        QTest::newRow("three-digit year") << "987-01-02"
                                          << "" << QDateTime();
        QTest::newRow("impossible day") << "2026-02-30"
                                        << "" << QDateTime();
        QTest::newRow("hour 25") << "2026-03-05T25:00"
                                 << "" << QDateTime();
        // Offset hours must be below 24 and minutes below 60.
        QTest::newRow("offset hours 24") << "2026-03-05T09:00+24:00"
                                         << "" << QDateTime();
        QTest::newRow("offset minutes 60") << "2026-03-05T09:00+03:60"
                                           << "" << QDateTime();
        QTest::newRow("offset cut short") << "2026-03-05T09:00+03:"
                                          << "" << QDateTime();
        // A zone designator is refused when there is no time part.
        QTest::newRow("zone without time") << "2026-03-05Z"
                                           << "" << QDateTime();
        QTest::newRow("minutes cut short") << "2026-03-05T09:0"
                                           << "" << QDateTime();
        QTest::newRow("trailing text") << "2026-03-05T09:00:00 x"
                                       << "" << QDateTime();
        // Any character after the time that is not part of a zone, including one outside ASCII,
        // rejects the text.
        QTest::newRow("letter outside ASCII") << QStringLiteral("2026-03-05T09:00:00\u00c9") << "" << QDateTime();
    }
    void readsIntoLocalTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, local);
        QFETCH(QDateTime, instant);
        // Each row goes through both the text parser and the JSON reader, so the two must agree.
        // The instant is compared in milliseconds since the epoch, so the time spec of the result
        // does not matter.
        for (const auto &parsed : { parseIsoDateTime(text), readDate(Json(text.toStdString())) }) {
            QCOMPARE(parsed ? shown(*parsed) : QString(), local);
            if (parsed && instant.isValid())
                QCOMPARE(parsed->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
        }
    }

    void jsonDateReaders()
    {
        // JSON null and booleans are not dates.
        QVERIFY(!readDate(Json()).has_value());
        QVERIFY(!readDate(Json(true)).has_value());
        // The integer 20260305 reads as the day 5 March 2026 at local midnight.
        QCOMPARE(shown(*readDate(Json(20260305))), QStringLiteral("05/03/2026 00:00:00.000"));
        // A blank outside ASCII around the text, as the lenient reader allows.
        QCOMPARE(shown(*readDate(Json("\u00a02026-03-05T12:00:00Z"))), QStringLiteral("05/03/2026 09:00:00.000"));
        // epochLocal is the epoch moment carried on the local clock, not in UTC.
        QCOMPARE(epochLocal().toMSecsSinceEpoch(), 0);
        QCOMPARE(epochLocal().timeSpec(), Qt::LocalTime);
    }

    // The same texts read as a day (a fiscal date, a competence) and as an
    // instant (issued, received, sent, last run) in Sao Paulo: the day keeps
    // its UTC reading or its written day, the instant moves to the local clock.
    void daysKeepTheirDayInstantsTakeTheLocalClock_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("instant");
        QTest::newRow("midnight UTC") << Json("2025-06-01T00:00:00Z") << QDate(2025, 6, 1) << "31/05/2025 21:00:00.000";
        // 23:30 at -03:00 is 02:30Z on 1 June, so the day is 1 June while the instant shows 23:30
        // on 31 May.
        QTest::newRow("a local evening is the next UTC day")
            << Json("2025-05-31T23:30:00-03:00") << QDate(2025, 6, 1) << "31/05/2025 23:30:00.000";
        // 00:30 at +03:00 is 21:30Z on 31 May, so the day goes back to the 31st and the instant
        // shows 18:30 local.
        QTest::newRow("an offset east") << Json("2025-06-01T00:30:00+03:00") << QDate(2025, 5, 31)
                                        << "31/05/2025 18:30:00.000";
        QTest::newRow("date alone") << Json("2025-06-01") << QDate(2025, 6, 1) << "01/06/2025 00:00:00.000";
        // Without an offset the written day is kept and the instant is local midnight.
        QTest::newRow("no designator") << Json("2025-06-01T00:00:00") << QDate(2025, 6, 1) << "01/06/2025 00:00:00.000";
        // A moment before the epoch, with a negative count of milliseconds, must still convert.
        QTest::newRow("before 1970") << Json("1969-12-31T22:00:00Z") << QDate(1969, 12, 31)
                                     << "31/12/1969 19:00:00.000";
        QTest::newRow("a number") << Json(20250601) << QDate(2025, 6, 1) << "01/06/2025 00:00:00.000";
        QTest::newRow("a blank outside ASCII")
            << Json("\u00a02025-06-01T00:00:00Z") << QDate(2025, 6, 1) << "31/05/2025 21:00:00.000";
        // Unreadable values give an empty optional from both readers, so the expected day is
        // invalid and the instant text empty.
        QTest::newRow("not a date") << Json("junho") << QDate() << "";
        QTest::newRow("null") << Json() << QDate() << "";
    }
    void daysKeepTheirDayInstantsTakeTheLocalClock()
    {
        QFETCH(Json, value);
        QFETCH(QDate, day);
        QFETCH(QString, instant);
        const std::optional<QDate> read = readDay(value);
        QCOMPARE(read.value_or(QDate()), day);
        // Checks that readDay answers only when a valid day is expected, not merely that value_or
        // matches.
        QCOMPARE(read.has_value(), day.isValid());
        const std::optional<QDateTime> time = readDate(value);
        QCOMPARE(time ? shown(*time) : QString(), instant);
    }

    // The offset is remembered, so a change of the machine's zone must be
    // seen at the next date read.
    void followsAChangeOfZone()
    {
        // TZ is saved and put back, and tzset makes the C library reload it, so later slots run in
        // Sao Paulo again.
        const QByteArray previous = qgetenv("TZ");
        const auto restore = qScopeGuard([&] {
            qputenv("TZ", previous);
            tzset();
        });
        const QString noon = QStringLiteral("2026-03-05T12:00:00Z");
        QCOMPARE(shown(*parseIsoDateTime(noon)), QStringLiteral("05/03/2026 09:00:00.000"));
        // Tokyo is +09:00, so the same 12:00Z now shows as 21:00.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        QCOMPARE(shown(*parseIsoDateTime(noon)), QStringLiteral("05/03/2026 21:00:00.000"));
        // A date alone is still the written day at local midnight after the zone change.
        QCOMPARE(shown(*parseIsoDateTime(u"2026-03-05")), QStringLiteral("05/03/2026 00:00:00.000"));
        // With no offset the text is read on the new local clock: 21:00 in Tokyo is 12:00 UTC.
        QCOMPARE(
            parseIsoDateTime(u"2026-03-05T21:00:00")->toMSecsSinceEpoch(), utc(2026, 3, 5, 12).toMSecsSinceEpoch());
    }

    void formatters_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("timeText");
        QTest::newRow("padded") << local(2026, 3, 5, 9, 7) << "05/03/2026"
                                << "2026-03-05"
                                << "05/03/2026 09:07"
                                << "09:07:00";
        QTest::newRow("late") << local(2025, 12, 31, 23, 59) << "31/12/2025"
                              << "2025-12-31"
                              << "31/12/2025 23:59"
                              << "23:59:00";
        QTest::newRow("seconds") << local(2025, 3, 5, 14, 7, 9) << "05/03/2025"
                                 << "2025-03-05"
                                 << "05/03/2025 14:07"
                                 << "14:07:09";
        // dateLabel prints the year unpadded (987), while dateOnlyIso pads it to four digits
        // (0987).
        QTest::newRow("small year") << local(987, 1, 2, 0, 0) << "02/01/987"
                                    << "0987-01-02"
                                    << "02/01/987 00:00"
                                    << "00:00:00";
        // A value made in UTC shows on the local clock, the evening before.
        QTest::newRow("UTC on the local clock") << utc(2026, 3, 5, 1, 2, 3) << "04/03/2026"
                                                << "2026-03-04"
                                                << "04/03/2026 22:02"
                                                << "22:02:03";
        // An invalid value gives empty text from every formatter.
        QTest::newRow("invalid") << QDateTime() << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void formatters()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, label);
        QFETCH(QString, iso);
        QFETCH(QString, shortText);
        QFETCH(QString, timeText);
        QCOMPARE(dateLabel(time), label);
        QCOMPARE(dateOnlyIso(time), iso);
        QCOMPARE(formatDateTimeShort(time), shortText);
        QCOMPARE(timeLabel(time), timeText);
        // A date alone is never moved to another day.
        if (time.timeSpec() != Qt::UTC) {
            QCOMPARE(dateLabel(time.date()), label);
            QCOMPARE(dateOnlyIso(time.date()), iso);
        }
    }
};

VARNO_TEST_MAIN(DatesTest)
#include "tst_dates.moc"
