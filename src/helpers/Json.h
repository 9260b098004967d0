#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace varno {

// Ordered so that documents keep the key order they are written in, and so
// that integers and reals stay apart (12 is not 12.0).
using Json = nlohmann::ordered_json;

// Decodes a reply body; a body that is not JSON, or that nests lists and
// objects deeper than maxJsonDepth, throws FormatError. The error names the
// kind of fault and its byte position, never the bytes themselves.
constexpr int maxJsonDepth = 512;
Json parseJson(const QByteArray &bytes);

// A page reply: the list under `key` in the top-level object (the top-level
// list itself when key is null) keeps its first `limit` items; the items past
// them are read for their syntax only, never built, so a reply of 200,000
// rows for a page of 50 costs what its bytes cost to scan. A negative limit
// keeps every item.
struct JsonListLimit {
    const char *key = nullptr;
    qsizetype limit = -1;
};
Json parseJson(const QByteArray &bytes, JsonListLimit listLimit);

// Where a long top-level list can be cut into parts that parse apart: the
// offsets of its items' separating commas, between the opening bracket and
// the closing one. A scan of the bytes only, strings followed, nothing built
// and nothing checked beyond the nesting; none when the body is not a list
// closed before its end (then it is parsed whole, as always). Every part
// parsing as a list means the whole does.
struct JsonListCuts {
    qsizetype open = 0;
    qsizetype close = 0;
    std::vector<qsizetype> commas;
};
std::optional<JsonListCuts> scanTopLevelList(const QByteArray &bytes);

// Two-space indentation, non-ASCII written raw, control characters as \u00xx.
QByteArray jsonBytes(const Json &value, int indent = -1);

// The text form of a JSON value: null as empty, booleans as true/false,
// integers in decimal, reals in their shortest form with ".0" when whole,
// texts as they are, lists and maps as compact JSON.
QString jsonText(const Json &value);

// The value under a key of a map; null when the map is not a map or lacks it.
const Json &jsonAt(const Json &map, const char *key);

// An integer JSON value as a 64-bit integer; nothing for any other value and
// for an unsigned one past the signed range (it would wrap to a negative).
std::optional<qint64> exactInteger(const Json &value);

// Strict readers: null or absent gives the fallback, the expected type gives
// its value, any other type throws FormatError naming the key.
QString strictText(const Json &map, const char *key, const QString &fallback = {});
bool strictBool(const Json &map, const char *key, bool fallback = false);
qint64 strictInt(const Json &map, const char *key, qint64 fallback = 0);
std::optional<qint64> strictNullableInt(const Json &map, const char *key);
double strictNumber(const Json &map, const char *key, double fallback = 0);

// Lenient readers used where a model accepts any value through its text form.
QString textOf(const Json &map, const char *key, const QString &fallback = {});
// True only for the JSON true.
bool isTrue(const Json &map, const char *key);

// The object items of a list; anything that is not a list gives none.
std::vector<Json> objectItems(const Json &list);

inline QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}
// A JSON string holding the text (UTF-8).
inline Json jsonString(const QString &text)
{
    return text.toStdString();
}

} // namespace varno
