#include "helpers/Decimals.h"

#include <charconv>
#include <cmath>
#include <string>

namespace varno {

namespace {

qsizetype skipDigits(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9')
        ++at;
    return at;
}

// [+-]? (digits [.] digits? | . digits) ([eE] [+-]? digits)?, read in one
// pass: a pattern with nested runs of digits backtracks on a long amount
// with one stray letter, in time that grows with the square of its length.
bool isDecimalText(const QString &text)
{
    qsizetype at = 0;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    const qsizetype integerEnd = skipDigits(text, at);
    const bool hasInteger = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text.at(at) == u'.') {
        const qsizetype fractionEnd = skipDigits(text, at + 1);
        if (!hasInteger && fractionEnd == at + 1)
            return false;
        at = fractionEnd;
    } else if (!hasInteger) {
        return false;
    }
    if (at < text.size() && (text.at(at) == u'e' || text.at(at) == u'E')) {
        ++at;
        if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
            ++at;
        const qsizetype exponentEnd = skipDigits(text, at);
        if (exponentEnd == at)
            return false;
        at = exponentEnd;
    }
    return at == text.size();
}

} // namespace

std::optional<double> parseDecimalText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!isDecimalText(trimmed))
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> readDecimal(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    return parseDecimalText(jsonText(value));
}

QString fixedMagnitudeText(double value, int decimals)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        return QStringLiteral("0");
    // 120 decimals hold the exact expansion of every double from 2^-66 up, far
    // below any half at three decimals, so the digit after the last kept one
    // tells the rounding by itself.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 120);
    std::string exact(buffer, result.ptr);
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, size_t(decimals));
    const bool roundUp = exact[point + 1 + size_t(decimals)] >= '5';
    if (roundUp) {
        qsizetype at = qsizetype(digits.size()) - 1;
        while (at >= 0 && digits[size_t(at)] == '9') {
            digits[size_t(at)] = '0';
            --at;
        }
        if (at < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[size_t(at)];
    }
    const size_t integerLength = digits.size() - size_t(decimals);
    std::string out = digits.substr(0, integerLength);
    if (decimals > 0)
        out += '.' + digits.substr(integerLength);
    return QString::fromStdString(out);
}

} // namespace varno
