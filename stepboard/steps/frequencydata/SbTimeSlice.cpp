/*
 * Transposes a CMP line: traces along time come in, and traces along CMP location go out, one for
 * each slice time. SlicingOf turns the parameters into sample numbers and is shared by the input
 * check, the job's start and the description of the output, so that they agree. InitializeJob
 * fixes the slices and the location grid and sizes the buffers; ProcessRecord then collects one
 * line in m_values, a row for each slice and a column for each location, and writes the rows out
 * as traces. InitializeJob must therefore come before ProcessRecord.
 */
#include "steps/frequencydata/SbTimeSlice.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

using numerics::truncate_to;
using enum TraceHeaderKey;

const StepInfo SbTimeSlice::Info{
    .Code = 413,
    .Title = "Time Slices",
    .Help = "DisplaySteps.html#TimeSlices",
    .Summary = "Turns each CMP line into time slices, a trace for each time across the survey's locations.",
    .MultiThread = true,
    .Details =
        "<p>Takes traces of a stacked line or cube, of any dataset kind but slices, read by CMP line and "
        "CMP location with a record at each CMP line (or by them below another key, a record at each CMP "
        "line), and makes time slices (dataset kind 32): a record for each CMP line, a trace for each "
        "slice time, a sample for each CMP location of the survey's range. Each slice carries its line, "
        "the first location of that range, where its first sample lies, with the CMP number that goes "
        "with it, and the other words of the line's first trace. Time Slices To Traces and Poststack "
        "Footprint Filtering read time slices.</p>\n" STEPBOARD_SLICE_ROADS_HTML,
};

// The texts given to Needs state conditions that depend on the input's axis or length; SlicingOf
// tests them once the input is known.
void SbTimeSlice::Describe(ParameterTable& table)
{
    table.Add("SelectedData", SelectedData, "false: a slice at every sample; true: FirstSlice to LastSlice");
    table.Add("FirstSlice", FirstSlice, "time of the first slice, ms on the traces' axis")
        .InTrace()
        .Needs("with SelectedData, at least the traces' first sample")
        .CheckedIf(SelectedData, "with SelectedData on");
    table.Add("LastSlice", LastSlice, "time of the last slice, ms on the traces' axis")
        .AtLeast("FirstSlice")
        .CheckedIf(SelectedData, "with SelectedData on");
    table.Add("SliceIncrement", SliceIncrement, "time between slices, ms")
        .Needs("with SelectedData, at least one sample interval");
    table.Add("CreateAttributeSlices", CreateAttributeSlices, "RMS amplitude slices instead of amplitudes");
    table.Add("SamplesAbove", SamplesAbove, "samples of the RMS window before the slice sample")
        .Count()
        .AtLeast(0)
        .CheckedIf(CreateAttributeSlices, "with CreateAttributeSlices on")
        .Needs("with SamplesBelow, an RMS window no longer than the traces");
    table.Add("SamplesBelow", SamplesBelow, "samples of the RMS window after the slice sample")
        .Count()
        .AtLeast(0)
        .CheckedIf(CreateAttributeSlices, "with CreateAttributeSlices on")
        .Needs("with SamplesAbove, an RMS window no longer than the traces");
}

// Two orders pass: line then location with a record at each primary key, or any key above these
// two with a record at each secondary key. Both put exactly one line in a record, which
// ProcessRecord relies on. Otherwise the message names the first condition that is not met.
bool SbTimeSlice::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (IsCopy())
        return true;
    const QString step = "Time Slices step requires ";
    if (keys.Primary == CmpLine) {
        if (keys.Secondary != CmpLocation)
            message = step + "the input data file \nSecondary sort key to be CMP Location";
        else if (keys.Flag != RecordFlag::OnPrimary)
            message = step + "records to be created at \nchange in CMP Line (Primary sort key)";
        else
            return true;
    } else if (keys.Secondary != CmpLine) {
        message =
            "Time Slices step requires that the\nsort keys of the input data file must be set to:"
            "\n\n  Primary sort key - CMP Line\n  Secondary sort key - CMP Location\n  Create record at - "
            "Change in primary\n      or\n  Secondary sort key - CMP Line\n  Tertiary sort key - CMP "
            "Location\n  Create record at - Change in secondary";
    } else if (keys.Tertiary != CmpLocation) {
        message = step + "the input data file \nTertiary sort key to be CMP Location";
    } else if (keys.Flag != RecordFlag::OnSecondary) {
        message = step + "records to be created at \nchange in CMP Line (Secondary sort key)";
    } else {
        return true;
    }
    return false;
}

