/*
 * Gathers header rows, header ranges and the peak amplitude of traces in two stages. Take adds
 * traces whose place in the file is still unknown to a record's tally; Append then copies that
 * record into the file's tally and fills in byte positions and trace numbers. Full buffers go
 * through CloseBlock into a file or a list of blocks, and TakeRows hands everything over and
 * empties the tally. The magnitude functions supply amplitudes either from encoded words or from a
 * peak known before encoding.
 */
#include "voklib/segy/TraceRowTally.h"

#include "voklib/segy/SegySamples.h"
#include "voklib/seismic/IbmFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool HasScannedRange(TraceHeaderKey key)
{
    using enum TraceHeaderKey;
    constexpr TraceHeaderKey without[] = {
        None,       TraceType,       EarlyMuteTime,    Gain,    RayParameter, Rotation,
        StackPanel, WeatheringDepth, MonitorElevation, PickTime};
    return !IsOriginalStationKey(key) && std::ranges::count(without, key) == 0;
}

/// Of the keys, those that tell a trace's place in its file rather than its header.
bool IsPlaceKey(TraceHeaderKey key)
{
    return key == TraceHeaderKey::None || key == TraceHeaderKey::TraceNumber;
}

// The bits of IEEE single infinity; with the sign masked off, a greater word is a NaN.
constexpr std::int32_t FloatInfinity = 0x7F80'0000;

using Lanes = std::int32_t __attribute__((vector_size(16)));

/// The largest of the words' magnitudes, in the native order, after `magnitude` has made each one a
/// magnitude that orders as the values do. Four words at a time, with the bytes reversed where `reverse`
/// says so; written with vector types, since the compiler keeps single reversals scalar.
template <typename Magnitude>
std::int32_t LargestWord(std::span<const char> bytes, bool reverse, Magnitude magnitude)
{
    const std::size_t count = bytes.size() / 4;
    // Starting from zero makes empty input give 0. The signed comparisons below hold because each
    // magnitude has its sign bit cleared.
    Lanes largest{};
    std::size_t done = 0;
    for (; done + 4 <= count; done += 4) {
        Lanes words;
        std::memcpy(&words, bytes.data() + 4 * done, sizeof words);
        if (reverse) {
            const auto w = reinterpret_cast<std::uint32_t __attribute__((vector_size(16)))&>(words);
            // Turns 0x11223344 into 0x44332211. The words must be unsigned here, or the right
            // shifts would drag copies of the sign bit into the result.
            const auto reversed = (w >> 24) | ((w >> 8) & 0xFF00) | ((w & 0xFF00) << 8) | (w << 24);
            words = reinterpret_cast<const Lanes&>(reversed);
        }
        const Lanes magnitudes = magnitude(words);
        largest = magnitudes > largest ? magnitudes : largest;
    }
    std::int32_t result = std::max({largest[0], largest[1], largest[2], largest[3]});
    for (; done < count; ++done) {
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data() + 4 * done, 4);
        if (reverse)
            word = __builtin_bswap32(word);
        // The last one to three words go through the same function in the first lane, so they are
        // judged by the same rule as the rest.
        Lanes one{static_cast<std::int32_t>(word)};
        result = std::max(result, magnitude(one)[0]);
    }
    return result;
}

// Narrows to float first, then clears the sign bit, so that -0 becomes 0 and a NaN stays a NaN.
float MagnitudeOf(double sample)
{
    return std::bit_cast<float>(
        static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(static_cast<float>(sample)) & 0x7FFF'FFFFU));
}

/// What the word decodes to, as a magnitude.
float DecodedMagnitude(std::uint32_t word, SampleFormat format)
{
    double value = 0;
    char bytes[4];
    std::memcpy(bytes, &word, 4);
    DecodeSamples(bytes, format, std::endian::native, std::span(&value, 1));
    return MagnitudeOf(value);
}

template <typename Integer>
float LargestInteger(std::span<const char> bytes, bool reverse)
{
    // Held in 64 bits because the lowest value of a type has no positive counterpart in it: -32768
    // as Int16 must count as 32768.
    std::int64_t largest = 0;
    for (std::size_t at = 0; at + sizeof(Integer) <= bytes.size(); at += sizeof(Integer)) {
        char word[sizeof(Integer)];
        std::memcpy(word, bytes.data() + at, sizeof word);
        if (reverse)
            std::reverse(word, word + sizeof word);
        Integer value = 0;
        std::memcpy(&value, word, sizeof word);
        largest = std::max<std::int64_t>(largest, value < 0 ? -std::int64_t{value} : value);
    }
    return MagnitudeOf(static_cast<double>(largest));
}

} // namespace

