/*
 * Runs two trace-shifting steps on synthetic records whose arrival times are known, and measures
 * where the peaks land. Delayed builds a record with one Ricker pulse to a trace, RunStep or
 * TryStep sends it through a step, and PeakTime reads the result to a fraction of a sample.
 * SbTrimStatics lines traces up with a pilot, either their own stack or a linked dataset;
 * SbHorizontalAlignShots lines up a run of traces with its middle one.
 */
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbHorizontalAlignShots.h"
#include "steps/statics/SbTrimStatics.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// In ms. It must equal the interval MakeGathers uses when a shape names none, because Delayed
// passes none and PeakTime turns sample numbers into times with it.
constexpr float Interval = 2;

/// The time of the largest sample, refined by the parabola through it and its neighbours, ms.
double PeakTime(std::span<const double> samples)
{
    // The peak needs a neighbour on both sides, so it must not be the first or last sample. For
    // samples 0.8, 1 and 0.9 the correction is -0.1 / -0.6, a sixth of a sample, or 0.33 ms after
    // the middle one.
    const int peak = PeakIndex(samples);
    const double before = samples[peak - 1], at = samples[peak], after = samples[peak + 1];
    return Interval * (peak + (before - after) / (2 * (before - 2 * at + after)));
}

/// One record of Rickers at `time` plus each trace's delay.
TestData Delayed(const std::vector<double>& delays, double time, int samples = 500)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(delays.size()), .Samples = samples},
                                [&delays, time](const TraceHeaderValues& header, double t) {
                                    return Ricker(t - time - delays[header.Channel - 1]);
                                });
    // One receiver and one offset for the whole record make it a single run for
    // SbHorizontalAlignShots.
    data.Change([](SeismicTrace& trace) {
        trace.Header.ReceiverLine = 1;
        trace.Header.ReceiverLocation = 100;
        trace.Header.Offset = 100;
    });
    return data;
}

// In ms, one per channel. They sum to 0, which keeps the stack centred near the undelayed time,
// and none exceeds 2 ms, well inside the 4 ms that SbTrimStatics allows by default.
const std::vector<double> Statics{-2, 1.5, 0, 2, -1, 1, -1.5};

} // namespace

TEST(TrimStatics, AlignsTheTracesWithTheirStack)
{
    const JobOutput output = RunStep<SbTrimStatics>(Delayed(Statics, 500), {{"WinStart", 450}});
    // The pilot is a stack of traces not yet aligned, so its peak is known only roughly: the first
    // trace may lie 1.5 ms from 500, while the others must agree with it to 0.4 ms.
    const double first = PeakTime(output.Samples(0, 0));
    EXPECT_NEAR(first, 500, 1.5);
    for (int trace = 1; trace < std::ssize(Statics); ++trace)
        EXPECT_NEAR(PeakTime(output.Samples(0, trace)), first, 0.2 * Interval) << trace;
}

