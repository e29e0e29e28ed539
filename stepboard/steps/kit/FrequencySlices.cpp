/*
 * Turns sort level extents into grids, describes datasets of frequency slices, and moves values
 * and headers between slices and traces. SortLevelExtent::Of feeds SliceGrid::Over, whose grid
 * goes into a FrequencySliceLayout; Describe writes that layout into a dataset description and
 * Read recovers it from one. The trace functions rely on the same layout: interleaved real and
 * imaginary parts, and headers that lie at the grid's first position.
 */
#include "steps/kit/FrequencySlices.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Complex.h"

#include <algorithm>
#include <cmath>

using enum TraceHeaderKey;

SortLevelExtent SortLevelExtent::Of(const DatasetDescription& data, int level)
{
    const RangeLimit& limit = data.RangeLimits[level];
    const TraceHeaderKey key = data.SortKeys.Keys()[level];
    const HeaderRange range = data.Ranges[key].OrZero();
    // An increment of 0 or less becomes 1, so that Count can divide by it.
    return {.Key = key,
            .First = limit.Limited ? limit.Minimum : range.Minimum,
            .Last = limit.Limited ? limit.Maximum : range.Maximum,
            .Increment = std::max(1, limit.Increment)};
}

// From 1 to 10 by 3 there are 3 steps and so 4 values: 1, 4, 7 and 10.
int SortLevelExtent::Count() const
{
    const double steps = (Last - First) / Increment;
    // A reversed extent gives negative steps and counts as one value; the negated test catches NaN
    // too.
    if (!(steps >= 0))
        return 1;
    return numerics::fits_integer(steps + 1) ? numerics::round_to<int>(steps) + 1 : 1;
}

SliceGrid SliceGrid::Over(const SortLevelExtent& level, GridIncrementBounds bounds,
                          std::optional<float> binning)
{
    float increment = 1;
    // A given binning bypasses the bounds. Without one, the bounds 0.1 and 8 keep an own increment
    // of 5 but turn 8 into 1, as both ends are exclusive.
    if (binning)
        increment = *binning > 0 ? *binning : 1.0F;
    else if (const auto own = static_cast<float>(level.Increment); own > bounds.Above && own < bounds.Below)
        increment = own;
    SliceGrid grid{.Key = level.Key, .First = static_cast<float>(level.First), .Increment = increment};
    const double steps = std::round((level.Last - level.First) / increment);
    // From 100 to 200 with a binning of 12.5 there are 8 steps and 9 positions. A reversed extent,
    // or a count too large for an integer, leaves one position.
    grid.Count = steps >= 0 && numerics::fits_integer(steps + 1) ? numerics::truncate_to(steps) + 1 : 1;
    return grid;
}

// With First 100, Increment 25 and Count 5, the value 130 gives 1.2 and so position 1, while 213
// gives 4.52, rounds to 5 and is off the grid. Values up to half an increment outside the ends can
// thus still land on the end positions.
int SliceGrid::PositionOf(double value) const
{
    const double position = std::round((value - First) / Increment);
    if (!(position >= 0 && position < Count))
        return -1;
    return numerics::truncate_to(position);
}

namespace {

bool IsLineKey(TraceHeaderKey key) { return key == CmpLine || key == SourceLine || key == ReceiverLine; }

bool HasExtent(TraceHeaderKey key)
{
    // Relies on the numeric order of the key codes: the keys from Cmp to Offset, both included,
    // have a range to record.
    const int code = KeyCode(key);
    return code >= KeyCode(Cmp) && code <= KeyCode(Offset);
}

} // namespace

void SetKeyExtent(DatasetDescription& data, const SortLevelExtent& level)
{
    if (!HasExtent(level.Key))
        return;
    HeaderRange& range = data.Ranges[level.Key];
    range = {level.First, level.Last};
    // Line keys keep whole numbers, so an extent from 12.7 is recorded from 12.
    if (IsLineKey(level.Key))
        range = {std::trunc(level.First), std::trunc(level.Last)};
    if (level.Key == Cmp)
        data.CmpNumberIncrement = static_cast<float>(level.Increment);
    else if (level.Key == CmpLocation)
        data.Grid.LocationIncrement = static_cast<float>(level.Increment);
    else if (level.Key == CmpLine)
        data.Grid.LineIncrement = level.Increment;
}

