#include "voklib/segy/SegySamples.h"

#include "numerics/CheckedConversion.h"
#include "voklib/seismic/IbmFloat.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>

// Each conversion is a loop without branches, which the compiler turns into vector instructions. Where the
// processor has vectors that shuffle bytes, the words of the other byte order are reversed in the same loop;
// elsewhere they are reversed a block at a time before or after it. The rare
// words that the straight arithmetic would get wrong (IBM exponents beyond a float's range, subnormal floats,
// infinities and NaN) are only flagged there, and a block that holds one is converted again by the scalar
// functions, so that every result is theirs.

namespace {

/// Samples converted together before a block is checked for words of the scalar path.
constexpr std::size_t BlockSize = 64;

template <typename Word>
Word Load(const char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

template <typename Word>
void Store(char* bytes, Word word)
{
    std::memcpy(bytes, &word, sizeof word);
}

template <typename Word>
constexpr Word Reversed(Word word)
{
    if constexpr (sizeof(Word) == 4)
        return static_cast<Word>(__builtin_bswap32(static_cast<std::uint32_t>(word)));
    else if constexpr (sizeof(Word) == 2)
        return static_cast<Word>(__builtin_bswap16(static_cast<std::uint16_t>(word)));
    else
        return word;
}

/// A word of the file, in the other byte order where `Reverse` says so.
template <bool Reverse, typename Word>
[[gnu::always_inline]] inline Word LoadWord(const char* bytes)
{
    const Word word = Load<Word>(bytes);
    return Reverse ? Reversed(word) : word;
}

template <bool Reverse, typename Word>
[[gnu::always_inline]] inline void StoreWord(char* bytes, Word word)
{
    Store<Word>(bytes, Reverse ? Reversed(word) : word);
}

/// Reverses the bytes of each of `count` words of `size` bytes. Written with vector types, since the
/// compiler keeps a reversal of single words scalar where the processor has no byte shuffle.
void ReverseWords(const char* from, std::size_t count, int size, char* to)
{
    using Lanes32 = std::uint32_t __attribute__((vector_size(16)));
    using Lanes16 = std::uint16_t __attribute__((vector_size(16)));
    const std::size_t bytes = count * static_cast<std::size_t>(size);
    std::size_t done = 0;
    if (size == 4) {
        for (; done + 16 <= bytes; done += 16) {
            Lanes32 w;
            std::memcpy(&w, from + done, 16);
            w = (w >> 24) | ((w >> 8) & 0xFF00) | ((w & 0xFF00) << 8) | (w << 24);
            std::memcpy(to + done, &w, 16);
        }
    } else if (size == 2) {
        for (; done + 16 <= bytes; done += 16) {
            Lanes16 w;
            std::memcpy(&w, from + done, 16);
            w = static_cast<Lanes16>((w >> 8) | (w << 8));
            std::memcpy(to + done, &w, 16);
        }
    }
    for (; done < bytes; done += static_cast<std::size_t>(size))
        std::reverse_copy(from + done, from + done + size, to + done);
}

// Decoding.

/// An IBM word whose value lies within a float's normal range, or is zero, is its fraction times a power
/// of two, which a double holds exactly. Below exponent 39 a non-zero fraction may fall short of a float's
/// smallest normal value, and above 96 it may pass the largest.
template <bool Reverse>
[[gnu::always_inline]] inline bool DecodeIbmBlock(const char* bytes, std::size_t count, double* samples)
{
    std::uint32_t unusual = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto word = LoadWord<Reverse, std::uint32_t>(bytes + 4 * i);
        const std::uint32_t fraction = word & ibm::FractionMask;
        const std::uint32_t excess64 = (word >> ibm::FractionBits) & 0x7F;
        const std::uint64_t power = static_cast<std::uint64_t>(word & ibm::SignBit) << 32 |
                                    static_cast<std::uint64_t>(4 * excess64 + 1023 - 256 - 24) << 52;
        samples[i] = static_cast<double>(static_cast<std::int32_t>(fraction)) * std::bit_cast<double>(power);
        unusual |=
            static_cast<std::uint32_t>(excess64 - 39 > 96 - 39) & static_cast<std::uint32_t>(fraction != 0);
    }
    return unusual == 0;
}

template <bool Reverse>
[[gnu::always_inline]] inline void DecodeIbm(std::span<const char> bytes, std::span<double> samples)
{
    for (std::size_t first = 0; first < samples.size(); first += BlockSize) {
        const std::size_t count = std::min(BlockSize, samples.size() - first);
        const char* const block = bytes.data() + 4 * first;
        if (!DecodeIbmBlock<Reverse>(block, count, samples.data() + first)) {
            for (std::size_t i = 0; i < count; ++i)
                samples[first + i] = IbmToDouble(LoadWord<Reverse, std::uint32_t>(block + 4 * i));
        }
    }
}

template <bool Reverse>
[[gnu::always_inline]] inline void DecodeIeee(std::span<const char> bytes, std::span<double> samples)
{
    const char* const words = bytes.data();
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::bit_cast<float>(LoadWord<Reverse, std::uint32_t>(words + 4 * i));
}

template <bool Reverse, typename Integer>
[[gnu::always_inline]] inline void DecodeIntegers(std::span<const char> bytes, std::span<double> samples)
{
    const char* const words = bytes.data();
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<double>(LoadWord<Reverse, Integer>(words + sizeof(Integer) * i));
}

template <bool Reverse>
[[gnu::always_inline]] inline void DecodeAs(SampleFormat format, std::span<const char> bytes,
                                            std::span<double> samples)
{
    switch (format) {
    case SampleFormat::IbmFloat: return DecodeIbm<Reverse>(bytes, samples);
    case SampleFormat::IeeeFloat: return DecodeIeee<Reverse>(bytes, samples);
    case SampleFormat::Int32: return DecodeIntegers<Reverse, std::int32_t>(bytes, samples);
    case SampleFormat::Int16: return DecodeIntegers<Reverse, std::int16_t>(bytes, samples);
    case SampleFormat::Int8: return DecodeIntegers<false, std::int8_t>(bytes, samples);
    default: return;
    }
}

void DecodeNative(SampleFormat format, std::span<const char> bytes, std::span<double> samples)
{
    DecodeAs<false>(format, bytes, samples);
}

/// The other byte order, put right a block at a time in the cache and then decoded as the native, for a
/// processor that has no byte shuffle in its vectors.
void DecodeReversedInBlocks(SampleFormat format, std::span<const char> bytes, std::span<double> samples)
{
    const int size = SampleSize(format);
    alignas(16) char block[BlockSize * 4];
    for (std::size_t first = 0; first < samples.size(); first += BlockSize) {
        const std::size_t count = std::min(BlockSize, samples.size() - first);
        ReverseWords(bytes.data() + first * size, count, size, block);
        DecodeAs<false>(format, std::span<const char>(block, count * size), samples.subspan(first, count));
    }
}

/// The other byte order in the same pass as the conversion, where the vectors can shuffle bytes.
__attribute__((target("avx2"))) void DecodeReversedWide(SampleFormat format, std::span<const char> bytes,
                                                        std::span<double> samples)
{
    DecodeAs<true>(format, bytes, samples);
}

__attribute__((target("avx2"))) void DecodeNativeWide(SampleFormat format, std::span<const char> bytes,
                                                      std::span<double> samples)
{
    DecodeAs<false>(format, bytes, samples);
}

std::atomic<bool> WideVectorsAllowed{true};

bool HasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && WideVectorsAllowed.load(std::memory_order_relaxed);
}

