/*
 * Slices small synthetic lines into frequency slices and compares the complex samples with spectra
 * worked out by hand. The input is mostly zero with unit spikes, because a spike's spectrum has a
 * closed form: SpikeBin gives the value expected, SampleAt reads the value found, and the tests
 * set one against the other within 1e-7. The transform length is not assumed but taken from the
 * slice count or spacing that the output reports. Jobs go through Slice, which also returns failed
 * ones, so the same helper serves the refusals checked by ExpectRefusal. The last test drives the
 * parameter dialog without running a job.
 */
#include "steps/spectral/SbFrequencySlice.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>

using enum TraceHeaderKey;

namespace {

// In ms, which puts Nyquist at 125 Hz, the upper end of the slices below.
constexpr float Interval = 4;
// In samples: 64 of them at 4 ms make a trace of 256 ms.
constexpr int Length = 64;

/// CMP lines 1 and 2 of locations 1, 2, 4 and 5 at 4 ms, sorted by line and location. Each trace is zero
/// but for a spike at sample (line + location) on the locations 2 and 5.
TestData Lines(int samples = Length)
{
    TestData data = MakeGathers({.Records = 2, .Traces = 4, .Samples = samples, .SampleInterval = Interval},
                                [](const TraceHeaderValues&, double) { return 0.0; });
    data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.FieldFile);
        // Channels 3 and 4 become locations 4 and 5. This leaves a hole at location 3, which the
        // slices must still give a place.
        header.CmpLocation = static_cast<float>(header.Channel <= 2 ? header.Channel : header.Channel + 1);
        header.Cmp = header.CmpLocation;
        if (header.CmpLocation == 2 || header.CmpLocation == 5)
            trace.Samples()[static_cast<int>(header.CmpLine + header.CmpLocation)] = 1;
    });
}

std::complex<double> SampleAt(const JobOutput& output, int record, int slice, int position)
{
    // A slice trace holds one complex number for each grid position, the real part first and the
    // imaginary part next to it. Position 1 is therefore samples 2 and 3. Positions count from 0,
    // and at() throws for one beyond the slice.
    const std::vector<double> samples = output.Samples(record, slice);
    return {samples.at(2 * position), samples.at(2 * position + 1)};
}

/// The spectrum of a unit spike at sample `at`, by its definition, divided by the transform length.
std::complex<double> SpikeBin(int at, int bin, int length)
{
    // The magnitude is 1 / length in every bin, and only the phase tells where the spike lies. A
    // spike at sample 3 has a phase of -0.147 radians in bin 1 of a transform of 128 samples.
    return std::polar(1.0 / length, -2 * std::numbers::pi * bin * at / length);
}

// Returns the output whether or not the job succeeds. Tests that go on to read slices wrap the
// call in RequireCompleted.
JobOutput Slice(const Settings& settings, TestData input = Lines(), int threads = 1)
{
    return TryStep<SbFrequencySlice>(std::move(input), settings, threads);
}

void ExpectRefusal(const JobOutput& output, const std::string& text)
{
    // Both checks are needed: a warning can hold the text while the job runs on, and a job can
    // fail for another reason.
    EXPECT_TRUE(output.Failed()) << text;
    EXPECT_THAT(output.Console, testing::HasSubstr(text));
}

} // namespace

