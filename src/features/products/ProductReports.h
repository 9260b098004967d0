#pragma once

#include "platform/Dialogs.h"

#include <QDate>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

// What the format dialog of a report is opened with: its title, its text
// and the labels of its CSV and PDF buttons.
struct ProductReportFormatRequest {
    QString title;
    QString text;
    QString csvLabel;
    QString pdfLabel;
};

// Opens the format dialog and gives "csv" or "pdf", or nothing when the
// operator closed it otherwise. The products screen's view installs the real
// dialog; tests install a script.
using ProductReportFormatAsker = std::function<QCoro::Task<std::optional<QString>>(ProductReportFormatRequest)>;

// A date as yyyyMMdd and as dd/MM/yyyy, the year padded to four digits.
QString compactReportDate(const QDate &date);
QString formatReportDate(const QDate &date);

// "vendas-lc224-20250305-20250320.pdf".
QString lc224ReportFileName(const QString &format, const platform::DateRange &period);
// "pendencias-de-aplicacao-20250320.csv", dated with the given day.
QString applicationIssuesReportFileName(const QString &format, const QDate &day);

// The days the LC 224 period may take on a given day: from 1 January 2020
// to 31 December of the next year, starting on the first of the month up to
// that day.
struct Lc224ReportPeriodChoice {
    QDate first;
    QDate last;
    platform::DateRange initial;
};
Lc224ReportPeriodChoice lc224ReportPeriodChoice(const QDate &today);

// The format dialogs' texts.
ProductReportFormatRequest lc224ReportFormatRequest(const platform::DateRange &period);
ProductReportFormatRequest applicationIssuesReportFormatRequest(bool allBranches);

} // namespace varno
