/*
 * Turns records of traces into frequency slices by transforming each live trace and transposing
 * the result, so that an output trace holds one frequency across the record. SlicingOf derives the
 * window, transform length, bins and grid from a dataset description; both the job and
 * DescribeGiven use it, so the announced layout and the one produced agree. InitializeJob checks
 * the sort order, stores that layout through ChooseSlices, then prepares the optional impulse and
 * sizes the buffers, in that order since each step reads what the last one set. ProcessRecord then
 * reuses those buffers for every record.
 */
#include "steps/spectral/SbFrequencySlice.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/containers/Fft.h"
#include "voklib/kernels/Gabor.h"

#include <algorithm>
#include <cmath>

using numerics::truncate_to;
using enum TraceHeaderKey;

namespace {

/// The most complex values that a record of slices may hold.
constexpr double MostSliceValues = 1 << 28;

/// Milliseconds of zeros that the transform holds after the traces at the least.
constexpr float LeastTrailingZeros = 250;

} // namespace

// The details text states behaviour that the code below carries out: the division by the
// transform's length and the single warning for traces that start elsewhere are both in Transform.
// A change there has to be carried into this text.
const StepInfo SbFrequencySlice::Info{
    .Code = 427,
    .Title = "Frequency Slices",
    .Help = "TraceAttributesSteps.html#FrequencySlices",
    .Summary =
        "Turns each record into frequency slices: a trace for each frequency, across the record's traces.",
    .MultiThread = true,
    .Details =
        "<p>Takes traces of any dataset kind but slices, a record at each change of the key above the "
        "one along which the slices run: for a stack, by CMP line and CMP location with a record at each "
        "CMP line. It makes frequency slices (dataset kind 42): a trace for each frequency of each "
        "record, two samples (the real and the imaginary part) for each position of the grid. The values "
        "are the spectrum divided by the transform's length; PSPI Post Stack Migration, which counts "
        "every frequency between 0 Hz and Nyquist twice, and Frequency Slices To Time Traces give the "
        "data back at its own scale. Each slice carries the grid's first position and the other words of "
        "the record's first trace.</p>\n<p>Without selected times it transforms the traces on their own axis, "
        "from the delay of the input's first trace for as many samples as the input's traces hold, and says "
        "once when a trace that starts elsewhere loses samples outside that window. The slices record the "
        "window's start, at which PSPI Post Stack Migration and Frequency Slices To Time Traces put every "
        "time back.</p>\n<p>A slice's frequency is the dataset's first frequency plus its "
        "Slice number less one times the dataset's frequency increment, in hertz. The Attribute word "
        "holds it as well, but a SEG-Y file keeps that word in whole hertz, which cannot tell apart "
        "slices less than 1 Hz apart: take the frequency from the Slice number.</p>\n" STEPBOARD_SLICE_ROADS_HTML,
};