TEST(FrequencySlice, ProcessingSlicesHoldEachBinOfEachTraceAtItsGridPosition)
{
    // Three threads work on two lines, so records must come out in order and samples in place
    // whichever thread ends first.
    const JobOutput output = RequireCompleted(Slice({{"TransformExpansion", 1.0}}, Lines(), 3));
    const DatasetDescription& slices = output.Description;
    const int count = slices.AxisCount;
    // A real trace of n samples, n even, has n / 2 + 1 bins from 0 Hz to Nyquist, both included;
    // this turns that round. A count of 33 means a length of 64. The length may exceed the trace,
    // so only a lower bound is checked.
    const int length = 2 * (count - 1);
    ASSERT_GE(length, Length);
    const double spacing = 125.0 / (count - 1);
    EXPECT_EQ(slices.Kind, DatasetKind::FrequencySlices);
    // Five grid positions of two numbers each, though a line has only four traces.
    EXPECT_EQ(slices.SamplesPerTrace, 10);
    EXPECT_EQ(slices.TraceKey, CmpLocation);
    EXPECT_EQ(slices.TraceKeyCount, 5);
    EXPECT_FLOAT_EQ(slices.TraceKeyLast, 5);
    EXPECT_FLOAT_EQ(slices.FirstFrequency(), 0);
    EXPECT_FLOAT_EQ(slices.LastFrequency(), 125);
    EXPECT_FLOAT_EQ(slices.FrequencyIncrement, spacing);
    EXPECT_FLOAT_EQ(slices.SliceSpacing, spacing);
    EXPECT_EQ(slices.SortKeys,
              (DataSortKeys{SliceNumber, CmpLine, CmpLocation, None, RecordFlag::OnPrimary}));

    ASSERT_EQ(output.Records.size(), 2U);
    for (int record = 0; record < 2; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), count);
        // Slice 0 is the bin at 0 Hz and the last one is the bin at Nyquist, the two ends where an
        // error of one in the count would show.
        for (const int slice : {0, 1, 7, count - 1}) {
            const SeismicTrace& trace = output.Trace(record, slice);
            EXPECT_EQ(trace.Header.SliceNumber, slice + 1);
            EXPECT_FLOAT_EQ(trace.Header.Attribute, static_cast<float>(slice * spacing));
            EXPECT_FLOAT_EQ(trace.Header.CmpLine, static_cast<float>(record + 1));
            // Every slice lies at its first position, and its CMP with it.
            EXPECT_FLOAT_EQ(trace.Header.CmpLocation, 1.0F);
            EXPECT_FLOAT_EQ(trace.Header.Cmp, trace.Header.CmpLocation);
            EXPECT_FALSE(trace.IsDead());
            for (int position = 0; position < 5; ++position) {
                const int location = position + 1;
                // The spike's sample is line plus location, and the line is record + 1. The other
                // positions must be zero, among them location 3, for which no trace came in.
                const std::complex<double> expected =
                    location == 2 || location == 5 ? SpikeBin(record + 1 + location, slice, length) : 0.0;
                EXPECT_LT(std::abs(SampleAt(output, record, slice, position) - expected), 1e-7)
                    << record << " " << slice << " " << position;
            }
        }
    }
}

TEST(FrequencySlice, DisplaySlicesTakeTheBinsOfTheirFrequencies)
{
    const JobOutput output = RequireCompleted(Slice({{"UseDisplayMode", true},
                                                     {"TransformExpansion", 1.0},
                                                     {"LowCutFrequency", 20},
                                                     {"HighCutFrequency", 60},
                                                     {"UseSelectedFrequencies", true},
                                                     {"FrequencyIncrement", 8}}));
    const double spacing = output.Description.SliceSpacing;
    // The sampling rate of 250 Hz divided by the bin spacing. The spacing is stored as a float, so
    // the quotient is rounded, not cut.
    const int length = static_cast<int>(std::lround(250 / spacing));
    // Frequencies turn into bins by cutting off the fraction. With a length of 64 the spacing is
    // 3.90625 Hz: 20 Hz gives bin 5, 8 Hz gives a step of 2, and the range of 40 Hz covers 10
    // bins. That makes 10 / 2 + 1 = 6 slices, at bins 5, 7, 9, 11, 13 and 15.
    const int first = static_cast<int>(20 / spacing);
    const int step = static_cast<int>(8 / spacing);
    const int count = static_cast<int>((40 / spacing)) / step + 1;
    EXPECT_EQ(output.Description.AxisCount, count);
    EXPECT_FLOAT_EQ(output.Description.FirstFrequency(), static_cast<float>(first * spacing));
    EXPECT_FLOAT_EQ(output.Description.FrequencyIncrement, static_cast<float>(step * spacing));
    for (int slice = 0; slice < count; ++slice) {
        const int bin = first + slice * step;
        EXPECT_FLOAT_EQ(output.Trace(0, slice).Header.Attribute, static_cast<float>(bin * spacing));
        // Position 1 of the first line is location 2, whose spike lies at sample 3.
        EXPECT_LT(std::abs(SampleAt(output, 0, slice, 1) - SpikeBin(3, bin, length)), 1e-7) << slice;
    }
}

