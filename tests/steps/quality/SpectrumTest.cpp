#include "numerics/PfaLengths.h"
#include "steps/quality/SbAmpSpectrum.h"
#include "steps/quality/SbAutoCorrelation.h"
#include "steps/quality/SbDetectTimeBreaks.h"
#include "steps/quality/SbSignalNoise.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

using testing::Each;
using testing::HasSubstr;

namespace {

/// |sum x[j] exp(-2 pi i jk / n)| / n for k below n / 2, of the samples padded to n.
std::vector<double> DirectSpectrum(std::span<const double> samples, int length)
{
    std::vector<double> magnitudes;
    for (int bin = 0; bin < length / 2; ++bin) {
        std::complex<double> sum;
        for (int sample = 0; sample < std::ssize(samples); ++sample)
            sum += samples[sample] * std::polar(1.0, -2 * std::numbers::pi * bin * sample / length);
        magnitudes.push_back(std::abs(sum) / length);
    }
    return magnitudes;
}

std::vector<double> Chirp(int samples)
{
    std::vector<double> trace;
    for (int sample = 0; sample < samples; ++sample)
        trace.push_back(std::sin(0.001 * sample * sample) + 0.3 * std::cos(0.2 * sample));
    return trace;
}

/// A window's start, in milliseconds after a trace's first sample of 2 ms, and the samples of the trace that
/// it holds: one from part of a sample before the first holds a zero there, as the trace padded in front
/// does.
struct WindowRow
{
    float After;
    int First;
    int Count;
};
constexpr WindowRow WindowsFromBeforeTheTrace[] = {{-1, 0, 49}, {-3, 0, 48}, {11, 5, 50}};
constexpr float TraceDelays[] = {-100, 0, 1500};

/// A trace of 2 ms from `delay`, with `before` samples of zeros in front.
TestData DelayedTrace(float delay, int before)
{
    const auto signal = [delay](const TraceHeaderValues&, double time) {
        return time < delay ? 0.0 : std::sin(0.05 * (time - delay)) + 0.4 * std::cos(0.013 * (time - delay));
    };
    return MakeDelayedGathers({.Samples = 300 + before}, delay - 2.0F * static_cast<float>(before), signal);
}

/// Runs `Step` with a window of 100 ms from each of `WindowsFromBeforeTheTrace` on the trace from each of
/// `TraceDelays`, and hands `check` the row, the trace's samples, its output and that of the trace with 10
/// samples of zeros in front.
template <typename Step, typename Check>
void ForEachWindowFromBeforeTheTrace(const Check& check)
{
    for (const float delay : TraceDelays) {
        for (const WindowRow row : WindowsFromBeforeTheTrace) {
            SCOPED_TRACE(std::to_string(delay) + " ms, window from " + std::to_string(row.After) + " after");
            const Settings settings{{"StartTime", delay + row.After}, {"WindowLength", 100}};
            check(row, DelayedTrace(delay, 0).Samples(), RunStep<Step>(DelayedTrace(delay, 0), settings),
                  RunStep<Step>(DelayedTrace(delay, 10), settings));
        }
    }
}

} // namespace

// The window of 100 ms stands at its time on the trace's axis, wherever the trace starts.
TEST(AmplitudeSpectrum, AWindowFromBeforeTheFirstSampleHoldsWhatTheTracePaddedInFrontHolds)
{
    ForEachWindowFromBeforeTheTrace<SbAmpSpectrum>([](const WindowRow& row,
                                                      const std::vector<double>& samples,
                                                      const JobOutput& own, const JobOutput& padded) {
        const std::vector<double> expected =
            DirectSpectrum(std::span(samples).subspan(row.First, row.Count), 2 * std::ssize(own.Samples()));
        EXPECT_LT(LargestDifference(own.Samples(), expected), 1e-5);
        EXPECT_LT(LargestDifference(own.Samples(), padded.Samples()), 1e-5);
    });
}

TEST(AmplitudeSpectrum, IsTheMagnitudeOfTheTransformOfThePaddedWindow)
{
    // 500 ms of 1 ms from 100 ms: 500 samples, a transform of 504.
    const std::vector<double> trace = Chirp(800);
    const JobOutput output =
        RunStep<SbAmpSpectrum>(MakeTraces({trace}, 1), {{"StartTime", 100}, {"WindowLength", 500}});
    const std::vector<double> expected = DirectSpectrum(std::span(trace).subspan(100, 500), 504);
    ASSERT_EQ(output.Samples().size(), 252U);
    const double peak = *std::ranges::max_element(expected);
    EXPECT_LT(LargestDifference(output.Samples(), expected), 1e-5 * peak);
    EXPECT_FLOAT_EQ(output.Description.SampleInterval, static_cast<float>(1000.0 / 504));
    EXPECT_EQ(output.Description.SamplesPerTrace, 252);
}

