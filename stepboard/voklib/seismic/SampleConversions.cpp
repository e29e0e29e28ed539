/*
 * Converts arrays of samples between the number formats of files and those of the host. Most array
 * functions give ConvertAll a conversion for a single value, and it works out how many values both
 * sides hold. The 20-bit format has its own loop, because four samples share one word of
 * exponents. Target elements beyond the converted count keep their old contents.
 */
#include "voklib/seismic/SampleConversions.h"

#include "voklib/seismic/IbmFloat.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

/// Calls `convert` with the start of every whole group of `Width` elements.
template <std::size_t Width = 1, typename From, typename To, typename Convert>
void ConvertAll(std::span<const From> source, std::span<To> target, Convert convert)
{
    // Seven bytes with a Width of 3 make two values, and the last byte is left out.
    const std::size_t count = std::min(source.size() / Width, target.size());
    for (std::size_t i = 0; i < count; ++i)
        target[i] = static_cast<To>(convert(&source[i * Width]));
}

unsigned Byte(char byte) { return static_cast<unsigned char>(byte); }

/// A sign, two bits of a power of 16, and a magnitude whose first bit is worth 1.
float HexadecimalSample(unsigned word, int magnitudeBits)
{
    // The word may have no bits above its sign, since any bit there would make the value negative.
    const unsigned magnitude = word & ((1U << magnitudeBits) - 1);
    const int powerOf16 = static_cast<int>(word >> magnitudeBits & 3);
    const bool isNegative = (word >> (magnitudeBits + 2)) != 0;
    // With 13 magnitude bits, 0x3000 has magnitude 4096 and power 1, which gives 4096 * 2^(4 - 12)
    // = 16.
    const float value = std::ldexp(static_cast<float>(magnitude), 4 * powerOf16 - (magnitudeBits - 1));
    // A zero magnitude with the sign bit set gives plain 0, not -0.
    return isNegative && magnitude != 0 ? -value : value;
}

/// A sign, three bits of a power of 4, and a fraction in one's complement.
float QuaternarySample(unsigned word, int fractionBits)
{
    const int allOnes = (1 << fractionBits) - 1;
    const int fraction = static_cast<int>(word) & allOnes;
    const int powerOf4 = static_cast<int>(word >> fractionBits & 7);
    const bool isNegative = (word >> (fractionBits + 3)) != 0;
    // Subtracting all ones undoes the complement. With 4 fraction bits, 0x9E is negative with
    // power 1 and fraction 14, so it gives (14 - 15) * 2^(2 - 4) = -0.25. A negative word whose
    // fraction is all ones gives 0.
    return std::ldexp(static_cast<float>(isNegative ? fraction - allOnes : fraction),
                      2 * powerOf4 - fractionBits);
}

} // namespace

int BcdToInt(std::span<const char> buffer, int byteOffset, int startNibble, int digitCount)
{
    // Unsigned, so that too many digits wrap around instead of overflowing a signed int.
    unsigned value = 0;
    for (int digit = 0; digit < digitCount; ++digit) {
        // Counts nibbles from the start of the buffer, in 64 bits so that doubling a large offset
        // cannot overflow. For the bytes 0x12 0x34, offset 0, start nibble 1 and three digits, the
        // nibbles 1 to 3 give 234.
        const qint64 nibble = 2 * qint64{byteOffset} + startNibble + digit;
        // The sign is tested on the nibble itself, because -1 / 2 is 0 and would pass for the
        // first byte.
        const unsigned byte = nibble >= 0 && nibble / 2 < std::ssize(buffer) ? Byte(buffer[nibble / 2]) : 0;
        value = value * 10 + (nibble % 2 == 0 ? byte >> 4 : byte & 0xF);
    }
    return static_cast<int>(value);
}

int UInt24ToInt(std::span<const char, 3> bytes, std::endian order)
{
    // The middle byte has index 1 in either order; only the outer two change places.
    const int highest = order == std::endian::big ? 0 : 2;
    return static_cast<int>(Byte(bytes[highest]) << 16 | Byte(bytes[1]) << 8 | Byte(bytes[2 - highest]));
}