// The slicing is worked out here just for its message. The kind of data is tested first, so its
// objection wins over one about the parameters.
QString SbTimeSlice::InputObjection(const DatasetDescription& input) const
{
    QString objection = SliceInputObjection(input, SliceInput::Traces, Info.Title);
    if (objection.isEmpty())
        SlicingOf(input, &objection);
    return objection;
}

bool SbTimeSlice::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message)) {
        Console()->Error(message, true);
        return FailJob();
    }
    // The number of slices must be known before the size test and the buffers below.
    if (!ChooseSlices())
        return false;
    // Sort levels count from 0, so the CMP location is level 1 when the line is the primary key
    // and level 2 when it is the secondary.
    const bool onSecondary = InputData().SortKeys.Flag == RecordFlag::OnSecondary;
    m_grid = SliceGrid::Over(SortLevelExtent::Of(InputData(), onSecondary ? 2 : 1), TimeSliceIncrements);
    // The limit is 268435456 values, and the product is formed in double so that it cannot
    // overflow. A grid of 1000 locations with 2000 slices needs 2 million.
    if (static_cast<double>(m_grid.Count) * m_slices > 1 << 28) {
        Console()->Error(QString("\tThe program encountered a problem while attempting to allocate memory "
                                 "(ALLOC2FLOATC: %1,%2)")
                             .arg(m_grid.Count)
                             .arg(m_slices),
                         true);
        return FailJob();
    }
    // Both buffers are sized once and reused for each record.
    m_samples.resize(SamplesPerTrace());
    m_values.resize(m_slices, m_grid.Count);

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    output.Ranges[SliceNumber] = {1.0, static_cast<double>(m_slices)};
    output.Ranges[CmpLocation] = {m_grid.First, m_grid.Last()};
    output.Grid.LocationIncrement = m_grid.Increment;
    const DataSortKeys keys = output.SortKeys;
    // The slice number goes in directly ahead of the line. An input sorted by line and location
    // becomes slice, line, location; a key above the line stays first, and the record flag is
    // kept.
    output.SortKeys = onSecondary
                          ? DataSortKeys{keys.Primary, SliceNumber, CmpLine, CmpLocation, keys.Flag}
                          : DataSortKeys{SliceNumber, CmpLine, CmpLocation, keys.Quaternary, keys.Flag};
    return true;
}

