/*
 * Helpers and a state object for the fiscal-entry fraction dialogs: decimal input parsing and
 * formatting, note and error text, and list fetches and saves against the local monitor API.
 * FiscalEntryFractionDialogState holds the document, a text controller for the fraction and the
 * chosen type, and emits changed on each loading, saving or error transition. loadList and
 * saveFraction capture liveness before awaiting and stop touching members once it fails. A refused
 * reply shows its own message; other failures go through the client error formatter.
 */
#include "features/fiscal_entry/FiscalEntryDialogSupport.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "helpers/Clock.h"
#include "helpers/Texts.h"

#include <cmath>

namespace varno {

std::optional<double> parsePositiveDecimal(const QString &text)
{
    QString normalized = text.trimmed();
    // Commas become dots, so " 1,5 " parses as 1.5; zero, negatives and non-finite values give
    // nullopt.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QString formatFractionInput(double value)
{
    // Four decimals, then trailing zeros and a bare dot are dropped: 2.5 gives "2.5000" then
    // "2.5", and 3.0 gives "3.0000", "3." then "3".
    QString text = QString::number(value, 'f', 4);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString fiscalEntryDialogNoteLine(const FiscalEntryDocument &document)
{
    return QStringLiteral("Nota ") + emptyAsDash(document.number) + QStringLiteral(" - ")
        + emptyAsDash(document.supplierName);
}

QString fiscalEntryDialogErrorText(std::exception_ptr error)
{
    // The exception is rethrown only to test its type; a null pointer goes straight to the general
    // formatter.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const FiscalEntryRefusedReply &refused) {
        return refused.message();
    } catch (...) {
    }
    return formatFiscalEntryClientError(error);
}

QCoro::Task<Json> getFiscalEntryDialogList(QUrl url, std::chrono::milliseconds timeout)
{
    const HttpResponse response = co_await localMonitorHttp().get(std::move(url), timeout);
    // A non-success status becomes a refused reply so its formatted text is shown as is, while a
    // body that is not an array is a separate OperationError.
    if (!response.isSuccess())
        throw FiscalEntryRefusedReply(formatFiscalEntryHttpError(response));
    Json body = response.json();
    if (!body.is_array())
        throw OperationError(QStringLiteral("Resposta invalida do backend."));
    co_return body;
}

QCoro::Task<QString> postFiscalEntryDialogSave(QUrl url, Json body, std::chrono::milliseconds timeout, QString fallback)
{
    const HttpResponse response = co_await localMonitorHttp().postJson(std::move(url), std::move(body), timeout);
    if (!response.isSuccess())
        throw FiscalEntryRefusedReply(formatFiscalEntryHttpError(response));
    co_return fiscalEntryReplyMessage(response.json(), fallback);
}

QString fiscalEntryReplyMessage(const Json &body, const QString &fallback)
{
    const Json &message = jsonAt(body, "message");
    // A null message falls back to the caller's confirmation text.
    return message.is_null() ? fallback : jsonText(message);
}

QString fiscalEntryFractionTypeLabel(const QString &type)
{
    return type == QLatin1String("D") ? QStringLiteral("D - divide") : QStringLiteral("M - multiplica");
}

FiscalEntryFractionDialogState::FiscalEntryFractionDialogState(
    FiscalEntryDocument document, const QString &fraction, QObject *parent)
    : QObject(parent)
    , document_(std::move(document))
    , fraction_(new TextController(fraction, this))
{
}

QUrl FiscalEntryFractionDialogState::documentUrl(const QString &suffix) const
{
    return apiUrl(
        QStringLiteral("/api/monitor/fiscal-entry/documents/") + pathSegment(QString::number(document_.id)) + suffix);
}

void FiscalEntryFractionDialogState::setFractionType(const QString &type)
{
    // An empty type becomes "M"; the label helper shows every type other than "D" as "M -
    // multiplica".
    fractionType_ = type.isEmpty() ? QStringLiteral("M") : type;
    Q_EMIT changed();
}

void FiscalEntryFractionDialogState::setError(const QString &text)
{
    errorText_ = text;
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntryFractionDialogState::loadList(
    QUrl url, std::chrono::milliseconds timeout, std::function<QCoro::Task<>(Json)> take)
{
    const Liveness live = liveness();
    loading_ = true;
    errorText_.reset();
    Q_EMIT changed();
    try {
        Json list = co_await getFiscalEntryDialogList(std::move(url), timeout);
        // After each await, a false live() ends the coroutine without touching members.
        if (!live())
            co_return;
        co_await take(std::move(list));
    } catch (...) {
        if (live())
            errorText_ = fiscalEntryDialogErrorText(std::current_exception());
    }
    if (!live())
        co_return;
    // Reached after success and after a caught error alike, so the error text appears with loading
    // already off.
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntryFractionDialogState::saveFraction(
    QUrl url, Json body, std::chrono::milliseconds timeout, QString fallback)
{
    const Liveness live = liveness();
    // Validation runs before saving_ is set, so a bad fraction only sets the error and sends no
    // request.
    const std::optional<double> fraction = parsePositiveDecimal(fraction_->text());
    if (!fraction) {
        setError(QStringLiteral("Informe uma fracao maior que zero."));
        co_return;
    }
    saving_ = true;
    errorText_.reset();
    Q_EMIT changed();
    // Keys of the same name in the caller's body are overwritten.
    body["fraction"] = *fraction;
    body["fractionType"] = fractionType_.toStdString();
    try {
        const QString confirmation =
            co_await postFiscalEntryDialogSave(std::move(url), std::move(body), timeout, std::move(fallback));
        if (!live())
            co_return;
        // On success saved carries the reply message or fallback and changed is not emitted; only
        // the failure path falls through to clear saving_ and emit changed.
        saving_ = false;
        Q_EMIT saved(confirmation);
        co_return;
    } catch (...) {
        if (live())
            errorText_ = fiscalEntryDialogErrorText(std::current_exception());
    }
    if (!live())
        co_return;
    saving_ = false;
    Q_EMIT changed();
}

} // namespace varno
