#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class QWidget;

namespace varno {

// The formatters the fiscal-documents views share.

// A displayed date: 07/01/2025 (local time).
QString formatCertificateDate(const QDate &date);
QString formatCertificateDate(const QDateTime &date);

// Money: "R$ 1.234,50", "-R$ 12,30"; halves round away from zero.
QString formatFiscalDocumentCurrency(double value);
// A quantity with at most three decimals, "," as the point and no grouping:
// "2,5", "3", "1234,568"; "-" for none.
QString formatFiscalDocumentNumber(std::optional<double> value);

// The colour slots the list's chips, badges and status icons carry.
enum class FiscalTone { success, warning, danger, info, textSoft, text };
QColor fiscalToneColor(const QWidget *context, FiscalTone tone);

// The manifestation status as the grid, the details and the filter labels
// show it; anything unknown reads as pending.
QString manifestStatusLabel(const QString &status);
QString manifestStatusIcon(const QString &status); // a Material icon name
FiscalTone manifestStatusTone(const QString &status);
QColor manifestStatusColor(const QWidget *context, const QString &status);

} // namespace varno