const std::vector<TraceHeaderKey>& ScannedRangeKeys()
{
    // Built once and then unchanged. The order matters, since a key's position here is also the
    // position of its range in TraceExtremes::Ranges.
    static const std::vector<TraceHeaderKey> keys = [] {
        std::vector<TraceHeaderKey> scanned;
        for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
            if (HasScannedRange(info.Key))
                scanned.push_back(info.Key);
        }
        return scanned;
    }();
    return keys;
}

void TraceExtremes::Include(const TraceExtremes& other)
{
    for (std::size_t i = 0; i < Ranges.size(); ++i)
        Ranges[i].Include(other.Ranges[i]);
    Amplitude = std::max(Amplitude, other.Amplitude);
}

void TraceExtremes::Include(const TraceHeaderValues& header, float amplitude, bool placed)
{
    const std::vector<TraceHeaderKey>& keys = ScannedRangeKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // None has no scanned range, so the trace number is the one key held back for an unplaced
        // trace.
        if (placed || !IsPlaceKey(keys[i]))
            Ranges[i].Include(header.Field(keys[i]));
    }
    Amplitude = std::max(Amplitude, amplitude);
}

void TraceExtremes::IncludePlaces(int first, int count)
{
    // A count of 0 would otherwise include a range that runs backwards, from first + 1 to first.
    // With first 100 and count 50 the numbers are 101 to 150.
    if (count <= 0)
        return;
    const std::vector<TraceHeaderKey>& keys = ScannedRangeKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The decoder numbers a file's traces from 1.
        if (keys[i] == TraceHeaderKey::TraceNumber)
            Ranges[i].Include({static_cast<double>(first) + 1, static_cast<double>(first) + count});
    }
}

void TraceExtremes::Store(DatasetDescription& description) const
{
    // Replaces the ranges of the scanned keys alone; those of other keys stay as the description
    // had them.
    const std::vector<TraceHeaderKey>& keys = ScannedRangeKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        description.Ranges[keys[i]] = Ranges[i].OrZero();
    description.MaximumAbsoluteAmplitude = Amplitude;
}

