/*
 * Turns the two axes of a slice record round: sample r of slice n becomes sample n - 1 of trace r.
 * InitializeJob settles the location grid, the matrix size and the output's description, and
 * ProcessRecord then fills the same matrix afresh for each record and writes traces from its rows.
 * Headers come from the record's first slice or, with the port in use, from the linked original's
 * traces on the same CMP line. The objection, the description and the job all take the number of
 * slices from SliceCount, so they agree on the trace length.
 */
#include "steps/frequencydata/SbTimeSliceToTrace.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/frequencydata/RestoredHeaders.h"

#include <cmath>

using enum TraceHeaderKey;

// InputObjection passes Title on as the step's name, so a new title changes that call too.
const StepInfo SbTimeSliceToTrace::Info{
    .Code = 421,
    .Title = "Time Slices To Traces",
    .Help = "DisplaySteps.html#TimeSlicestoTraces",
    .Summary =
        "Turns records of time slices back into traces, with the headers of the original data if linked.",
    .MultiThread = true,
    .Details =
        "<p>Takes time slices (dataset kind 32), which Time Slices and PSPI Post Stack Migration make, "
        "read by CMP line and Slice number with a record at each CMP line; frequency slices and traces "
        "are refused, naming what it takes. It makes stacked traces (dataset kind 9): a record for each "
        "CMP line, a trace for each CMP location, a sample for each slice. Their sample interval is the "
        "slices' spacing: a spacing of more than 65.535 ms, which the SEG-Y sample interval words cannot "
        "hold in microseconds, is refused. Without RestoreHeaders each trace carries its own CMP line, "
        "CMP location and CMP number, which runs with the location, and the other words of the line's "
        "first slice; the slices hold no map position of the traces, so their CMP easting and northing "
        "are 0. With RestoreHeaders each trace takes the whole header of the original trace at its "
        "location, but for its start and its samples, which are the slices' own, whatever the original "
        "traces' delay and length.</p>\n" STEPBOARD_SLICE_ROADS_HTML,
};

void SbTimeSliceToTrace::Describe(ParameterTable& table)
{
    // The parameter is the port itself: no separate flag is kept, and the job and the dialog both
    // go by SeismicPort.InUse.
    table.Add("RestoreHeaders", SeismicPort,
              "take the traces and their headers from the linked original data");
}

bool SbTimeSliceToTrace::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    // InitializeJob runs this check on the copies as well; passing them here leaves the error to
    // the flow's own step, so it is reported once.
    if (IsCopy())
        return true;
    const QString step = "Time Slices To Traces step requires ";
    const bool onPrimary = keys.Flag == RecordFlag::OnPrimary;
    const bool onSecondary = keys.Flag == RecordFlag::OnSecondary;
    if (onPrimary && keys.Primary == CmpLine && keys.Secondary == SliceNumber)
        return true;
    if (onSecondary && keys.Secondary == CmpLine && keys.Tertiary == SliceNumber)
        return true;
    // The right two keys in the wrong order get a message of their own, as a swap is all they
    // need. Any other sort gets the full recipe.
    if (onPrimary && keys.Primary == SliceNumber && keys.Secondary == CmpLine)
        message =
            step +
            "records to be created at \nchange in CMP Line as Primary sort key - swap with Slice Number!";
    else if (onSecondary && keys.Secondary == SliceNumber && keys.Tertiary == CmpLine)
        message =
            step +
            "records to be created at \nchange in CMP Line as Secondary sort key - swap with Slice Number!";
    else
        message =
            "Time Slices To Traces step requires that the\nsort keys of the input data file must be set to:"
            "\n\n  Primary sort key - CMP Line\n  Secondary sort key - Slice Number\n  Create record at - "
            "Change in primary\n\n      or (for multiple volumes)\n\n  Secondary sort key - CMP Line\n  "
            "Tertiary sort key - Slice Number\n  Create record at - Change in secondary";
    return false;
}

namespace {

/// Microseconds, the most that the 16-bit sample interval words of SEG-Y hold.
constexpr int LargestSampleInterval = 65535;

// The locations' increment, as the slices recorded it, counts only within 0.25 to 8. Every slice carries
// the location of its first sample, so the locations' extent in the dataset is that alone where the slices
// were written, and their samples give the count; a wider extent gives its own.
SliceGrid LocationGrid(const DatasetDescription& slices)
{
    // The test is negated so that a NaN increment falls back to 1 as well.
    float increment = slices.Grid.LocationIncrement;
    if (!(increment >= 0.25F && increment <= 8))
        increment = 1;
    const HeaderRange range = slices.Ranges[CmpLocation].OrZero();
    // Locations 100 to 110 at 0.5 make 20 steps and so 21 locations. Where the range is a single
    // location the count is 1, and the samples of a slice are taken instead. The bounds on the
    // steps keep the conversion to int in range, and a NaN fails them.
    const double steps = std::round((range.Maximum - range.Minimum) / increment);
    const int count = steps >= 0 && steps < 1e7 ? static_cast<int>(steps) + 1 : 1;
    return {.Key = CmpLocation,
            .First = static_cast<float>(range.Minimum),
            .Increment = increment,
            .Count = count > 1 ? count : slices.SamplesPerTrace};
}

} // namespace

