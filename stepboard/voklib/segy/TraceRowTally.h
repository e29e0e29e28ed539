// What an index learns of the traces of a SEG-Y file: a row of header values for each trace, the ranges
// of the header values and the largest magnitude of the samples, all as the file holds them. A scan of the
// file gathers it by reading the file; a writer gathers it as it encodes the traces, so that the index of
// a file that a job writes needs no second reading of it. Both give the same, bit for bit.
#pragma once

#include "voklib/segy/IndexFileUnderway.h"
#include "voklib/segy/IndexRows.h"
#include "voklib/segy/SegyLayout.h"
#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/TraceHeaderKeyMap.h"
#include "voklib/seismic/TraceHeadersList.h"

#include <bit>
#include <functional>
#include <optional>
#include <span>
#include <vector>

/// The keys whose ranges a file's traces give its description.
const std::vector<TraceHeaderKey>& ScannedRangeKeys();

/// The ranges of the scanned keys over some traces, and the largest magnitude of their samples.
struct TraceExtremes
{
    std::vector<HeaderRange> Ranges = std::vector(ScannedRangeKeys().size(), HeaderRange::Empty());
    float Amplitude = 0;

    void Include(const TraceExtremes& other);
    /// A trace whose header, as decoded, is `header`. `placed` is false for one whose place in the file
    /// (byte position and trace number) is not known yet, which then counts for nothing.
    void Include(const TraceHeaderValues& header, float amplitude, bool placed = true);
    /// The traces from `first` to `first + count - 1` of the file, counted from 0, as to their place.
    void IncludePlaces(int first, int count);
    /// Gives the description the ranges and the amplitude.
    void Store(DatasetDescription& description) const;
};

/// The largest magnitude of the samples that `bytes` hold, as SeismicTrace::LargestMagnitude finds it for
/// the trace that they decode to: found among the words themselves, whose magnitudes order as the values
/// do, and only the largest decoded.
float LargestDecodedMagnitude(std::span<const char> bytes, SampleFormat format, std::endian order);
/// The same for a trace of floats whose largest magnitude, before encoding, was `largest` (finite): the IBM
/// and IEEE encodings keep the order of magnitudes, so that the largest decodes from the largest. Nothing
/// for another format, which needs the words themselves.
std::optional<float> LargestDecodedMagnitude(float largest, SampleFormat format);

/// The rows and extremes of traces as they are encoded, and of a file as its traces are written.
class TraceRowTally
{
public:
    /// Where a file's tally is to write its rows into an index file, a block at a time as they come, this
    /// makes the file once there is a block to write, so that a file of few traces needs none; it may give
    /// null, and the rows then stay in memory.
    using FileMaker = std::function<std::shared_ptr<IndexFileUnderway>()>;

    TraceRowTally() = default;
    explicit TraceRowTally(const TraceHeaderKeyMap& keys, FileMaker makeFile = nullptr);

    const TraceHeaderKeyMap& Keys() const { return m_keys; }
    int RowCount() const { return m_rowCount; }
    const TraceExtremes& Extremes() const { return m_extremes; }

    /// Starts again with no trace, and keeps the memory.
    void Clear();
    /// A trace as it will be in the file, before its place is known.
    void Take(const TraceHeaderValues& header, float amplitude);
    /// Appends the traces of `record`, which are the file's from `first` on in `layout`. False if the rows
    /// cannot be written into the tally's file; the tally then stays as it was before.
    bool Append(const TraceRowTally& record, int first, const SegyLayout& layout);
    /// The rows, one for each trace taken, and the file that holds them, if any; nothing if they cannot
    /// be read back from it. The tally is empty afterwards.
    std::optional<BuiltRows> TakeRows();

private:
    /// Moves the rows of `m_values` into a block of their own, or into the file.
    bool CloseBlock();

    TraceHeaderKeyMap m_keys;
    std::vector<int> m_placeColumns[2]; ///< Those of the byte position, and of the trace number.
    std::vector<double> m_values;       ///< Row after row, after those of the blocks.
    /// Of a file's tally: the rows before those of `m_values`, in blocks that are filled and never moved,
    /// so that the rows cost no more than their values as they grow.
    std::vector<TraceHeadersList> m_blocks;
    FileMaker m_makeFile;
    std::shared_ptr<IndexFileUnderway> m_file;
    int m_rowCount = 0;
    TraceExtremes m_extremes;
};
