// Conversions of a real to an integer that are defined for every input. A plain cast is undefined
// for NaN and for values outside the integer's range, and both occur in files and parameters.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace numerics {

/// Whether `value`, truncated toward zero, is representable. NaN is not.
template <std::integral Integer = int>
constexpr bool fits_integer(double value)
{
    using Limits = std::numeric_limits<Integer>;
    constexpr double lowest = static_cast<double>(Limits::min());
    constexpr double pastHighest = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    return (value >= lowest || value > lowest - 1.0) && value < pastHighest;
}

/// Truncates toward zero and clips to the integer's range. NaN gives 0.
template <std::integral Integer = int>
constexpr Integer truncate_to(double value)
{
    using Limits = std::numeric_limits<Integer>;
    if (fits_integer<Integer>(value))
        return static_cast<Integer>(value);
    return value > 0 ? Limits::max() : value < 0 ? Limits::min() : Integer{0};
}

/// Rounds down, toward minus infinity, and clips to the integer's range. NaN gives 0. The number of the bin
/// [k, k + 1) in which a coordinate lies, below 0 as above it.
template <std::integral Integer = int>
Integer floor_to(double value)
{
    return truncate_to<Integer>(std::floor(value));
}

/// Rounds to nearest, halves away from zero, and clips to the integer's range. NaN gives 0.
template <std::integral Integer = int>
Integer round_to(double value)
{
    return truncate_to<Integer>(std::round(value));
}

} // namespace numerics
