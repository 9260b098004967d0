#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/Failures.h"
#include "helpers/Json.h"
#include "helpers/TextController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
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

// The label of an item of a dialog's dropdown by its index: the supplier's
// code and the description, empty for an index out of the list.
template <typename Item> QString fiscalEntrySupplierItemLabel(const QList<Item> &items, int index)
{
    if (index < 0 || index >= items.size())
        return QString();
    const Item &item = items.at(index);
    return item.supplierCode + QStringLiteral(" - ") + item.description;
}

// What the states of the two dialogs share: the document, the fraction with
// its type, the load and save marks, the error line, and the load of the
// dialog's list and the save. Once the dialog has closed, nothing that
// arrives touches the state.
class FiscalEntryFractionDialogState : public QObject {
    Q_OBJECT
public:
    const FiscalEntryDocument &document() const { return document_; }
    TextController &fractionController() const { return *fraction_; }
    const QString &fractionType() const { return fractionType_; }
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    const std::optional<QString> &errorText() const { return errorText_; }

    // An empty choice is M.
    void setFractionType(const QString &type);
    // The dialog has closed.
    void close() { closed_ = true; }

Q_SIGNALS:
    void changed();
    void saved(const QString &confirmation);

protected:
    FiscalEntryFractionDialogState(FiscalEntryDocument document, const QString &fraction, QObject *parent);

    // One of the document's resources: its address followed by the suffix.
    QUrl documentUrl(const QString &suffix) const;

    // Whether the state is still there and its dialog still open; asked
    // after every co_await, before the state is touched.
    class Liveness final {
    public:
        explicit Liveness(FiscalEntryFractionDialogState *state)
            : state_(state)
        {
        }
        bool operator()() const { return state_ && !state_->closed_; }

    private:
        QPointer<FiscalEntryFractionDialogState> state_;
    };
    Liveness liveness() { return Liveness(this); }

    void setError(const QString &text);
    // The load of the dialog's list, while loading() holds: the list is
    // handed to take; a failure of either shows in the error line.
    QCoro::Task<> loadList(QUrl url, std::chrono::milliseconds timeout, std::function<QCoro::Task<>(Json)> take);
    // The save of the dialog's choice: a fraction greater than zero, or the
    // error line says so; then the body, completed with the fraction and its
    // type, is posted while saving() holds. A success is told through saved()
    // with the reply's message (else the fallback), a failure in the error
    // line.
    QCoro::Task<> saveFraction(QUrl url, Json body, std::chrono::milliseconds timeout, QString fallback);

    FiscalEntryDocument document_;
    TextController *fraction_;
    QString fractionType_ = QStringLiteral("M");
    bool loading_ = true;
    std::optional<QString> errorText_;

private:
    bool saving_ = false;
    bool closed_ = false;
};

} // namespace varno
