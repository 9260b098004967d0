#pragma once

#include "helpers/Json.h"

#include <QString>

#include <optional>

namespace varno {

// A decimal number written as text ("1234.5", " -12 ", "1e3"); anything else,
// "NaN", "Infinity" and values beyond the range of a double included, gives
// nothing.
std::optional<double> parseDecimalText(const QString &text);

// A JSON value's text form through parseDecimalText; nothing for null.
std::optional<double> readDecimal(const Json &value);

// The magnitude of a value with exactly `decimals` decimals and "." as the
// point, rounded half away from zero on the value's exact binary expansion:
// 0.125 gives "0.13" where printf would give "0.12". The sign is the caller's.
QString fixedMagnitudeText(double value, int decimals);

} // namespace varno