TEST(AmplitudeSpectrum, ACosineOnABinHasHalfItsAmplitudeThereAndZeroDecibels)
{
    // 240 samples of 4 ms, a transform length of its own; bin 30.
    std::vector<double> trace;
    for (int sample = 0; sample < 240; ++sample)
        trace.push_back(5 * std::cos(2 * std::numbers::pi * 30 * sample / 240));
    const TestData input = MakeTraces({trace}, 4);
    const JobOutput absolute = RunStep<SbAmpSpectrum>(input, {{"WindowLength", 960}});
    EXPECT_NEAR(absolute.Samples()[30], 2.5, 1e-5);
    EXPECT_NEAR(absolute.Samples()[29], 0, 1e-5);

    const JobOutput decibels = RunStep<SbAmpSpectrum>(input, {{"WindowLength", 960}, {"ScaleType", 0}});
    EXPECT_NEAR(decibels.Samples()[30], 0, 1e-5);
    for (const double level : decibels.Samples()) {
        EXPECT_TRUE(std::isfinite(level));
        EXPECT_GE(level, SbAmpSpectrum::LowestLevel);
    }
    const JobOutput given = RunStep<SbAmpSpectrum>(
        input, {{"WindowLength", 960}, {"ScaleType", 0}, {"UsedBValue", 1}, {"ZerodBAmp", 25}});
    EXPECT_NEAR(given.Samples()[30], -20, 1e-4);

    // A dead trace gives zeros, in dB too; a window after the trace is refused.
    TestData dead = input;
    dead.Trace().Header.Kill();
    EXPECT_THAT(RunStep<SbAmpSpectrum>(dead, {{"WindowLength", 960}, {"ScaleType", 0}}).Samples(), Each(0));
    EXPECT_THAT(
        TryStep<SbAmpSpectrum>(input, {{"StartTime", 2000}, {"ScaleType", 0}}).Console,
        HasSubstr(
            "StartTime must be a time before the end of the trace, at 960 ms, of traces from 0 to 956 ms, "
            "the input's first and last samples, not 2000"));
}

TEST(AmplitudeSpectrum, TheMoveoutDelaysTheWindowInMilliseconds)
{
    // A cosine only from 1500 ms; offset 3000 at 2000 m/s moves a window at 0 there.
    TestData input = MakeGathers({.Traces = 2, .Samples = 1000, .SampleInterval = 2, .OffsetInterval = 3000},
                                 [](auto&, double time) { return time >= 1500 ? std::cos(time / 10) : 0.0; });
    const Settings window{{"StartTime", 0}, {"WindowLength", 400}};
    Settings moved = window;
    moved.insert(moved.end(), {{"UseVelocity", 1}, {"LmoVelocity", 2000}});
    EXPECT_THAT(RunStep<SbAmpSpectrum>(input, window).Samples(0, 1), Each(0));
    const std::vector<double> spectrum = RunStep<SbAmpSpectrum>(input, moved).Samples(0, 1);
    EXPECT_GT(*std::ranges::max_element(spectrum), 0.1);

    EXPECT_THAT(TryStep<SbAmpSpectrum>(input, {{"UseVelocity", 1}, {"LmoVelocity", 0}}).Console,
                HasSubstr("LmoVelocity"));
    EXPECT_THAT(TryStep<SbAmpSpectrum>(input, {{"WindowLength", 2e7}}).Console,
                HasSubstr("longer than the longest transform"));
    // Shorter than a sample interval, the window gave every trace a spectrum of one zero.
    EXPECT_THAT(TryStep<SbAmpSpectrum>(input, {{"WindowLength", 1.5}}).Console,
                HasSubstr("Amplitude Spectrum: WindowLength of 1.5 ms holds no samples."));
}

TEST(Autocorrelation, TwoSpikesGiveTheirEnergyAtZeroLagAndTheirProductAtTheirDistance)
{
    // 250 samples: a transform of pfa_valid_length_even(500) = 504, zero lag at 125.
    std::vector<double> trace(400, 0.0);
    const double first = 2, second = -3;
    const int distance = 17;
    trace[60] = first;
    trace[60 + distance] = second;
    const JobOutput output =
        RunStep<SbAutoCorrelation>(MakeTraces({trace}, 2), {{"StartTime", 20}, {"WindowLength", 500}});
    const std::vector<double> lags = output.Samples();
    ASSERT_EQ(lags.size(), 250U);
    EXPECT_NEAR(lags[125], 504 * (first * first + second * second), 1e-3);
    EXPECT_NEAR(lags[125 + distance], 504 * first * second, 1e-3);
    EXPECT_NEAR(lags[125 - distance], 504 * first * second, 1e-3);
    EXPECT_NEAR(lags[125 + 5], 0, 1e-3);
    EXPECT_EQ(output.Description.SamplesPerTrace, 250);

    EXPECT_THAT(TryStep<SbAutoCorrelation>(MakeTraces({trace}, 2), {{"WindowLength", 1}}).Console,
                HasSubstr("holds no sample"));
}

