#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/Failures.h"
#include "helpers/Json.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

class QWidget;

namespace varno {

// What the supplier-fraction and product-link dialogs share: the reading and
// writing of a fraction, their requests and the texts of their failures.

// The decimal a fraction field holds: trimmed, every comma read as a point;
// only a finite number greater than zero counts ("Infinity", "NaN" and an
// overflow are none, so the JSON body can never carry a null fraction).
std::optional<double> parsePositiveDecimal(const QString &text);
// Four decimals at most, without trailing zeros or a trailing point:
// 1 gives "1", 12.5 "12.5", 0.33333 "0.3333".
QString formatFractionInput(double value);

// "Nota 123 - Fornecedor", with "-" for a blank number or supplier.
QString fiscalEntryDialogNoteLine(const FiscalEntryDocument &document);

// A reply's "message" in its text form when the body is an object holding
// one that is not null; otherwise the fallback.
QString fiscalEntryReplyMessage(const Json &body, const QString &fallback);

// A reply of status 400 or more, carrying the whole text the dialog shows
// for it (the reason prefix and the detail of its body).
class FiscalEntryRefusedReply final : public Failure {
public:
    using Failure::Failure;
};

// The error line of a dialog for whatever its request threw.
QString fiscalEntryDialogErrorText(std::exception_ptr error);

// GET of a list: FiscalEntryRefusedReply for a refusal, FormatError for a
// body that is not JSON, and "Resposta invalida do backend." for JSON that
// is not a list.
QCoro::Task<Json> getFiscalEntryDialogList(QUrl url, std::chrono::milliseconds timeout);

// POST of a JSON object as "application/json"; gives the reply's "message"
// when it is an object holding one that is not null, else the fallback.
QCoro::Task<QString> postFiscalEntryDialogSave(
    QUrl url, Json body, std::chrono::milliseconds timeout, QString fallback);

// The fraction type dropdown's label of a value ("M - multiplica").
QString fiscalEntryFractionTypeLabel(const QString &type);

} // namespace varno
