#include "steps/editing/SbSeismicResample.h"
#include "support/flow/StandardReadBack.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <numeric>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TestData Sampled(int samples, float interval, const std::function<double(double)>& signal)
{
    return MakeGathers({.Traces = 2, .Samples = samples, .SampleInterval = interval},
                       [&](auto&, double time) { return signal(time); });
}

std::vector<double> Slice(const std::vector<double>& samples, int first, int count)
{
    return {samples.begin() + first, samples.begin() + first + count};
}

} // namespace

TEST(SeismicResample, CoarserSamplingKeepsEveryKthSample)
{
    const TestData ramp = MakeTraces({{0, 1, 2, 3, 4, 5, 6, 7, 8}}, 2);
    const JobOutput output =
        RunStep<SbSeismicResample>(ramp, {{"OutputSampleInterval", 4}, {"ApplyAntiAliasFilter", false}});
    EXPECT_THAT(output.Samples(), ElementsAre(0, 2, 4, 6));
    EXPECT_EQ(output.Description.SampleInterval, 4);
    EXPECT_EQ(output.Description.SamplesPerTrace, 4);
    EXPECT_EQ(output.Trace().Header.SampleInterval, 4);
    EXPECT_THAT(output.Console, HasSubstr("NumberOfInputSamples 9 NumberOfOutputSamples 4"));

    EXPECT_THAT(TryStep<SbSeismicResample>(ramp, {{"OutputSampleInterval", 3}}).Console,
                HasSubstr("coarser sampling needs a whole multiple of 2 ms"));
    EXPECT_THAT(
        TryStep<SbSeismicResample>(ramp, {{"OutputSampleInterval", 2}, {"ApplyAntiAliasFilter", false}})
            .Console,
        HasSubstr("Requested data sampling 2 is the same as the input sampling."));
}

// A length and an interval whose ratio is no count of samples that a trace can have.
TEST(SeismicResample, RefusesAnOutputOfMoreSamplesThanACountHolds)
{
    const TestData ramp = MakeTraces({{0, 1, 2, 3}}, 2);
    EXPECT_THAT(
        TryStep<SbSeismicResample>(ramp, {{"OutputSampleInterval", 1e-30}, {"ItChangesLength", false}})
            .Console,
        HasSubstr("Resample Seismic: OutputRecordLength / OutputSampleInterval must be a count from "
                  "-16777216 to 16777216, not 8.00000012e+30.  Correct"));
}

TEST(SeismicResample, TheAntiAliasFilterKeepsWhatIsBelowItsCutoff)
{
    const auto sine = [](double frequency) {
        return [=](double time) { return std::sin(2 * std::numbers::pi * frequency * time / 1000); };
    };
    const JobOutput output = RunStep<SbSeismicResample>(
        MakeGathers({.Samples = 1000, .SampleInterval = 1},
                    [&](auto&, double time) { return sine(5)(time) + sine(200)(time); }),
        {{"OutputSampleInterval", 4}, {"NyquistCutoff", 60}});
    const TestData expected = Sampled(250, 4, sine(5));
    EXPECT_LT(LargestDifference(Slice(output.Samples(), 50, 150), Slice(expected.Samples(), 50, 150)), 0.02);
}

TEST(SeismicResample, FinerSamplingInterpolatesABandLimitedTrace)
{
    const auto ricker = [](double time) { return Ricker(time - 500, 20); };
    const JobOutput output = RunStep<SbSeismicResample>(
        Sampled(250, 4, ricker), {{"OutputSampleInterval", 1}, {"ApplyAntiAliasFilter", false}});
    EXPECT_EQ(output.Description.SamplesPerTrace, 1000);
    EXPECT_LT(LargestDifference(output.Samples(), Sampled(1000, 1, ricker).Samples()), 1e-3);
}

TEST(SeismicResample, TheLengthChangesFromTheNewStart)
{
    std::vector<double> ramp(10);
    std::iota(ramp.begin(), ramp.end(), 0);
    const JobOutput output = RunStep<SbSeismicResample>(
        MakeTraces({ramp}, 4),
        {{"ItResamples", false}, {"ItChangesLength", true}, {"StartTime", 12}, {"OutputRecordLength", 40}});
    EXPECT_THAT(output.Samples(), ElementsAre(3, 4, 5, 6, 7, 8, 9, 0, 0, 0));
    EXPECT_EQ(output.Trace().Header.StartTime, 12);
    EXPECT_EQ(output.Description.StartValue, 12);

    EXPECT_THAT(RunStep<SbSeismicResample>(MakeTraces({ramp}, 4), {{"ItResamples", false}}).Samples(),
                testing::ElementsAreArray(ramp));
}

