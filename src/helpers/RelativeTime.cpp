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

} // namespace varno
