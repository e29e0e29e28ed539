// IBM System/360 single precision: a sign, a power of 16 in excess 64, and a fraction of 24 bits. Words
// are in the host's byte order.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ibm {
inline constexpr std::uint32_t SignBit = 0x8000'0000;
inline constexpr int FractionBits = 24;
inline constexpr std::uint32_t FractionMask = (1U << FractionBits) - 1;
} // namespace ibm

/// Has the range of a float: a larger value gives a zero, a subnormal one loses its last bits.
inline double IbmToDouble(std::uint32_t word)
{
    using Float = std::numeric_limits<float>;
    constexpr int doubleBias = 1023;
    constexpr int doubleFractionBits = 52;

    const auto fraction = static_cast<std::int32_t>(word & ibm::FractionMask);
    const int powerOf16 = static_cast<int>((word & ~ibm::SignBit) >> ibm::FractionBits) - 64;
    const auto exponentField = static_cast<std::uint64_t>(4 * powerOf16 - ibm::FractionBits + doubleBias);
    const auto sign = static_cast<std::uint64_t>(word & ibm::SignBit) << 32;
    const double value = fraction * std::bit_cast<double>(sign | exponentField << doubleFractionBits);

    if (std::abs(value) > Float::max()) [[unlikely]]
        return std::copysign(0.0, value);
    if (std::abs(value) < Float::min() && fraction != 0) [[unlikely]]
        return std::trunc(value / Float::denorm_min()) * Float::denorm_min();
    return value;
}

inline float IbmToFloat(std::uint32_t word) { return static_cast<float>(IbmToDouble(word)); }

/// Drops up to three low bits. Infinity and NaN give the largest magnitude.
inline std::uint32_t FloatToIbm(float value)
{
    constexpr int floatFractionBits = 23;
    constexpr std::uint32_t leadingBit = 1U << floatFractionBits;
    constexpr std::uint32_t notFinite = 255;
    constexpr std::uint32_t biasDifference = 130;

    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t exponent = (bits & ~ibm::SignBit) >> floatFractionBits;
    const std::uint32_t fraction = bits & (leadingBit - 1);
    const auto word = [bits](std::uint32_t powerOf2, std::uint32_t ibmFraction) {
        return (bits & ibm::SignBit) | (powerOf2 / 4) << ibm::FractionBits | ibmFraction;
    };

    if (exponent == notFinite) [[unlikely]]
        return bits | ~ibm::SignBit;
    if (exponent == 0) {
        if (fraction == 0)
            return bits;
        return fraction >= leadingBit / 4 ? word(132, fraction >> 1) : word(128, fraction << 3);
    }
    const std::uint32_t powerOf2 = exponent + biasDifference;
    const std::uint32_t shift = -powerOf2 % 4;
    return word(powerOf2 + shift, (fraction | leadingBit) >> shift);
}

inline std::uint32_t DoubleToIbm(double value) { return FloatToIbm(static_cast<float>(value)); }
