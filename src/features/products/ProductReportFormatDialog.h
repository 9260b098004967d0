#pragma once

#include "features/products/ProductReports.h"

#include <QDialog>

#include <QCoroTask>

#include <optional>

namespace varno {

class OButton;

// The format choice of a report: its title and text over a CSV text button
// and a PDF filled button; Esc or the window's close button answer nothing.
class ProductReportFormatDialog final : public QDialog {
    Q_OBJECT
public:
    // The dialog's results besides Rejected.
    static constexpr int csvResult = 2;
    static constexpr int pdfResult = 3;

    explicit ProductReportFormatDialog(const ProductReportFormatRequest &request, QWidget *parent = nullptr);

    // Opens the dialog over `owner` and waits: "csv", "pdf" or nothing.
    static QCoro::Task<std::optional<QString>> ask(QWidget *owner, ProductReportFormatRequest request);
    static std::optional<QString> formatFor(int result);

    OButton *csvButton() const { return csv_; }
    OButton *pdfButton() const { return pdf_; }

private:
    OButton *csv_ = nullptr;
    OButton *pdf_ = nullptr;
};

} // namespace varno