// Slices lie on samples: their times are those of the samples taken, on the traces' own axis.
std::optional<SbTimeSlice::Slicing> SbTimeSlice::SlicingOf(const DatasetDescription& input,
                                                           QString* objection) const
{
    // The message is optional: DescribeGiven passes null, as it needs only the yes or no.
    const auto refuse = [objection](const QString& text) {
        if (objection)
            *objection = text;
        return std::nullopt;
    };
    const int samples = input.SamplesPerTrace;
    const TraceAxis axis = TraceAxis::Of(input);
    const float interval = axis.Interval;
    Slicing slicing;
    // The sum is taken in 64 bits because two large counts could overflow an int. Five samples
    // above and five below give 11 with the slice's own; negative counts are taken as 0, and plain
    // amplitudes use a window of 1.
    const std::int64_t window =
        CreateAttributeSlices ? std::int64_t{std::max(0, SamplesAbove)} + 1 + std::max(0, SamplesBelow) : 1;
    if (window > samples)
        return refuse(QString("SamplesAbove %1 and SamplesBelow %2 give an RMS window of %3 samples, longer "
                              "than the traces, of %4 samples")
                          .arg(SamplesAbove)
                          .arg(SamplesBelow)
                          .arg(window)
                          .arg(samples));
    slicing.Window = static_cast<int>(window);
    // Every sample becomes a slice, and FirstSample and Step keep their initial values.
    if (!SelectedData) {
        slicing.Slices = samples;
        return slicing;
    }
    if (FirstSlice < axis.Start)
        return refuse(QString("FirstSlice must be at least the traces' first sample, of traces %1, not %2")
                          .arg(axis.ReachText())
                          .arg(static_cast<double>(FirstSlice)));
    slicing.FirstSample = std::min(axis.SampleTowardFirst(FirstSlice), samples - 1);
    // The increment is cut down to whole samples: 10 ms at an interval of 4 ms gives 2.5, so a
    // step of 2, and the slices lie 8 ms apart.
    slicing.Step = truncate_to(SliceIncrement / interval);
    if (slicing.Step < 1)
        return refuse(QString("SliceIncrement must be at least one sample interval, %1 ms, not %2")
                          .arg(interval)
                          .arg(SliceIncrement));
    // A last slice beyond the end of the traces is brought back to their last sample.
    int last = std::min(axis.SampleTowardFirst(LastSlice), samples - 1);
    // Selected RMS slices stop early enough for the window to fit below them. The first slice is
    // not moved for SamplesAbove; SliceValue shifts its window instead.
    if (CreateAttributeSlices)
        last -= std::max(0, SamplesBelow);
    if (last < slicing.FirstSample)
        return refuse("the RMS window leaves no slice within the traces");
    // Both ends count. From sample 100 to 200 in steps of 8, 100 / 8 is 12, so there are 13
    // slices, the last at sample 196.
    slicing.Slices = (last - slicing.FirstSample) / slicing.Step + 1;
    return slicing;
}

// Copies the slicing into the members that ProcessRecord reads, or refuses the job with
// SlicingOf's reason.
bool SbTimeSlice::ChooseSlices()
{
    QString objection;
    const std::optional<Slicing> slicing = SlicingOf(InputData(), &objection);
    if (!slicing)
        return Refuse(objection);
    m_firstSample = slicing->FirstSample;
    m_step = slicing->Step;
    m_slices = slicing->Slices;
    m_window = slicing->Window;
    return true;
}

void SbTimeSlice::RegisterOutputHeaders()
{
    if (!IsCopy())
        Output().Dataset->HeaderKeys.DeclareAddedKey(SliceNumber);
}

// The RMS window is moved, not shortened, to stay within the trace.
float SbTimeSlice::SliceValue(std::span<const float> samples, int sample) const
{
    // Without attribute slices the value is the sample itself, with its sign; the RMS below is
    // never negative.
    if (!CreateAttributeSlices)
        return samples[sample];
    const int last = static_cast<int>(samples.size()) - m_window;
    // With 1000 samples and 5 above and below, the window is 11 long and the last start is 989. A
    // slice at sample 2 would start at -3 and uses 0 to 10; one at 998 would start at 993 and uses
    // 989 to 999. The clamp needs a window no longer than the trace, which SlicingOf has ensured.
    const int start = std::clamp(sample - std::max(0, SamplesAbove), 0, last);
    const std::span<const float> window = samples.subspan(start, m_window);
    // The sum is kept in double, so that small squares are not lost in a long window.
    const double squares = std::inner_product(window.begin(), window.end(), window.begin(), 0.0);
    return static_cast<float>(std::sqrt(squares / m_window));
}