void FrequencySliceLayout::Describe(DatasetDescription& output, int recordLevel) const
{
    // These extents are looked up through the output's own sort keys, so this must run before the
    // keys are rewritten at the end.
    for (int level = 0; level <= recordLevel; ++level)
        SetKeyExtent(output, SortLevelExtent::Of(output, level));
    if (HasExtent(Grid.Key)) {
        SetKeyExtent(output, {.Key = Grid.Key,
                              .First = Grid.First,
                              .Last = Grid.Last(),
                              .Increment = std::max(1, numerics::round_to<int>(Grid.Increment))});
        // SetKeyExtent takes a whole increment, which would lose a grid step such as 12.5, so the
        // exact step is put back afterwards.
        if (Grid.Key == Cmp)
            output.CmpNumberIncrement = Grid.Increment;
        else if (Grid.Key == CmpLocation)
            output.Grid.LocationIncrement = Grid.Increment;
    }

    output.Kind = DatasetKind::FrequencySlices;
    // Each position takes two samples, real and imaginary: 201 positions make 402 samples.
    output.SamplesPerTrace = 2 * Grid.Count;
    output.TraceLength = 0;
    output.TracesPerRecord = output.AxisCount = SliceCount;
    // The product is formed in double, so that it cannot overflow an integer before the
    // conversion.
    output.TotalTraces = numerics::truncate_to(static_cast<double>(output.Records) * SliceCount);
    output.SetFrequencyRange(FirstFrequency, LastFrequency());
    output.Ranges[SliceNumber] = {1.0, static_cast<double>(SliceCount)};
    output.FrequencyIncrement = FrequencyIncrement;
    output.SliceSpacing = BinSpacing;
    output.StartValue = StartTime;
    output.TraceKey = Grid.Key;
    output.TraceKeyFirst = Grid.First;
    output.TraceKeyLast = Grid.Last();
    output.TraceKeyCount = Grid.Count;

    // Slice number takes the record level and the keys from there move down one. With CMP line and
    // CMP location at levels 0 and 1 and records formed at level 0, the result is Slice number,
    // CMP line, CMP location. The former keys are copied because the moves would otherwise read
    // overwritten entries, and the bounds tests drop a key pushed below the last level.
    std::array<TraceHeaderKey, SortLevelCount> keys = output.SortKeys.Keys();
    const std::array<TraceHeaderKey, SortLevelCount> former = keys;
    keys[recordLevel] = SliceNumber;
    if (recordLevel + 1 < SortLevelCount)
        keys[recordLevel + 1] = former[recordLevel];
    if (recordLevel + 2 < SortLevelCount)
        keys[recordLevel + 2] = former[recordLevel + 1];
    output.SortKeys = {keys[0], keys[1], keys[2], keys[3], output.SortKeys.Flag};
}

std::optional<FrequencySliceLayout> FrequencySliceLayout::Read(const DatasetDescription& data,
                                                               QString& problem)
{
    if (data.Kind != DatasetKind::FrequencySlices) {
        problem = "\n The input data is not frequency slices. Please use Frequency Slice to convert the data "
                  "first.\n";
        return std::nullopt;
    }
    FrequencySliceLayout layout;
    layout.Grid = {.Key = data.TraceKey, .First = data.TraceKeyFirst, .Count = data.TraceKeyCount};
    // The description stores the grid's ends, not its step: 100 to 200 over 5 positions gives 100
    // / 4 = 25. A single position has no step to derive, and 1 avoids dividing by zero.
    layout.Grid.Increment = data.TraceKeyCount > 1 ? (data.TraceKeyLast - data.TraceKeyFirst) /
                                                         static_cast<float>(data.TraceKeyCount - 1)
                                                   : 1.0F;
    layout.FirstFrequency = data.FirstFrequency();
    layout.FrequencyIncrement = data.FrequencyIncrement;
    layout.SliceCount = data.AxisCount > 0 ? data.AxisCount : data.TracesPerRecord;
    layout.BinSpacing = data.SliceSpacing;
    layout.StartTime = data.StartValue;
    // Longer traces than the grid needs are accepted, and a description without a grid count is
    // not checked.
    if (data.TraceKeyCount > 0 && data.SamplesPerTrace < 2 * data.TraceKeyCount) {
        problem = QString("the slices have %1 samples a trace, too few for the %2 positions of their grid")
                      .arg(data.SamplesPerTrace)
                      .arg(data.TraceKeyCount);
        return std::nullopt;
    }
    return layout;
}

