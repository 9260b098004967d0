#pragma once

#include "helpers/Json.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace varno {

// Texts that explain, in the routine's message line, why a send started by
// hand sent nothing, why the backend refused it, and which returned products
// were not applied. Pure functions over decoded replies: they never throw, and
// a reply they cannot read gives a fixed text.

// The detail of a product or pricing send that sent nothing: the backend's
// message, the counts, and a summary of the service's last response (or the
// likely causes when there is none), separated by blank lines.
QString format0200ResultDetail(qint64 branchesProcessed, const QString &lastResponse, const QString &message,
    qint64 productsSent, qint64 productsSkipped);
// The same with the reply's `lastResponse` value as it came: a JSON text is
// decoded; a list or an object that is not a text is not (it gets the
// "size only" summary), null gives no summary.
QString format0200ResultDetail(qint64 branchesProcessed, const Json &lastResponse, const QString &message,
    qint64 productsSent, qint64 productsSkipped);

// A plain-language summary of the service's last raw response (a JSON text);
// empty for a blank text.
QString format0200LastResponse(const QString &lastResponse);
QString format0200LastResponse(const Json &lastResponse);

// The text of a send the backend refused.
QString format0200HttpError(int statusCode, const QString &body);

// The products of a return check whose returned taxes were not applied,
// grouped by their message, largest groups first; empty when there are none
// or the reply is not an object.
QString formatProductReturnIssueSummary(const Json &reply);

// One line of at most 223 characters: the sequence-table notice, line breaks
// as blanks, runs of blanks as one.
QString compactProductReturnMessage(const QString &text);

// The Portuguese word for a branch result's status.
QString plainStatusText(const QString &status);

// The trimmed text form of the first key whose trimmed text form is not
// empty; the fallback when none is.
QString firstNonBlankText(const Json &map, std::initializer_list<const char *> keys, const QString &fallback = {});

// The branch result objects of a last response: a list's objects, else the
// objects under the first list key that holds any, else the object itself.
// The pointers point into `value`.
std::vector<const Json *> varno0200BranchItems(const Json &value);

// Counts of one branch result object.
qint64 returnedProductsCount(const Json &item);
qint64 failureCount(const Json &item);
// The count found in a nested response body (an object, a list or a JSON
// text): products when `productsWanted`, else errors; 0 when there is none.
qint64 countFromResponseBody(const Json &body, bool productsWanted);
bool is0200Failure(const Json &item);

} // namespace varno
