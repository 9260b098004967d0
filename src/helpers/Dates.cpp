#include "helpers/Dates.h"

#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace varno {

namespace {

constexpr qint64 msecsPerDay = 86400000;
constexpr qint64 unixEpochJulianDay = 2440588;

// The machine's UTC offset over one stretch of UTC instants [from, to) in
// which its zone keeps it, kept per thread (replies may be decoded off the
// window's thread) and dropped when TZ changes. Asking the C library for the
// local time of every date read costs far more than the reading itself.
struct LocalOffsetSpan {
    bool filled = false;
    std::string tz;
    qint64 from = 0;
    qint64 to = 0;
    int offset = 0;
};

int libraryOffsetAt(qint64 utcMsecs)
{
    return QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::LocalTime).offsetFromUtc();
}

void fillSpan(LocalOffsetSpan &span, qint64 utcMsecs)
{
    // The C library decides what local time is; the zone database only says
    // how long its answer holds. Where the two disagree the answer is kept
    // for this instant alone.
    const int offset = libraryOffsetAt(utcMsecs);
    span.from = utcMsecs;
    span.to = utcMsecs + 1;
    span.offset = offset;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::UTC);
    if (!zone.isValid() || zone.offsetFromUtc(at) != offset)
        return;
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 to = std::numeric_limits<qint64>::max();
    if (zone.hasTransitions()) {
        const QTimeZone::OffsetData previous = zone.previousTransition(at.addMSecs(1));
        if (previous.atUtc.isValid())
            from = previous.atUtc.toMSecsSinceEpoch();
        const QTimeZone::OffsetData next = zone.nextTransition(at);
        if (next.atUtc.isValid())
            to = next.atUtc.toMSecsSinceEpoch();
    }
    if (from <= utcMsecs && utcMsecs < to) {
        span.from = from;
        span.to = to;
    }
}

int localOffsetAtUtc(qint64 utcMsecs)
{
    thread_local LocalOffsetSpan span;
    const char *tz = std::getenv("TZ");
    const std::string_view currentTz = tz ? std::string_view(tz) : std::string_view();
    if (!span.filled || span.tz != currentTz) {
        span = LocalOffsetSpan { true, std::string(currentTz) };
        fillSpan(span, utcMsecs);
    } else if (utcMsecs < span.from || utcMsecs >= span.to) {
        fillSpan(span, utcMsecs);
    }
    return span.offset;
}

