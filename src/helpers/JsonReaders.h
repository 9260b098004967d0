#pragma once

#include "helpers/Json.h"
#include "helpers/Saturating.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// How many parts a list reply of that many bytes is decoded in: one below a
// few hundred kilobytes, where a thread costs more than it saves.
int jsonDecodeParts(qsizetype bytes);

// The object items of a list reply through a model reader, as readObjectList
// of parseJson(body) gives them; none when the reply is not a list. A long
// reply is cut at its items' commas into parts that are decoded side by side
// on threads of their own, so thousands of items take a fraction of the time.
// A part that fails has the whole decoded again as one, so that the error is
// the one a whole decode throws. The reader runs on those threads.
template <typename Reader>
auto readObjectListOfBody(const QByteArray &body, Reader reader)
    -> std::optional<QList<decltype(reader(std::declval<const Json &>()))>>
{
    using Items = QList<decltype(reader(std::declval<const Json &>()))>;
    const auto whole = [&body, &reader]() -> std::optional<Items> {
        const Json list = parseJson(body);
        if (!list.is_array())
            return std::nullopt;
        return readObjectList(list, reader);
    };
    const int parts = jsonDecodeParts(body.size());
    if (parts < 2)
        return whole();
    const std::optional<JsonListCuts> cuts = scanTopLevelList(body);
    const qsizetype items = cuts ? qsizetype(cuts->commas.size()) + 1 : 0;
    if (items < parts)
        return whole();
    std::vector<std::optional<Items>> decoded;
    decoded.resize(size_t(parts));
    const auto decodePart = [&body, &reader, &cuts, &decoded, items, parts](int part) {
        const qsizetype first = items * part / parts;
        const qsizetype last = items * (part + 1) / parts;
        const qsizetype from = first == 0 ? cuts->open + 1 : cuts->commas[size_t(first - 1)] + 1;
        const qsizetype to = last == items ? cuts->close : cuts->commas[size_t(last - 1)];
        QByteArray bytes;
        bytes.reserve(to - from + 2);
        bytes.append('[').append(body.constData() + from, to - from).append(']');
        try {
            decoded[size_t(part)] = readObjectList(parseJson(bytes), reader);
        } catch (...) {
            // Left empty: the whole is decoded again for its error.
        }
    };
    std::vector<std::thread> threads;
    try {
        for (int part = 1; part < parts; ++part)
            threads.emplace_back(decodePart, part);
    } catch (const std::system_error &) {
        // No thread to be had: the parts not started are decoded here.
    }
    for (int part = int(threads.size()) + 1; part < parts; ++part)
        decodePart(part);
    decodePart(0);
    for (std::thread &thread : threads)
        thread.join();
    qsizetype total = 0;
    for (const std::optional<Items> &part : decoded) {
        if (!part)
            return whole();
        total += part->size();
    }
    Items all;
    all.reserve(total);
    for (std::optional<Items> &part : decoded)
        all.append(std::move(*part));
    return all;
}

} // namespace varno