namespace {

SliceInput InputOf(DatasetKind kind)
{
    // Every kind other than the two slice kinds counts as traces.
    return kind == DatasetKind::Slices            ? SliceInput::TimeSlices
           : kind == DatasetKind::FrequencySlices ? SliceInput::FrequencySlices
                                                  : SliceInput::Traces;
}

/// What each kind is, who makes it and who reads it.
QString KindWords(SliceInput input)
{
    switch (input) {
    case SliceInput::TimeSlices:
        return "time slices (dataset kind 32), which Time Slices and PSPI Post Stack Migration make, and "
               "which Time Slices To Traces and Poststack Footprint Filtering read";
    case SliceInput::FrequencySlices:
        return "frequency slices (dataset kind 42), which Frequency Slices makes, and which PSPI Post Stack "
               "Migration and Frequency Slices To Time Traces read";
    case SliceInput::Traces: break;
    }
    return "traces of a stacked line or volume, not slices of them";
}

} // namespace

QString SliceInputObjection(const DatasetDescription& data, SliceInput takes, const QString& title)
{
    const SliceInput given = InputOf(data.Kind);
    if (given == takes)
        return {};
    // Input that is not slices is named by its kind number, since KindWords describes only the
    // stacked traces that a step would accept.
    const QString is = given == SliceInput::Traces
                           ? QString("The input data is not slices (dataset kind %1).").arg(qint32(data.Kind))
                           : QString("The input data is %1.").arg(KindWords(given));
    return QString("%1 %2 takes %3.").arg(is, title, KindWords(takes));
}

int CmpStationCount(const DatasetDescription& data, TraceHeaderKey key)
{
    // The slices' traces all carry the grid's first position, so read back from a file they give no
    // extent of the grid's key but their own record of it.
    if (data.Kind == DatasetKind::FrequencySlices && data.TraceKey == key && data.TraceKeyCount > 0)
        return data.TraceKeyCount;
    const double increment = key == CmpLine       ? data.Grid.LineIncrement
                             : key == CmpLocation ? double{data.Grid.LocationIncrement}
                                                  : double{data.CmpNumberIncrement};
    const HeaderRange& range = data.Ranges[key];
    // Adds 1 for the first station and 0.5 so that truncation rounds to the nearest: 1000 to 1100
    // by 25 gives 5.5 and so 5 stations. A result that fits no integer, as after a zero increment,
    // gives 0.
    const double count = (range.Maximum - range.Minimum) / increment + 1.5;
    return numerics::fits_integer(count) ? numerics::truncate_to(count) : 0;
}

void ReadSlice(const SeismicTrace& trace, std::span<std::complex<float>> values)
{
    const std::span<float> parts = numerics::as_parts(values);
    // Counted in floats, two to a complex value; samples beyond the span are ignored.
    const auto count = std::min(parts.size(), trace.Samples().size());
    trace.GetSamples(parts.first(count));
    // Clears what a reused buffer may still hold past the trace's samples.
    std::fill(parts.begin() + static_cast<std::ptrdiff_t>(count), parts.end(), 0.0F);
}

void WriteSlice(std::span<const std::complex<float>> values, SeismicTrace& trace)
{
    // The trace needs its sample count beforehand, which SetSliceHeader sets to twice the grid's
    // positions.
    trace.SetSamples(numerics::as_parts(values));
}

void PlaceRebuiltTrace(SeismicTrace& trace, const SeismicTrace& slice, TraceHeaderKey key, float value)
{
    trace.SetHeaderValueFloat(key, value);
    if (key == CmpLocation) {
        // The slice's own header lies at the grid's first position, so the difference is the
        // distance along the grid: a slice at location 100 with CMP 501 gives CMP 521 at location
        // 120.
        trace.Header.Cmp = slice.Header.Cmp + (value - slice.Header.CmpLocation);
        trace.Header.CmpEasting = trace.Header.CmpNorthing = 0;
    }
}

void SetSliceHeader(SeismicTrace& slice, const SeismicTrace& first, const FrequencySliceLayout& layout,
                    int sliceNumber, float frequency, bool live)
{
    // Copied first, because the settings below replace words of the copied header.
    slice.CopyHeader(first, true);
    slice.Header.StartTime = layout.StartTime;
    slice.SetSampleCount(2 * layout.Grid.Count);
    slice.SetHeaderValueInt(SliceNumber, sliceNumber);
    slice.SetHeaderValueFloat(Attribute, frequency);
    // Every slice lies where its first value does; a CMP number runs with its location.
    if (layout.Grid.Key == CmpLocation)
        slice.Header.Cmp = first.Header.Cmp + (layout.Grid.First - first.Header.CmpLocation);
    slice.SetHeaderValueFloat(layout.Grid.Key, layout.Grid.First);
    // Trace type 1 marks a live slice and 2 one that is not.
    slice.SetHeaderValueInt(TraceType, live ? 1 : 2);
}
