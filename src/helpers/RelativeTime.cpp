/*
 * Turns the age of a moment into a short text in whole minutes, hours or days, and works out how
 * long until that text changes. Both start from the whole seconds elapsed: the first measures
 * against Clock::now(), the second against a given now.
 */
#include "helpers/RelativeTime.h"

#include "helpers/Clock.h"

namespace varno {

QString relativeTime(const QDateTime &time)
{
    const qint64 seconds = time.secsTo(Clock::now());
    if (seconds < 60)
        return QStringLiteral("agora");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min atras").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1 h atras").arg(hours);
    return QStringLiteral("%1 d atras").arg(hours / 24);
}

std::chrono::milliseconds untilRelativeTimeChanges(const QDateTime &time, const QDateTime &now)
{
    constexpr qint64 minute = 60 * 1000;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    // The texts count whole seconds, so the next change is reckoned from the
    // second the moment falls in.
    const qint64 elapsed = time.secsTo(now) * 1000;
    // This is the milliseconds past the last whole second. For 90.4 s elapsed, elapsed is 90000
    // and this is 400, so the change at 120000 is 29600 ms away.
    const qint64 intoSecond = time.msecsTo(now) - elapsed;
    qint64 next = 0;
    if (elapsed < minute)
        next = minute;
    else if (elapsed < hour)
        next = (elapsed / minute + 1) * minute;
    else if (elapsed < day)
        next = (elapsed / hour + 1) * hour;
    else
        next = (elapsed / day + 1) * day;
    return std::chrono::milliseconds(std::max<qint64>(next - elapsed - intoSecond, 1));
}

} // namespace varno