// Each sample holds a slow sine of its own trace time, so that an output sample says which time it stands
// for.
TEST(SeismicResample, AWindowStartsAtItsTimeOnTheTracesOwnAxisAndWritesThatDelay)
{
    struct Case
    {
        float Delay, StartTime, Interval;
        float WrittenStart; ///< The time of the output's first sample.
    };
    const Case cases[] = {
        {-100, 600, 4, 600}, {500, 600, 4, 600}, {0, 600, 4, 600}, {500, 0, 4, 500},
        {-100, 600, 2, 600}, {500, 600, 2, 600}, {0, 600, 8, 600}, {-100, -60, 8, -60},
    };
    for (const Case& c : cases) {
        TestData input = Sampled(500, 4, [](double) { return 0; });
        input.Description.StartValue = c.Delay;
        input.Change([&](SeismicTrace& trace) {
            trace.Header.StartTime = c.Delay;
            for (int index = 0; double& sample : trace.Samples())
                sample = Sine(c.Delay + 4.0 * index++, 5);
        });
        const JobOutput output = RunStep<SbSeismicResample>(input, {{"ItResamples", c.Interval != 4},
                                                                    {"OutputSampleInterval", c.Interval},
                                                                    {"ApplyAntiAliasFilter", false},
                                                                    {"ItChangesLength", true},
                                                                    {"StartTime", c.StartTime},
                                                                    {"OutputRecordLength", 400}});
        const SeismicTrace& trace = output.Trace();
        EXPECT_EQ(trace.Header.StartTime, c.WrittenStart)
            << c.Delay << " " << c.StartTime << " " << c.Interval;
        EXPECT_EQ(output.Description.StartValue, c.WrittenStart) << c.Delay << " " << c.StartTime;
        for (const int sample : {0, 1, 10})
            EXPECT_NEAR(trace.Samples()[sample], Sine(c.WrittenStart + c.Interval * sample, 5),
                        c.Interval == 2 ? 0.01 : 1e-6)
                << c.Delay << " " << c.StartTime << " " << c.Interval << " sample " << sample;
    }
}

// Traces that start at 200 ms (or 1700 ms, a deep-water line) hold two Ricker wavelets 100 and 400 ms
// after their first sample. A window that begins before the first sample starts at its own StartTime and
// holds zeros up to the traces; every wavelet stays at its time, whatever the output's interval.
TEST(SeismicResample, AnEarlierStartHoldsZerosBeforeTheTracesAndKeepsEveryEventAtItsTime)
{
    struct Case
    {
        float Delay, StartTime, Interval;
        float WrittenStart;
    };
    const Case cases[] = {
        {200, 100, 4, 100},   {200, -100, 4, -100}, {1700, 1000, 4, 1000}, {200, 100, 8, 100},
        {200, -100, 2, -100}, {200, 300, 4, 300},   {200, 0, 4, 200},      {1700, 0, 8, 1700},
    };
    for (const Case& c : cases) {
        const auto events = [&](double time) {
            return Ricker(time - c.Delay - 100) + Ricker(time - c.Delay - 400);
        };
        const TestData input = MakeDelayedGathers({.Traces = 2, .Samples = 500, .SampleInterval = 4}, c.Delay,
                                                  [&](auto&, double time) { return events(time); });
        const Settings settings{{"ItResamples", c.Interval != 4}, {"OutputSampleInterval", c.Interval},
                                {"ApplyAntiAliasFilter", false},  {"ItChangesLength", true},
                                {"StartTime", c.StartTime},       {"OutputRecordLength", 1200}};
        const JobOutput output = RunStep<SbSeismicResample>(input, settings);
        const SeismicTrace& trace = output.Trace();
        const auto what = [&] {
            return testing::Message()
                   << c.Delay << " ms delay, StartTime " << c.StartTime << ", " << c.Interval << " ms";
        };
        EXPECT_EQ(trace.Header.StartTime, c.WrittenStart) << what();
        EXPECT_EQ(output.Description.StartValue, c.WrittenStart) << what();
        ASSERT_EQ(trace.Samples().size(), std::size_t(1200 / c.Interval)) << what();
        for (std::size_t sample = 0; sample < trace.Samples().size(); ++sample) {
            const double time = c.WrittenStart + c.Interval * sample;
            if (time < c.Delay)
                ASSERT_EQ(trace.Samples()[sample], 0) << what() << ", " << time << " ms";
            else
                ASSERT_NEAR(trace.Samples()[sample], events(time), c.Interval < 4 ? 0.01 : 1e-6)
                    << what() << ", " << time << " ms";
        }

        // Later steps are judged against the new start.
        SbSeismicResample step;
        step.ItResamples = c.Interval != 4;
        step.OutputSampleInterval = c.Interval;
        step.ItChangesLength = true;
        step.StartTime = c.StartTime;
        step.OutputRecordLength = 1200;
        DatasetDescription given = input.Description;
        ASSERT_TRUE(step.DescribeGiven(given)) << what();
        EXPECT_EQ(given.StartValue, c.WrittenStart) << what();
        EXPECT_EQ(given.SampleInterval, c.Interval) << what();
        EXPECT_EQ(given.SamplesPerTrace, 1200 / c.Interval) << what();
    }

    // A window that ends before the traces begin would hold nothing but zeros.
    EXPECT_THAT(
        TryStep<SbSeismicResample>(
            MakeDelayedGathers({.Samples = 500, .SampleInterval = 4}, 1700, [](auto&, double) { return 1; }),
            {{"ItResamples", false},
             {"ItChangesLength", true},
             {"StartTime", 100},
             {"OutputRecordLength", 1200}})
            .Console,
        HasSubstr("the output from StartTime 100 ms, 1200 ms long, ends before the traces, from 1700 to "
                  "3696 ms"));
}