/// Gives the number of samples converted.
std::size_t DecodeCommonPart(std::span<const char> bytes, SampleFormat format, std::endian order,
                             std::span<double> samples)
{
    const int size = SampleSize(format);
    if (size == 0 || format == SampleFormat::FixedPointWithGain)
        return 0;
    samples = samples.first(std::min(bytes.size() / static_cast<std::size_t>(size), samples.size()));
    const bool reversed = order != std::endian::native && size > 1;
    if (HasWideVectors())
        (reversed ? DecodeReversedWide : DecodeNativeWide)(format, bytes, samples);
    else
        (reversed ? DecodeReversedInBlocks : DecodeNative)(format, bytes, samples);
    return samples.size();
}

// Encoding.

/// The largest magnitude, as a trace's LargestMagnitude finds it: that of the first sample, unless a later
/// one is larger, so that NaN counts only as the first sample. Rounding to float keeps the order of
/// magnitudes, so the largest of the rounded magnitudes is the largest magnitude rounded; and the bits of
/// a float's magnitude, up to infinity's, order as integers do, which vectorises where a double's maximum
/// with NaN does not.
class Largest
{
public:
    static constexpr std::int32_t Infinity = 0x7F80'0000;

    static std::int32_t Fold(std::int32_t largest, float sample)
    {
        auto magnitude = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(sample) & ~ibm::SignBit);
        magnitude = magnitude > Infinity ? 0 : magnitude;
        return magnitude > largest ? magnitude : largest;
    }
    static float Of(std::span<const double> samples, std::int32_t ofTheRest)
    {
        if (!samples.empty() && std::isnan(samples[0]))
            return static_cast<float>(std::abs(samples[0]));
        return std::bit_cast<float>(ofTheRest);
    }
};