// A limit under CheckedIf counts only while its switch is on, so a flow may keep unused values
// that break it. The numbers in the texts repeat the code: 250 ms is LeastTrailingZeros, and
// 16777216 is the 1 << 24 tested in SlicingOf.
void SbFrequencySlice::Describe(ParameterTable& table)
{
    table.Add("UseDisplayMode", UseDisplayMode,
              "false: every frequency from 0 Hz to Nyquist, for processing; true: a range, for display");
    table.Add("UseSelectedTimes", UseSelectedTimes,
              "transform InitialTime to FinalTime, not the whole trace");
    table.Add("UseTraceBinning", UseTraceBinning, "use BinningValueIncrement as the grid increment");
    table
        .Add("BinningValueIncrement", BinningValueIncrement,
             "grid increment of the key across the traces when binning")
        .Above(0)
        .CheckedIf(UseTraceBinning, "with UseTraceBinning on");
    // With FinalTime above InitialTime, the window has a positive length and SlicingOf counts at
    // least one sample in it.
    table.Add("InitialTime", InitialTime, "start of the time window, ms")
        .AtLeast(0)
        .CheckedIf(UseSelectedTimes, "with UseSelectedTimes on");
    table.Add("FinalTime", FinalTime, "end of the time window, ms")
        .Above("InitialTime")
        .CheckedIf(UseSelectedTimes, "with UseSelectedTimes on");
    table.Add("UseSelectedFrequencies", UseSelectedFrequencies,
              "in display mode, thin the slices with FrequencyIncrement");
    table.Add("LowCutFrequency", LowCutFrequency, "lowest frequency in display mode, Hz")
        .AtLeast(0)
        .CheckedIf(UseDisplayMode, "with UseDisplayMode on")
        .Needs("below the Nyquist frequency of the input");
    table.Add("HighCutFrequency", HighCutFrequency, "highest frequency in display mode, Hz")
        .AtLeast("LowCutFrequency")
        .CheckedIf(UseDisplayMode, "with UseDisplayMode on");
    // No limit is set: zero, a negative value or one below the bin spacing makes SlicingOf step by
    // a single bin.
    table.Add("FrequencyIncrement", FrequencyIncrement,
              "from one slice to the next in display mode, Hz; below the transform's frequency spacing, "
              "every frequency, with a warning");
    table
        .Add("TransformExpansion", TransformExpansion,
             "factor on the trace length that gives the transform length; it holds 250 ms of zeros "
             "after the traces at the least")
        .Between(1, 2)
        .Needs("a transform of at most 16777216 samples of the input's traces");
    table.Add("UseImpulseResponse", UseImpulseResponse, "put an impulse in place of the input data");
    table.Add("RickerFrequency", RickerFrequency, "peak frequency of the Ricker impulse, Hz; 0 gives a spike")
        .AtLeast(0)
        .CheckedIf(UseImpulseResponse, "with UseImpulseResponse on");
    // A flow that only turns the test on leaves the impulse at 0 ms, which the refusal says.
    table.Add("ImpulseTime", ImpulseTime, "time of the impulse, ms")
        .Above(0)
        .Needs("a time within the time window of the slices")
        .CheckedIf(UseImpulseResponse, "with UseImpulseResponse on")
        .Otherwise(
            QString("with UseImpulseResponse on, ImpulseTime must be above 0, not %1").arg(ImpulseTime));
}

// Records must begin on the key just above the last one that is set.
bool SbFrequencySlice::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    // A copy makes no slices, so any sort order will do.
    if (IsCopy())
        return true;
    // The deepest key that is set decides which record flag is right, so the tests run from the
    // quaternary key upwards. For data sorted by CMP line and then CMP location, the secondary key
    // is the deepest, and records must change on the primary: one record for each line, with the
    // locations along the slices.
    if (keys.Quaternary != None) {
        if (keys.Flag == RecordFlag::OnTertiary)
            return true;
        message = "Quaternary key sorted data: Frequency Slices step requires records to be created at "
                  "\nchange in Tertiary sort key)";
    } else if (keys.Tertiary != None) {
        if (keys.Flag == RecordFlag::OnSecondary)
            return true;
        message = "Tertiary key sorted data: Frequency Slices step requires records to be created at "
                  "\nchange in Secondary sort key)";
    } else if (keys.Secondary != None) {
        if (keys.Flag == RecordFlag::OnPrimary)
            return true;
        message = "Secondary key sorted data: Frequency Slices step requires records to be created at "
                  "\nchange in Primary sort key";
    } else {
        // Data with no secondary key pass here without a message; SlicingOf refuses them when it
        // finds no key below the record key.
        return true;
    }
    return false;
}

QString SbFrequencySlice::InputObjection(const DatasetDescription& input) const
{
    return SliceInputObjection(input, SliceInput::Traces, Info.Title);
}

