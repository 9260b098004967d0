#include "helpers/Json.h"

#include "helpers/Failures.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace varno {

Json parseJson(const QByteArray &bytes)
{
    try {
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const Json::exception &error) {
        throw FormatError(QString::fromUtf8(error.what()));
    }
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

// An unsigned value past the signed range would wrap to a negative number.
bool fitsInt64(const Json &value)
{
    return !value.is_number_unsigned() || value.get<quint64>() <= quint64(std::numeric_limits<qint64>::max());
}

[[noreturn]] void wrongType(const char *key, const char *expected, const Json &value)
{
    throw FormatError(QStringLiteral("campo %1: esperado %2, recebido %3")
                          .arg(QString::fromUtf8(key), QString::fromUtf8(expected),
                               QString::fromUtf8(value.type_name())));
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
    if (value.is_number_integer() && fitsInt64(value))
        return value.get<qint64>();
    wrongType(key, "inteiro", value);
}

std::optional<qint64> strictNullableInt(const Json &map, const char *key)
{
    const Json &value = jsonAt(map, key);
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer() && fitsInt64(value))
        return value.get<qint64>();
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
