#include "voklib/segy/SegySamples.h"

#include "numerics/CheckedConversion.h"
#include "voklib/segy/SegyHeaderWord.h"
#include "voklib/seismic/IbmFloat.h"

#include <algorithm>

namespace {

/// Gives the number of samples converted.
template <typename Word, typename Convert>
std::size_t Decode(std::span<const char> bytes, std::endian order, std::span<double> samples, Convert convert)
{
    const std::size_t count = std::min(bytes.size() / sizeof(Word), samples.size());
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = convert(LoadNumber<Word>(&bytes[i * sizeof(Word)], order));
    return count;
}

template <typename Convert>
void Encode(std::span<const double> samples, std::endian order, std::span<char> bytes, Convert convert)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto word = convert(samples[i]);
        StoreNumber(&bytes[i * sizeof word], word, order);
    }
}

template <typename Integer>
bool EncodeIntegers(std::span<const double> samples, std::endian order, std::span<char> bytes)
{
    Encode(samples, order, bytes, [](double sample) { return numerics::truncate_to<Integer>(sample); });
    return std::ranges::all_of(samples,
                               [](double sample) { return numerics::fits_integer<Integer>(sample); });
}

std::size_t DecodeCommonPart(std::span<const char> bytes, SampleFormat format, std::endian order,
                             std::span<double> samples)
{
    const auto widen = [](auto word) { return static_cast<double>(word); };
    switch (format) {
    case SampleFormat::IbmFloat:
        return Decode<quint32>(bytes, order, samples, [](quint32 word) { return IbmToDouble(word); });
    case SampleFormat::IeeeFloat:
        return Decode<quint32>(bytes, order, samples,
                               [](quint32 word) { return std::bit_cast<float>(word); });
    case SampleFormat::Int32: return Decode<qint32>(bytes, order, samples, widen);
    case SampleFormat::Int16: return Decode<qint16>(bytes, order, samples, widen);
    case SampleFormat::Int8: return Decode<qint8>(bytes, order, samples, widen);
    default: return 0;
    }
}

} // namespace

void DecodeSamples(std::span<const char> bytes, SampleFormat format, std::endian order,
                   std::span<double> samples)
{
    std::ranges::fill(samples.subspan(DecodeCommonPart(bytes, format, order, samples)), 0.0);
}

bool EncodeSamples(std::span<const double> samples, SampleFormat format, std::endian order,
                   std::span<char> bytes)
{
    const std::size_t size = format == SampleFormat::FixedPointWithGain ? 0 : SampleSize(format);
    samples = samples.first(size == 0 ? 0 : std::min(samples.size(), bytes.size() / size));
    std::ranges::fill(bytes.subspan(samples.size() * size), 0);

    switch (format) {
    case SampleFormat::IbmFloat:
        Encode(samples, order, bytes, [](double sample) { return DoubleToIbm(sample); });
        return true;
    case SampleFormat::IeeeFloat:
        Encode(samples, order, bytes,
               [](double sample) { return std::bit_cast<quint32>(static_cast<float>(sample)); });
        return true;
    case SampleFormat::Int32: return EncodeIntegers<qint32>(samples, order, bytes);
    case SampleFormat::Int16: return EncodeIntegers<qint16>(samples, order, bytes);
    case SampleFormat::Int8: return EncodeIntegers<qint8>(samples, order, bytes);
    default: return true;
    }
}