// PrepareImpulse reads the window, the grid and the transform length that ChooseSlices stores, and
// the buffers take their sizes from the same members, so the order is fixed.
bool SbFrequencySlice::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message)) {
        Console()->Error(message, true);
        return FailJob();
    }
    // ChooseSlices has already reported its reason, so nothing is added here.
    if (!ChooseSlices())
        return false;
    const int recordLevel = static_cast<int>(InputData().SortKeys.Flag);
    if (!PrepareImpulse(recordLevel))
        return false;

    // A real transform of N samples has N / 2 + 1 distinct bins. The three buffers are allocated
    // once and refilled for each trace or record.
    m_window.resize(m_transformLength);
    m_spectrum.resize(m_transformLength / 2 + 1);
    m_slices.resize(m_layout.SliceCount, m_layout.Grid.Count);
    SetOutputRule(OutputRule::Shaped);
    DescribeOutput();
    return true;
}

// The time window, the transform and the slices that traces of the `input` description give; none, with the
// reason in `problem`, where they give none.
std::optional<SbFrequencySlice::Slicing> SbFrequencySlice::SlicingOf(const DatasetDescription& input,
                                                                     QString& problem) const
{
    // Sets the reason and yields the empty result in one expression. Whether the text ends in a
    // newline matters: ChooseSlices picks the way of reporting by it.
    const auto refuse = [&problem](const QString& text) {
        problem = text;
        return std::nullopt;
    };
    // The flag's number serves as the index of the record key, and the slices run along the key
    // one level further down. A record flag on the quaternary key leaves no such level.
    const RecordFlag flag = input.SortKeys.Flag;
    if (flag != RecordFlag::OnPrimary && flag != RecordFlag::OnSecondary && flag != RecordFlag::OnTertiary)
        return refuse(
            "The Sort record flag on the Quaternary key is not valid for process Frequency Slices.\n");
    Slicing slicing;
    slicing.RecordLevel = static_cast<int>(flag);
    const float interval = input.SampleInterval;
    const int samples = input.SamplesPerTrace;
    // The whole trace runs on its own axis, from its delay, as the dataset's first trace gives it, for as
    // many samples as it holds: its end lies one interval past its last sample.
    if (UseSelectedTimes) {
        // A selected end time belongs to the window, so its sample is kept; Transform adds one to
        // its count for that.
        slicing.Start = static_cast<float>(InitialTime);
        slicing.End = static_cast<float>(FinalTime);
        slicing.EndHeld = true;
    } else {
        const TraceAxis axis = TraceAxis::Of(input);
        slicing.Start = axis.Start;
        slicing.End = static_cast<float>(axis.TimeOf(samples));
    }
    // From 0 to 1000 ms at 4 ms this gives 250 + 1 = 251 samples, both ends included. For a whole
    // trace the end already lies one interval past the last sample, so the sum is one too many and
    // the minimum brings it back to the trace's own count.
    slicing.WindowSamples = std::min(truncate_to((slicing.End - slicing.Start) / interval) + 1, samples);
    // The transform is periodic over its length. At least a quarter of a second of zeros after the trace
    // keeps what a later step spreads along time beyond one end, as a filter's or a phase shift's tail, from
    // coming back at the other, whatever the expansion.
    const double zeros = interval > 0 ? std::ceil(LeastTrailingZeros / interval) : 0;
    // The length follows from the whole trace even when a shorter window is selected. For 1001
    // samples at 4 ms the zeros come to 63: an expansion of 1.5 gives 1501 samples, while an
    // expansion of 1 gives 1064, because the zeros then decide.
    const double length =
        std::max(std::trunc(static_cast<double>(samples) * TransformExpansion), samples + zeros);
    // Tested while the length is still a double, before the cast to int, which a huge value would
    // overflow.
    if (length > 1 << 24)
        return refuse("TransformExpansion gives a transform longer than 16777216 samples");
    // An even length puts the last bin exactly at Nyquist, which the spacing below relies on.
    slicing.TransformLength = numerics::pfa_valid_length_even(static_cast<int>(length));

    // The interval is in milliseconds, so Nyquist in hertz is 500 / interval: 125 Hz at 4 ms.
    const auto nyquist = static_cast<float>(500.0 / interval);
    const int bins = slicing.TransformLength / 2 + 1;
    const float spacing = nyquist / static_cast<float>(bins - 1);
    int slices = bins;
    // Outside display mode FirstBin stays 0 and BinStep stays 1, so the slices take every bin.
    if (UseDisplayMode) {
        // Truncation takes the bin at or below the low cut: with bins 0.25 Hz apart, 10.1 Hz gives
        // bin 40, which is 10 Hz.
        slicing.FirstBin = truncate_to(LowCutFrequency / spacing);
        // Past this test the first bin exists, so the count of available slices below is at least
        // one.
        if (slicing.FirstBin >= bins)
            return refuse(QString("LowCutFrequency must lie below the Nyquist frequency, %1 Hz, not %2")
                              .arg(nyquist)
                              .arg(LowCutFrequency));
        // With bins 0.25 Hz apart, 10 to 60 Hz spans 201 bins. An increment of 2 Hz makes the step
        // 8 bins, and 200 / 8 + 1 = 26 slices run from 10 to 60 Hz.
        const int selected = truncate_to((HighCutFrequency - LowCutFrequency) / spacing) + 1;
        if (UseSelectedFrequencies && FrequencyIncrement > 0)
            slicing.BinStep = std::max(1, truncate_to(FrequencyIncrement / spacing));
        slices = (selected - 1) / slicing.BinStep + 1;
        // Keeps the last bin read in ProcessRecord inside the spectrum. With the same spacing, a
        // Nyquist of 125 Hz and a high cut of 140 Hz, 66 slices are asked for but (500 - 40) / 8 +
        // 1 = 58 fit, and the last lies at bin 496, or 124 Hz.
        const int available = (bins - 1 - slicing.FirstBin) / slicing.BinStep + 1;
        if (slices > available) {
            slices = available;
            slicing.HighestCut = true;
        }
    }
    // The layout records the frequencies really taken, as whole multiples of the spacing: an
    // increment of 2.1 Hz over bins 0.25 Hz apart is stored as 2 Hz. The start time goes with it
    // so that later steps can put times back.
    FrequencySliceLayout& layout = slicing.Layout;
    layout.FirstFrequency = static_cast<float>(slicing.FirstBin) * spacing;
    layout.FrequencyIncrement = static_cast<float>(slicing.BinStep) * spacing;
    layout.SliceCount = slices;
    layout.BinSpacing = spacing;
    layout.StartTime = slicing.Start;

    // The grid covers the whole extent of the key in the dataset, not one record's, so every
    // record gives slices of the same length.
    const SortLevelExtent level = SortLevelExtent::Of(input, slicing.RecordLevel + 1);
    if (level.Key == None)
        return refuse("the input has no sort key below the one that forms its records");
    layout.Grid = SliceGrid::Over(level, FrequencySliceIncrements,
                                  UseTraceBinning ? std::optional(BinningValueIncrement) : std::nullopt);
    return slicing;
}

