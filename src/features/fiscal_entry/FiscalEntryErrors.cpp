/*
 * Turns failure text from HTTP bodies and caught exceptions into one short user-facing sentence.
 * extractFiscalEntryErrorDetail tries the body as JSON first (a string, then common message keys,
 * then field errors), and otherwise falls back to compacting raw text. The result then passes
 * through the local-key rewrite. The format functions add the reason prefix: HTTP errors always
 * get it, while client errors skip it when the detail already starts with the fixed sentence.
 */
#include "features/fiscal_entry/FiscalEntryErrors.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Failures.h"
#include "helpers/Json.h"

#include <QRegularExpression>

namespace varno {

namespace errors = fiscal_entry_errors;

namespace {

constexpr qsizetype rawErrorLimit = 280;

QString friendlyFiscalEntryErrorDetail(const QString &text)
{
    const QString lower = text.toLower();
    // Both phrases are matched on lowercased text, so the rewrite ignores case.
    if (lower.contains(QLatin1String("chave local de controle"))
        && lower.contains(QLatin1String("nao foi configurada")))
        return errors::localKeyText;
    return text;
}

QString compactRawFiscalEntryError(const QString &text)
{
    if (text.contains(QLatin1String("value too long for type character varying(1)")))
        return errors::fieldSizeText;
    static const QRegularExpression messageText(QStringLiteral("MessageText:\\s*(.+)"));
    // '.' does not cross a newline here, so only the rest of that line is captured.
    if (const QRegularExpressionMatch match = messageText.match(text); match.hasMatch())
        return match.captured(1).trimmed();

    QString line;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString trimmed = raw.trimmed();
        // Lines starting with "at " are skipped as stack frames, and the first other non-empty
        // line is used.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("at "))) {
            line = trimmed;
            break;
        }
    }
    if (line.isEmpty())
        line = text.trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    line = line.replace(blanks, QStringLiteral(" ")).trimmed();
    // Keeps 277 characters plus "...", which gives exactly 280. A trailing high surrogate is
    // dropped so the cut never splits a surrogate pair.
    if (line.size() > rawErrorLimit) {
        QString cut = line.left(rawErrorLimit - 3);
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
        return cut + QStringLiteral("...");
    }
    return line;
}

std::optional<Json> decodedErrorBody(const QString &text)
{
    // parseJson throws on text that isn't JSON, which here just means the raw-text path.
    try {
        return parseJson(text.toUtf8());
    } catch (...) {
        return std::nullopt;
    }
}

QString cleanRuntimeErrorText(const QString &text)
{
    QString cleaned = text.trimmed();
    // Each prefix is checked once, in this order. "Bad state: Exception: x" loses both prefixes,
    // but "Exception: Bad state: x" keeps "Bad state:".
    for (const QLatin1String prefix :
        { QLatin1String("Bad state:"), QLatin1String("Exception:"), QLatin1String("Invalid argument(s):") }) {
        if (cleaned.startsWith(prefix))
            cleaned = cleaned.mid(prefix.size()).trimmed();
    }
    return extractFiscalEntryErrorDetail(cleaned);
}

QString withReasonPrefix(const QString &detail)
{
    if (detail.startsWith(errors::fixedSentence))
        return detail;
    return errors::reasonPrefix + detail;
}

} // namespace

QString extractFiscalEntryErrorDetail(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return errors::fallbackText;
    if (const std::optional<Json> body = decodedErrorBody(trimmed)) {
        if (body->is_string()) {
            const QString value = jsonText(*body).trimmed();
            if (!value.isEmpty())
                return friendlyFiscalEntryErrorDetail(value);
        } else if (body->is_object()) {
            // The first non-empty key in this order wins, and the later keys are ignored.
            for (const char *key : { "message", "detail", "title", "error" }) {
                const QString value = textOf(*body, key).trimmed();
                if (!value.isEmpty())
                    return friendlyFiscalEntryErrorDetail(value);
            }
            const Json &fieldErrors = jsonAt(*body, "errors");
            if (fieldErrors.is_object()) {
                QStringList texts;
                const auto add = [&texts](const Json &item) {
                    const QString value = jsonText(item).trimmed();
                    if (!value.isEmpty())
                        texts.append(value);
                };
                // Array values are flattened and blank items dropped, so
                // {"errors":{"a":["x",""],"b":"y"}} yields the two texts x and y, joined by a
                // space.
                for (const Json &value : fieldErrors) {
                    if (value.is_array()) {
                        for (const Json &item : value)
                            add(item);
                    } else {
                        add(value);
                    }
                }
                if (!texts.isEmpty())
                    return friendlyFiscalEntryErrorDetail(texts.join(QLatin1Char(' ')));
            }
        }
    }
    return friendlyFiscalEntryErrorDetail(compactRawFiscalEntryError(trimmed));
}

QString formatFiscalEntryHttpError(const HttpResponse &response)
{
    return errors::reasonPrefix + extractFiscalEntryErrorDetail(QString::fromUtf8(response.body));
}

QString formatFiscalEntryClientError(const std::exception &error)
{
    if (dynamic_cast<const TimeoutError *>(&error))
        return withReasonPrefix(errors::timeoutText);
    return withReasonPrefix(cleanRuntimeErrorText(failureText(error)));
}

QString formatFiscalEntryClientError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return formatFiscalEntryClientError(caught);
    } catch (...) {
    }
    // Reached for a null pointer or a thrown value that isn't a std::exception.
    return withReasonPrefix(cleanRuntimeErrorText(failureText(error)));
}

} // namespace varno
