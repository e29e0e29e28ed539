// The number formats of SEG-Y and SEG-D files; see also IbmFloat.h. An array function converts as many
// values as both of its sides hold.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

/// `digitCount` nibbles from the high (0) or low (1) nibble of a byte on. Nibbles above 9 count with
/// their value; those outside the buffer count as 0.
int BcdToInt(std::span<const char> buffer, int byteOffset, int startNibble, int digitCount);

int Int24ToInt(std::span<const char, 3> bytes, std::endian order = std::endian::big);
int UInt24ToInt(std::span<const char, 3> bytes, std::endian order = std::endian::big);
/// From packed big-endian values.
void Int24ArrayToInt32(std::span<const char> bytes, std::span<std::int32_t> values);

// From and to words in the host's byte order.
void IbmToFloat(std::span<const std::uint32_t> words, std::span<float> values);
void IbmToDouble(std::span<const std::uint32_t> words, std::span<double> values);
void FloatToIbm(std::span<const float> values, std::span<std::uint32_t> words);
void DoubleToIbm(std::span<const double> values, std::span<std::uint32_t> words);
void Int32ToFloat(std::span<const std::int32_t> words, std::span<float> values);
void Int16ToFloat(std::span<const std::int16_t> words, std::span<float> values);
void SegdHex16ToFloat(std::span<const std::uint16_t> words, std::span<float> values);

// From the bytes as they stand in a SEG-D file.
/// Four samples in ten bytes. A group that is not whole is not converted.
void Segd20BitToFloat(std::span<const char> bytes, std::span<float> values);
void SegdHex8ToFloat(std::span<const char> bytes, std::span<float> values);
void SegdQuat16ToFloat(std::span<const char> bytes, std::span<float> values);
void SegdQuat8ToFloat(std::span<const char> bytes, std::span<float> values);

/// From a header word to the true value: a positive scalar multiplies, a negative one divides, 0 does
/// nothing.
constexpr double ApplySegyScalar(double word, double scalar)
{
    return scalar > 0 ? word * scalar : scalar < 0 ? word / -scalar : word;
}

constexpr double RemoveSegyScalar(double value, double scalar) { return ApplySegyScalar(value, -scalar); }
