#include "helpers/Json.h"

#include "helpers/Failures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace varno {

namespace {

// Builds the document the way Json::parse does (a repeated key keeps its
// first place and takes the last value), but gathers each object's members
// and each list's items first and sizes the container once. Texts and names
// are copied out of the reader's buffer, not taken over: a buffer taken
// leaves the reader to grow a new one, a few times over, for the next long
// text.
//
// A reply from outside is bounded here, once, so that every later step may
// walk it freely: nesting deeper than any real document is refused (writing
// out or copying a document recurses), and an object's repeated keys are
// found through a hash, so a reply with many keys decodes in linear time.
// Failures name their kind and byte position only: the bytes of a reply can
// be a password, and failure texts reach the log.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit DocumentBuilder(JsonListLimit listLimit = {})
        : listLimit_(listLimit)
    {
    }

    Json result;
    QString error;

    bool null() override { return skipsValue() || add(Json(nullptr)); }
    bool boolean(bool value) override { return skipsValue() || add(Json(value)); }
    bool number_integer(number_integer_t value) override { return skipsValue() || add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return skipsValue() || add(Json(value)); }
    bool number_float(number_float_t value, const string_t &) override { return skipsValue() || add(Json(value)); }
    bool string(string_t &value) override { return skipsValue() || add(Json(value)); }
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override
    {
        if (skipsValue())
            return skipNested();
        if (starts_.empty())
            topIsObject_ = true;
        return open();
    }
    bool key(string_t &key) override
    {
        if (skipped_ == 0)
            keys_.push_back(key);
        return true;
    }
    bool end_object() override
    {
        if (endsSkipped())
            return true;
        const std::size_t first = starts_.back();
        starts_.pop_back();
        const std::size_t count = values_.size() - first;
        const std::size_t firstKey = keys_.size() - count;
        Json object(Json::value_t::object);
        auto &members = object.get_ref<Json::object_t &>();
        members.reserve(count);
        const bool indexed = count > smallObjectMembers;
        if (indexed)
            index_.prepare(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::string &name = keys_[firstKey + i];
            Json &value = values_[first + i];
            std::size_t existing = members.size();
            if (indexed) {
                existing = index_.findOrAdd(name, members.size(), [&members](std::size_t m) -> const std::string & {
                    return (members.begin() + qsizetype(m))->first;
                });
            } else {
                for (std::size_t m = 0; m < members.size(); ++m)
                    if ((members.begin() + qsizetype(m))->first == name) {
                        existing = m;
                        break;
                    }
            }
            if (existing < members.size())
                (members.begin() + qsizetype(existing))->second = std::move(value);
            else
                members.emplace_back(std::move(name), std::move(value));
        }
        keys_.resize(firstKey);
        values_.resize(first);
        return add(std::move(object));
    }

    bool start_array(std::size_t) override
    {
        if (skipsValue())
            return skipNested();
        const bool limited = listLimit_.limit >= 0
            && (listLimit_.key ? starts_.size() == 1 && topIsObject_ && keys_.back() == listLimit_.key
                               : starts_.empty());
        if (!open())
            return false;
        if (limited)
            limitedLevel_ = starts_.size();
        return true;
    }
    bool end_array() override
    {
        if (endsSkipped())
            return true;
        if (starts_.size() == limitedLevel_)
            limitedLevel_ = 0;
        const std::size_t first = starts_.back();
        starts_.pop_back();
        Json list(Json::value_t::array);
        auto &items = list.get_ref<Json::array_t &>();
        items.reserve(values_.size() - first);
        std::move(values_.begin() + qsizetype(first), values_.end(), std::back_inserter(items));
        values_.resize(first);
        return add(std::move(list));
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &failure) override
    {
        error = QStringLiteral("JSON invalido (%1) na posicao %2").arg(failureKind(failure.id)).arg(position);
        return false;
    }

    static QString failureKind(int id)
    {
        switch (id) {
        case 101:
            return QStringLiteral("erro de sintaxe");
        case 102:
        case 103:
            return QStringLiteral("escape unicode invalido");
        case 406:
            return QStringLiteral("numero fora do alcance");
        default:
            return QStringLiteral("erro %1").arg(id);
        }
    }

private:
    // Objects this small look their repeated keys up in place.
    static constexpr std::size_t smallObjectMembers = 16;

