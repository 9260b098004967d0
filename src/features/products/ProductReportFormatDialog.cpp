/*
 * Asks which file format a report is saved in. The constructor lays out the request's title, its
 * text and two buttons, and each button closes the dialog with its own result code. formatFor
 * turns that code into "csv", "pdf" or nothing, and ask ties the two together by opening the
 * dialog over its owner and awaiting the mapped result.
 */
#include "features/products/ProductReportFormatDialog.h"

#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "platform/Dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace varno {

ProductReportFormatDialog::ProductReportFormatDialog(const ProductReportFormatRequest &request, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("productReportFormatDialog"));
    setWindowTitle(request.title);
    setModal(true);
    setMinimumWidth(480);
    setMaximumWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    column->addWidget(platform::dialogHeading(this, request.title));
    auto *text = new QLabel(request.text, this);
    text->setObjectName(QStringLiteral("productReportFormatText"));
    // Plain text, so markup-like characters in the request's text are shown as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // The press ends the dialog with csvResult, while Esc or the window's close button end it with
    // Rejected, which formatFor maps to nothing.
    csv_ = new OButton(
        request.csvLabel, [this] { done(csvResult); }, QStringLiteral("outlined/table_chart"), OButtonVariant::text,
        std::nullopt, false, this);
    csv_->setObjectName(QStringLiteral("productReportFormatCsv"));
    buttons->addWidget(csv_);
    pdf_ = new OButton(
        request.pdfLabel, [this] { done(pdfResult); }, QStringLiteral("outlined/picture_as_pdf"),
        OButtonVariant::filled, std::nullopt, false, this);
    pdf_->setObjectName(QStringLiteral("productReportFormatPdf"));
    buttons->addWidget(pdf_);
    column->addLayout(buttons);
}

// Any code other than the two button results, such as Rejected (0) or Accepted (1), gives nothing.
std::optional<QString> ProductReportFormatDialog::formatFor(int result)
{
    if (result == csvResult)
        return QStringLiteral("csv");
    if (result == pdfResult)
        return QStringLiteral("pdf");
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> ProductReportFormatDialog::ask(QWidget *owner, ProductReportFormatRequest request)
{
    auto *dialog = new ProductReportFormatDialog(request, owner);
    co_return co_await platform::awaitDialog<QString>(
        dialog, [](QDialog *, int result) { return ProductReportFormatDialog::formatFor(result); });
}

} // namespace varno
