// Frequency slices: the spectra of a record's traces laid side by side, so that a record of slices is
// one frequency for every record, and a trace one record at one frequency. A slice trace holds one
// complex value for each position of a grid along the key that ran across the traces (real part, then
// imaginary part); the value at frequency f of a trace d(t) of nfft padded samples is
// Σ d(t)·e^(−2πift)/nfft, the real-to-complex transform with the sign −1 divided by its length.
//
// The description of a slice dataset (kind FrequencySlices) carries:
//   SamplesPerTrace         twice the grid's positions
//   SampleInterval          that of the traces the spectra came from
//   TracesPerRecord         the number of slices, also AxisCount
//   attribute range         FirstFrequency() and LastFrequency(), of slice number 1 and the last
//   FrequencyIncrement      from one slice to the next, Hz
//   SliceSpacing            the bin spacing of the transform, Hz
//   StartValue              the start of the time window that was transformed, ms
//   TraceKey, TraceKeyFirst, TraceKeyLast, TraceKeyCount   the grid
//   ranges of keys 3 to 10  the extent of each sort level down to the grid's, with CmpNumberIncrement,
//                           Grid.LineIncrement and Grid.LocationIncrement for CMP, CMP line and location
// and sort keys with Slice number at the level that formed the records, the record key below it and the
// grid's key below that.
//
// Each slice trace carries its Slice number (from 1), its frequency in Attribute, the grid's key at its
// first position (TraceKeyFirst, with the CMP number that goes with a CMP location), and every other word
// of the record's first trace.
#pragma once

#include "voklib/seismic/SeismicData.h"

#include <complex>
#include <optional>
#include <span>

/// A sort level as a job reads it: the level's range limit when it is set, else the dataset's range of
/// its key, with the limit's increment (at least 1).
struct SortLevelExtent
{
    TraceHeaderKey Key = TraceHeaderKey::None;
    double First = 0;
    double Last = 0;
    int Increment = 1;

    /// Of the dataset's level 0 (primary) to 3 (quaternary).
    static SortLevelExtent Of(const DatasetDescription& data, int level);
    /// The values from First to Last on the increment; at least 1.
    int Count() const;
};

/// The bounds within which a level's own increment is taken for a grid; outside them it is 1.
struct GridIncrementBounds
{
    float Above = 0;
    float Below = 0;
};

inline constexpr GridIncrementBounds FrequencySliceIncrements{0.1F, 8};
inline constexpr GridIncrementBounds TimeSliceIncrements{0.25F, 8};

/// Positions along the key that runs across a record's traces: First, First + Increment, ...
struct SliceGrid
{
    TraceHeaderKey Key = TraceHeaderKey::None;
    float First = 0;
    float Increment = 1;
    int Count = 0;

    /// A grid over a level's extent. The increment is `binning` when it is given (0 takes 1), else the
    /// level's own when it lies strictly within the bounds, else 1.
    static SliceGrid Over(const SortLevelExtent& level, GridIncrementBounds bounds,
                          std::optional<float> binning = {});

    float Last() const { return First + static_cast<float>(Count - 1) * Increment; }
    float ValueAt(int position) const { return First + static_cast<float>(position) * Increment; }
    /// The nearest position to a key value, or -1 when it lies off the grid.
    int PositionOf(double value) const;
};

/// How a dataset of frequency slices is described.
struct FrequencySliceLayout
{
    SliceGrid Grid;
    float FirstFrequency = 0;     ///< Hz, of slice number 1.
    float FrequencyIncrement = 0; ///< Hz, from one slice to the next.
    int SliceCount = 0;
    float BinSpacing = 0; ///< Hz, of the transform's bins.
    float StartTime = 0;  ///< Ms, the start of the window that was transformed.

    float LastFrequency() const
    {
        return FirstFrequency + static_cast<float>(SliceCount - 1) * FrequencyIncrement;
    }
    /// Slice numbers count from 1.
    float FrequencyOf(int sliceNumber) const
    {
        return FirstFrequency + static_cast<float>(sliceNumber - 1) * FrequencyIncrement;
    }