// The offset under which a local wall-clock time (its fields counted as if
// they were UTC) falls. In the hour a clock skips there is none: the offset
// before the change is taken, so the fields stay as written either way.
int localOffsetAtWallClock(qint64 wallMsecs)
{
    const int guess = localOffsetAtUtc(wallMsecs);
    const int first = localOffsetAtUtc(wallMsecs - qint64(guess) * 1000);
    if (first == guess)
        return first;
    const int second = localOffsetAtUtc(wallMsecs - qint64(first) * 1000);
    return second == first ? first : std::min(first, second);
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char asciiOf(char c)
{
    return c;
}

char asciiOf(QChar c)
{
    return c.unicode() < 0x80 ? char(c.unicode()) : '\x7f';
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

struct IsoFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool zoned = false;
    int zoneSign = 1;
    int zoneHours = 0;
    int zoneMinutes = 0;
};

// Reads the fields of one text (already trimmed) with the year taking
// yearDigits digits; false when the text does not have the form.
template <typename View>
bool readIsoFields(View text, qsizetype begin, qsizetype end, int yearDigits, IsoFields &fields)
{
    const auto at = [&](qsizetype i) -> char { return i < end ? asciiOf(text[i]) : '\0'; };
    const auto number = [&](qsizetype i, int count) {
        int value = 0;
        for (int k = 0; k < count; ++k)
            value = value * 10 + (at(i + k) - '0');
        return value;
    };
    const auto twoDigits = [&](qsizetype i) { return isAsciiDigit(at(i)) && isAsciiDigit(at(i + 1)); };

    qsizetype i = begin;
    int sign = 1;
    if (at(i) == '+' || at(i) == '-') {
        sign = at(i) == '-' ? -1 : 1;
        ++i;
    }
    fields.year = sign * number(i, yearDigits);
    i += yearDigits;
    if (at(i) == '-')
        ++i;
    if (!twoDigits(i))
        return false;
    fields.month = number(i, 2);
    i += 2;
    if (at(i) == '-')
        ++i;
    if (!twoDigits(i))
        return false;
    fields.day = number(i, 2);
    i += 2;

    const char separator = at(i);
    if ((separator == 'T' || separator == 't' || separator == ' ') && twoDigits(i + 1)) {
        fields.hour = number(i + 1, 2);
        i += 3;
        qsizetype k = at(i) == ':' ? i + 1 : i;
        if (twoDigits(k)) {
            fields.minute = number(k, 2);
            i = k + 2;
            k = at(i) == ':' ? i + 1 : i;
            if (twoDigits(k)) {
                fields.second = number(k, 2);
                i = k + 2;
                if ((at(i) == '.' || at(i) == ',') && isAsciiDigit(at(i + 1))) {
                    ++i;
                    int digits = 0;
                    for (; isAsciiDigit(at(i)); ++i, ++digits) {
                        if (digits < 3)
                            fields.millisecond = fields.millisecond * 10 + (at(i) - '0');
                    }
                    for (; digits < 3; ++digits)
                        fields.millisecond *= 10;
                }
            }
        }
        k = at(i) == ' ' ? i + 1 : i;
        if (at(k) == 'Z' || at(k) == 'z') {
            fields.zoned = true;
            i = k + 1;
        } else if ((at(k) == '+' || at(k) == '-') && twoDigits(k + 1)) {
            fields.zoned = true;
            fields.zoneSign = at(k) == '-' ? -1 : 1;
            fields.zoneHours = number(k + 1, 2);
            i = k + 3;
            const qsizetype m = at(i) == ':' ? i + 1 : i;
            if (twoDigits(m)) {
                fields.zoneMinutes = number(m, 2);
                i = m + 2;
            }
        }
    }
    return i == end;
}

// The fields of a whole text (blanks around ignored), or false when it is no
// ISO 8601 date or date-time.
template <typename View> bool readIso(View text, qsizetype size, IsoFields &fields)
{
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    qsizetype digitsEnd = begin;
    if (digitsEnd < end && (asciiOf(text[digitsEnd]) == '+' || asciiOf(text[digitsEnd]) == '-'))
        ++digitsEnd;
    const qsizetype digitsBegin = digitsEnd;
    while (digitsEnd < end && isAsciiDigit(asciiOf(text[digitsEnd])))
        ++digitsEnd;

    // The year takes as many of the leading digits as leave a month and a
    // day to read, six at most.
    bool matched = false;
    for (int yearDigits = int(std::min<qsizetype>(6, digitsEnd - digitsBegin)); yearDigits >= 4 && !matched;
         --yearDigits) {
        fields = IsoFields();
        matched = readIsoFields(text, begin, end, yearDigits, fields);
    }
    if (!matched)
        return false;
    const QDate date(fields.year, fields.month, fields.day);
    const QTime time(fields.hour, fields.minute, fields.second, fields.millisecond);
    return date.isValid() && time.isValid() && fields.zoneHours <= 23 && fields.zoneMinutes <= 59;
}

// The fields as written, counted as if they were UTC.
qint64 wallMsecsOf(const IsoFields &fields)
{
    const QDate date(fields.year, fields.month, fields.day);
    const QTime time(fields.hour, fields.minute, fields.second, fields.millisecond);
    return (date.toJulianDay() - unixEpochJulianDay) * msecsPerDay + time.msecsSinceStartOfDay();
}

qint64 utcMsecsOfZoned(const IsoFields &fields)
{
    return wallMsecsOf(fields) - fields.zoneSign * (fields.zoneHours * 3600 + fields.zoneMinutes * 60) * qint64(1000);
}

template <typename View> std::optional<QDateTime> parseIso(View text, qsizetype size)
{
    IsoFields fields;
    if (!readIso(text, size, fields))
        return std::nullopt;
    const qint64 wallMsecs = wallMsecsOf(fields);
    qint64 utcMsecs = 0;
    int offset = 0;
    if (fields.zoned) {
        utcMsecs = utcMsecsOfZoned(fields);
        offset = localOffsetAtUtc(utcMsecs);
    } else {
        offset = localOffsetAtWallClock(wallMsecs);
        utcMsecs = wallMsecs - qint64(offset) * 1000;
    }
    QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::OffsetFromUTC, offset);
    return local.isValid() ? std::optional(std::move(local)) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    return parseIso(text, text.size());
}

