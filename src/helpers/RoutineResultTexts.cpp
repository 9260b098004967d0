/*
 * Builds texts for a routine's reply. varno0200BranchItems finds the per-branch objects in a
 * reply. returnedProductsCount and failureCount read counts under any of several key spellings,
 * falling back to a nested responseBody. resultSummary joins these into a capped multi-line
 * summary. format0200LastResponse parses a stored raw response, or tells only its size when it
 * does not parse, and format0200ResultDetail wraps that with counts and hints.
 * formatProductReturnIssueSummary groups failed or skipped product items by their compacted
 * message.
 */
#include "helpers/RoutineResultTexts.h"

#include "helpers/FailureTexts.h"
#include "helpers/JsonReaders.h"
#include "helpers/Texts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace varno {

namespace {

const QString resultCommunicationFailed = QStringLiteral("Opa! A comunicação não funcionou.");
const QString resultNoSimpleSummary =
    QStringLiteral("Resposta recebida, mas nao foi possivel montar um resumo simples.");

// Caps on what the summaries show: routes listed, branch lines, issue groups, and example codes
// per group.
constexpr qsizetype resultRouteLines = 5;
constexpr qsizetype resultBranchLines = 12;
constexpr qsizetype resultIssueGroups = 4;
constexpr qsizetype resultIssueExamples = 6;

// Characters as code points, as the cuts of shorten count them.
qsizetype resultCodePointCount(const QString &text)
{
    // A surrogate pair counts once, so a letter followed by one character outside the BMP has size
    // 3 but count 2.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The length of the first of the keys that holds a list (an empty one
// included), or nothing when none does.
std::optional<qint64> resultFirstListLength(const Json &map, std::initializer_list<const char *> keys)
{
    // The first key holding a list wins even when that list is empty: {"products": [], "items":
    // [1]} gives 0.
    for (const char *key : keys) {
        const Json &value = jsonAt(map, key);
        if (value.is_array())
            return qint64(value.size());
    }
    return std::nullopt;
}

bool resultIsFailure(const Json &item, qint64 failures)
{
    // The match is on substrings after lowercasing, so "Failed", "ERRO" and "error" all count as
    // failure.
    const QString status = jsonText(jsonAt(item, "status")).toLower();
    if (status.contains(QLatin1String("fail")) || status.contains(QLatin1String("erro")))
        return true;
    // A status code given as text such as "404" counts as failure; a text that is not digits is
    // ignored.
    if (const auto code = parseIntegerText(firstNonBlankText(item, { "statusCode", "httpStatus" }));
        code && *code >= 400)
        return true;
    return failures >= 1;
}

QString resultNotSummarised(const QString &text)
{
    // The size is told in code points, counted the way shorten counts them.
    return resultNoSimpleSummary + QStringLiteral(" Tamanho aproximado: ") + QString::number(resultCodePointCount(text))
        + QStringLiteral(" caracteres.");
}

QString resultBranchLine(const Json &item, qint64 returned, qint64 failures)
{
    QString line = QStringLiteral("- ")
        + firstNonBlankText(item, { "branchName", "BranchName", "branch", "branchId" }, QStringLiteral("filial"));
    line += QLatin1Char(':');
    // The code is copied as given, for example " Codigo 500."
    const QString code = firstNonBlankText(item, { "statusCode", "httpStatus" });
    if (!code.isEmpty())
        line += QStringLiteral(" Codigo ") + code + QLatin1Char('.');
    // A missing status becomes "sem envio", which plainStatusText does not map and so keeps as it
    // is.
    line += QLatin1Char(' ') + plainStatusText(firstNonBlankText(item, { "status" }, QStringLiteral("sem envio")));
    line += QStringLiteral(", ") + QString::number(returned) + QStringLiteral(" produto(s) retornado(s)");
    if (failures != 0)
        line += QStringLiteral(", ") + QString::number(failures) + QStringLiteral(" falha(s)");
    line += QLatin1Char('.');
    const QString message = firstNonBlankText(item, { "message", "error" });
    if (!message.isEmpty())
        line += QLatin1Char(' ') + shorten(message, 180);
    return line;
}

QString resultSummary(const Json &value)
{
    // This is empty only for a list without objects or for a value that is neither list nor
    // object.
    const std::vector<const Json *> items = varno0200BranchItems(value);
    if (items.empty())
        return resultNoSimpleSummary;

    QStringList routes;
    QSet<QString> seenRoutes;
    qint64 returnedTotal = 0;
    qint64 failedItems = 0;
    QStringList branchLines;
    for (size_t i = 0; i < items.size(); ++i) {
        const Json &item = *items[i];
        // Routes are kept once each, in the order they are first seen.
        const QString route = firstNonBlankText(item, { "endpoint", "url" });
        if (!route.isEmpty() && !seenRoutes.contains(route)) {
            seenRoutes.insert(route);
            routes.append(route);
        }
        const qint64 returned = returnedProductsCount(item);
        const qint64 failures = failureCount(item);
        returnedTotal = saturatingAdd(returnedTotal, returned);
        // This counts branch items judged failed, not the sum of their failure counts.
        if (resultIsFailure(item, failures))
            ++failedItems;
        // Only the first 12 branches get a line, but every branch adds to the totals above.
        if (qsizetype(i) < resultBranchLines)
            branchLines.append(resultBranchLine(item, returned, failures));
    }

    QStringList lines;
    lines << QStringLiteral("Resumo da resposta da VarnoFiscal:");
    lines << QStringLiteral("- Filiais processadas: ") + QString::number(items.size());
    lines << QStringLiteral("- Buscas de divergencia: ")
            + (routes.isEmpty() ? QStringLiteral("nao informado") : QString::number(routes.size()));
    lines << QStringLiteral("- Produtos retornados: ") + QString::number(returnedTotal);
    lines << QStringLiteral("- Falhas: ") + QString::number(failedItems);
    if (!routes.isEmpty()) {
        lines << QStringLiteral("Rotas usadas:");
        for (qsizetype i = 0; i < routes.size() && i < resultRouteLines; ++i)
            lines << QStringLiteral("- ") + shorten(routes[i], 160);
        // For example, 8 routes show 5 lines and then "- ... mais 3".
        if (routes.size() > resultRouteLines)
            lines << QStringLiteral("- ... mais ") + QString::number(routes.size() - resultRouteLines);
    }
    lines << QStringLiteral("Detalhes por filial:");
    lines << branchLines;
    // For example, 15 branches show 12 lines and then "- ... mais 3 filial(is)".
    if (qsizetype(items.size()) > resultBranchLines)
        lines << QStringLiteral("- ... mais ") + QString::number(qsizetype(items.size()) - resultBranchLines)
                + QStringLiteral(" filial(is)");
    lines << QStringLiteral("Quando a VarnoFiscal traz dados suficientes, o monitor trata o retorno no Vireveve.");
    return lines.join(QLatin1Char('\n'));
}

QString resultDetail(qint64 branchesProcessed, const QString &summary, const QString &message, qint64 productsSent,
    qint64 productsSkipped)
{
    QStringList parts;
    if (const QString trimmed = message.trimmed(); !trimmed.isEmpty())
        parts << trimmed;
    parts << QString::number(productsSent) + QStringLiteral(" produtos enviados, ") + QString::number(productsSkipped)
            + QStringLiteral(" ignorados, ") + QString::number(branchesProcessed)
            + QStringLiteral(" filiais processadas.");
    // A summary wins. Without one, activity (branches processed or products sent) brings the list
    // of likely causes. With no branch and nothing sent, it brings the hint to turn a branch on.
    if (!summary.isEmpty())
        parts << summary;
    else if (branchesProcessed != 0 || productsSent != 0)
        parts << QStringLiteral("Causas provaveis: filial sem token/CNPJ, monitoramento desativado, produtos inativos, "
                                "produtos marcados como \"Nao enviar\" ou nenhum produto ativo liberado no Vireveve.");
    else
        parts << QStringLiteral("Ligue pelo menos uma filial nas configuracoes para o envio acontecer.");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

QString firstNonBlankText(const Json &map, std::initializer_list<const char *> keys, const QString &fallback)
{
    for (const char *key : keys) {
        const Json &value = jsonAt(map, key);
        // Null and blank values are passed over: {"branchName": " ", "branch": "Centro"} gives
        // "Centro".
        if (value.is_null())
            continue;
        QString text = jsonText(value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

std::vector<const Json *> varno0200BranchItems(const Json &value)
{
    // The pointers point into value, so value must outlive the returned vector.
    std::vector<const Json *> items;
    if (value.is_array()) {
        for (const Json &item : value)
            if (item.is_object())
                items.push_back(&item);
    }
    // A list holding objects returns them; a list without objects, or a scalar, returns none.
    if (!items.empty() || !value.is_object())
        return items;
    // The first of these keys whose list holds at least one object wins; a list of only
    // non-objects moves on to the next key.
    for (const char *key : { "branches", "results", "responses", "items", "details" }) {
        const Json &list = jsonAt(value, key);
        if (!list.is_array())
            continue;
        for (const Json &item : list)
            if (item.is_object())
                items.push_back(&item);
        if (!items.empty())
            return items;
    }
    // An object without such a list is taken as a single branch item.
    items.push_back(&value);
    return items;
}

qint64 countFromResponseBody(const Json &body, bool productsWanted)
{
    try {
        Json decoded;
        const Json *value = &body;
        if (body.is_string()) {
            // A string body is read as a JSON text nested inside the reply.
            decoded = parseJson(QByteArray::fromStdString(body.get_ref<const std::string &>()));
            value = &decoded;
        }
        if (value->is_object()) {
            // For products, the first list among these keys wins; otherwise the count keys are
            // read, and jsonInt gives 0 when none yields.
            if (productsWanted)
                return resultFirstListLength(*value, { "products", "items", "retornos", "data" })
                    .value_or(jsonInt(*value, { "count", "total", "productsReturned" }));
            return resultFirstListLength(*value, { "errors", "failures" })
                .value_or(jsonInt(*value, { "errorsCount", "failedCount" }));
        }
        // A list body counts its length as products and never counts failures.
        if (value->is_array())
            return productsWanted ? qint64(value->size()) : 0;
    } catch (const std::exception &) {
        // A nested body that does not decode counts nothing.
    }
    return 0;
}

qint64 returnedProductsCount(const Json &item)
{
    // Only a positive count is taken, so {"count": 0, "products": [a, b]} gives 2.
    if (const qint64 count =
            jsonInt(item, { "productsReturned", "returnedProducts", "productsRetornados", "itemsCount", "count" });
        count > 0)
        return count;
    // An empty list found here gives 0 and stops before responseBody is read.
    if (const auto length = resultFirstListLength(item, { "products", "items", "retornos" }))
        return *length;
    return countFromResponseBody(jsonAt(item, "responseBody"), true);
}

qint64 failureCount(const Json &item)
{
    // Same order as for products: a positive count, then the first list, then the nested body.
    if (const qint64 count = jsonInt(item, { "failures", "failed", "failedCount", "errorsCount" }); count > 0)
        return count;
    if (const auto length = resultFirstListLength(item, { "errors", "failures" }))
        return *length;
    return countFromResponseBody(jsonAt(item, "responseBody"), false);
}

bool is0200Failure(const Json &item)
{
    return resultIsFailure(item, failureCount(item));
}

QString plainStatusText(const QString &status)
{
    // Keys are lowercase, and lookup trims and lowercases its input, so " Sent " gives "enviado".
    static const QHash<QString, QString> words {
        { QStringLiteral("success"), QStringLiteral("com resposta") },
        { QStringLiteral("sent"), QStringLiteral("enviado") },
        { QStringLiteral("attention"), QStringLiteral("precisa de atenção") },
        { QStringLiteral("processing"), QStringLiteral("em andamento") },
        { QStringLiteral("pending"), QStringLiteral("aguardando") },
        { QStringLiteral("failed"), QStringLiteral("falhou") },
        { QStringLiteral("skipped"), QStringLiteral("nao consultada") },
        { QStringLiteral("return_received"), QStringLiteral("resposta recebida") },
        { QStringLiteral("corrected"), QStringLiteral("retorno tratado") },
        { QStringLiteral("correct"), QStringLiteral("sem mudanca") },
    };
    const auto word = words.constFind(status.trimmed().toLower());
    if (word != words.constEnd())
        return *word;
    // An unknown status is returned as given, untrimmed; an empty one becomes "sem informacao".
    return status.isEmpty() ? QStringLiteral("sem informacao") : status;
}

QString format0200LastResponse(const QString &lastResponse)
{
    // A blank response gives an empty summary, which makes resultDetail choose a hint text
    // instead.
    if (lastResponse.trimmed().isEmpty())
        return {};
    try {
        // Any exception while parsing or summarising leaves only the size note.
        return resultSummary(parseJson(lastResponse.toUtf8()));
    } catch (...) {
        return resultNotSummarised(lastResponse);
    }
}

QString format0200LastResponse(const Json &lastResponse)
{
    if (lastResponse.is_null())
        return {};
    // A JSON string holds the raw response text and is parsed again.
    if (lastResponse.is_string())
        return format0200LastResponse(QString::fromStdString(lastResponse.get_ref<const std::string &>()));
    // A value that is not a JSON text is not the service's raw response: only
    // its size is told.
    const QString text = jsonText(lastResponse);
    if (text.trimmed().isEmpty())
        return {};
    return resultNotSummarised(text);
}

QString format0200ResultDetail(qint64 branchesProcessed, const QString &lastResponse, const QString &message,
    qint64 productsSent, qint64 productsSkipped)
{
    return resultDetail(
        branchesProcessed, format0200LastResponse(lastResponse), message, productsSent, productsSkipped);
}

QString format0200ResultDetail(qint64 branchesProcessed, const Json &lastResponse, const QString &message,
    qint64 productsSent, qint64 productsSkipped)
{
    return resultDetail(
        branchesProcessed, format0200LastResponse(lastResponse), message, productsSent, productsSkipped);
}

QString format0200HttpError(int statusCode, const QString &body)
{
    const QString reason = body.trimmed();
    // 403 gets the refusal headline and any other code the generic one; a blank body gives the
    // communication-failed text as the reason.
    return (statusCode == 403 ? QStringLiteral("A VarnoFiscal recusou o envio.")
                              : QStringLiteral("Nao foi possivel concluir o envio."))
        + QStringLiteral("\n\nMotivo: ") + (reason.isEmpty() ? resultCommunicationFailed : reason);
}

QString compactProductReturnMessage(const QString &text)
{
    QString line = vireveveSequenceNotice(text);
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = line.trimmed();
    QString compact;
    compact.reserve(line.size());
    // After CR and LF become spaces, runs of spaces collapse to one, so "a\r\n  b" gives "a b".
    // Tabs are kept as they are.
    for (const QChar c : std::as_const(line)) {
        if (c == QLatin1Char(' ') && compact.endsWith(QLatin1Char(' ')))
            continue;
        compact += c;
    }
    return shorten(compact, 220);
}

QString formatProductReturnIssueSummary(const Json &reply)
{
    if (!reply.is_object())
        return {};
    // The capitalised key is tried first, then the lowercase one, here and for each item's keys.
    const Json &application = firstPresent(reply, { "Application", "application" });
    if (!application.is_object())
        return {};
    const Json &items = firstPresent(application, { "Items", "items" });
    if (!items.is_array())
        return {};

    struct Group {
        QString message;
        QStringList codes;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> groupOf;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString status = jsonText(firstPresent(item, { "Status", "status" }));
        // Exact, case-sensitive match: only "failed" and "skipped" items are grouped.
        if (status != QLatin1String("failed") && status != QLatin1String("skipped"))
            continue;
        const QString message = compactProductReturnMessage(jsonText(firstPresent(item, { "Message", "message" })));
        // A message that is empty after compaction forms no group.
        if (message.isEmpty())
            continue;
        // groupOf maps a message to its index in groups, which keeps first-seen order.
        auto found = groupOf.constFind(message);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(message, groups.size());
            groups.append(Group { message, {} });
        }
        const QString code = jsonText(firstPresent(item, { "ProductCode", "productCode" })).trimmed();
        // An item without a product code joins its group but adds nothing, so a group can read "0
        // produto(s)".
        if (!code.isEmpty())
            groups[*found].codes.append(code);
    }
    if (groups.isEmpty())
        return {};

    // Groups with the most codes come first; stable_sort keeps first-seen order among ties.
    std::stable_sort(
        groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.codes.size() > b.codes.size(); });
    QStringList texts;
    for (qsizetype i = 0; i < groups.size() && i < resultIssueGroups; ++i) {
        const Group &group = groups[i];
        QString text =
            QString::number(group.codes.size()) + QStringLiteral(" produto(s): ") + group.message + QLatin1Char('.');
        if (!group.codes.isEmpty()) {
            QStringList examples;
            // Up to 6 distinct codes are shown. Repeats still count toward the size, so codes A,
            // A, B give "3 produto(s): ... Ex.: A, B."
            for (const QString &code : group.codes) {
                if (examples.size() == resultIssueExamples)
                    break;
                if (!examples.contains(code))
                    examples.append(code);
            }
            text += QStringLiteral(" Ex.: ") + examples.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
        texts << text;
    }
    // The groups are joined by spaces into one line.
    return texts.join(QLatin1Char(' '));
}

} // namespace varno