TEST(TrimStatics, TakesThePilotOfTheSameRecordFromTheLinkedDataset)
{
    TestJob job;
    // Three undelayed pilots serve seven input traces, so the match is by record, not by trace.
    // The pilot peaks at 500 ms, hence the absolute check below, the first trace included.
    SaveDataset(job.Project, "pilots.sgy", Delayed(std::vector<double>(3, 0), 500));
    job.Input(Delayed(Statics, 500)).Then<SbTrimStatics>({{"UseAuxPilot", true}, {"WinStart", 450}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    for (int trace = 0; trace < std::ssize(Statics); ++trace)
        EXPECT_NEAR(PeakTime(output.Samples(0, trace)), 500, 0.2 * Interval) << trace;
}

TEST(TrimStatics, LeavesAPeakAtTheLimitAndRefusesAWindowOffTheTrace)
{
    // 6 ms is beyond the 4 ms allowed.
    const JobOutput output = RunStep<SbTrimStatics>(Delayed({0, 0, 0, 0, 6}, 500), {{"WinStart", 450}});
    // Compared exactly: the late trace comes back sample for sample, not moved by the 4 ms that
    // the limit would permit.
    EXPECT_EQ(output.Samples(0, 4), Delayed({0, 0, 0, 0, 6}, 500).Samples(0, 4));

    // A window of 1 ms is shorter than the 2 ms between samples. One from 900 ms, with the default
    // length of 100 ms, ends at 1000 ms, past the last sample at 499 * 2 = 998 ms.
    for (const Settings& settings : std::vector<Settings>{{{"WinLength", 1}}, {{"WinStart", 900}}})
        EXPECT_TRUE(TryStep<SbTrimStatics>(Delayed(Statics, 500), settings).Failed());
    EXPECT_THAT(
        TryStep<SbTrimStatics>(Delayed(Statics, 500), {{"WinStart", 950}}).Console,
        testing::HasSubstr("the correlation window from WinStart 950 ms, of 100 ms, widened by the largest "
                           "static, reaches beyond the trace, from 0 to 998 ms, the input's first and last "
                           "samples"));
    // A window from 0 begins at the largest static.
    EXPECT_TRUE(TryStep<SbTrimStatics>(Delayed(Statics, 40), {{"WinStart", 0}}).Completed());
}

TEST(HorizontalAlignShots, MovesARunOntoItsMiddleTrace)
{
    // The middle trace is delayed by 4 ms, so the target is 80 + 4 = 84 ms. The trace at 6.5 ms
    // must move by 2.5 ms, or 1.25 samples; a shift of one whole sample would leave 0.5 ms, more
    // than the 0.4 ms tolerated.
    const std::vector<double> delays{0, 2, 8, 4, 6.5, 1, 3};
    const JobOutput output = RunStep<SbHorizontalAlignShots>(Delayed(delays, 80, 300));
    for (int trace = 0; trace < std::ssize(delays); ++trace)
        EXPECT_NEAR(PeakTime(output.Samples(0, trace)), 84, 0.2 * Interval) << trace;
}

// The lags are measured on each trace's first 100 samples: the same run padded with 100 samples of zeros
// before its first holds only zeros there, and no trace moves.
TEST(HorizontalAlignShots, MeasuresTheLagsOnTheFirstHundredSamplesWhereverTheTracesStart)
{
    const std::vector<double> delays{0, 2, 8, 4, 6.5, 1, 3};
    const TestData padded = Delayed(delays, 80 + 100 * Interval, 300 + 100);
    const JobOutput output = RunStep<SbHorizontalAlignShots>(padded);
    for (int trace = 0; trace < std::ssize(delays); ++trace)
        EXPECT_NEAR(PeakTime(output.Samples(0, trace)), 280 + delays[static_cast<std::size_t>(trace)],
                    0.2 * Interval)
            << trace;
}

// Below one sample no lag but 0 is searched and nothing would move.
TEST(HorizontalAlignShots, RefusesAStaticWithoutASampleAndAlignsWithOne)
{
    // A value of 1 ms is above 0 but under the 2 ms interval, so it gets a message of its own.
    const std::pair<double, const char*> refused[] = {
        {0, "MaxStatic must be above 0, and a time within the trace's reach, and at least one sample "
            "interval, not 0."},
        {-10, "MaxStatic must be above 0"},
        {1, "MaxStatic of 1 ms holds no samples"},
    };
    for (const auto& [maxStatic, words] : refused) {
        const JobOutput output =
            TryStep<SbHorizontalAlignShots>(Delayed({0, 2, 0}, 80, 300), {{"MaxStatic", maxStatic}});
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, testing::HasSubstr(words));
    }
    // The middle trace is the reference, and a lag of one sample lies within a reach of two.
    const JobOutput output = RunStep<SbHorizontalAlignShots>(Delayed({0, 2, 0}, 80, 300), {{"MaxStatic", 4}});
    EXPECT_NEAR(PeakTime(output.Samples(0, 0)), 82, 0.2 * Interval);
    EXPECT_NEAR(PeakTime(output.Samples(0, 2)), 82, 0.2 * Interval);
}

TEST(HorizontalAlignShots, ARunStartsWhereAnOffsetInRangeChangesTheReceiver)
{
    TestData input = Delayed(std::vector<double>(6, 0), 80, 300);
    // Trace 1 moves by half a station and still starts a run, so locations must be compared as
    // fractions, not as whole numbers. Trace 2 repeats its receiver and starts none.
    const std::vector<float> locations{100, 100.5F, 100.5F, 101, 101, 102};
    const std::vector<float> offsets{0, 50, 50, 2000, 50, 50};
    for (int trace = 0; trace < 6; ++trace) {
        input.Trace(0, trace).Header.ReceiverLocation = locations[trace];
        input.Trace(0, trace).Header.Offset = offsets[trace];
    }
    SbHorizontalAlignShots step;
    // The trace at 2000 m does not start the run at 101, which the next one does.
    EXPECT_THAT(step.RunStarts(input.Records[0]), ElementsAre(0, 1, 4, 5));
}

TEST(TrimAndAlignDialogs, StoreTheirWindows)
{
    SbTrimStatics trim;
    ASSERT_TRUE(InModalDialog([&] { trim.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("WinStart"), "500");
                                  EXPECT_FALSE(dialog.IsEnabled("UseAuxPilot"));
                                  dialog.Type("WinLength", "250");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(trim.WinLength, 250);

    SbHorizontalAlignShots align;
    ASSERT_TRUE(InModalDialog([&] { align.EditParameters(); },
                              [](const Driver& dialog) {
                                  // This default is what puts the trace at 2000 m out of range in
                                  // the test of RunStarts.
                                  EXPECT_EQ(dialog.Text("WinMaxOffset"), "1000");
                                  dialog.Type("WinMaxOffset", "800");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(align.WinMaxOffset, 800);
}

TEST(TrimStatics, PlacesTheWindowOnTheTracesOwnAxisAndRefusesARecordOfMixedDelays)
{
    // The statics at 500 ms, and the opposite ones at 800 ms, outside the window.
    const auto events = [](const TraceHeaderValues& header, double time) {
        const double shift = Statics[header.Channel - 1];
        return Ricker(time - 500 - shift) + Ricker(time - 800 + shift);
    };
    // A window counted from the first sample instead of from time 0 would, at a delay of 300 ms,
    // cover 750 to 850 ms and align the opposite statics of the second event.
    for (const float delay : {0.0F, 300.0F, -100.0F}) {
        TestData input = Delayed(Statics, 500);
        input.Description.StartValue = delay;
        input.Change([&](SeismicTrace& trace) {
            trace.Header.StartTime = delay;
            for (int index = 0; double& sample : trace.Samples())
                sample = events(trace.Header, delay + Interval * index++);
        });
        const JobOutput output = RunStep<SbTrimStatics>(input, {{"WinStart", 450}});
        const auto peakNear500 = [&](int trace) {
            // Only 400 to 600 ms is searched, so the event at 800 ms cannot be taken for the peak.
            // At a delay of 300 ms the cut begins at sample (400 - 300) / 2 = 50, and 300 + 2 * 50
            // = 400 ms is added back to the time PeakTime finds within it.
            const int first = static_cast<int>((400 - delay) / Interval);
            const std::vector<double> samples = output.Samples(0, trace);
            return delay + Interval * first +
                   PeakTime(std::span(samples).subspan(first, static_cast<std::size_t>(200 / Interval)));
        };
        const double first = peakNear500(0);
        for (int trace = 1; trace < std::ssize(Statics); ++trace)
            EXPECT_NEAR(peakNear500(trace), first, 0.2 * Interval) << delay << " " << trace;
    }

    TestData mixed = Delayed(Statics, 500);
    // Only the header changes. One trace that starts elsewhere is enough to have the whole record
    // refused.
    mixed.Trace(0, 2).Header.StartTime = 300;
    const JobOutput refused = TryStep<SbTrimStatics>(mixed, {{"WinStart", 450}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                testing::HasSubstr("record 1 holds traces that start at different times, from 0 to 300 ms"));
}
