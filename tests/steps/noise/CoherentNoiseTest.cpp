#include "steps/noise/SbCoherentNoiseAttenuation.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::Each;

namespace {

constexpr int Samples = 500;

std::vector<double> Clean()
{
    return MakeGathers({.Samples = Samples}, [](auto&, double time) { return Sine(time, 62.5); }).Samples();
}

/// Five traces of the same sine, whose RMS over ten samples is near 0.7 wherever they start. Trace 0 has
/// a burst of 10 at samples 300 to 309, trace 2 at 200 to 209.
TestData Bursts()
{
    TestData data =
        MakeGathers({.Traces = 5, .Samples = Samples}, [](const TraceHeaderValues& header, double time) {
            const int sample = static_cast<int>(std::lround(time / 2));
            const int burst = header.Channel == 1 ? 300 : header.Channel == 3 ? 200 : -100;
            return Sine(time, 62.5) + (sample >= burst && sample < burst + 10 ? 10.0 : 0.0);
        });
    return data;
}

} // namespace

TEST(CoherentNoiseAttenuation, ReplacesABurstByItsNeighboursAcrossTheEnds)
{
    // A window of 10 samples, the neighbours one live trace away: the first takes the last as neighbour.
    const Settings settings{{"WindowLength", 20}, {"MaxPcentVariation", 200}, {"TraceStep", 1}};
    const JobOutput output = RunStep<SbCoherentNoiseAttenuation>(Bursts(), settings);
    for (int trace = 0; trace < 5; ++trace)
        EXPECT_LT(LargestDifference(output.Samples(0, trace), Clean()), 1e-5) << trace;

    // With three traces alike the ratio never exceeds 300 %.
    const JobOutput none =
        RunStep<SbCoherentNoiseAttenuation>(Bursts(), {{"WindowLength", 20}, {"TraceStep", 1}});
    EXPECT_LT(LargestDifference(none.Samples(0, 2), Bursts().Samples(0, 2)), 1e-5);
}

TEST(CoherentNoiseAttenuation, ZeroesTheSamplesWhoseWindowHoldsTheBurst)
{
    const JobOutput output = RunStep<SbCoherentNoiseAttenuation>(
        Bursts(), {{"WindowLength", 20}, {"MaxPcentVariation", 200}, {"TraceStep", 1}, {"SetToZero", true}});
    // The window of sample p starts five samples before it: those from 196 to 214 hold the burst.
    std::vector<double> expected = Clean();
    std::fill(expected.begin() + 196, expected.begin() + 215, 0.0);
    EXPECT_LT(LargestDifference(output.Samples(0, 2), expected), 1e-5);

    // A burst 60 times its neighbours' RMS makes them look empty, which disables the test.
    TestData loud = Bursts().Change([](SeismicTrace& trace) {
        if (trace.Header.Channel == 3)
            trace.Samples()[205] = 500;
    });
    const JobOutput kept = RunStep<SbCoherentNoiseAttenuation>(
        loud, {{"WindowLength", 20}, {"MaxPcentVariation", 200}, {"TraceStep", 1}, {"SetToZero", true}});
    EXPECT_EQ(kept.Samples(0, 2)[205], 500);
}

// The mean holds the trace's own RMS: a trace 28 times as strong as its neighbours stands at 280 % of it,
// replaced below that and kept at the default of 300, which nothing exceeds. A burst in the trace's last
// window is left as it is; one in its first half window is judged by the first window and replaced.
TEST(CoherentNoiseAttenuation, ItsRatioStaysBelow290AndItsLastWindowIsLeftAsItIs)
{
    TestData strong = Bursts();
    strong.Change([](SeismicTrace& trace) {
        if (trace.Header.Channel == 3)
            for (double& sample : trace.Samples())
                sample *= 28;
    });
    const Settings window{{"WindowLength", 20}, {"TraceStep", 1}, {"SetToZero", true}};
    const auto strongTrace = [&](double percent) {
        Settings settings = window;
        settings.push_back({"MaxPcentVariation", percent});
        return RunStep<SbCoherentNoiseAttenuation>(strong, settings).Samples(0, 2);
    };
    EXPECT_EQ(strongTrace(270)[100], 0);
    EXPECT_LT(LargestDifference(strongTrace(300), strong.Samples(0, 2)), 1e-4);

    TestData ends =
        MakeGathers({.Traces = 5, .Samples = Samples}, [](const TraceHeaderValues& header, double time) {
            const int sample = static_cast<int>(std::lround(time / 2));
            const bool burst = header.Channel == 3 && (sample < 3 || sample >= Samples - 4);
            return Sine(time, 62.5) + (burst ? 10.0 : 0.0);
        });
    Settings settings = window;
    settings.push_back({"MaxPcentVariation", 200});
    const std::vector<double> output = RunStep<SbCoherentNoiseAttenuation>(ends, settings).Samples(0, 2);
    const std::vector<double> input = ends.Samples(0, 2);
    EXPECT_EQ(output[0], 0);
    EXPECT_EQ(output[2], 0);
    for (int sample = Samples - 10; sample < Samples; ++sample)
        EXPECT_NEAR(output[sample], input[sample], 1e-5) << sample;
}

TEST(CoherentNoiseAttenuation, DeadTracesAreNeitherChangedNorNeighbours)
{
    TestData input = Bursts().Change([](SeismicTrace& trace) {
        if (trace.Header.Channel == 2) {
            trace.Header.TraceType = DeadTraceType;
            std::ranges::fill(trace.Samples(), 100.0);
        }
    });
    const JobOutput output = RunStep<SbCoherentNoiseAttenuation>(
        input, {{"WindowLength", 20}, {"MaxPcentVariation", 200}, {"TraceStep", 1}});
    EXPECT_THAT(output.Samples(0, 1), Each(100));
    EXPECT_LT(LargestDifference(output.Samples(0, 2), Clean()), 1e-5);
    EXPECT_LT(LargestDifference(output.Samples(0, 0), Clean()), 1e-5);
}

TEST(CoherentNoiseAttenuation, TheDialogRefusesEveryBadValue)
{
    RecordingConsole console;
    const ScriptedPrompts prompts;
    SbCoherentNoiseAttenuation step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("WindowLength", "0");
                      dialog.Type("MaxPcentVariation", "100");
                      dialog.Type("TraceStep", "21");
                      dialog.Click("Ok");
                      dialog.Type("WindowLength", "40");
                      dialog.Type("MaxPcentVariation", "150");
                      dialog.Type("TraceStep", "x");
                      dialog.Click("Ok");
                      dialog.Type("TraceStep", "3");
                      dialog.Click("SetToZero");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(console.WarningText(), "The specified window length must be greater than zero.\n\n"
                                     "The specified maximum percentage variation must be greater than one "
                                     "hundred.\n\n"
                                     "The specified trace step must not exceed 20.\n");
    EXPECT_THAT(prompts.ShownText(),
                testing::HasSubstr("\"Gap between traces to compare\" holds \"x\", which is not a number."));
    EXPECT_EQ(step.WindowLength, 40);
    EXPECT_EQ(step.MaxPcentVariation, 150);
    EXPECT_EQ(step.TraceStep, 3);
    EXPECT_TRUE(step.SetToZero);
}
