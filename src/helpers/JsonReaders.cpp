/*
 * Reads integers and texts out of loosely typed JSON maps and lists. Reals are cut toward zero
 * only where a reader allows it, and a text counts only when it is a whole signed run of decimal
 * digits that fits 64 bits. firstPresent and jsonInt walk their keys in order and take the first
 * one that yields a value. jsonDecodeParts sets how many threads readObjectListOfBody uses.
 */
#include "helpers/JsonReaders.h"

#include <QThread>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace varno {

const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &value = jsonAt(map, key);
        if (!value.is_null())
            return value;
    }
    // A static null, so the returned reference stays valid after the call.
    static const Json none;
    return none;
}

std::optional<QString> firstText(const Json &map, std::initializer_list<const char *> keys)
{
    const Json &value = firstPresent(map, keys);
    if (value.is_null())
        return std::nullopt;
    return jsonText(value);
}

std::optional<qint64> parseIntegerText(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    if (!trimmed.isEmpty() && (trimmed.front() == u'+' || trimmed.front() == u'-'))
        start = 1;
    // An empty text, or a lone sign such as "-", gives nothing.
    if (start >= trimmed.size())
        return std::nullopt;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // from_chars takes '-' but not '+'.
    const QByteArray digits = trimmed.mid(trimmed.front() == u'+' ? 1 : 0).toLatin1();
    qint64 value = 0;
    // Only ASCII digits and a leading sign reach here, so toLatin1 loses nothing.
    // "9223372036854775808" overflows and gives nothing, while "-9223372036854775808" fits.
    const auto result = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (result.ec != std::errc() || result.ptr != digits.constData() + digits.size())
        return std::nullopt;
    return value;
}

namespace {

std::optional<qint64> truncatedReal(double real)
{
    // 2^63 is exact as a double; everything in [-2^63, 2^63) truncates into
    // range. NaN fails both comparisons.
    constexpr double limit = 9223372036854775808.0;
    const double truncated = std::trunc(real);
    // For example -2.7 gives -2, and 1e19 truncates to a value past the limit and gives nothing.
    if (!(truncated >= -limit && truncated < limit))
        return std::nullopt;
    return qint64(truncated);
}

} // namespace

std::optional<qint64> readWholeNumber(const Json &value)
{
    if (value.is_number_float())
        return truncatedReal(value.get<double>());
    return exactInteger(value);
}

qint64 jsonInt(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const Json &value = jsonAt(map, key);
        if (value.is_null())
            continue;
        std::optional<qint64> found;
        // A value that gives nothing, such as "4.5" or an unsigned value past the signed range,
        // lets the next key be tried.
        if (value.is_number_integer())
            found = exactInteger(value);
        else if (value.is_number_float())
            found = truncatedReal(value.get<double>());
        else
            found = parseIntegerText(jsonText(value));
        if (found)
            return *found;
    }
    return 0;
}

std::optional<qint64> readNullableInt(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (const auto exact = exactInteger(value))
        return exact;
    // jsonText writes a whole real with ".0", which this digit-only parse rejects.
    return parseIntegerText(jsonText(value));
}

std::optional<qint64> readIntPayload(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer())
        return exactInteger(value);
    if (value.is_number_float())
        return truncatedReal(value.get<double>());
    return parseIntegerText(jsonText(value));
}

qint64 readPricingInt(const Json &value)
{
    return readNullableInt(value).value_or(0);
}

QStringList jsonTextList(const Json &value)
{
    QStringList texts;
    if (!value.is_array())
        return texts;
    texts.reserve(qsizetype(value.size()));
    for (const auto &item : value)
        texts.append(jsonText(item));
    return texts;
}

int jsonDecodeParts(qsizetype bytes)
{
    constexpr qsizetype bytesPerPart = 256 * 1024;
    constexpr int mostParts = 4;
    const int cores = std::max(1, QThread::idealThreadCount());
    // For example a 1 MiB body on eight cores gives 4 parts (1048576 / 262144), a 300 KB body
    // gives 1, and a 2 MB body on two cores gives 2.
    return int(std::clamp<qsizetype>(bytes / bytesPerPart, 1, std::min(mostParts, cores)));
}

} // namespace varno