std::optional<QDateTime> readDate(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string()) {
        // Straight from the reply's bytes: a date is ASCII, and a text with
        // anything else in it takes the long way (a blank outside ASCII).
        const std::string &bytes = value.get_ref<const std::string &>();
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; }))
            return parseIso(std::string_view(bytes), qsizetype(bytes.size()));
    }
    return parseIsoDateTime(jsonText(value));
}

std::optional<QDate> readDay(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    IsoFields fields;
    bool read = false;
    const std::string *bytes = value.is_string() ? &value.get_ref<const std::string &>() : nullptr;
    // As readDate: straight from ASCII bytes, the long way otherwise.
    if (bytes && std::all_of(bytes->begin(), bytes->end(), [](char c) { return (unsigned char)c < 0x80; })) {
        read = readIso(std::string_view(*bytes), qsizetype(bytes->size()), fields);
    } else {
        const QString text = jsonText(value);
        read = readIso(QStringView(text), text.size(), fields);
    }
    if (!read)
        return std::nullopt;
    if (!fields.zoned)
        return QDate(fields.year, fields.month, fields.day);
    const qint64 utcMsecs = utcMsecsOfZoned(fields);
    const qint64 days = utcMsecs >= 0 ? utcMsecs / msecsPerDay : -((-utcMsecs + msecsPerDay - 1) / msecsPerDay);
    const QDate day = QDate::fromJulianDay(unixEpochJulianDay + days);
    return day.isValid() ? std::optional(day) : std::nullopt;
}

QDateTime epochLocal()
{
    return QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime);
}

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A value made elsewhere in UTC or in a named zone is shown on the local
// clock too. A fixed offset is what the readers give, already on the local
// clock (in the hour a clock skips, with the fields as written), and is kept.
QDateTime onLocalClock(const QDateTime &time)
{
    if (time.timeSpec() != Qt::UTC && time.timeSpec() != Qt::TimeZone)
        return time;
    const qint64 utcMsecs = time.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(utcMsecs, Qt::OffsetFromUTC, localOffsetAtUtc(utcMsecs));
}

} // namespace

QString dateLabel(const QDate &date)
{
    if (!date.isValid())
        return {};
    return twoDigits(date.day()) + u'/' + twoDigits(date.month()) + u'/' + QString::number(date.year());
}

QString dateLabel(const QDateTime &time)
{
    return time.isValid() ? dateLabel(onLocalClock(time).date()) : QString();
}

QString dateOnlyIso(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int year = date.year();
    const QString yearText = QStringLiteral("%1").arg(std::abs(year), 4, 10, QLatin1Char('0'));
    return (year < 0 ? QStringLiteral("-") : QString()) + yearText + u'-' + twoDigits(date.month()) + u'-'
        + twoDigits(date.day());
}

QString dateOnlyIso(const QDateTime &time)
{
    return time.isValid() ? dateOnlyIso(onLocalClock(time).date()) : QString();
}

QString formatDateTimeShort(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QDateTime local = onLocalClock(time);
    const QTime clock = local.time();
    return dateLabel(local.date()) + u' ' + twoDigits(clock.hour()) + u':' + twoDigits(clock.minute());
}

QString timeLabel(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QTime clock = onLocalClock(time).time();
    return twoDigits(clock.hour()) + u':' + twoDigits(clock.minute()) + u':' + twoDigits(clock.second());
}

} // namespace varno