// An increment finer than the transform gives takes every frequency of the range, as without thinning,
// and says so; an increment that thins, or one that is not read, runs without a word.
TEST(FrequencySlice, AnIncrementBelowTheSpacingTakesEveryFrequencyAndSaysSo)
{
    const Settings range{{"UseDisplayMode", true},
                         {"TransformExpansion", 1.0},
                         {"LowCutFrequency", 20},
                         {"HighCutFrequency", 60}};
    const auto slice = [&](Settings more) {
        more.insert(more.begin(), range.begin(), range.end());
        return RequireCompleted(Slice(more));
    };
    // The reference for the loop below. Its increment of -2 is not read while
    // UseSelectedFrequencies is off, so it must not bring up the warning either.
    const JobOutput every = slice({{"UseSelectedFrequencies", false}, {"FrequencyIncrement", -2}});
    EXPECT_THAT(every.Console, testing::Not(testing::HasSubstr("FrequencyIncrement")));
    // Zero, a negative value and one far below the spacing would each come to a step of no bins or
    // fewer, so they are all taken as a step of one.
    for (const double increment : {0.0, -2.0, 1e-3}) {
        const JobOutput output = slice({{"UseSelectedFrequencies", true}, {"FrequencyIncrement", increment}});
        EXPECT_THAT(output.Console, testing::HasSubstr("below the transform's frequency spacing of"));
        EXPECT_THAT(output.Console,
                    testing::HasSubstr("the slices take every frequency from LowCutFrequency"));
        EXPECT_EQ(output.Description.AxisCount, every.Description.AxisCount) << increment;
        // Equal counts could still hide other bins, so the samples of one slice are compared too,
        // and exactly, since both runs do the same transform.
        EXPECT_EQ(output.Samples(0, 3), every.Samples(0, 3)) << increment;
    }
    const JobOutput thinned = slice({{"UseSelectedFrequencies", true}, {"FrequencyIncrement", 8}});
    EXPECT_THAT(thinned.Console, testing::Not(testing::HasSubstr("FrequencyIncrement")));
    EXPECT_LT(thinned.Description.AxisCount, every.Description.AxisCount);
    // So coarse that one frequency is left: a single slice, at LowCutFrequency's bin.
    EXPECT_EQ(slice({{"UseSelectedFrequencies", true}, {"FrequencyIncrement", 1e9}}).Description.AxisCount,
              1);
}

TEST(FrequencySlice, AHighCutAboveNyquistEndsTheSlicesAtTheLastBin)
{
    // 400 Hz lies above the Nyquist frequency of 125 Hz. The job goes on with the bins that exist
    // and gives a warning instead of failing.
    const JobOutput output = RequireCompleted(
        Slice({{"UseDisplayMode", true}, {"LowCutFrequency", 100}, {"HighCutFrequency", 400}}));
    EXPECT_FLOAT_EQ(output.Description.LastFrequency(), 125);
    EXPECT_THAT(output.Console, testing::HasSubstr("the slices end at 125 Hz"));
}

TEST(FrequencySlice, AWindowLaterInTheTraceMovesTheSpike)
{
    const JobOutput output = RequireCompleted(Slice(
        {{"UseSelectedTimes", true}, {"InitialTime", 8}, {"FinalTime", 200}, {"TransformExpansion", 1.0}}));
    const int length = 2 * (output.Description.AxisCount - 1);
    EXPECT_FLOAT_EQ(output.Trace(0, 3).Header.StartTime, 8);
    // The window begins at 8 ms, which is sample 2 of the trace, so the spike at sample 3 becomes
    // sample 1 of the transform. Phases count from the window's start, not from 0 ms.
    EXPECT_LT(std::abs(SampleAt(output, 0, 3, 1) - SpikeBin(1, 3, length)), 1e-7);
}