// Copies the result of SlicingOf for the job's input into the members that Transform and
// ProcessRecord read, and gives the warnings that DescribeGiven must not give.
bool SbFrequencySlice::ChooseSlices()
{
    QString problem;
    const std::optional<Slicing> slicing = SlicingOf(InputData(), problem);
    if (!slicing) {
        // A reason that ends in a newline is a complete console message and goes out as it stands;
        // the others go through Refuse. Dropping the newline from the record flag's text would
        // change how it is reported.
        if (problem.endsWith('\n')) {
            Console()->Error(problem, true);
            return FailJob();
        }
        return Refuse(problem);
    }
    m_interval = SampleInterval();
    m_start = slicing->Start;
    m_end = slicing->End;
    m_endHeld = slicing->EndHeld;
    m_windowSamples = slicing->WindowSamples;
    m_transformLength = slicing->TransformLength;
    m_firstBin = slicing->FirstBin;
    m_binStep = slicing->BinStep;
    m_layout = slicing->Layout;
    // The key that forms the records; ProcessRecord compares it with the impulse's line.
    m_recordKey = InputData().SortKeys.Keys()[slicing->RecordLevel];
    // The frequency named is that of the last slice kept, which can lie below Nyquist when the
    // step skips bins.
    if (slicing->HighestCut)
        WarnOnce(
            QString("The highest frequency lies above what the transform gives: the slices end at %1 Hz.\n")
                .arg(static_cast<double>(m_firstBin + (m_layout.SliceCount - 1) * m_binStep) *
                     m_layout.BinSpacing));
    if (UseDisplayMode && UseSelectedFrequencies && FrequencyIncrement < m_layout.BinSpacing)
        WarnOnce(QString("FrequencyIncrement is %1, below the transform's frequency spacing of %2 Hz: the "
                         "slices take every frequency from LowCutFrequency to HighCutFrequency, %2 Hz "
                         "apart.\n")
                     .arg(FrequencyIncrement)
                     .arg(m_layout.BinSpacing));
    WarnOfFolding();
    // The product is taken in double because two large int counts could overflow. The limit of 1
    // << 28 complex values comes to 2 GiB, and the test stands before InitializeJob sizes the
    // matrix.
    if (static_cast<double>(m_layout.Grid.Count) * m_layout.SliceCount > MostSliceValues) {
        Console()->Error(QString("\tThe program encountered a problem while attempting to allocate memory "
                                 "(ALLOC2COMPLEXC: %1,%2)")
                             .arg(m_layout.Grid.Count)
                             .arg(m_layout.SliceCount),
                         true);
        return FailJob();
    }
    return true;
}

