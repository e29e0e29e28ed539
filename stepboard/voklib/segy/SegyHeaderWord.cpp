#include "voklib/segy/SegyHeaderWord.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/IbmFloat.h"

namespace {

SegyWordLocation AsInt32(SegyWordLocation word) { return {word.StartByte, SegyDataType::Int32}; }

} // namespace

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