/// Lines() of 128 samples from `delay` ms, zero but for a spike at each of `times` (ms) plus 4 ms for each
/// CMP location.
TestData SpikesFrom(float delay, const std::vector<double>& times)
{
    TestData data = Lines(128);
    // The description and the trace headers must name the same start, so the delay is set here and
    // again in each header.
    data.Description.StartValue = delay;
    return data.Change([&](SeismicTrace& trace) {
        std::vector<float> samples(128);
        for (const double time : times) {
            // A time before the trace's start gives a negative number, which the cast turns into a
            // huge unsigned one. The single comparison below thus drops spikes on either side of
            // the trace. For 316 ms at location 1 and a delay of 300 ms the index is (316 + 4 -
            // 300) / 4 = 5.
            const auto at = static_cast<std::size_t>(
                std::lround((time + 4 * trace.Header.CmpLocation - delay) / Interval));
            if (at < samples.size())
                samples[at] = 1;
        }
        trace.Header.StartTime = delay;
        trace.SetSamples(samples);
    });
}

// The same events on traces from 0 ms and from 300 ms give the same spectra at the same times: the later
// traces are transformed from their own first sample to their last, and the slices say where that window
// starts.
TEST(FrequencySlice, DelayedTracesAreSlicedFromTheirFirstSampleToTheirLast)
{
    // With the shift of 4 to 20 ms for the locations, these spikes lie between 320 and 420 ms,
    // inside both the traces from 0 to 508 ms and those from 300 to 808 ms.
    const std::vector<double> events = {316, 400};
    const JobOutput early = RequireCompleted(Slice({}, SpikesFrom(0, events)));
    const JobOutput late = RequireCompleted(Slice({}, SpikesFrom(300, events)));
    EXPECT_FLOAT_EQ(early.Description.StartValue, 0);
    EXPECT_FLOAT_EQ(late.Description.StartValue, 300);
    ASSERT_EQ(late.Description.AxisCount, early.Description.AxisCount);
    const int count = late.Description.AxisCount;
    const double spacing = late.Description.SliceSpacing;
    double largest = 0;
    for (int slice = 0; slice < count; ++slice) {
        EXPECT_FLOAT_EQ(late.Trace(1, slice).Header.StartTime, 300);
        // From the window's start to 0 ms: the transform's kernel e^(-iωt) over the 300 ms between.
        const std::complex<double> toZero = std::polar(1.0, -2 * std::numbers::pi * slice * spacing * 0.3);
        // The late spectra count their phase from 300 ms and the early ones from 0 ms. Only after
        // the turn by toZero can the two be compared.
        for (int position = 0; position < 5; ++position) {
            const std::complex<double> expected = SampleAt(early, 1, slice, position);
            largest = std::max(largest, std::abs(expected));
            EXPECT_LT(std::abs(SampleAt(late, 1, slice, position) * toZero - expected), 1e-7)
                << slice << " " << position;
        }
    }
    // Guards the loop above, which would also pass if both runs gave nothing but zeros.
    EXPECT_GT(largest, 1e-3);
    // A migration images from 0 ms, and would fold the window's end into its first times.
    EXPECT_THAT(late.Console, testing::HasSubstr("Frequency Slices: the window from 300 ms ends at 812 ms, "
                                                 "beyond the transform's length from 0 ms, 792 ms"));
    // The 128 samples last 512 ms, and the window ends at 812 ms: 812 / 512 is 1.586, rounded up
    // to 1.59. The expansion of 1.6 in the next run reaches 819 ms and so brings no warning.
    EXPECT_THAT(late.Console, testing::HasSubstr("raise TransformExpansion to 1.59 or more"));
    EXPECT_THAT(RequireCompleted(Slice({{"TransformExpansion", 1.6}}, SpikesFrom(300, events))).Console,
                testing::Not(testing::HasSubstr("fold")));
    EXPECT_THAT(early.Console, testing::Not(testing::HasSubstr("fold")));

    // A spike at the last sample of a trace from 300 ms is in its slices.
    const int length = 2 * (count - 1);
    // The subtraction of 4 * 2 cancels the shift of location 2, whose spike then falls on sample
    // 127, at 808 ms. At location 5 the same time falls past the trace's end and leaves no spike.
    const JobOutput last = RequireCompleted(Slice({}, SpikesFrom(300, {300 + 127 * Interval - 4 * 2})));
    for (const int slice : {1, 5, count / 2})
        EXPECT_LT(std::abs(SampleAt(last, 0, slice, 1) - SpikeBin(127, slice, length)), 1e-7) << slice;
    EXPECT_THAT(last.Console, testing::Not(testing::HasSubstr("are left out")));

    // A trace that starts elsewhere than the input's first keeps the samples that the window holds, and
    // the job says what it lost.
    TestData moved = SpikesFrom(300, {316});
    // Only the header moves, not the samples. The trace now runs from 308 to 816 ms, so its last
    // two samples lie past the window's end at 808 ms.
    moved.Trace(1, 1).Header.StartTime = 308;
    const JobOutput shifted = RequireCompleted(Slice({}, moved));
    // Its spike at sample 6 stands at 332 ms.
    EXPECT_LT(std::abs(SampleAt(shifted, 1, 3, 1) - SpikeBin(8, 3, length)), 1e-7);
    // The spike stays at sample 6 of its trace, which is 308 + 24 = 332 ms, or sample 8 counted
    // from 300 ms.
    EXPECT_THAT(
        shifted.Console,
        testing::HasSubstr("Frequency Slices: the traces of record 2 start at 308 ms, not at the start "
                           "of the window, 300 ms, which the first trace of the input gives: their "
                           "samples outside the window from 300 to 808 ms are left out."));
}

