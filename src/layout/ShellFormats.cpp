/*
 * Holds the shell's size rules and the routine pill's texts: formatCountdown and formatElapsed
 * clamp negatives to zero and pad with twoDigits, and routinePillText chooses between them by the
 * title and running flag.
 */
#include "layout/ShellFormats.h"

namespace varno {

bool isDenseViewport(QSize window)
{
    // Either dimension alone suffices: 1920×700 is dense, 1366×768 is not.
    return window.width() <= denseViewportMaxWidth || window.height() <= denseViewportMaxHeight;
}

bool usesCompactShell(QSize window)
{
    // Strictly below, so a 980-wide window uses the desktop shell.
    return window.width() < compactShellBelowWidth;
}

namespace {
QString twoDigits(qint64 value)
{
    // Pads to two digits but never truncates: 7 gives "07", 100 stays "100".
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}
qint64 wholeSeconds(std::chrono::seconds value)
{
    return value.count() < 0 ? 0 : value.count();
}
} // namespace

QString formatCountdown(std::chrono::seconds remaining)
{
    const qint64 total = wholeSeconds(remaining);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 seconds = total % 60;
    if (hours == 0)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    // 3725 s gives 1 h, 2 min and 5 s, so "01:02:05".
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString formatElapsed(std::chrono::seconds elapsed)
{
    const qint64 total = wholeSeconds(elapsed);
    if (total >= 3600)
        return QStringLiteral("ha %1h %2min").arg(total / 3600).arg(twoDigits((total % 3600) / 60));
    if (total < 60)
        return QStringLiteral("ha %1s").arg(total);
    return QStringLiteral("ha %1min %2s").arg(total / 60).arg(twoDigits(total % 60));
}

QString routinePillText(const RoutinePillInput &input)
{
    const QString title = input.title.trimmed();
    const bool hasTitle = !title.isEmpty();
    // A title of only spaces counts as none, and an elapsed time under one second is left out.
    const QString elapsedText = hasTitle && input.elapsed.count() >= 1 ? formatElapsed(input.elapsed) : QString();
    QString mainText;
    QString detail;
    if (hasTitle) {
        mainText = elapsedText.isEmpty() ? title : title + QStringLiteral(" - ") + elapsedText;
        detail = input.message.trimmed();
        if (detail.isEmpty())
            detail = QStringLiteral("Em andamento");
    } else {
        mainText = formatCountdown(input.countdown);
        detail = QStringLiteral("VarnoFiscal");
    }
    // With no title and not running, the pill shows only the countdown, as in "Próxima consulta em
    // 01:15".
    if (input.running || hasTitle)
        return mainText + QStringLiteral(" · ") + detail;
    return QStringLiteral("Próxima consulta em ") + formatCountdown(input.countdown);
}

} // namespace varno
