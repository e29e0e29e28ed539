#include "voklib/segy/SegyHeaderWord.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/IbmFloat.h"

#include <algorithm>

namespace {

SegyWordLocation AsInt32(SegyWordLocation word) { return {word.StartByte, SegyDataType::Int32}; }

// The widths of the standard's trace header words, from byte 1 on. Bytes 219-224 are laid out as the
// mantissa and exponent before and after them are, as the writers in use lay them; the unassigned bytes
// 233-240 as two 4-byte words.
// clang-format off
constexpr int StandardWordWidths[] = {
    4, 4, 4, 4, 4, 4, 4,                                    //   1-28: sequence numbers to trace in ensemble
    2, 2, 2, 2,                                             //  29-36: trace id to data use
    4, 4, 4, 4, 4, 4, 4, 4,                                 //  37-68: offset to water depths
    2, 2,                                                   //  69-72: the two scalars
    4, 4, 4, 4,                                             //  73-88: source and group coordinates
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, //  89-180: coordinate units to overtravel
    4, 4, 4, 4, 4,                                          // 181-200: CMP coordinates, lines, shotpoint
    2, 2,                                                   // 201-204: shotpoint scalar, trace value unit
    4, 2, 2, 2, 2,                                          // 205-216: transduction constant to time scalar
    2, 4, 2,                                                // 217-224: source type and energy direction
    4, 2, 2,                                                // 225-232: source measurement and its unit
    4, 4,                                                   // 233-240: unassigned
};
// clang-format on

constexpr int SumOfWidths()
{
    int sum = 0;
    for (const int width : StandardWordWidths)
        sum += width;
    return sum;
}
static_assert(SumOfWidths() == StandardTraceHeaderSize);

} // namespace

void ReverseStandardTraceWords(std::span<char> header)
{
    std::size_t start = 0;
    for (const int width : StandardWordWidths) {
        if (start + width > header.size())
            return;
        std::reverse(header.begin() + start, header.begin() + start + width);
        start += width;
    }
}

bool SegyWordLocation::CanHold(double value) const
{
    switch (DataType) {
    case SegyDataType::Int8: return numerics::fits_integer<qint8>(value);
    case SegyDataType::Int16: return numerics::fits_integer<qint16>(value);
    case SegyDataType::Int32: return numerics::fits_integer<qint32>(value);
    default: return true;
    }
}

double HeaderWordValue(std::span<const char> header, SegyWordLocation word, std::endian order)
{
    if (!word.LiesWithin(header.size()))
        return 0;
    const char* bytes = &header[word.StartByte - 1];
    switch (word.DataType) {
    case SegyDataType::Int8: return LoadNumber<qint8>(bytes, order);
    case SegyDataType::Int16: return LoadNumber<qint16>(bytes, order);
    case SegyDataType::Int32: return LoadNumber<qint32>(bytes, order);
    case SegyDataType::IbmFloat: return IbmToDouble(LoadNumber<quint32>(bytes, order));
    case SegyDataType::IeeeFloat: return LoadNumber<float>(bytes, order);
    }
    return 0;
}

int HeaderWordInt(std::span<const char> header, SegyWordLocation word, std::endian order)
{
    return numerics::truncate_to(HeaderWordValue(header, word, order));
}

void SetHeaderWord(std::span<char> header, SegyWordLocation word, double value, std::endian order)
{
    if (!word.LiesWithin(header.size()))
        return;
    char* bytes = &header[word.StartByte - 1];
    const auto integer = numerics::truncate_to<qint64>(value);
    switch (word.DataType) {
    case SegyDataType::Int8: return StoreNumber(bytes, static_cast<qint8>(integer), order);
    case SegyDataType::Int16: return StoreNumber(bytes, static_cast<qint16>(integer), order);
    case SegyDataType::Int32: return StoreNumber(bytes, static_cast<qint32>(integer), order);
    case SegyDataType::IbmFloat: return StoreNumber(bytes, DoubleToIbm(value), order);
    case SegyDataType::IeeeFloat: return StoreNumber(bytes, static_cast<float>(value), order);
    }
}

// The bits travel as an integer: a conversion to double would change some NaNs.
float HeaderWordBits(std::span<const char> header, SegyWordLocation word, std::endian order)
{
    return std::bit_cast<float>(HeaderWordInt(header, AsInt32(word), order));
}

void SetHeaderWordBits(std::span<char> header, SegyWordLocation word, float value, std::endian order)
{
    SetHeaderWord(header, AsInt32(word), std::bit_cast<qint32>(value), order);
}