float LargestDecodedMagnitude(std::span<const char> bytes, SampleFormat format, std::endian order)
{
    const bool reverse = order != std::endian::native;
    switch (format) {
    case SampleFormat::IbmFloat: {
        // Normalised words order as their values; a zero fraction is zero, whatever the exponent.
        const std::int32_t word = LargestWord(bytes, reverse, [](Lanes words) {
            // The exponent sits above the 24 fraction bits, so 100 (0x42640000) outranks 1
            // (0x41100000) as a plain integer. Without the test for a zero fraction, a word such
            // as 0x7F000000 would outrank real samples and decode to 0.
            const Lanes magnitudes = words & 0x7FFF'FFFF;
            return (words & 0x00FF'FFFF) != 0 ? magnitudes : Lanes{};
        });
        return DecodedMagnitude(static_cast<std::uint32_t>(word), format);
    }
    case SampleFormat::IeeeFloat: {
        if (bytes.size() < 4)
            return 0;
        // A NaN counts only as the first sample.
        std::uint32_t first = 0;
        std::memcpy(&first, bytes.data(), 4);
        if (reverse)
            first = __builtin_bswap32(first);
        if ((first & 0x7FFF'FFFFU) > static_cast<std::uint32_t>(FloatInfinity))
            return DecodedMagnitude(first, format);
        const std::int32_t word = LargestWord(bytes, reverse, [](Lanes words) {
            const Lanes magnitudes = words & 0x7FFF'FFFF;
            // Infinity equals the limit and still counts, while a later NaN is taken as zero.
            return magnitudes > FloatInfinity ? Lanes{} : magnitudes;
        });
        // With its sign cleared, the word is already the float sought, so no decoding is needed.
        return std::bit_cast<float>(word);
    }
    case SampleFormat::Int32: return LargestInteger<std::int32_t>(bytes, reverse);
    case SampleFormat::Int16: return LargestInteger<std::int16_t>(bytes, reverse);
    case SampleFormat::Int8: return LargestInteger<std::int8_t>(bytes, false);
    default: return 0;
    }
}

std::optional<float> LargestDecodedMagnitude(float largest, SampleFormat format)
{
    if (!std::isfinite(largest))
        return std::nullopt;
    switch (format) {
    // Encoding can change the value slightly, so the peak is encoded and decoded again to give
    // what a reader of the file will find.
    case SampleFormat::IbmFloat: return DecodedMagnitude(FloatToIbm(std::abs(largest)), format);
    case SampleFormat::IeeeFloat: return std::abs(largest);
    default: return std::nullopt;
    }
}

TraceRowTally::TraceRowTally(const TraceHeaderKeyMap& keys, FileMaker makeFile)
    : m_keys(keys), m_makeFile(std::move(makeFile))
{
    // Remembers which columns depend on a trace's place, so that Append rewrites just those. A key
    // may fill several columns.
    for (int column = 0; column < m_keys.ColumnCount(); ++column) {
        const TraceHeaderKey key = m_keys.Keys()[column];
        if (IsPlaceKey(key))
            m_placeColumns[key == TraceHeaderKey::None ? 0 : 1].push_back(column);
    }
}

void TraceRowTally::Clear()
{
    m_values.clear();
    m_blocks.clear();
    m_rowCount = 0;
    m_extremes = {};
}

void TraceRowTally::Take(const TraceHeaderValues& header, float amplitude)
{
    const auto columns = static_cast<std::size_t>(m_keys.ColumnCount());
    // The row is addressed only after the resize, which may move the buffer. Its place columns are
    // provisional until Append overwrites them.
    m_values.resize(m_values.size() + columns);
    m_keys.FillRow(header, std::span(m_values).last(columns));
    ++m_rowCount;
    m_extremes.Include(header, amplitude, false);
}

bool TraceRowTally::Append(const TraceRowTally& record, int first, const SegyLayout& layout)
{
    const auto columns = static_cast<std::size_t>(m_keys.ColumnCount());
    // The buffer is never grown in place: once a record doesn't fit, the block is closed and room
    // for the next is reserved. With 10 columns that is 6553 rows, or 65530 cells; a larger record
    // gets a block of its own size. The record must have the same columns as this tally. With no
    // columns nothing is stored, and only the row count grows.
    if (m_values.size() + record.m_values.size() > m_values.capacity()) {
        constexpr std::size_t blockCells = 1 << 16;
        if (!CloseBlock())
            return false;
        m_values.reserve(
            std::max(blockCells / std::max<std::size_t>(columns, 1) * columns, record.m_values.size()));
    }
    // Taken after the block may have been closed, since closing empties the buffer.
    const std::size_t start = m_values.size();
    m_values.insert(m_values.end(), record.m_values.begin(), record.m_values.end());
    for (int trace = 0; trace < record.m_rowCount; ++trace) {
        const std::span<double> row = std::span(m_values).subspan(start + trace * columns, columns);
        for (const int column : m_placeColumns[0])
            row[column] = static_cast<double>(layout.BytePosition(first + trace));
        for (const int column : m_placeColumns[1])
            row[column] = static_cast<double>(first + trace) + 1;
    }
    m_rowCount += record.m_rowCount;
    m_extremes.Include(record.m_extremes);
    m_extremes.IncludePlaces(first, record.m_rowCount);
    return true;
}

bool TraceRowTally::CloseBlock()
{
    if (m_values.empty())
        return true;
    // Rows without columns leave the buffer empty and have returned above, so this never divides
    // by zero.
    const int rows = static_cast<int>(m_values.size()) / m_keys.ColumnCount();
    // The maker is called at most once, for the first block. If it gives null, this and later
    // blocks stay in memory.
    if (m_makeFile && m_blocks.empty())
        m_file = std::exchange(m_makeFile, nullptr)();
    if (m_file) {
        // The buffer is kept for the next block.
        if (!m_file->Write(m_rowCount - rows, m_values))
            return false;
        m_values.clear();
        return true;
    }
    m_blocks.emplace_back(m_keys.ColumnCount(), rows, std::exchange(m_values, {}));
    return true;
}

std::optional<BuiltRows> TraceRowTally::TakeRows()
{
    const int columns = m_keys.ColumnCount();
    std::optional<BuiltRows> built;
    if (m_file) {
        std::optional<IndexRows> rows;
        if (CloseBlock())
            rows = m_file->Rows(m_rowCount);
        if (rows)
            built = BuiltRows{std::move(*rows), std::move(m_file)};
    } else if (columns == 0 || m_blocks.empty()) {
        // Rows that never filled a block are handed over directly, since closing one here would
        // make a file for them. The row count is passed along because without columns the values
        // cannot tell it.
        built = BuiltRows{IndexRows(TraceHeadersList(columns, m_rowCount, std::exchange(m_values, {})))};
    } else {
        // With blocks in memory and no file, this neither calls the maker nor fails.
        CloseBlock();
        built = BuiltRows{IndexRows(std::exchange(m_blocks, {}))};
    }
    m_file.reset();
    // A tally used again after this keeps its rows in memory.
    m_makeFile = nullptr;
    Clear();
    return built;
}