// The transform is periodic over its length. A migration images the slices on an axis from 0 ms, so what a
// window that starts after 0 ms holds beyond that length from 0 ms comes back among its first times.
void SbFrequencySlice::WarnOfFolding()
{
    // A window from 3000 ms with 1001 samples at 4 ms ends at 7004 ms. If the transform spans 6400
    // ms, the last 604 ms would come back at the start.
    const double period = static_cast<double>(m_transformLength) * m_interval;
    const double end = m_start + static_cast<double>(m_windowSamples) * m_interval;
    if (UseDisplayMode || !(m_start > 0) || end <= period)
        return;
    // Rounded up to two decimals so that the advised value is not too small: in the same example
    // 7004 / 4 / 1001 is about 1.7493 and becomes 1.75, which gives 1751 samples, or 7004 ms.
    const double expansion = std::ceil(end / m_interval / SamplesPerTrace() * 100) / 100;
    // TransformExpansion may not exceed 2, so beyond that the advice turns to an earlier end of
    // the window.
    const QString remedy = expansion <= 2
                               ? QString("raise TransformExpansion to %1 or more").arg(expansion)
                               : QString("set TransformExpansion to 2 and select times that end before %1 ms")
                                     .arg(2 * SamplesPerTrace() * m_interval);
    WarnOnce(
        QString("%1: the window from %2 ms ends at %3 ms, beyond the transform's length from 0 ms, %4 ms: "
                "a migration of these slices, whose times count from 0 ms, would fold the last %5 ms "
                "into its first times. To keep them apart, %6.\n")
            .arg(Info.Title)
            .arg(static_cast<double>(m_start))
            .arg(end)
            .arg(period)
            .arg(end - period)
            .arg(remedy));
}

