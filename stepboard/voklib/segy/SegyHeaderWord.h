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

/// The trace header of the standard. Its words are of 2 and 4 bytes, and a little-endian file reverses each
/// of them on its own, whatever words a layout lays over them: the layout's 4-byte words over pairs of the
/// standard's 2-byte words, its 1-byte words inside the standard's wider ones.
inline constexpr int StandardTraceHeaderSize = 240;

/// Reverses the bytes of every standard word that lies wholly in `header`, which turns a little-endian
/// trace header into its big-endian twin, and back. Bytes after the standard's header stay as they are.
void ReverseStandardTraceWords(std::span<char> header);

/// The byte order in which a twin header (see ReverseStandardTraceWords) holds a word of a file of the
/// given order: big-endian within the standard's header, the file's own after it.
constexpr std::endian TraceWordOrder(SegyWordLocation word, std::endian fileOrder)
{
    return word.LiesWithin(StandardTraceHeaderSize) ? std::endian::big : fileOrder;
}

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
