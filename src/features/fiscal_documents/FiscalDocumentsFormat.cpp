/*
 * Turns the fiscal-document values into the texts, icons and colours the views show: dates, money,
 * quantities and the manifestation status. A status string is matched separately for its label,
 * its icon and its tone. The tone becomes a colour from the theme of the widget passed as context.
 * Any string that matches no branch falls through to the pending label, the hourglass icon and the
 * warning tone. "unknown" gets its own label and icon but shares the warning tone.
 */
#include "features/fiscal_documents/FiscalDocumentsFormat.h"

#include "helpers/Dates.h"
#include "helpers/Decimals.h"
#include "theme/AppOrvellaTheme.h"

namespace varno {

QString formatCertificateDate(const QDate &date)
{
    return dateLabel(date);
}

QString formatCertificateDate(const QDateTime &date)
{
    return dateLabel(date);
}

QString formatFiscalDocumentCurrency(double value)
{
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // A negative zero goes in as plain zero; the sign has already been chosen from the value
    // itself.
    const QString fixed = fixedMagnitudeText(value == 0 ? 0.0 : value, 2);
    const qsizetype point = fixed.indexOf(u'.');
    const QString integer = fixed.left(point);
    QString grouped;
    // A separator goes before each digit that has a multiple of three digits after it: "1234"
    // gives a dot before the '2', making "1.234". "123" gets none.
    for (qsizetype i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += integer[i];
    }
    // The sign comes before the symbol, and the decimals after the comma, so -1234.5 reads "-R$
    // 1.234,50".
    return sign + QStringLiteral("R$ ") + grouped + u',' + fixed.mid(point + 1);
}

QString formatFiscalDocumentNumber(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("-");
    QString text = fixedMagnitudeText(*value, 3);
    // Trailing zeros are dropped only after a point: "2.500" becomes "2.5", and "3.000" becomes
    // "3.", whose point the next step removes.
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // The magnitude is written above; a value that rounds to zero has no sign.
    if (*value < 0 && text != QLatin1String("0"))
        text.prepend(u'-');
    return text.replace(u'.', u',');
}

QString manifestStatusLabel(const QString &status)
{
    if (status == QLatin1String("acknowledged"))
        return QStringLiteral("Ciencia");
    if (status == QLatin1String("confirmed"))
        return QStringLiteral("Confirmada");
    if (status == QLatin1String("unknown"))
        return QStringLiteral("Desconhecida");
    if (status == QLatin1String("not_performed"))
        return QStringLiteral("Nao realizada");
    if (status == QLatin1String("manifest_failed"))
        return QStringLiteral("Falhou");
    return QStringLiteral("Pendente");
}

QString manifestStatusIcon(const QString &status)
{
    if (status == QLatin1String("acknowledged"))
        return QStringLiteral("outlined/visibility");
    if (status == QLatin1String("confirmed"))
        return QStringLiteral("outlined/check_circle");
    if (status == QLatin1String("unknown"))
        return QStringLiteral("round/help_outline");
    if (status == QLatin1String("not_performed"))
        return QStringLiteral("outlined/highlight_off");
    if (status == QLatin1String("manifest_failed"))
        return QStringLiteral("error_outline");
    return QStringLiteral("outlined/hourglass_empty");
}

QColor fiscalToneColor(const QWidget *context, FiscalTone tone)
{
    const AppOrvellaColors &colors = orvella(context);
    // The text tone and any other value outside the listed cases end at the plain text colour.
    switch (tone) {
    case FiscalTone::success:
        return colors.success;
    case FiscalTone::warning:
        return colors.warning;
    case FiscalTone::danger:
        return colors.danger;
    case FiscalTone::info:
        return colors.info;
    case FiscalTone::textSoft:
        return colors.textSoft;
    case FiscalTone::text:
        break;
    }
    return colors.text;
}

// "unknown" has no branch here, so it takes the warning tone like any unmatched status.
FiscalTone manifestStatusTone(const QString &status)
{
    if (status == QLatin1String("acknowledged"))
        return FiscalTone::info;
    if (status == QLatin1String("confirmed"))
        return FiscalTone::success;
    if (status == QLatin1String("not_performed"))
        return FiscalTone::textSoft;
    if (status == QLatin1String("manifest_failed"))
        return FiscalTone::danger;
    return FiscalTone::warning;
}

QColor manifestStatusColor(const QWidget *context, const QString &status)
{
    return fiscalToneColor(context, manifestStatusTone(status));
}

} // namespace varno
