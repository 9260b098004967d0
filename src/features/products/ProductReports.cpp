/*
 * Builds the texts and names around report exports: dates in two fixed forms, file names from a
 * format and a date or period, the default period choice for the LC 224 report, and the format
 * dialog's requests. Every date here goes through dateOnlyIso, so the two date forms and the file
 * names agree with each other.
 */
#include "features/products/ProductReports.h"

#include "helpers/Dates.h"

namespace varno {

// Dates' ISO form gives the year padded to four digits, which the file names
// and the dialog's text keep (dateLabel would not pad it).
QString compactReportDate(const QDate &date)
{
    // Drops the dashes of the ISO form, so 5 March 2025 gives "20250305".
    return dateOnlyIso(date).remove(u'-');
}

QString formatReportDate(const QDate &date)
{
    // Reverses the ISO parts: 2025-03-05 gives "05/03/2025". Anything that does not split into
    // exactly three parts gives an empty string.
    const QStringList parts = dateOnlyIso(date).split(u'-', Qt::SkipEmptyParts); // year, month, day
    return parts.size() == 3 ? parts.at(2) + u'/' + parts.at(1) + u'/' + parts.at(0) : QString();
}

QString lc224ReportFileName(const QString &format, const platform::DateRange &period)
{
    return QStringLiteral("vendas-lc224-") + compactReportDate(period.start) + u'-' + compactReportDate(period.end)
        + u'.' + format;
}

QString applicationIssuesReportFileName(const QString &format, const QDate &day)
{
    // For day 7 January 2025 and format "csv" this gives "pendencias-de-aplicacao-20250107.csv".
    return QStringLiteral("pendencias-de-aplicacao-") + compactReportDate(day) + u'.' + format;
}

Lc224ReportPeriodChoice lc224ReportPeriodChoice(const QDate &today)
{
    // On 20 March 2025 the allowed days run from 2020-01-01 to 2026-12-31, and the initial range
    // is 2025-03-01 to 2025-03-20.
    return { QDate(2020, 1, 1), QDate(today.year() + 1, 12, 31), { QDate(today.year(), today.month(), 1), today } };
}

ProductReportFormatRequest lc224ReportFormatRequest(const platform::DateRange &period)
{
    return { QStringLiteral("Relatorio LC 224"),
        QStringLiteral("Vendas de ") + formatReportDate(period.start) + QStringLiteral(" ate ")
            + formatReportDate(period.end) + QStringLiteral(". Escolha o formato do arquivo."),
        QStringLiteral("CSV"), QStringLiteral("PDF") };
}

ProductReportFormatRequest applicationIssuesReportFormatRequest(bool allBranches)
{
    return { QStringLiteral("Exportar pendências de aplicação"),
        allBranches ? QStringLiteral("O arquivo incluirá as pendências de todas as filiais, com código interno, código "
                                     "de barras, descrição e o problema a tratar.")
                    : QStringLiteral("O arquivo incluirá as pendências da filial selecionada, com código interno, "
                                     "código de barras, descrição e o problema a tratar."),
        QStringLiteral("Salvar CSV"), QStringLiteral("Salvar PDF") };
}

} // namespace varno