/// FloatToIbm for a normal float or a zero: the fraction with its hidden bit, shifted right by up to three
/// bits to make the power of two one of sixteen. Subnormals, infinities and NaN are flagged.
template <bool Reverse>
[[gnu::always_inline]] inline bool EncodeIbmBlock(const double* samples, std::size_t count, char* bytes,
                                                  std::int32_t& largest)
{
    constexpr std::uint32_t leadingBit = 1U << 23;
    std::uint32_t unusual = 0;
    std::int32_t blockLargest = largest;
    for (std::size_t i = 0; i < count; ++i) {
        const auto single = static_cast<float>(samples[i]);
        blockLargest = Largest::Fold(blockLargest, single);
        const auto bits = std::bit_cast<std::uint32_t>(single);
        const std::uint32_t exponent = (bits >> 23) & 0xFF;
        const std::uint32_t fraction = bits & (leadingBit - 1);
        const std::uint32_t powerOf2 = exponent + 130;
        const std::uint32_t shift = (0 - powerOf2) & 3;
        std::uint32_t shifted = fraction | leadingBit;
        shifted = (shift & 1) != 0 ? shifted >> 1 : shifted;
        shifted = (shift & 2) != 0 ? shifted >> 2 : shifted;
        const std::uint32_t normal =
            (bits & ibm::SignBit) | ((powerOf2 + shift) >> 2) << ibm::FractionBits | shifted;
        const bool isZero = (bits & ~ibm::SignBit) == 0;
        StoreWord<Reverse, std::uint32_t>(bytes + 4 * i, isZero ? bits : normal);
        unusual |= static_cast<std::uint32_t>(exponent - 1 >= 254) & static_cast<std::uint32_t>(!isZero);
    }
    largest = blockLargest;
    return unusual == 0;
}

template <bool Reverse>
[[gnu::always_inline]] inline std::int32_t EncodeIbm(std::span<const double> samples, std::span<char> bytes)
{
    std::int32_t largest = 0;
    for (std::size_t first = 0; first < samples.size(); first += BlockSize) {
        const std::size_t count = std::min(BlockSize, samples.size() - first);
        char* const block = bytes.data() + 4 * first;
        if (!EncodeIbmBlock<Reverse>(samples.data() + first, count, block, largest)) {
            for (std::size_t i = 0; i < count; ++i)
                StoreWord<Reverse, std::uint32_t>(block + 4 * i, DoubleToIbm(samples[first + i]));
        }
    }
    return largest;
}

template <bool Reverse>
[[gnu::always_inline]] inline std::int32_t EncodeIeee(std::span<const double> samples, std::span<char> bytes)
{
    std::int32_t largest = 0;
    char* const words = bytes.data();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto single = static_cast<float>(samples[i]);
        largest = Largest::Fold(largest, single);
        StoreWord<Reverse, std::uint32_t>(words + 4 * i, std::bit_cast<std::uint32_t>(single));
    }
    return largest;
}

/// numerics::truncate_to: toward zero, clipped to the integer's range, NaN as 0. Reports in `clipped`
/// whether a sample did not fit.
template <bool Reverse, typename Integer>
[[gnu::always_inline]] inline std::int32_t EncodeIntegers(std::span<const double> samples,
                                                          std::span<char> bytes, bool& clipped)
{
    using Limits = std::numeric_limits<Integer>;
    constexpr auto lowest = static_cast<double>(Limits::min());
    constexpr auto highest = static_cast<double>(Limits::max());
    constexpr double pastHighest = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
    std::int32_t largest = 0;
    std::uint32_t unfit = 0;
    char* const words = bytes.data();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double sample = samples[i];
        largest = Largest::Fold(largest, static_cast<float>(sample));
        // numerics::fits_integer, with operators that evaluate both sides.
        unfit |= static_cast<std::uint32_t>(
            !(((sample >= lowest) | (sample > lowest - 1.0)) & (sample < pastHighest)));
        double clamped = sample > highest ? highest : sample;
        clamped = clamped < lowest ? lowest : clamped;
        clamped = clamped == clamped ? clamped : 0.0;
        StoreWord<Reverse, Integer>(words + sizeof(Integer) * i,
                                    static_cast<Integer>(static_cast<std::int32_t>(clamped)));
    }
    clipped = unfit != 0;
    return largest;
}

