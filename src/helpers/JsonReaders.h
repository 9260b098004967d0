#pragma once

#include "helpers/Json.h"
#include "helpers/Saturating.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

namespace varno {

// The value of the first key present with a non-null value; null when none.
const Json &firstPresent(const Json &map, std::initializer_list<const char *> keys);

// The text form of the first key present with a non-null value; nothing when
// none is.
std::optional<QString> firstText(const Json &map, std::initializer_list<const char *> keys);

// A whole text, blanks around ignored, that is an optionally signed run of
// decimal digits; anything else (empty, 12.5, 1e3, "12 kg") and a run too long
// for a 64-bit integer give nothing.
std::optional<qint64> parseIntegerText(const QString &text);

// The first key that yields an integer: an integer as it is, a real truncated
// toward zero, or a value whose text form parses; 0 when none does. A real or
// an unsigned value out of the 64-bit range counts as not parsing, so the next
// key is tried.
qint64 jsonInt(const Json &map, std::initializer_list<const char *> keys);

// A JSON number as a whole number: an integer as it is, a real cut toward
// zero; nothing for any other value and for a number past the 64-bit range.
std::optional<qint64> readWholeNumber(const Json &value);

// Null gives nothing; an integer as it is; anything else its text form parsed
// (so the real 3.0 gives nothing).
std::optional<qint64> readNullableInt(const Json &value);

// An integer as it is; anything else its text form parsed, 0 when that fails.
qint64 readPricingInt(const Json &value);

// A count of a routine's reply: an integer as it is, a real truncated toward
// zero, any other value its text form parsed; nothing for null or a value
// that is no number.
std::optional<qint64> readIntPayload(const Json &value);

// The text form of every item when the value is a list; otherwise none.
QStringList jsonTextList(const Json &value);

// The object items of a list through a model reader; items that are not
// objects are skipped, a value that is not a list gives none. With a limit,
// only the first `limit` object items are read: a screen that asked for a
// page keeps at most that page, whatever the backend sends.
template <typename Reader>
auto readObjectList(const Json &list, Reader reader, qsizetype limit = -1) -> QList<decltype(reader(list))>
{
    QList<decltype(reader(list))> items;
    if (!list.is_array())
        return items;
    const qsizetype count = qsizetype(list.size());
    items.reserve(limit >= 0 ? std::min(limit, count) : count);
    for (const auto &item : list) {
        if (limit >= 0 && items.size() >= limit)
            break;
        if (item.is_object())
            items.append(reader(item));
    }
    return items;
}

} // namespace varno
