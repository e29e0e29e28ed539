#include "steps/spectral/AnalyticTraceSteps.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

/// A cosine of 25 Hz and amplitude 3 on a trace of a second; the window of 100 to 600 ms is 250 samples.
const TestData Cosine =
    MakeGathers({.Samples = 500}, [](auto&, double time) { return 3 * std::cos(2 * Pi * 25 * time / 1000); });
const Settings HalfSecond{{"ProcessingStartTime", 100}, {"ProcessingEndTime", 600}};

/// The window's samples, away from its ends, where the analytic trace feels the edges. They keep their
/// times: the window's first sample is trace sample 50.
std::span<const double> Inside(const JobOutput& output) { return output.Trace().Samples().subspan(80, 190); }

} // namespace

TEST(AnalyticTrace, TheEnvelopeOfACosineIsItsAmplitude)
{
    const JobOutput output = RunStep<SbInstAmplitude>(Cosine, HalfSecond);
    for (const double sample : Inside(output))
        EXPECT_NEAR(sample, 3, 0.1);
    for (const double sample : output.Trace().Samples().first(50))
        EXPECT_EQ(sample, 0);
    for (const double sample : output.Trace().Samples().subspan(300))
        EXPECT_EQ(sample, 0);
    EXPECT_EQ(output.Trace().SampleCount(), 500);
    EXPECT_EQ(output.Trace().Header.StartTime, Cosine.Trace().Header.StartTime);
}

TEST(AnalyticTrace, ThePhaseOfACosineFallsWithTimeFromItsPhaseAtTheWindowStart)
{
    const JobOutput output = RunStep<SbInstPhase>(Cosine, HalfSecond);
    const std::span<const double> phases = output.Trace().Samples();
    const double perSample = -2 * Pi * 25 * 0.002;
    // Window sample k stays at trace sample 50 + k, where the cosine's phase is 2.5 periods on.
    for (int k = 30; k < 210; ++k)
        EXPECT_NEAR(std::remainder(phases[50 + k] - (perSample * k - 5 * Pi), 2 * Pi), 0, 0.02) << k;
    EXPECT_LE(*std::max_element(phases.begin(), phases.end()), Pi);
    EXPECT_GE(*std::min_element(phases.begin(), phases.end()), -Pi);
}

TEST(AnalyticTrace, TheFrequencyOfAChirpFollowsItsSweep)
{
    // From 10 Hz at time 0 to 60 Hz at a second, finely sampled so that central differences are close to
    // the derivative.
    const TestData chirp = MakeGathers({.Samples = 2000, .SampleInterval = 0.5}, [](auto&, double time) {
        const double seconds = time / 1000;
        return std::sin(2 * Pi * (10 * seconds + 25 * seconds * seconds));
    });
    // The window is the trace's second: its first and last two samples have no smoothed frequency.
    const JobOutput output = RunStep<SbInstFrequency>(
        chirp, {{"NumberOfSmoothingSamples", 5}, {"ProcessingStartTime", 0}, {"ProcessingEndTime", 1000}});
    const std::span<const double> frequencies = output.Trace().Samples();
    for (int sample = 200; sample < 1800; sample += 100)
        EXPECT_NEAR(frequencies[sample], 10 + 50 * sample * 0.0005, 1.5) << sample;
    EXPECT_THAT(std::vector(frequencies.begin(), frequencies.begin() + 2), testing::Each(0.0));
    EXPECT_THAT(std::vector(frequencies.end() - 2, frequencies.end()), testing::Each(0.0));
    EXPECT_NE(frequencies[2], 0);
}

TEST(AnalyticTrace, DeadTracesAndSilentWindowsGiveZerosWithTheirHeaders)
{
    TestData input = MakeGathers({.Traces = 3, .Samples = 500},
                                 [](auto&, double time) { return time > 800 ? Sine(time, 30) : 0; });
    input.Trace(0, 1).Header.TraceType = DeadTraceType;
    const Settings early{{"ProcessingEndTime", 400}};
    for (const JobOutput& output :
         {RunStep<SbInstAmplitude>(input, early), RunStep<SbInstPhase>(input, early),
          RunStep<SbInstFrequency>(input, early)}) {
        for (int trace = 0; trace < 3; ++trace) {
            EXPECT_EQ(output.Trace(0, trace).Header.Channel, trace + 1);
            EXPECT_THAT(output.Samples(0, trace), testing::Each(0.0));
        }
    }
}

TEST(AnalyticTrace, RefusesAnEmptyWindowAndNoSmoothing)
{
    const Refusal cases[] = {
        {TryOn<SbInstPhase>(Cosine, {{"ProcessingStartTime", 2000}}),
         "ProcessingEndTime must be above ProcessingStartTime, at 2000"},
        {TryOn<SbInstPhase>(Cosine, {{"ProcessingStartTime", 2000}, {"ProcessingEndTime", 3000}}),
         "ProcessingStartTime must be a time before the end of the trace"},
        {TryOn<SbInstPhase>(Cosine, {{"ProcessingStartTime", -3000}, {"ProcessingEndTime", -2000}}),
         "holds no samples"},
        {TryOn<SbInstFrequency>(Cosine, {{"NumberOfSmoothingSamples", 0}}), "NumberOfSmoothingSamples"},
    };
    ExpectRefused(cases);
}

TEST(ResponsePhase, EachLobeTakesThePhaseAtItsPeak)
{
    // A zero-phase wavelet has phase 0 at its peak, and one of opposite polarity pi.
    const TestData wavelets = MakeGathers({.Samples = 500}, [](auto&, double time) {
        return Ricker(time - 300, 20) - 0.5 * Ricker(time - 700, 20);
    });
    const JobOutput output = RunStep<SbResponsePhase>(wavelets);
    const std::span<const double> phases = output.Trace().Samples();
    for (int sample = 145; sample <= 155; ++sample)
        EXPECT_NEAR(phases[sample], 0, 0.01) << sample;
    for (int sample = 345; sample <= 355; ++sample)
        EXPECT_NEAR(std::abs(phases[sample]), Pi, 0.01) << sample;
}

TEST(ResponsePhase, EveryLobeRunsFromTroughToTroughAndTheLastToTheEnd)
{
    // An envelope with troughs at samples 20 and 60, and the phase of each lobe constant.
    constexpr int length = 80;
    std::vector<numerics::complex> analytic(length);
    for (int k = 0; k < length; ++k) {
        const double envelope = 1.5 + std::cos(2 * Pi * k / 40);
        const double phase = k < 20 ? 0.5 : k < 60 ? -0.5 : 1.0;
        analytic[k] = std::polar(static_cast<float>(envelope), static_cast<float>(phase));
    }
    std::vector<float> phases(length);
    LobePhases(analytic, phases);
    // Around each trough, the sample before it may belong to either lobe.
    for (const auto& [first, end, phase] : {std::tuple(0, 18, 0.5F), {21, 58, -0.5F}, {61, length, 1.0F}}) {
        for (int k = first; k < end; ++k)
            EXPECT_FLOAT_EQ(phases[k], phase) << k;
    }

    // Without a trough the trace is one lobe.
    for (int k = 0; k < length; ++k)
        analytic[k] = std::polar(static_cast<float>(1 + k), 0.25F);
    LobePhases(analytic, phases);
    EXPECT_THAT(phases, testing::Each(0.25F));
}
