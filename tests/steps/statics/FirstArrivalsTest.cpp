/*
 * Runs the first-arrival step on synthetic gathers with known onset times, then compares the picks
 * in the trace headers and in the written card with those times. Arrivals builds the input that
 * most tests share; they adjust its headers or settings and hand it to a one-step run, or to a
 * TestJob with a linked card. Tests that expect a run without a card to complete switch
 * OutputPickTimes off. The static helpers are called directly on short vectors, and the parameter
 * dialog is driven through its widget names.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/SbFirstArrivals.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;

namespace {

constexpr double Onset = 300; ///< Ms.

/// A decaying 25 Hz sine that opens downwards at its onset, so that its first trough is 10 ms later, over
/// faint noise.
double Arrival(double time, double onset)
{
    // Without this branch the exponential would grow for times before the onset, and the trace
    // would be strongest at its start.
    if (time < onset)
        return 0;
    const double since = time - onset;
    // At 25 Hz the period is 40 ms, and the minus sign puts the trough a quarter of it after the
    // onset. The decay pulls the minimum forward to about 9.5 ms, which the tolerance of 2 ms in
    // the tests absorbs.
    return -std::sin(2 * std::numbers::pi * 25 * since / 1000) * std::exp(-since / 80);
}

// Each channel arrives 4 ms after the one before: channels 1, 2 and 3 start at 300, 304 and 308
// ms, so their picks are expected near 310, 314 and 318 ms. The noise depends on the time and not
// on the sample index, which lets a test rebuild the same signal on a shifted axis.
TestData Arrivals(int traces = 3)
{
    return MakeGathers({.Traces = traces, .Samples = 500}, [](const TraceHeaderValues& header, double time) {
        return Arrival(time, Onset + 4 * (header.Channel - 1)) + 1e-4 * Noise(1, header.Channel, time);
    });
}

} // namespace

TEST(FirstArrivals, EnergyRatioAndStaLtaPickTheFirstTrough)
{
    for (const int method : {0, 1, 2}) {
        const JobOutput output =
            RunStep<SbFirstArrivals>(Arrivals(), {{"ItsPickingMethod", method}, {"OutputPickTimes", false}});
        // Trace indices count from 0 and channels from 1, so `4 * trace` matches the `4 * (Channel
        // - 1)` of the input.
        for (int trace = 0; trace < 3; ++trace)
            EXPECT_NEAR(output.Trace(0, trace).Header.UserDefined1, Onset + 4 * trace + 10, 2)
                << method << " " << trace;
    }
}

TEST(FirstArrivals, TheThresholdSearchRunsBackwards)
{
    // The maximum, 10, is at index 3. The 9.9 after it is also within 2% of the maximum (at least
    // 9.8), yet the pick must not move to index 4.
    const std::vector<float> function{0, 1, 5, 10, 9.9F, 3};
    EXPECT_EQ(SbFirstArrivals::ThresholdPick(function, 0.02), 3);
    // A function that is zero throughout has no maximum to measure a threshold from; the result is
    // then index 0.
    EXPECT_EQ(SbFirstArrivals::ThresholdPick(std::vector<float>(8, 0), 0.02), 0);
    // The first sample wins a tie; of later equal minima the last.
    const std::vector<float> samples{0, -1, 0, -3, 0, -3, 0, 0};
    // The results agree with a window centred on the second argument, as wide as the third and cut
    // off at the ends of the data. Around 4 with width 6 it covers 1 to 7, where -3 occurs at 3
    // and 5 and the later one is taken. With width 2 it covers 3 to 5, so index 3 is the first
    // sample and wins. Around 0 with width 4 only 0 to 2 remain, and the trough is at 1.
    EXPECT_EQ(SbFirstArrivals::DeepestTrough(samples, 4, 6), 5);
    EXPECT_EQ(SbFirstArrivals::DeepestTrough(samples, 4, 2), 3);
    EXPECT_EQ(SbFirstArrivals::DeepestTrough(samples, 0, 4), 1);
}

TEST(FirstArrivals, EachTraceStartsFromTheJobsWindow)
{
    // The first trace's start lies after the end, and the two are swapped; the second's does not.
    TestData input = MakeGathers({.Traces = 2, .Samples = 500},
                                 [](const TraceHeaderValues&, double time) { return 1 + 0.001 * time; });
    // StartingPick 41 takes the start of the window from this header field. A start of 700 with
    // the end of 400 becomes 400 to 700 ms, and a start of 200 gives 200 to 400 ms.
    input.Trace(0, 0).Header.UserDefined2 = 700;
    input.Trace(0, 1).Header.UserDefined2 = 200;
    const JobOutput output = RunStep<SbFirstArrivals>(input, {{"SetTimeWindow", true},
                                                              {"StartAtPick", true},
                                                              {"StartingPick", 41},
                                                              {"EndingTime", 400},
                                                              {"ItOutputsPickTrace", true},
                                                              {"OutputPickTimes", false}});
    const std::vector<double> first = output.Samples(0, 0), second = output.Samples(0, 1);
    // The input is at least 1 everywhere, so a zero in the pick trace marks a sample outside the
    // window. At 2 ms a sample, index 199 is 398 ms, just before the window, while 300 and 350 are
    // 600 and 700 ms, the latter on its very end.
    EXPECT_EQ(first[199], 0);
    EXPECT_NE(first[300], 0);
    EXPECT_NE(first[350], 0);
    EXPECT_NE(second[150], 0);
    // Index 250 is 500 ms. If the swapped end of 700 ms carried over from the first trace, this
    // sample would not be zero.
    EXPECT_EQ(second[250], 0);
}

TEST(FirstArrivals, WritesThePicksToTheCard)
{
    TestJob job;
    job.Input(Arrivals()).Then<SbFirstArrivals>({{"HeaderField", 45}});
    const QString file = job.Project.Path("Auxiliary/picks.txt");
    job.Flow.Link<SbFirstBreakTimes>({{"FileName", file}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_EQ(output.Trace(0, 1).Header.UserDefined6, output.Trace(0, 1).Header.Value(TraceHeaderKey{45}));

    RecordingConsole console;
    FirstBreakTimes card(&console, file);
    ASSERT_TRUE(card.Load());
    // The count is asserted, not just expected, because the loop below indexes the picks without a
    // check.
    ASSERT_EQ(card.GetPicks().size(), 3U);
    for (int trace = 0; trace < 3; ++trace)
        EXPECT_NEAR(card.GetPicks()[trace].Time, Onset + 4 * trace + 10, 2) << trace;
}

TEST(FirstArrivals, RefusesWindowsAndFiltersThatCannotWork)
{
    const std::vector<Settings> refused{
        {{"ParameterOne", 1}},
        {{"ItsPickingMethod", 2}, {"ParameterTwo", 1}},
        {{"ItsPickingMethod", 5}},
        {{"ApplyLowCut", true}, {"LowCutFrequency", 0}},
        {{"ApplyHighCut", true}, {"HighCutRolloff", 2}},
        {{"ApplyHighCut", true}, {"HighCutFrequency", 300}},
    };
    for (const Settings& settings : refused) {
        TestData input = Arrivals();
        input.Description.GroupInterval = 0;
        EXPECT_TRUE(TryStep<SbFirstArrivals>(input, settings).Failed())
            << settings.front().Name.toStdString();
    }
    // Samples 2 ms apart put the Nyquist frequency at 1000 / (2 * 2) = 250 Hz, so 260 Hz is just
    // above it.
    const JobOutput nyquist =
        TryStep<SbFirstArrivals>(Arrivals(), {{"ApplyLowCut", true}, {"LowCutFrequency", 260}});
    EXPECT_THAT(nyquist.Console, HasSubstr("Lo-cut frequency exceeds Nyquist frequency."));
    // A threshold above 100% is not an error: the step warns, falls back to its default and
    // completes.
    const JobOutput threshold =
        TryStep<SbFirstArrivals>(Arrivals(), {{"Threshold", 150}, {"OutputPickTimes", false}});
    EXPECT_TRUE(threshold.Completed());
    EXPECT_THAT(threshold.Console, HasSubstr("the program will use the default value (2%)"));
}

TEST(FirstArrivals, TheArrayMethodsGiveNothingForOneTrace)
{
    for (const int method : {4, 5}) {
        const JobOutput output = RunStep<SbFirstArrivals>(
            Arrivals(1),
            {{"ItsPickingMethod", method}, {"ItOutputsPickTrace", true}, {"OutputPickTimes", false}});
        EXPECT_EQ(Rms(output.Samples()), 0) << method;
        // The same settings with three traces show that the zero above comes from the lack of
        // neighbours. Trace 1 is the middle one, with a neighbour on each side.
        const JobOutput three = RunStep<SbFirstArrivals>(
            Arrivals(3),
            {{"ItsPickingMethod", method}, {"ItOutputsPickTrace", true}, {"OutputPickTimes", false}});
        EXPECT_GT(Rms(three.Samples(0, 1)), 0) << method;
    }
}

TEST(FirstArrivalsDialog, TheShortTermLabelFollowsStaLta)
{
    SbFirstArrivals step;
    step.ItsPickingMethod = ArrivalMethod::ArrayEnergyRatio;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_TRUE(dialog.IsChecked("AER"));
                                  // The array method set in code is shown as checked but cannot be
                                  // clicked, and pressing Ok must still keep it.
                                  EXPECT_FALSE(dialog.IsEnabled("AER"));
                                  EXPECT_FALSE(dialog.IsEnabled("Parameter2"));
                                  EXPECT_EQ(dialog.Text("PickPhase"), "Trough");
                                  dialog.Choose("PickPhase", "Peak");
                                  dialog.Click("ApplyLowCut");
                                  dialog.Type("LowCutFrequency", "5");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.ItsPickingMethod, ArrivalMethod::ArrayEnergyRatio);
    // The Peak chosen in the dialog is not taken over with this method, whereas the low-cut
    // frequency typed beside it is.
    EXPECT_EQ(step.PickPhase, SbFirstArrivals::PickPhases::Trough);
    EXPECT_EQ(step.LowCutFrequency, 5);

    // The same step is opened again, so the dialog starts from the values that the first one left.
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  dialog.Click("STALTA");
                                  EXPECT_EQ(dialog.Text("Parameter1Text"), "Short term window length (ms)");
                                  EXPECT_TRUE(dialog.IsEnabled("Parameter2"));
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.ItsPickingMethod, ArrivalMethod::StaLta);
}

// Each sample holds the arrival at its time on the trace's own axis, which starts at `delay`.
TEST(FirstArrivals, WriteThePicksOfDelayedDataOnTheTracesAxis)
{
    std::vector<double> reference;
    for (const float delay : {0.0F, 200.0F, -100.0F}) {
        TestData input = Arrivals();
        input.Description.StartValue = delay;
        input.Change([delay](SeismicTrace& trace) {
            trace.Header.StartTime = delay;
            for (int index = 0; double& sample : trace.Samples()) {
                // The arrival stays at the same time while its index moves: a trough at 310 ms is
                // at index 155 without delay, 55 with a delay of 200 ms and 205 with -100 ms.
                const double time = delay + 2.0 * index++;
                sample = Arrival(time, Onset + 4 * (trace.Header.Channel - 1)) +
                         1e-4 * Noise(1, trace.Header.Channel, time);
            }
        });
        TestJob job;
        // The window is given on the trace's axis too. Counted from the first sample, a delay of
        // 200 ms would turn it into 450 to 800 ms and miss the arrivals.
        job.Input(input).Then<SbFirstArrivals>(
            {{"SetTimeWindow", true}, {"StartingTime", 250}, {"EndingTime", 600}});
        const QString file = job.Project.Path("Auxiliary/picks.txt");
        job.Flow.Link<SbFirstBreakTimes>({{"FileName", file}});
        const JobOutput output = RequireCompleted(job.Run());

        RecordingConsole console;
        FirstBreakTimes card(&console, file);
        ASSERT_TRUE(card.Load());
        std::vector<double> picks;
        for (int trace = 0; trace < 3; ++trace) {
            picks.push_back(output.Trace(0, trace).Header.UserDefined1);
            EXPECT_NEAR(picks.back(), Onset + 4 * trace + 10, 2) << delay << " " << trace;
            EXPECT_EQ(card.GetPicks().at(trace).Time, picks.back()) << delay << " " << trace;
        }
        // The first pass, without delay, sets the reference. The later ones must match it exactly,
        // since they hold the same values at the same times.
        if (reference.empty())
            reference = picks;
        EXPECT_EQ(picks, reference) << delay;
    }

    // A pick on the first sample, where nothing arrives, is a pick at the trace's delay.
    TestData silent = MakeGathers({.Samples = 50}, [](auto&, double) { return 0; });
    // The delay is set both in the description of the data and in each trace header, so that the
    // two agree.
    silent.Description.StartValue = -100;
    silent.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    const JobOutput first = RunStep<SbFirstArrivals>(silent, {{"OutputPickTimes", false}});
    EXPECT_EQ(first.Trace().Header.UserDefined1, -100);
}
