#include "features/products/ProductReports.h"

#include <cstdlib>

namespace varno {

namespace {

QString reportDatePart(int value, int width)
{
    return QStringLiteral("%1").arg(std::abs(value), width, 10, QLatin1Char('0'));
}

} // namespace

QString compactReportDate(const QDate &date)
{
    return reportDatePart(date.year(), 4) + reportDatePart(date.month(), 2) + reportDatePart(date.day(), 2);
}

QString formatReportDate(const QDate &date)
{
    return reportDatePart(date.day(), 2) + u'/' + reportDatePart(date.month(), 2) + u'/'
        + reportDatePart(date.year(), 4);
}

QString lc224ReportFileName(const QString &format, const platform::DateRange &period)
{
    return QStringLiteral("vendas-lc224-") + compactReportDate(period.start) + u'-' + compactReportDate(period.end)
        + u'.' + format;
}

QString applicationIssuesReportFileName(const QString &format, const QDate &day)
{
    return QStringLiteral("pendencias-de-aplicacao-") + compactReportDate(day) + u'.' + format;
}

Lc224ReportPeriodChoice lc224ReportPeriodChoice(const QDate &today)
{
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