// A trace that starts inside a selected window keeps the sample at the window's end time, as one that
// starts before it does.
TEST(FrequencySlice, ATraceThatStartsInsideASelectedWindowKeepsItsEnd)
{
    const Settings window = {
        {"UseSelectedTimes", true}, {"InitialTime", 400}, {"FinalTime", 800}, {"TransformExpansion", 1.0}};
    // At the second location the spike lies at 800 ms, the window's last time.
    const JobOutput early = RequireCompleted(Slice(window, SpikesFrom(300, {792})));
    const JobOutput late = RequireCompleted(Slice(window, SpikesFrom(500, {792})));
    const int count = early.Description.AxisCount;
    for (const int slice : {1, 7, count - 1})
        EXPECT_LT(std::abs(SampleAt(late, 0, slice, 1) - SampleAt(early, 0, slice, 1)), 1e-7) << slice;
    // Without this, a window that lost its last sample in both runs would compare zero with zero
    // and pass.
    EXPECT_GT(std::abs(SampleAt(early, 0, 1, 1)), 1e-4);
}

TEST(FrequencySlice, DeadRecordsGiveDeadSlicesAndTracesOffTheGridAreLeftOut)
{
    TestData input = Lines();
    input.Change([](SeismicTrace& trace) {
        if (trace.Header.CmpLine == 1)
            trace.Header.TraceType = DeadTraceType;
        if (trace.Header.CmpLine == 2 && trace.Header.CmpLocation == 5)
            trace.Header.CmpLocation = 7;
    });
    // Fixes the range of the second sort key, the location, at 1 to 5, so location 7 lies outside
    // the grid and does not stretch it.
    input.Description.RangeLimits[1] = {.Limited = true, .Minimum = 1, .Maximum = 5};
    const JobOutput output = RequireCompleted(Slice({}, input));
    EXPECT_TRUE(output.Trace(0, 2).IsDead());
    // A dead slice keeps its full length of five complex positions, all zero.
    EXPECT_EQ(LargestDifference(output.Samples(0, 2), std::vector<double>(10)), 0);
    EXPECT_FALSE(output.Trace(1, 2).IsDead());
    // Position 4 is location 5, whose trace was moved away. Its place stays and holds exactly
    // zero; the sample is neither shifted nor put at the nearest position.
    EXPECT_EQ(SampleAt(output, 1, 2, 4), 0.0);
    EXPECT_THAT(output.Console, testing::HasSubstr("outside the grid"));
}