    /// Describes slices of `output`, a copy of the description of the traces that were sliced, whose
    /// records were formed at sort level `recordLevel` (0 primary) with the grid's key one level below.
    void Describe(DatasetDescription& output, int recordLevel) const;
    /// The layout of a dataset; none, with the reason, when it is not frequency slices or its traces are
    /// too short for its grid's positions.
    static std::optional<FrequencySliceLayout> Read(const DatasetDescription& data, QString& problem);
};

/// The help pages' account of the roads through slices, which every slice step's page gives.
#define STEPBOARD_SLICE_ROADS_HTML                                                                           \
    "<p>The road of the PSPI migration, in three flows, for a 2-D line as for a 3-D cube: (1) Seismic File " \
    "reading the stack by CMP line and CMP location, a record at each CMP line, then Frequency Slices "      \
    "in processing mode, then Seismic File writing the frequency slices; (2) Seismic File reading them by "  \
    "Slice number and CMP line, a record at each slice number, then PSPI Post Stack Migration, then "        \
    "Seismic File writing the image, which is time slices; (3) Seismic File reading the image by CMP line "  \
    "and Slice number, a record at each CMP line, then Time Slices To Traces, with the stack linked on its " \
    "port to restore every trace's header, then Seismic File writing the migrated traces.</p>\n"             \
    "<p>The road of the footprint filter, in three flows: (1) Seismic File reading the stacked cube by CMP " \
    "line and CMP location, a record at each CMP line, then Time Slices, then Seismic File writing the "     \
    "slices; (2) Seismic File reading them by Slice number and CMP line, a record at each slice number, "    \
    "then Poststack Footprint Filtering, then Seismic File writing the filtered slices; (3) Seismic File "   \
    "reading those by CMP line and Slice number, a record at each CMP line, then Time Slices To Traces, "    \
    "with the stack on its port, then Seismic File writing the filtered cube.</p>\n"                         \
    "<p>Frequency slices that are not migrated go back to traces through Frequency Slices To Time Traces, "  \
    "read as in (3). The example projects Road and Cube hold these flows.</p>\n"

/// What a slice step takes as its input.
enum class SliceInput {
    Traces,          ///< Traces of a stacked line or volume, not slices of them.
    TimeSlices,      ///< DatasetKind::Slices: Time Slices or PSPI Post Stack Migration made them.
    FrequencySlices, ///< DatasetKind::FrequencySlices: Frequency Slices made them.
};

/// Why the step `title` cannot take `data`, naming what it takes, which steps make that, and where the data
/// should go instead; empty when it can take it.
QString SliceInputObjection(const DatasetDescription& data, SliceInput takes, const QString& title);

/// Stations of a CMP key across the dataset, from its range and its grid increment: CmpLine with
/// Grid.LineIncrement, CmpLocation with Grid.LocationIncrement, Cmp with CmpNumberIncrement; along the grid
/// of frequency slices, the grid's count.
int CmpStationCount(const DatasetDescription& data, TraceHeaderKey key);

/// The extent of a sort level's key in a description, as a slice dataset records it.
void SetKeyExtent(DatasetDescription& data, const SortLevelExtent& level);

/// The complex values of a slice trace; `values` may be longer than the trace holds, and the rest is 0.
void ReadSlice(const SeismicTrace& trace, std::span<std::complex<float>> values);
/// Sets the trace's samples from the values, as many as the trace holds.
void WriteSlice(std::span<const std::complex<float>> values, SeismicTrace& trace);

/// Places a trace rebuilt from slices at `value` of the slices' grid key, its header copied from a slice:
/// a CMP number runs with its CMP location, and since slices hold no map position of the traces along
/// them, a rebuilt trace's CMP coordinates are 0.
void PlaceRebuiltTrace(SeismicTrace& trace, const SeismicTrace& slice, TraceHeaderKey key, float value);

/// The header of slice `sliceNumber` (from 1), from the first trace of the record that was sliced.
void SetSliceHeader(SeismicTrace& slice, const SeismicTrace& first, const FrequencySliceLayout& layout,
                    int sliceNumber, float frequency, bool live);