bool SbTimeSlice::ProcessRecord()
{
    const SeismicData& output = *Output().Dataset;
    // The first trace gives the line number and the header words of each slice, even when it is
    // dead itself.
    const SeismicTrace& first = Input()[0];
    const double line = first.HeaderValue(CmpLine);
    // Locations to which no live trace belongs stay zero in each slice.
    m_values.fill(0.0F);
    bool live = false;
    for (const SeismicTrace& trace : Input()) {
        // Dead traces are skipped before the line is compared, so their line number cannot fail
        // the job.
        if (trace.IsDead())
            continue;
        live = true;
        if (trace.HeaderValue(CmpLine) != line) {
            Console()->Error("Variation of CmpLine within the record - it must be the Primary sort key.\n",
                             true);
            return FailJob();
        }
        const int position = m_grid.PositionOf(trace.HeaderValueDouble(CmpLocation));
        if (position < 0) {
            WarnOnce("Traces whose CMP location lies outside the survey's range are left out.\n");
            continue;
        }
        trace.GetSamples(m_samples);
        // A trace that starts elsewhere than the dataset's gives its samples at the slices' times, and
        // nothing where it has none.
        const int shift = TraceAxis::Of(trace).NearestSample(output.StartValue) - m_firstSample;
        // Suppose an interval of 4 ms, a first slice at sample 100 and 400 ms, and a trace that
        // starts at 8 ms instead of 0. Its sample nearest to 400 ms is 98, so the shift is -2 and
        // slice 0 reads sample 98.
        for (int slice = 0; slice < m_slices; ++slice) {
            const std::int64_t sample = std::int64_t{m_firstSample} + std::int64_t{slice} * m_step + shift;
            // Traces that fall on the same location are added up, not averaged, and the last does
            // not replace the others.
            if (sample >= 0 && sample < std::ssize(m_samples))
                m_values[slice][position] += SliceValue(m_samples, static_cast<int>(sample));
        }
    }

    // The output has the same number of traces for each line, also when every input trace is dead.
    Output().Resize(m_slices);
    for (int slice = 0; slice < m_slices; ++slice) {
        SeismicTrace& trace = Output()[slice];
        trace.CopyHeader(first, true);
        trace.Header.SliceNumber = slice + 1;
        // A slice's start time is its own time: with a first slice at 400 ms and a spacing of 32
        // ms, slice index 3 lies at 496 ms.
        trace.Header.StartTime = output.StartValue + static_cast<float>(slice) * output.SliceSpacing;
        trace.SetSampleCount(m_grid.Count);
        trace.Header.CmpLine = line;
        trace.Header.CmpLocation = m_grid.First;
        // The CMP number is moved back along with the location, one for one. If the first trace
        // has location 105 and CMP 2105 and the grid starts at 101, the slice carries 2101.
        trace.Header.Cmp = first.Header.Cmp + (m_grid.First - first.Header.CmpLocation);
        trace.Header.TraceType = live ? LiveTraceType : DeadTraceType;
        trace.SetSamples(m_values.rowSpan(slice));
    }
    return true;
}

// A trace a slice, a sample a CMP location of the grid that the input's extent gives.
bool SbTimeSlice::DescribeGiven(DatasetDescription& data) const
{
    // Parameters that do not suit the data leave the description unchanged and return false.
    const std::optional<Slicing> slicing = SlicingOf(data, nullptr);
    if (!slicing)
        return false;
    const bool onSecondary = data.SortKeys.Flag == RecordFlag::OnSecondary;
    // The grid is made as in InitializeJob, from the same level and increments, so the described
    // trace length is the one that ProcessRecord writes.
    const SliceGrid grid =
        SliceGrid::Over(SortLevelExtent::Of(data, onSecondary ? 2 : 1), TimeSliceIncrements);
    // Slicing, grid and axis are all taken from the input's description before the lines below
    // overwrite its lengths and start.
    const TraceAxis axis = TraceAxis::Of(data);
    data.Kind = DatasetKind::Slices;
    data.SamplesPerTrace = grid.Count;
    data.TracesPerRecord = slicing->Slices;
    // The spacing follows from the whole-sample step, not from SliceIncrement: a step of 2 at 4 ms
    // gives 8 ms, even if 10 was asked for.
    data.SliceSpacing = static_cast<float>(slicing->Step) * axis.Interval;
    data.StartValue = axis.TimeOfSample(slicing->FirstSample);
    return true;
}