// Finds the middle line and location of the survey and builds the padded window that the one trace
// there will carry. Without the test it leaves the impulse empty and succeeds.
bool SbFrequencySlice::PrepareImpulse(int recordLevel)
{
    m_impulseTest = UseImpulseResponse;
    if (!m_impulseTest)
        return true;
    const DataSortKeys keys = InputData().SortKeys;
    // The impulse's place is a CMP line, which is the record key, and a CMP location along the
    // grid, so no other sort order can hold it.
    if (keys.Primary != CmpLine || keys.Secondary != CmpLocation || keys.Tertiary != None)
        return Refuse("the impulse test needs data sorted by CMP line and CMP location");
    const SortLevelExtent lines = SortLevelExtent::Of(InputData(), recordLevel);
    const SliceGrid& grid = m_layout.Grid;
    // Whole-number centres, since ProcessRecord looks for a trace whose header values equal them
    // exactly. Over 100 locations numbered from 1 in steps of 1, the location is 99 / 2 + 1 = 50,
    // the lower of the two middle ones.
    m_impulseLine = static_cast<float>(truncate_to((lines.Count() - 1) / 2 * lines.Increment + lines.First));
    m_impulseLocation = static_cast<float>(
        truncate_to(static_cast<float>((grid.Count - 1) / 2) * grid.Increment + grid.First));

    const auto time = static_cast<float>(ImpulseTime);
    const QString window =
        QString("ImpulseTime must be a time within the time window, from %1 to %2 ms, not %3")
            .arg(static_cast<double>(m_start))
            .arg(static_cast<double>(m_end))
            .arg(ImpulseTime);
    // Both ends of the window are accepted as impulse times.
    if (time > m_end)
        return Fail("The Impulse time is set greater than the data length.  " + window + ".");
    if (time < m_start)
        return Refuse("ImpulseTime lies before the time window: " + window);

    m_impulse = kaj::KAJvec<float>(m_transformLength, 0.0F);
    // Counted from the window's start, as the samples in m_window are: an impulse at 1002 ms in a
    // window from 0 ms at 4 ms stands at sample 250.
    const int centre = truncate_to((time - m_start) / m_interval);
    // Drops samples that would fall outside the transform instead of writing past the buffer.
    const auto place = [this](int position, float value) {
        if (position >= 0 && position < m_impulse.size())
            m_impulse[position] = value;
    };
    if (RickerFrequency > 0) {
        // The wavelet reaches equally far to both sides, as far as the nearer end of the window
        // lets it. At 100 ms in a window from 0 to 4004 ms at 4 ms, the centre is sample 25 and
        // half is min(25, 976) = 25, so 51 samples fill positions 0 to 50.
        const int half = truncate_to(
            std::min(static_cast<float>(centre), static_cast<float>(truncate_to(m_end - time)) / m_interval));
        const kaj::KAJvec<float> wavelet =
            kaj::frequencySliceWindow(RickerFrequency, 2 * half + 1, m_interval);
        for (int index = 0; index < wavelet.size(); ++index)
            place(centre - half + index, wavelet[index]);
    } else {
        // A single unit sample has the same amplitude at every frequency.
        place(centre, 1);
    }
    return true;
}

void SbFrequencySlice::RegisterOutputHeaders()
{
    // A copy declares no added header words, just as CheckInputSortKeys asks no sort order of it.
    if (IsCopy())
        return;
    Output().Dataset->HeaderKeys.DeclareAddedKey(SliceNumber);
    Output().Dataset->HeaderKeys.DeclareAddedKey(Attribute);
}