TEST(Autocorrelation, AWindowCutAtTheTraceEndsHasItsZeroLagInItsOwnMiddle)
{
    std::vector<double> trace(100, 0.0);
    trace[10] = 1;
    // From -40 ms: samples 0 to 29 of 2 ms, zero lag at 15; the rest of the 50 output samples stay 0.
    const JobOutput output =
        RunStep<SbAutoCorrelation>(MakeTraces({trace}, 2), {{"StartTime", -40}, {"WindowLength", 100}});
    const std::vector<double> lags = output.Samples();
    ASSERT_EQ(lags.size(), 50U);
    EXPECT_GT(lags[15], 1);
    EXPECT_EQ(PeakIndex(lags), 15);
    EXPECT_THAT(std::vector(lags.begin() + 30, lags.end()), Each(0));
}

TEST(Autocorrelation, TheMoveoutDelaysTheWindowInMilliseconds)
{
    // A spike at 1500 ms; offset 3000 at 2000 m/s moves a window of 100 ms at 1450 ms onto it.
    const TestData input =
        MakeGathers({.Traces = 2, .Samples = 1000, .SampleInterval = 2, .OffsetInterval = 3000},
                    [](auto&, double time) { return time == 1500 ? 1.0 : 0.0; });
    const Settings window{{"StartTime", 1450}, {"WindowLength", 100}};
    Settings moved = window;
    moved.insert(moved.end(), {{"UseVelocity", 1}, {"LmoVelocity", 2000}, {"StartTime", -50}});
    EXPECT_GT(RunStep<SbAutoCorrelation>(input, window).Samples(0, 0)[25], 0);
    EXPECT_GT(RunStep<SbAutoCorrelation>(input, moved).Samples(0, 1)[25], 0);
    EXPECT_THAT(RunStep<SbAutoCorrelation>(input, moved).Samples(0, 0), Each(0));
}

// Under a moveout that carries the far trace's window to the trace's end, each trace's lags start at minus
// half of its own window. A step after it, and a file written and read again, must find each trace's zero
// lag at 0 ms.
TEST(Autocorrelation, EachTraceCarriesTheTimesOfItsOwnLagsToTheStepsAfterIt)
{
    // Spikes of 1 and 0.5, 40 ms apart: at 400 ms on the near trace and at 900 ms on the trace at offset
    // 1000, whose moveout of 500 ms at 2000 m/s moves the window of 400 ms from 300 ms to 800 ms, where the
    // trace's end at 996 ms cuts it to 50 samples.
    const TestData input =
        MakeGathers({.Traces = 2, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 1000},
                    [](const TraceHeaderValues& header, double time) {
                        const double first = header.Offset == 0 ? 400 : 900;
                        return time == first ? 1.0 : time == first + 40 ? 0.5 : 0.0;
                    });
    const Settings moved{
        {"UseVelocity", 1}, {"LmoVelocity", 2000}, {"StartTime", 300}, {"WindowLength", 400}};
    const int windowSamples[] = {100, 50};

    const JobOutput lags = RunStep<SbAutoCorrelation>(input, moved);
    for (int trace = 0; trace < 2; ++trace) {
        const SeismicTrace& lagTrace = lags.Trace(0, trace);
        EXPECT_EQ(lagTrace.Header.StartTime, -2.0F * windowSamples[trace]) << trace;
        EXPECT_EQ(lagTrace.Header.StartTime + 4.0F * PeakIndex(lags.Samples(0, trace)), 0) << trace;
    }

    // A second autocorrelation from -48 ms to 48 ms on each trace's own axis holds its lags of 0 and
    // +-40 ms: N (1 + 0.25) and N 0.5, N being the first transform's length; its own zero lag is the sum of
    // their squares times its transform's length. Read from the record's one start, the far trace's window
    // would hold nothing.
    const Settings aroundZeroLag{{"StartTime", -48}, {"WindowLength", 100}};
    const auto expectZeroLags = [&](const JobOutput& output, const char* road) {
        ASSERT_EQ(TraceCount(output), 2) << road;
        const double second = numerics::pfa_valid_length_even(2 * 25);
        for (int trace = 0; trace < 2; ++trace) {
            const double first = numerics::pfa_valid_length_even(2 * windowSamples[trace]);
            const double expected = second * first * first * (1.25 * 1.25 + 2 * 0.5 * 0.5);
            EXPECT_NEAR(output.Samples(0, trace)[12], expected, 1e-4 * expected)
                << road << ", trace " << trace;
        }
    };

    TestJob job;
    job.Input(input).Then<SbAutoCorrelation>(moved).Then<SbAutoCorrelation>(aroundZeroLag);
    expectZeroLags(RequireCompleted(job.Run()), "in one flow");

    job.Input(input).Then<SbAutoCorrelation>(moved).Then<SbSeismicFile>({{"FileName", "lags.sgy"}});
    RequireCompleted(job.Run());
    job.NewFlow().Then<SbSeismicFile>({{"FileName", "lags.sgy"}}).Then<SbAutoCorrelation>(aroundZeroLag);
    expectZeroLags(RequireCompleted(job.Run()), "through a file");
}

