/*
 * Maps a communication status, compared without regard to case, to the colours and icon name the
 * events screen paints it with. Most colours are read from the given widget's theme, so they
 * follow its palette.
 */
#include "features/events/EventsColors.h"

#include "theme/AppOrvellaTheme.h"

namespace varno {

QColor communicationNodeColor(const QWidget *widget, const QString &status)
{
    const QString key = status.toLower();
    if (key == QLatin1String("success") || key == QLatin1String("sent"))
        return QColor::fromRgba(0xFF388E3C);
    if (key == QLatin1String("failed"))
        return themeOf(widget).scheme.error;
    if (key == QLatin1String("attention"))
        return orvella(widget).warning;
    if (key == QLatin1String("pending") || key == QLatin1String("processing"))
        return brandColor();
    return orvella(widget).textHint;
}

QColor communicationDetailTone(const QWidget *widget, const QString &status)
{
    const QString key = status.toLower();
    if (key == QLatin1String("attention"))
        return orvella(widget).warning;
    if (key == QLatin1String("processing") || key == QLatin1String("pending"))
        return orvella(widget).info;
    // Every status other than attention, processing and pending gets the error tone, failed
    // included. So do unknown and empty statuses.
    return themeOf(widget).scheme.error;
}

QString communicationDetailIcon(const QString &status)
{
    const QString key = status.toLower();
    const bool info =
        key == QLatin1String("attention") || key == QLatin1String("processing") || key == QLatin1String("pending");
    // The icon uses the same split as the tone: the three in-progress or attention states get the
    // info icon, and everything else gets the error icon.
    return info ? QStringLiteral("outlined/info") : QStringLiteral("outlined/error");
}

} // namespace varno
