/*
 * Helpers used by text fields: a digit filter, chaining of input formatters, and the length limit
 * on typing.
 */
#include "orvella_gallery/inputs/TextInputTypes.h"

#include <algorithm>

namespace varno {

InputFormatter digitsOnlyFormatter()
{
    return [](const QString &, const QString &after) {
        QString digits;
        digits.reserve(after.size());
        for (const QChar c : after)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        return digits;
    };
}

QString applyInputFormatters(const InputFormatters &formatters, const QString &before, const QString &after)
{
    QString text = after;
    // Formatters run in order, each given the previous one's output. Null entries are skipped, and
    // an empty list returns after unchanged.
    for (const auto &formatter : formatters)
        if (formatter)
            text = formatter(before, text);
    return text;
}

LimitedEdit limitTypedLength(const QString &before, QString after, int position, int maxLength)
{
    // Example: before "abc", limit 4, "xyz" pasted at the end gives "abcxyz" with position 6.
    // Allowed is 4 and the excess 2, so characters 4 and 5 go, leaving "abcx" with the caret at 4.
    const int allowed = std::max(std::max(maxLength, 0), int(before.size()));
    if (after.size() <= allowed)
        return { std::move(after), position };
    const int excess = int(after.size()) - allowed;
    const int from = std::clamp(position - excess, 0, int(after.size()));
    after.remove(from, std::min(excess, int(after.size()) - from));
    if (after.size() > allowed)
        after.truncate(allowed);
    const int caret = std::min(from, int(after.size()));
    return { std::move(after), caret };
}

} // namespace varno
