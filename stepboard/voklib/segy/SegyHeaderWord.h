// One word of a binary or trace header, and the only code that reads and writes such words. A word that
// does not lie wholly inside its header reads as 0 and is not written.
#pragma once

#include <QtEndian>

#include <bit>
#include <span>

enum class SegyDataType : qint32 { Int8 = 0, Int16 = 1, Int32 = 2, IbmFloat = 3, IeeeFloat = 4 };

inline constexpr int SegyDataTypeCount = 5;

struct SegyWordLocation
{
    int StartByte = 0; ///< Counts from 1; 0 where there is no such word.
    SegyDataType DataType = SegyDataType::Int32;

    /// In bytes; 0 for an unknown data type.
    constexpr int Width() const
    {
        constexpr int widths[SegyDataTypeCount] = {1, 2, 4, 4, 4};
        const auto type = static_cast<unsigned>(DataType);
        return type < SegyDataTypeCount ? widths[type] : 0;
    }

    constexpr bool IsInteger() const { return DataType <= SegyDataType::Int32; }

    constexpr bool LiesWithin(std::size_t headerSize) const
    {
        return StartByte >= 1 && Width() > 0 &&
               static_cast<std::size_t>(StartByte) - 1 + Width() <= headerSize;
    }

    /// Whether the value, less any fraction that the word drops, can be read back.
    bool CanHold(double value) const;

    bool operator==(const SegyWordLocation&) const = default;
};

/// Exact for every data type.
double HeaderWordValue(std::span<const char> header, SegyWordLocation word, std::endian order);
int HeaderWordInt(std::span<const char> header, SegyWordLocation word, std::endian order);
/// An integer word drops the fraction, and keeps the low bits of a value that is too large.
void SetHeaderWord(std::span<char> header, SegyWordLocation word, double value, std::endian order);

// The four bytes from the word's start byte on as a float's bits, whatever its data type.
float HeaderWordBits(std::span<const char> header, SegyWordLocation word, std::endian order);
void SetHeaderWordBits(std::span<char> header, SegyWordLocation word, float value, std::endian order);

// A number at any address, in the given byte order.
template <typename Number>
Number LoadNumber(const char* bytes, std::endian order)
{
    return order == std::endian::big ? qFromBigEndian<Number>(bytes) : qFromLittleEndian<Number>(bytes);
}

template <typename Number>
void StoreNumber(char* bytes, Number value, std::endian order)
{
    order == std::endian::big ? qToBigEndian(value, bytes) : qToLittleEndian(value, bytes);
}
