#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <type_traits>

namespace varno {

// Arithmetic on numbers a backend sends: held at the limits of the type
// instead of wrapping round (or, for a real, instead of a conversion out of
// range), so that a crafted count past the range never turns negative or
// into nonsense. Every screen goes through these.

inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    if (b > 0 && a > highest - b)
        return highest;
    if (b < 0 && a < lowest - b)
        return lowest;
    return a + b;
}

inline qint64 saturatingSubtract(qint64 a, qint64 b)
{
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    if (b < 0 && a > highest + b)
        return highest;
    if (b > 0 && a < lowest + b)
        return lowest;
    return a - b;
}

inline qint64 saturatingMultiply(qint64 a, qint64 b)
{
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    if (a == 0 || b == 0)
        return 0;
    if (a > 0)
        return b > 0 ? (a > highest / b ? highest : a * b) : (b < lowest / a ? lowest : a * b);
    return b > 0 ? (a < lowest / b ? lowest : a * b) : (a < highest / b ? highest : a * b);
}

// A whole number of the integer type from a real, cut toward zero and held
// at the type's limits; NaN gives 0. (The largest qint64 is not a double:
// double(LLONG_MAX) rounds up to 2^63, itself out of range.)
template <typename Integer = qint64> Integer saturatingWhole(double value)
{
    static_assert(std::is_integral_v<Integer> && std::is_signed_v<Integer>);
    if (std::isnan(value))
        return 0;
    // -2^(bits-1) and 2^(bits-1) are exact as doubles.
    constexpr double bound = double(std::numeric_limits<Integer>::max() / 2 + 1) * 2.0;
    const double truncated = std::trunc(value);
    if (truncated >= bound)
        return std::numeric_limits<Integer>::max();
    if (truncated < -bound)
        return std::numeric_limits<Integer>::min();
    return Integer(truncated);
}

// A 64-bit count narrowed to a smaller integer type, held at its limits.
template <typename Integer> Integer saturatingNarrow(qint64 value)
{
    static_assert(std::is_integral_v<Integer> && std::is_signed_v<Integer>);
    if (value > qint64(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    if (value < qint64(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    return Integer(value);
}

// How many pages of pageSize hold total items: at least 1, never
// overflowing on the way (total + pageSize - 1 would).
inline qint64 pagesFor(qint64 total, qint64 pageSize)
{
    if (total <= 0 || pageSize <= 0)
        return 1;
    return total / pageSize + (total % pageSize != 0 ? 1 : 0);
}

} // namespace varno