QString SbTimeSliceToTrace::InputObjection(const DatasetDescription& input) const
{
    if (QString objection = SliceInputObjection(input, SliceInput::TimeSlices, Info.Title);
        !objection.isEmpty())
        return objection;
    if (SliceCount(input) < 1)
        return "the input has no slice numbers";
    // The interval is in milliseconds: 50 ms makes 50000 microseconds and passes, while 100 ms,
    // the increment SbTimeSlice starts with, makes 100000 and is refused. The negated comparison
    // refuses a NaN too.
    if (const double interval = TraceInterval(input); !(interval * 1000 <= LargestSampleInterval))
        return QString("the slices lie %1 ms apart, and a trace's sample interval of %2 microseconds is more "
                       "than the %3 that its SEG-Y word holds")
            .arg(interval)
            .arg(interval * 1000, 0, 'f', 0)
            .arg(LargestSampleInterval);
    return {};
}

// The slices that a line holds, as its slice numbers count them.
int SbTimeSliceToTrace::SliceCount(const DatasetDescription& input)
{
    const double last = input.Ranges[SliceNumber].Maximum;
    // The highest slice number counts, not the slices present: numbers 1 to 40 with some absent
    // still give 40 samples. A maximum below 1, or too large for a sensible count, gives way to
    // the traces of a record.
    return last >= 1 && last < 1e7 ? numerics::round_to(last) : input.TracesPerRecord;
}

float SbTimeSliceToTrace::TraceInterval(const DatasetDescription& input)
{
    // Slices that record no spacing fall back on the dataset's own sample interval.
    return input.SliceSpacing > 0 ? input.SliceSpacing : input.SampleInterval;
}

// A trace a CMP location, a sample a slice.
bool SbTimeSliceToTrace::DescribeGiven(DatasetDescription& data) const
{
    // On entry SamplesPerTrace counts locations, on return it counts slices. SliceCount therefore
    // has to see the description before it is changed.
    const int slices = SliceCount(data);
    if (slices < 1)
        return false;
    data.Kind = DatasetKind::Stack;
    data.SamplesPerTrace = slices;
    data.SampleInterval = TraceInterval(data);
    return true;
}

bool SbTimeSliceToTrace::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const SeismicData& input = InputData();
    if (QString message; !CheckInputSortKeys(input.SortKeys, message)) {
        Console()->Error(message, true);
        return FailJob();
    }
    // The grid, the row count and the slice count are all read from the input's description, where
    // a sample is still a location.
    m_grid = LocationGrid(input);
    m_rows = SamplesPerTrace();
    // A mismatch only warns. The length of a slice, m_rows, decides how many traces are made, so
    // slices of 500 samples against an extent of 501 locations still give 500 traces.
    if (m_rows != m_grid.Count && !IsCopy())
        Console()->Warning(
            "The number of trace samples does not match the dataset extent of CMP locations!\n", true);
    m_slices = SliceCount(input);
    // The product is formed in double because two ints could overflow. The limit is 268435456
    // values, or 1 GiB of floats: 20000 locations by 20000 slices make 400 million and are refused
    // before anything is allocated.
    if (static_cast<double>(m_rows) * m_slices > 1 << 28) {
        Console()->Error(QString("\tThe program encountered a problem while attempting to allocate memory "
                                 "(ALLOC2FLOATC: %1,%2)")
                             .arg(m_slices)
                             .arg(m_rows),
                         true);
        return FailJob();
    }
    m_samples.resize(m_rows);
    m_traces.resize(m_rows, m_slices);

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    // The other half of the exchange of axes: the record now has as many traces as a slice had
    // samples.
    output.TracesPerRecord = m_rows;
    const DataSortKeys keys = input.SortKeys;
    // With several volumes the primary key, which tells them apart, is kept, and CMP location
    // takes the place that the slice number had.
    output.SortKeys = keys.Flag == RecordFlag::OnSecondary
                          ? DataSortKeys{keys.Primary, CmpLine, CmpLocation, None, RecordFlag::OnSecondary}
                          : DataSortKeys{CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    if (!SeismicPort.InUse)
        return true;
    // Open has to succeed first, since IncrementsAgree reads the grid through m_original.
    return restored_headers::Open(*this, SeismicPort, output, m_original) && IncrementsAgree();
}