    // A value directly in the limited list once it holds its items is
    // skipped, and so is everything inside a skipped list or object.
    bool pastLimit() const
    {
        return limitedLevel_ != 0 && starts_.size() == limitedLevel_
            && values_.size() - starts_.back() >= std::size_t(listLimit_.limit);
    }
    bool skipsValue() const { return skipped_ > 0 || pastLimit(); }
    // A list or object opened inside a skipped value; a skipped value is
    // bounded in depth like a built one.
    bool skipNested()
    {
        if (starts_.size() + skipped_ >= std::size_t(maxJsonDepth))
            return tooDeep();
        ++skipped_;
        return true;
    }
    bool endsSkipped()
    {
        if (skipped_ == 0)
            return false;
        --skipped_;
        return true;
    }

    bool tooDeep()
    {
        error = QStringLiteral("JSON aninhado demais (mais de %1 niveis)").arg(maxJsonDepth);
        return false;
    }

    // The member names of the object being closed, by hash, in one table
    // that every larger object of the document reuses: a slot belongs to the
    // current object only when it carries the current object's stamp, so
    // nothing is cleared or allocated between two objects of the same size.
    class KeyIndex {
    public:
        void prepare(std::size_t count)
        {
            std::size_t size = 64;
            while (size < 2 * count)
                size *= 2;
            if (slots_.size() < size)
                slots_.assign(size, Slot {});
            mask_ = size - 1;
            if (++stamp_ == 0) { // after 2^32 objects, every old stamp could come back
                std::fill(slots_.begin(), slots_.end(), Slot {});
                stamp_ = 1;
            }
        }

        // The position of an earlier member of that name, or `next` (which is
        // then recorded as the name's position).
        template <typename NameAt> std::size_t findOrAdd(std::string_view name, std::size_t next, NameAt nameAt)
        {
            std::size_t slot = std::hash<std::string_view>()(name) & mask_;
            while (slots_[slot].stamp == stamp_) {
                if (nameAt(slots_[slot].member) == name)
                    return slots_[slot].member;
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = { stamp_, std::uint32_t(next) };
            return next;
        }

    private:
        struct Slot {
            std::uint32_t stamp = 0;
            std::uint32_t member = 0;
        };
        std::vector<Slot> slots_;
        std::size_t mask_ = 0;
        std::uint32_t stamp_ = 0;
    };
    KeyIndex index_;

    bool open()
    {
        if (starts_.size() >= std::size_t(maxJsonDepth))
            return tooDeep();
        starts_.push_back(values_.size());
        return true;
    }

    bool add(Json value)
    {
        if (starts_.empty())
            result = std::move(value);
        else
            values_.push_back(std::move(value));
        return true;
    }

    std::vector<std::size_t> starts_;
    std::vector<std::string> keys_;
    std::vector<Json> values_;
    JsonListLimit listLimit_;
    bool topIsObject_ = false;
    // The depth of the limited list while it is read (0: not in it), and how
    // deep the skipped value now being read is.
    std::size_t limitedLevel_ = 0;
    std::size_t skipped_ = 0;
};

} // namespace

Json parseJson(const QByteArray &bytes)
{
    return parseJson(bytes, JsonListLimit {});
}

Json parseJson(const QByteArray &bytes, JsonListLimit listLimit)
{
    DocumentBuilder builder(listLimit);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &builder);
    } catch (const Json::exception &error) {
        // Its text quotes the bytes it stopped at; the kind is enough.
        throw FormatError(QStringLiteral("JSON invalido (%1)").arg(DocumentBuilder::failureKind(error.id)));
    }
    if (!parsed)
        throw FormatError(builder.error.isEmpty() ? QStringLiteral("not a JSON document") : builder.error);
    return std::move(builder.result);
}