// Its zero lag is the energy of the samples that the window holds on the trace's axis, as on the trace padded
// with zeros in front.
TEST(Autocorrelation, AWindowFromBeforeTheFirstSampleHoldsWhatTheTracePaddedInFrontHolds)
{
    ForEachWindowFromBeforeTheTrace<SbAutoCorrelation>([](const WindowRow& row,
                                                          const std::vector<double>& samples,
                                                          const JobOutput& own, const JobOutput& paddedRun) {
        double energy = 0;
        for (const double sample : std::span(samples).subspan(row.First, row.Count))
            energy += sample * sample;
        // 50 samples: a transform of pfa_valid_length_even(100) = 104, zero lag in the middle of the
        // samples that the window holds of the trace.
        const std::vector<double> lags = own.Samples();
        const std::vector<double> padded = paddedRun.Samples();
        const int zero = row.Count / 2, paddedZero = 25;
        EXPECT_NEAR(lags[zero], 104 * energy, 1e-4 * energy);
        for (int lag = -20; lag <= 20; ++lag)
            EXPECT_NEAR(lags[zero + lag], padded[paddedZero + lag], 1e-4 * energy) << lag;
    });
}

TEST(SignalToNoise, EqualNeighboursAndNoiseGiveTheRatioOfTheirCorrelation)
{
    // Trace 0 and 1: the same signal; trace 2: the signal plus noise of equal energy; trace 3 dead.
    std::vector<std::vector<double>> traces(5, std::vector<double>(300, 0.0));
    for (int sample = 0; sample < 300; ++sample) {
        const double signal = std::sin(0.13 * sample) + std::sin(0.041 * sample);
        traces[0][sample] = traces[1][sample] = signal;
        traces[2][sample] = signal + Noise(0, 2, sample);
        traces[3][sample] = traces[4][sample] = signal;
    }
    TestData input = MakeTraces(traces, 2);
    input.Trace(0, 3).Header.Kill();
    const JobOutput output = RunStep<SbSignalNoise>(input, {{"LengthInSamples", 200}, {"StartTime", 100}});
    const auto ratio = [&](int trace) {
        return output.Records[0][trace].HeaderValueDouble(TraceHeaderKey::UserDefined3);
    };

    // Identical windows correlate to 1: no noise, which is reported as 0.
    EXPECT_EQ(ratio(0), 0);
    // Correlation r between the windows, from a direct sum, gives sqrt(r) / (1 - sqrt(r)).
    double product = 0, first = 0, second = 0;
    for (int sample = 50; sample < 250; ++sample) {
        product += traces[1][sample] * traces[2][sample];
        first += traces[1][sample] * traces[1][sample];
        second += traces[2][sample] * traces[2][sample];
    }
    const double correlation = std::sqrt(product / std::sqrt(first * second));
    EXPECT_NEAR(ratio(1), correlation / (1 - correlation), 0.05 * correlation / (1 - correlation));
    EXPECT_EQ(ratio(3), SbSignalNoise::DeadTraceRatio);
    EXPECT_EQ(ratio(4), SbSignalNoise::LastTraceRatio);
    EXPECT_EQ(output.Samples(0, 2), input.Samples(0, 2));

    EXPECT_THAT(TryStep<SbSignalNoise>(input, {{"LengthInSamples", 0}}).Console,
                HasSubstr("LengthInSamples"));
    EXPECT_THAT(
        TryStep<SbSignalNoise>(input, {{"StartTime", 600}}).Console,
        HasSubstr(
            "StartTime must be a time before the end of the trace, at 600 ms, of traces from 0 to 598 ms, "
            "the input's first and last samples, not 600"));
}

TEST(TimeBreaks, RecordsPassUnchangedAndTheSettingsStartAtZero)
{
    const TestData input = MakeGathers({.Traces = 3, .Samples = 50}, [](auto&, double time) { return time; });
    const JobOutput output = RunStep<SbDetectTimeBreaks>(input);
    EXPECT_EQ(output.Samples(0, 2), input.Samples(0, 2));
    const SbDetectTimeBreaks step;
    EXPECT_EQ(step.WindowStart, 0);
    EXPECT_EQ(step.Method, 0);
    EXPECT_FALSE(step.ApplyMoveout);
}