TEST(FrequencySlice, TheImpulseTestPutsASpikeAtTheCentreOfTheSurvey)
{
    // The input is filled with nonzero samples, so the zeros expected around the impulse show that
    // the test replaces the data and does not add to it. Three lines of five locations have an
    // exact centre.
    TestData input = MakeGathers({.Records = 3, .Traces = 5, .Samples = Length, .SampleInterval = Interval},
                                 [](const TraceHeaderValues&, double time) { return std::sin(time); });
    input.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    input.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
    const JobOutput output = RequireCompleted(Slice({{"UseImpulseResponse", true},
                                                     {"RickerFrequency", 0},
                                                     {"ImpulseTime", 20},
                                                     {"TransformExpansion", 1.0}},
                                                    input));
    const int length = 2 * (output.Description.AxisCount - 1);
    for (int record = 0; record < 3; ++record) {
        for (int position = 0; position < 5; ++position) {
            // The centre is the second line and the third location. With a RickerFrequency of 0
            // the impulse is a bare spike, and 20 ms at 4 ms is sample 5.
            const std::complex<double> expected = record == 1 && position == 2 ? SpikeBin(5, 4, length) : 0.0;
            EXPECT_LT(std::abs(SampleAt(output, record, 4, position) - expected), 1e-7) << record << position;
        }
    }
}

// The impulse may lie anywhere in the window after 0 ms, its last sample too, and a Ricker wavelet of any
// peak from 0 is one: a high one is a spike. A flow that only turns the test on is refused naming the flag.
TEST(FrequencySlice, TheImpulseTestTakesAnyTimeOfTheWindowAndAnyRickerFrequency)
{
    // 252 ms is the last sample of a trace of 64: 63 * 4. At 1e9 Hz the wavelet is far narrower
    // than a sample interval.
    for (const Settings& settings : std::initializer_list<Settings>{
             {{"UseImpulseResponse", true}, {"ImpulseTime", 20}, {"RickerFrequency", 0}},
             {{"UseImpulseResponse", true}, {"ImpulseTime", 20}, {"RickerFrequency", 1e9}},
             {{"UseImpulseResponse", true}, {"ImpulseTime", 252}}}) {
        const JobOutput output = Slice(settings);
        EXPECT_TRUE(output.Completed()) << output.Console;
    }
    // ImpulseTime is left at its default, which the message shows to be 0. Turning the flag on is
    // thus not enough without a time.
    ExpectRefusal(Slice({{"UseImpulseResponse", true}, {"RickerFrequency", 0}}),
                  "Frequency Slices: with UseImpulseResponse on, ImpulseTime must be above 0, not 0.");
    ExpectRefusal(Slice({{"UseImpulseResponse", true}, {"ImpulseTime", 20}, {"RickerFrequency", -1}}),
                  "RickerFrequency must be at least 0, not -1");
}