// The original's grid increments count within 0.25 (not included) to 8, the slices' within 0.25 to 8.
bool SbTimeSliceToTrace::IncrementsAgree()
{
    // An increment outside the range counts as 1, so a grid that holds 0 agrees with one that
    // holds 1.
    const auto held = [](double increment, bool includesLowest) {
        const bool within = (includesLowest ? increment >= 0.25 : increment > 0.25) && increment <= 8;
        return within ? increment : 1.0;
    };
    const BinGrid& original = m_original->Grid;
    const double inputLines = held(InputData().Grid.LineIncrement, true);
    // The slices' location increment went through the same fallback in LocationGrid, so m_grid's
    // value is compared as it stands.
    if (held(original.LineIncrement, false) == inputLines &&
        held(original.LocationIncrement, false) == double{m_grid.Increment})
        return true;
    Console()->Error(
        "The auxiliary seismic and data file CmpLoc increments do not match.  Correct and resubmit.", true);
    return FailJob();
}

void SbTimeSliceToTrace::RegisterOutputHeaders()
{
    // Only the flow's own step declares keys. The slice number goes because an output trace runs
    // through all the slices and has no single number.
    if (IsCopy())
        return;
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(CmpLine);
    keys.DeclareAddedKey(CmpLocation);
    keys.DeclareRemovedKey(SliceNumber);
}

// Slice n is sample n - 1 of every location.
void SbTimeSliceToTrace::Transpose()
{
    // The matrix still holds the previous line. Without this, a slice absent from the record would
    // leave that line's amplitudes in its sample instead of zero.
    m_traces.fill(0.0F);
    for (const SeismicTrace& trace : Input()) {
        // Numbers start at 1, so a 0 would index column -1. If two slices of a record share a
        // number, the later one overwrites the earlier.
        const int slice = trace.Header.SliceNumber;
        if (slice < 1 || slice > m_slices) {
            WarnOnce("Slices whose number lies outside the dataset's are left out.\n");
            continue;
        }
        // Clears the previous slice's values, so that any sample GetSamples does not fill is zero.
        std::ranges::fill(m_samples, 0.0F);
        trace.GetSamples(m_samples);
        for (int row = 0; row < m_rows; ++row)
            m_traces[row][slice - 1] = m_samples[row];
    }
}

bool SbTimeSliceToTrace::ProcessRecord()
{
    // The first slice speaks for the whole record, because the required sort puts a single CMP
    // line in each.
    const SeismicTrace& first = Input()[0];
    const double line = first.HeaderValue(CmpLine);
    const float start = InputData().StartValue;
    Transpose();

    if (!SeismicPort.InUse) {
        Output().Resize(m_rows);
        for (int row = 0; row < m_rows; ++row) {
            SeismicTrace& trace = Output()[row];
            // The copied header is a slice's, so the lines below must follow it to replace what
            // differs on a trace: the place, the sample count, the start time and the line.
            trace.CopyHeader(first, true);
            PlaceRebuiltTrace(trace, first, CmpLocation, m_grid.ValueAt(row));
            trace.SetSampleCount(m_slices);
            trace.Header.StartTime = start;
            trace.Header.CmpLine = line;
            trace.SetSamples(m_traces.rowSpan(row));
        }
        return true;
    }

    const SeismicRecord* original = restored_headers::Read(*this, m_original, CmpLine, line,
                                                           "Auxiliary Seismic record %1 Cmp line mismatch.");
    if (!original)
        return false;
    // The output starts empty and grows by one trace for each original that fits the grid, so it
    // keeps the original's order and holds no trace for a location the original lacks.
    Output().Resize(0);
    std::vector<bool> restored(static_cast<std::size_t>(m_rows));
    for (const SeismicTrace& source : *original) {
        const double location = source.HeaderValueDouble(CmpLocation);
        const int row = m_grid.PositionOf(location);
        // The row is tested before it is used as an index. An original between grid points is
        // passed over: at location 100.5 on a grid of 100, 101, 102 it lies 0.5 from its row.
        if (row < 0 || row >= m_rows || std::abs(m_grid.ValueAt(row) - location) >= 0.00001)
            continue;
        // Marks the row for the Covers call below. Two originals at one location both come out,
        // with the same samples.
        restored[static_cast<std::size_t>(row)] = true;
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeader(source, true);
        LiveAtItsPlace(trace);
        trace.SetSampleCount(m_slices);
        trace.Header.StartTime = start;
        trace.Header.CmpLine = line;
        trace.SetSamples(m_traces.rowSpan(row));
    }
    return restored_headers::Covers(*this, m_original, *original, m_grid, restored, line);
}
