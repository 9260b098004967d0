#include "helpers/Dates.h"

#include <QRegularExpression>
#include <QTime>

#include <cstdlib>

namespace varno {

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                           R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                                           R"( ?(Z|[+-]\d\d(?::?\d\d)?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    const QString fraction = match.captured(7);
    const int milliseconds = fraction.isEmpty() ? 0 : (fraction.left(3) + QStringLiteral("00")).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        QDateTime local(date, time, Qt::LocalTime);
        return local.isValid() ? std::optional(local) : std::nullopt;
    }
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);

    const QString digits = zone.mid(1).remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int sign = zone.front() == u'-' ? -1 : 1;
    const QDateTime offset(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    if (!offset.isValid())
        return std::nullopt;
    return offset.toUTC();
}

std::optional<QDateTime> readDate(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return parseIsoDateTime(jsonText(value));
}

std::optional<QDateTime> readLocalDate(const Json &value)
{
    auto parsed = readDate(value);
    if (parsed)
        parsed = parsed->toLocalTime();
    return parsed;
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

} // namespace

QString dateLabel(const QDate &date)
{
    if (!date.isValid())
        return {};
    return twoDigits(date.day()) + u'/' + twoDigits(date.month()) + u'/' + QString::number(date.year());
}

QString dateLabel(const QDateTime &time)
{
    return time.isValid() ? dateLabel(time.date()) : QString();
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
    return time.isValid() ? dateOnlyIso(time.date()) : QString();
}

QString formatDateTimeShort(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QTime clock = time.time();
    return dateLabel(time.date()) + u' ' + twoDigits(clock.hour()) + u':' + twoDigits(clock.minute());
}

} // namespace varno