TEST(FrequencySlice, RefusesWhatWouldOverrunOrHasNoSliceLevel)
{
    struct Case
    {
        Settings Parameters;
        DataSortKeys Keys;
        // A part of the message that is enough to tell which check refused the job.
        std::string Text;
    };
    // Keys that the step accepts. The parameter cases use them so that the parameter alone can be
    // the cause of the refusal.
    const DataSortKeys lines{CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    const Case cases[] = {
        {{{"TransformExpansion", 0.5}}, lines, "TransformExpansion"},
        {{{"UseSelectedTimes", true}, {"InitialTime", -4}, {"FinalTime", 100}}, lines, "InitialTime"},
        {{{"UseSelectedTimes", true}, {"InitialTime", 100}, {"FinalTime", 100}}, lines, "FinalTime"},
        {{{"UseImpulseResponse", true}, {"ImpulseTime", 400}},
         lines,
         "The Impulse time is set greater than the data length.  ImpulseTime must be a time within the time "
         "window, from 0 to 256 ms, not 400."},
        {{{"UseImpulseResponse", true},
          {"UseSelectedTimes", true},
          {"InitialTime", 40},
          {"FinalTime", 100},
          {"ImpulseTime", 20}},
         lines,
         "ImpulseTime lies before the time window: ImpulseTime must be a time within the time window, from 40 "
         "to 100 ms, not 20"},
        {{},
         {CmpLine, CmpLocation, None, None, RecordFlag::OnSecondary},
         "Secondary key sorted data: Frequency Slices step requires records to be created at \nchange in "
         "Primary sort key"},
        {{}, {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary}, "Tertiary key sorted data"},
        {{},
         {CmpLine, None, None, None, RecordFlag::OnQuaternary},
         "The Sort record flag on the Quaternary key is not valid"},
        {{},
         {CmpLine, None, None, None, RecordFlag::OnEachTrace},
         "The Sort record flag on the Quaternary key is not valid"},
        {{}, {CmpLine, None, None, None, RecordFlag::OnPrimary}, "no sort key below"},
    };
    for (const auto& [parameters, keys, text] : cases) {
        TestData input = Lines();
        input.Description.SortKeys = keys;
        ExpectRefusal(Slice(parameters, input), text);
    }
    // Slices are not sliced again.
    for (const DatasetKind kind : {DatasetKind::Slices, DatasetKind::FrequencySlices}) {
        // The input is otherwise one that the step accepts, so the dataset kind alone decides.
        TestData input = Lines();
        input.Description.Kind = kind;
        ExpectRefusal(Slice({}, input),
                      "Frequency Slices takes traces of a stacked line or volume, not slices");
    }
}

TEST(FrequencySlice, TheDialogStartsProcessingAtZeroAndChecksTheDensity)
{
    SbFrequencySlice step;
    // Turns the time window on, so that the start of 40 ms set below is one the step uses.
    step.UseSelectedTimes = true;
    step.InitialTime = 40;
    step.FinalTime = 200;
    // A processing step keeps its start; choosing processing again starts it at 0 ms.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("InitialTime"), "40");
                      EXPECT_FALSE(dialog.IsEnabled("LowCutFrequency"));
                      dialog.Click("DisplayMode");
                      EXPECT_TRUE(dialog.IsEnabled("LowCutFrequency"));
                      // Display mode alone does not open the increment, which is read only with
                      // UseSelectedFrequencies on.
                      EXPECT_FALSE(dialog.IsEnabled("FrequencyIncrement"));
                      dialog.Click("ProcessingMode");
                      EXPECT_EQ(dialog.Text("InitialTime"), "0");
                      dialog.Click("DisplayMode");
                      dialog.Click("Cancel");
                  });
    // The dialog was cancelled, yet both the start reset by the click on processing and the last
    // mode chosen are in the step: these clicks write to it at once.
    EXPECT_EQ(step.InitialTime, 0);
    EXPECT_TRUE(step.UseDisplayMode);

    // In processing, a low cut that the job does not use keeps Ok open no more than the job.
    step.UseDisplayMode = false;
    step.LowCutFrequency = -1;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("Ok");
                      EXPECT_FALSE(dialog.Window().isVisible());
                  });
    // Ok leaves the unused value as it was and does not bring it into range.
    EXPECT_EQ(step.LowCutFrequency, -1);
    // Display mode does read the low cut, so it goes back to a valid value. Otherwise it could
    // keep the next dialog open, and the density would not be what is tested.
    step.UseDisplayMode = true;
    step.LowCutFrequency = 0;

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // The expansion must be at least 1. At 0.99 Ok leaves the dialog open, and
                      // the same dialog then takes the corrected value.
                      dialog.Type("TransformExpansion", "0.99");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                      dialog.Type("TransformExpansion", "2");
                      dialog.Type("InitialTime", "16");
                      dialog.Click("Ok");
                  });
    EXPECT_FLOAT_EQ(step.TransformExpansion, 2);
    // In display mode a start other than 0 ms is kept as typed.
    EXPECT_EQ(step.InitialTime, 16);
}