// Rickers at 8, 40 and 1990 ms on a 2 s trace of 2 ms, resampled coarser and finer: as the same trace
// padded by hand with 500 ms of zeros before and after gives them, cut back to the trace's times.
TEST(SeismicResample, EventsAtTheTracesEndsComeOutAsFromTheTracePaddedByHand)
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const TestData record = MakeGathers({.Samples = 1000}, events);
    const TestData padded = MakeDelayedGathers({.Samples = 1500}, -500, events);
    for (const float interval : {4.0F, 1.0F}) {
        SCOPED_TRACE(interval);
        const Settings settings{{"OutputSampleInterval", interval}, {"NyquistCutoff", 100}};
        const std::vector<double> output = RunStep<SbSeismicResample>(record, settings).Samples();
        const std::vector<double> reference = RunStep<SbSeismicResample>(padded, settings).Samples();
        const auto before = static_cast<int>(500 / interval);
        EXPECT_LT(LargestDifference(output, Slice(reference, before, std::ssize(output))), 0.03);
    }
}

// The interval is written in whole microseconds, up to the longest that the standard's word holds.
TEST(SeismicResample, TheStandardReadsTheIntervalAndCountThatItWrote)
{
    const std::pair<float, double> cases[] = {{1, 0.25}, {2, 4}, {65.534F, 32.767}};
    for (const auto& [input, output] : cases) {
        SCOPED_TRACE(output);
        ExpectTheStandardReadsWhatTheFlowWrote([&](TestJob& job) -> FlowBuilder& {
            return job.Input(Sampled(40, input, [](double time) { return std::sin(time / 200); }))
                .Then<SbSeismicResample>({{"OutputSampleInterval", output}, {"ApplyAntiAliasFilter", false}});
        });
    }
}

// Coarser sampling keeps every k-th sample from the trace's first: a trace of 1 ms that starts 250 ms
// earlier, resampled to 4 ms, comes out with its start kept and sampled 2 ms away from the same trace that
// starts later, where a 25 Hz Ricker wavelet differs by about 0.29 of its peak at a sample.
TEST(SeismicResample, ATraceThatStartsEarlierComesOutSampledTwoMillisecondsAway)
{
    const auto wavelet = [](auto&, double time) { return Ricker(time - 500); };
    const JobOutput later =
        RunStep<SbSeismicResample>(MakeDelayedGathers({.Samples = 1001, .SampleInterval = 1}, 0, wavelet),
                                   {{"OutputSampleInterval", 4}, {"OutputRecordLength", 1000}});
    const JobOutput earlier =
        RunStep<SbSeismicResample>(MakeDelayedGathers({.Samples = 1251, .SampleInterval = 1}, -250, wavelet),
                                   {{"OutputSampleInterval", 4}, {"OutputRecordLength", 1250}});
    const std::vector<double> a = later.Samples(), b = earlier.Samples();
    EXPECT_EQ(earlier.Trace().Header.StartTime, -250);
    double apart = 0, peak = 0;
    for (std::size_t k = 0; k + 63 < b.size() && k < a.size(); ++k) {
        // Sample k of the later trace lies at 4k ms, sample k + 63 of the earlier one at 4k + 2 ms.
        apart = std::max(apart, std::abs(a[k] - b[k + 63]));
        peak = std::max(peak, std::abs(a[k]));
    }
    EXPECT_NEAR(apart / peak, 0.29, 0.005);
}