// The window of the trace, on the time axis of the window's start, or the impulse, padded with zeros;
// then its spectrum, scaled by 1 / nfft.
void SbFrequencySlice::Transform(const SeismicTrace& trace, bool receivesImpulse)
{
    // The buffer is shared by all traces; without the clearing, samples of the previous trace
    // would stay where this one has none.
    m_window.fill(0.0F);
    if (m_impulseTest) {
        // In the test every other trace keeps its zeros, so none of the input's samples reach the
        // slices.
        if (receivesImpulse)
            m_window = m_impulse;
    } else {
        const int samples = trace.SampleCount();
        const float startTime = trace.Header.StartTime;
        // The window's start counted in samples from the trace's start. A window from 500 ms over
        // a trace from 0 ms gives 125 at 4 ms, and reading begins there; a trace that starts 100
        // ms after the window gives -25, and its first sample goes to position 25.
        const int offset = truncate_to((m_start - startTime) / m_interval);
        int first = 0;
        int target = 0;
        int count = 0;
        if (offset >= 0) {
            first = offset;
            // Negative when the trace ends before the window starts; the test before the copy
            // catches that.
            count = std::min(m_windowSamples, samples - offset);
        } else {
            // A trace that starts inside the window keeps its samples up to the window's end, and the
            // sample at a selected end time with them, as one that starts before the window does.
            target = -offset;
            // For a selected window from 0 to 1000 ms and a trace from 100 ms at 4 ms this is 225
            // + 1 = 226 samples at positions 25 to 250, and the last lies at 1000 ms. A
            // whole-trace window ends one interval past its last sample and needs no extra one.
            count = std::min(truncate_to((m_end - startTime) / m_interval) + (m_endHeld ? 1 : 0), samples);
        }
        count = std::min(count, m_transformLength - target);
        // A trace entirely outside the window copies nothing and gives a spectrum of zeros. The
        // test must come before the span is made, since a negative count has no valid span.
        if (count > 0 && target < m_transformLength)
            trace.GetSampleRange(std::span(m_window.begin() + target, count), first);
        // The whole trace is that of the input's first; one that starts elsewhere loses what lies beyond.
        if (!UseSelectedTimes && (first > 0 || count < samples))
            WarnOnce("axis", QString("%1: the traces of record %2 start at %3 ms, not at the start of the "
                                     "window, %4 ms, which the first trace of the input gives: their samples "
                                     "outside the window from %4 to %5 ms are left out.\n")
                                 .arg(Info.Title)
                                 .arg(Input().RecordNumber)
                                 .arg(static_cast<double>(startTime))
                                 .arg(static_cast<double>(m_start))
                                 .arg(static_cast<double>(m_end - m_interval)));
    }
    kaj::rfft(m_window, -1, m_spectrum);
    // With this factor bin 0 is the mean of the padded window, so the way back needs no further
    // division by the length.
    const float scale = 1.0F / static_cast<float>(m_transformLength);
    for (std::complex<float>& value : m_spectrum)
        value *= scale;
}

// Fills the matrix one column for each trace and writes it out one row for each frequency, which
// is the transposition that makes the slices.
bool SbFrequencySlice::ProcessRecord()
{
    const SliceGrid& grid = m_layout.Grid;
    // Grid positions without a live trace keep zeros, and nothing of the previous record remains.
    m_slices.fill({});
    bool live = false;
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead())
            continue;
        // Set before the grid test, so a record whose live traces all miss the grid still counts
        // as live for the slice headers.
        live = true;
        const int position = grid.PositionOf(trace.HeaderValueDouble(grid.Key));
        if (position < 0) {
            WarnOnce("Traces that fall outside the grid of the slices are left out.\n");
            continue;
        }
        // Exact comparison with the centre found by PrepareImpulse; m_impulseTest comes first, so
        // the header values are read only during the test.
        const bool receivesImpulse = m_impulseTest && trace.HeaderValue(m_recordKey) == m_impulseLine &&
                                     trace.HeaderValue(grid.Key) == m_impulseLocation;
        Transform(trace, receivesImpulse);
        // The step through the bins ends inside the spectrum because SlicingOf limited the slice
        // count. Where two traces fall on the same position, the later one replaces the earlier.
        for (int slice = 0; slice < m_layout.SliceCount; ++slice)
            m_slices[slice][position] = m_spectrum[m_firstBin + slice * m_binStep];
    }

    Output().Resize(m_layout.SliceCount);
    for (int slice = 0; slice < m_layout.SliceCount; ++slice) {
        SeismicTrace& trace = Output()[slice];
        // Slice numbers start at 1 while rows start at 0. The input's first trace supplies the
        // header even when it is dead; the flag carries whether the record had a live trace.
        SetSliceHeader(trace, Input()[0], m_layout, slice + 1, m_layout.FrequencyOf(slice + 1), live);
        WriteSlice(m_slices.rowSpan(slice), trace);
    }
    return true;
}

// The slices of each record's transform, laid out as the input's extent and the parameters give them.
bool SbFrequencySlice::DescribeGiven(DatasetDescription& data) const
{
    // The reason is dropped here, as a description is only being asked for; ChooseSlices reports
    // it when the job starts.
    QString problem;
    const std::optional<Slicing> slicing = SlicingOf(data, problem);
    if (!slicing)
        return false;
    // The description is changed only after SlicingOf has read all it needs from it, and stays
    // untouched on failure.
    slicing->Layout.Describe(data, slicing->RecordLevel);
    return true;
}