int Int24ToInt(std::span<const char, 3> bytes, std::endian order)
{
    constexpr int signBit = 1 << 23;
    // Extends the sign from bit 23: 0xFFFFFF becomes 0x7FFFFF - 0x800000 = -1, while 0x000001
    // becomes 0x800001 - 0x800000 = 1.
    return (UInt24ToInt(bytes, order) ^ signBit) - signBit;
}

void Int24ArrayToInt32(std::span<const char> bytes, std::span<std::int32_t> values)
{
    ConvertAll<3>(bytes, values,
                  [](const char* word) { return Int24ToInt(std::span<const char, 3>(word, 3)); });
}

void IbmToFloat(std::span<const std::uint32_t> words, std::span<float> values)
{
    // The argument is a single word, so this calls the inline function of IbmFloat.h and not this
    // one again.
    ConvertAll(words, values, [](const std::uint32_t* word) { return IbmToFloat(*word); });
}

void IbmToDouble(std::span<const std::uint32_t> words, std::span<double> values)
{
    ConvertAll(words, values, [](const std::uint32_t* word) { return IbmToDouble(*word); });
}

void FloatToIbm(std::span<const float> values, std::span<std::uint32_t> words)
{
    ConvertAll(values, words, [](const float* value) { return FloatToIbm(*value); });
}

void DoubleToIbm(std::span<const double> values, std::span<std::uint32_t> words)
{
    ConvertAll(values, words, [](const double* value) { return DoubleToIbm(*value); });
}

void Int32ToFloat(std::span<const std::int32_t> words, std::span<float> values)
{
    // A float holds 24 significant bits, so larger words are rounded: 16777217 becomes 16777216.
    ConvertAll(words, values, [](const std::int32_t* word) { return *word; });
}

void Int16ToFloat(std::span<const std::int16_t> words, std::span<float> values)
{
    ConvertAll(words, values, [](const std::int16_t* word) { return *word; });
}

// A group is one word of four exponents, then the four mantissas.
void Segd20BitToFloat(std::span<const char> bytes, std::span<float> values)
{
    constexpr std::size_t groupBytes = 10;
    constexpr std::size_t groupSamples = 4;
    // 25 bytes hold two whole groups, thus eight samples. A shorter target may end in the middle
    // of a group.
    const std::size_t count = std::min(bytes.size() / groupBytes * groupSamples, values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const char* group = &bytes[i / groupSamples * groupBytes];
        const std::size_t member = i % groupSamples;
        // The first sample's exponent is in the highest four bits: in 0x1230 the four samples have
        // 1, 2, 3 and 0.
        const int exponent = qFromBigEndian<quint16>(group) >> (12 - 4 * member) & 0xF;
        const int mantissa = qFromBigEndian<qint16>(group + 2 + 2 * member);
        // The product fits an int even at its extreme, -32768 * 2^15 = -2^30.
        values[i] = static_cast<float>(mantissa * (1 << exponent));
    }
}

void SegdHex16ToFloat(std::span<const std::uint16_t> words, std::span<float> values)
{
    ConvertAll(words, values, [](const std::uint16_t* word) { return HexadecimalSample(*word, 13); });
}

void SegdHex8ToFloat(std::span<const char> bytes, std::span<float> values)
{
    ConvertAll(bytes, values, [](const char* byte) { return HexadecimalSample(Byte(*byte), 5); });
}

void SegdQuat16ToFloat(std::span<const char> bytes, std::span<float> values)
{
    // Assembles each word from its bytes, so the source needs no alignment and no swap beforehand,
    // unlike the words that SegdHex16ToFloat takes.
    ConvertAll<2>(bytes, values,
                  [](const char* word) { return QuaternarySample(qFromBigEndian<quint16>(word), 12); });
}

void SegdQuat8ToFloat(std::span<const char> bytes, std::span<float> values)
{
    ConvertAll(bytes, values, [](const char* byte) { return QuaternarySample(Byte(*byte), 4); });
}