std::optional<JsonListCuts> scanTopLevelList(const QByteArray &bytes)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size && blank(data[at]))
        ++at;
    if (at >= size || data[at] != '[')
        return std::nullopt;
    JsonListCuts cuts;
    cuts.open = at;
    // Brackets of either kind count alike: a part whose brackets don't pair
    // fails its own parse, and the whole is then parsed as one.
    int depth = 0;
    for (; at < size; ++at) {
        const char c = data[at];
        if (c == '"') {
            for (++at; at < size && data[at] != '"'; ++at)
                if (data[at] == '\\')
                    ++at;
            if (at >= size)
                return std::nullopt;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0)
                break;
        } else if (c == ',' && depth == 1) {
            cuts.commas.push_back(at);
        }
    }
    if (at >= size || data[at] != ']')
        return std::nullopt;
    cuts.close = at;
    for (++at; at < size; ++at)
        if (!blank(data[at]))
            return std::nullopt;
    return cuts;
}

QByteArray jsonBytes(const Json &value, int indent)
{
    // Invalid UTF-8 from outside is replaced rather than thrown, so that a
    // stray byte never stops a save.
    const std::string text = value.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace {

// Shortest round-trip digits, written the way the backend's own runtime writes
// reals: plain notation between 1e-7 and 1e21, ".0" on whole values.
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string scientific(buffer, result.ptr);
    const bool negative = scientific.front() == '-';
    if (negative)
        scientific.erase(0, 1);
    const auto ePos = scientific.find('e');
    std::string digits = scientific.substr(0, ePos);
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    std::string out;
    if (exponent >= 21 || exponent < -6) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        const auto intLength = size_t(exponent) + 1;
        if (digits.size() <= intLength) {
            out = digits + std::string(intLength - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, intLength) + "." + digits.substr(intLength);
        }
    } else {
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    if (negative)
        out.insert(0, "-");
    return QString::fromStdString(out);
}

const Json &nullJson()
{
    static const Json value;
    return value;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const Json &value)
{
    throw FormatError(
        QStringLiteral("campo %1: esperado %2, recebido %3")
            .arg(QString::fromUtf8(key), QString::fromUtf8(expected), QString::fromUtf8(value.type_name())));
}

} // namespace

QString jsonText(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return realText(value.get<double>());
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    default:
        return QString::fromUtf8(jsonBytes(value));
    }
}

const Json &jsonAt(const Json &map, const char *key)
{
    if (!map.is_object())
        return nullJson();
    const auto found = map.find(key);
    return found == map.end() ? nullJson() : *found;
}

std::optional<qint64> exactInteger(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<quint64>();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

QString strictText(const Json &map, const char *key, const QString &fallback)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return fallback;
    if (!value.is_string())
        wrongType(key, "texto", value);
    return QString::fromStdString(value.get_ref<const std::string &>());
}

bool strictBool(const Json &map, const char *key, bool fallback)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return fallback;
    if (!value.is_boolean())
        wrongType(key, "booleano", value);
    return value.get<bool>();
}

qint64 strictInt(const Json &map, const char *key, qint64 fallback)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return fallback;
    if (const std::optional<qint64> integer = exactInteger(value))
        return *integer;
    wrongType(key, "inteiro", value);
}

std::optional<qint64> strictNullableInt(const Json &map, const char *key)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return std::nullopt;
    if (const std::optional<qint64> integer = exactInteger(value))
        return *integer;
    wrongType(key, "inteiro", value);
}

double strictNumber(const Json &map, const char *key, double fallback)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return fallback;
    if (!value.is_number())
        wrongType(key, "numero", value);
    return value.get<double>();
}

QString textOf(const Json &map, const char *key, const QString &fallback)
{
    const Json &value = jsonAt(map, key);
    return value.is_null() ? fallback : jsonText(value);
}

bool isTrue(const Json &map, const char *key)
{
    const Json &value = jsonAt(map, key);
    return value.is_boolean() && value.get<bool>();
}

std::vector<Json> objectItems(const Json &list)
{
    std::vector<Json> items;
    if (!list.is_array())
        return items;
    items.reserve(list.size());
    for (const auto &item : list)
        if (item.is_object())
            items.push_back(item);
    return items;
}

} // namespace varno