template <bool Reverse>
[[gnu::always_inline]] inline std::int32_t EncodeAs(SampleFormat format, std::span<const double> samples,
                                                    std::span<char> bytes, bool& clipped)
{
    switch (format) {
    case SampleFormat::IbmFloat: return EncodeIbm<Reverse>(samples, bytes);
    case SampleFormat::IeeeFloat: return EncodeIeee<Reverse>(samples, bytes);
    case SampleFormat::Int32: return EncodeIntegers<Reverse, std::int32_t>(samples, bytes, clipped);
    case SampleFormat::Int16: return EncodeIntegers<Reverse, std::int16_t>(samples, bytes, clipped);
    case SampleFormat::Int8: return EncodeIntegers<false, std::int8_t>(samples, bytes, clipped);
    default: return 0;
    }
}

std::int32_t EncodeNative(SampleFormat format, std::span<const double> samples, std::span<char> bytes,
                          bool& clipped)
{
    return EncodeAs<false>(format, samples, bytes, clipped);
}

/// Encoded as the native order a block at a time, in the cache, and then put in the other.
std::int32_t EncodeReversedInBlocks(SampleFormat format, std::span<const double> samples,
                                    std::span<char> bytes, bool& clipped)
{
    const auto size = static_cast<std::size_t>(SampleSize(format));
    std::int32_t largest = 0;
    alignas(16) char block[BlockSize * 4]{};
    for (std::size_t first = 0; first < samples.size(); first += BlockSize) {
        const std::size_t count = std::min(BlockSize, samples.size() - first);
        bool blockClipped = false;
        largest = std::max(largest, EncodeAs<false>(format, samples.subspan(first, count),
                                                    std::span<char>(block, count * size), blockClipped));
        clipped = clipped || blockClipped;
        ReverseWords(block, count, static_cast<int>(size), bytes.data() + first * size);
    }
    return largest;
}

__attribute__((target("avx2"))) std::int32_t
EncodeReversedWide(SampleFormat format, std::span<const double> samples, std::span<char> bytes, bool& clipped)
{
    return EncodeAs<true>(format, samples, bytes, clipped);
}

__attribute__((target("avx2"))) std::int32_t
EncodeNativeWide(SampleFormat format, std::span<const double> samples, std::span<char> bytes, bool& clipped)
{
    return EncodeAs<false>(format, samples, bytes, clipped);
}

} // namespace

void UseWideSampleVectors(bool use) { WideVectorsAllowed.store(use, std::memory_order_relaxed); }

void DecodeSamples(std::span<const char> bytes, SampleFormat format, std::endian order,
                   std::span<double> samples)
{
    std::ranges::fill(samples.subspan(DecodeCommonPart(bytes, format, order, samples)), 0.0);
}

bool EncodeSamples(std::span<const double> samples, SampleFormat format, std::endian order,
                   std::span<char> bytes, float* largestMagnitude)
{
    const std::size_t size = format == SampleFormat::FixedPointWithGain ? 0 : SampleSize(format);
    const std::span<const double> encoded =
        samples.first(size == 0 ? 0 : std::min(samples.size(), bytes.size() / size));
    std::ranges::fill(bytes.subspan(encoded.size() * size), 0);

    bool clipped = false;
    const bool reversed = order != std::endian::native && size > 1;
    const std::int32_t largest =
        HasWideVectors()
            ? (reversed ? EncodeReversedWide : EncodeNativeWide)(format, encoded, bytes, clipped)
            : (reversed ? EncodeReversedInBlocks : EncodeNative)(format, encoded, bytes, clipped);
    if (largestMagnitude) {
        std::int32_t ofAll = largest;
        for (const double sample : samples.subspan(encoded.size()))
            ofAll = Largest::Fold(ofAll, static_cast<float>(sample));
        *largestMagnitude = Largest::Of(samples, ofAll);
    }
    return !clipped;
}
