/*
 * Runs Gabor deconvolution on synthetic traces whose right answer is known beforehand and checks
 * amplitudes, peak positions or single samples against it. The signal tests build a gather, run
 * the step on it and read the output; one table of smoothing settings feeds two of them, so a new
 * entry is tried on both a decaying and an almost empty trace. The other tests cover refused
 * settings, the dialog, and parameters that a run must leave as given.
 */
#include "ParametersAfterRun.h"
#include "steps/filter/SbGaborDeconvolution.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// The empty entry runs the defaults, which smooth hyperbolically. An entry that turns this off
// must name UseHyperbolic first, because the decay test looks only at the first setting to choose
// its limit.
const Settings Methods[] = {
    {},
    {{"UseMedian", true}},
    {{"UseWavelet", true}},
    {{"UseHyperbolic", false}, {"TimeSmoothMs", 20}},
    {{"UseHyperbolic", false}, {"TimeSmoothMs", 20}, {"Use2DMedian", true}, {"UseWavelet", true}},
};

// Reads 150 samples either side, so `sample` must lie at least 150 from both ends of the trace;
// subspan does not check this.
double RmsAround(const TestData& data, int sample)
{
    return Rms(data.Trace().Samples().subspan(sample - 150, 300));
}

} // namespace

TEST(GaborDeconvolution, EveryMethodUndoesMostOfTheDecayAlongTheTrace)
{
    const TestData decaying = MakeGathers(
        {.Samples = 1500}, [](auto&, double time) { return Noise(1, 1, time) * std::exp(-time / 600); });
    // Samples 300 and 1200 lie 1800 ms apart, over which the decay is exp(3), about 20; the noise
    // moves the measured ratio, hence the limit of 15.
    ASSERT_GT(RmsAround(decaying, 300) / RmsAround(decaying, 1200), 15);
    for (const Settings& method : Methods) {
        const JobOutput output = RunStep<SbGaborDeconvolution>(decaying, method);
        // Hyperbolic smoothing mixes early and late cells, so it leaves some of a decay in time alone.
        const double mostLeft = method.empty() || method.front().Name != "UseHyperbolic" ? 6 : 2;
        EXPECT_LT(RmsAround(output, 300) / RmsAround(output, 1200), mostLeft) << &method - Methods;
    }
}

TEST(GaborDeconvolution, CompressesAMinimumPhaseWaveletToItsOnset)
{
    // A ringing wavelet from 1000 ms on, whose own peak comes 8 ms later.
    const TestData ringing = MakeGathers({.Samples = 1000}, [](auto&, double time) {
        // Counting the sine from 998 ms makes the sample at 1000 ms, index 500, already nonzero,
        // so the onset is a definite sample.
        return time < 1000 ? 0 : Sine(time - 998, 20) * std::exp((1000 - time) / 30);
    });
    const JobOutput output = RunStep<SbGaborDeconvolution>(
        ringing, {{"UseHyperbolic", false}, {"WindowLength", 400}, {"MaximumFrequency", 250}});
    EXPECT_GT(PeakIndex(ringing.Samples()), 503);
    EXPECT_NEAR(PeakIndex(output.Samples()), 500, 1);
}

TEST(GaborDeconvolution, WithAFlatEstimateOnlyTheHighCutActs)
{
    const Settings flat{{"UseMedian", true}, {"LenSmooth", 1000000}, {"SliceInterval", 2}};
    const TestData low = MakeGathers({}, [](auto&, double time) { return Sine(time, 30); });
    const TestData both =
        MakeGathers({}, [](auto&, double time) { return Sine(time, 30) + Sine(time, 200); });
    const JobOutput output = RunStep<SbGaborDeconvolution>(both, flat);
    EXPECT_LT(LargestDifference(output.Trace().Samples().subspan(100, 300),
                                low.Trace().Samples().subspan(100, 300)),
              0.02);
}

TEST(GaborDeconvolution, SilentSparseAndDeadTracesAreSafeUpToNyquist)
{
    // Channel 1 is silent, channel 2 holds one spike, and channel 3 the same spike on a dead
    // trace, which must come out unchanged, not zeroed.
    TestData input = MakeGathers({.Traces = 3, .SampleInterval = 4}, [](auto& header, double time) {
        return header.Channel > 1 && time == 800 ? 1 : 0;
    });
    input.Trace(0, 2).Header.Kill();
    // Copied, since each entry gets one more setting: 500 Hz, four times the 125 Hz Nyquist
    // frequency of 4 ms samples.
    for (Settings method : Methods) {
        method.emplace_back("MaximumFrequency", 500);
        const JobOutput output = RunStep<SbGaborDeconvolution>(input, method);
        EXPECT_EQ(output.Samples(0, 0), input.Samples(0, 0));
        EXPECT_TRUE(std::isfinite(Rms(output.Samples(0, 1))));
        EXPECT_GT(Rms(output.Samples(0, 1)), 0);
        EXPECT_EQ(output.Samples(0, 2), input.Samples(0, 2));
    }
}

TEST(GaborDeconvolution, RefusesATransformThatCannotBeMade)
{
    for (const Setting& setting : Settings{{"SliceInterval", 0.9},
                                           {"WindowLength", 2},
                                           {"FrequencyIncrement", 0},
                                           {"FrequencyIncrement", 1e-6}}) {
        const JobOutput output = TryStep<SbGaborDeconvolution>(MakeTraces({{1, 2, 3}}), {setting});
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(setting.Name.toStdString()));
    }
}

TEST(GaborDeconvolution, TheDialogChecksTheChosenMethodAndStoresTheIncrementAsTyped)
{
    RecordingConsole console;
    SbGaborDeconvolution step;
    step.SetDefaults(&console, {});
    InModalDialog([&] { step.EditParameters(); },
                  [&](const Driver& dialog) {
                      dialog.Type("LenSmooth", "1");
                      dialog.Click("Use2DSmoothing");
                      EXPECT_FALSE(dialog.IsEnabled("LenSmooth"));
                      dialog.Click("Use2DMedian");
                      dialog.Type("FrequencyIncrement", "2.7");
                      dialog.Type("SliceInterval", "44");
                      dialog.Click("Ok");
                      // Still the default: the Ok at 44 stored nothing, not even the method
                      // already clicked. The Ok at 42 stores everything together.
                      EXPECT_TRUE(step.UseHyperbolic);
                      dialog.Type("SliceInterval", "42");
                      dialog.Click("Ok");
                  });
    EXPECT_FALSE(step.UseHyperbolic);
    EXPECT_TRUE(step.Use2DMedian);
    EXPECT_FALSE(step.UseMedian);
    EXPECT_EQ(step.FrequencyIncrement, 2.7F); // as a flow reads "2.7"
    EXPECT_EQ(step.SliceInterval, 42);
}

TEST(GaborDeconvolution, WhatTheRunHoldsToLimitsStaysAsTheFlowGaveIt)
{
    // Above Nyquist, and below the shortest smoothing.
    const ParameterTexts after = ParametersAfterRun<SbGaborDeconvolution>(
        MakeGathers({}, [](auto&, double time) { return Sine(time, 30); }),
        {{"MaximumFrequency", 1000}, {"LenSmooth", 1}});
    EXPECT_EQ(after.at("MaximumFrequency"), "1000");
    EXPECT_EQ(after.at("LenSmooth"), "1");
}
