#include "steps/multichannel/SbFXDeconvolution.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

// 1001 samples at 2 ms: 25 Hz, `msPerTrace` of dip.
TestData PlaneWave(double msPerTrace, int traces = 30, double frequency = 25)
{
    return MakeGathers(
        {.Traces = traces, .Samples = 1001, .SampleInterval = 2},
        [=](auto& header, double time) { return Sine(time - msPerTrace * header.Channel, frequency); });
}

double InnerRms(const std::vector<double>& samples) { return Rms(std::span(samples).subspan(200, 600)); }

double Difference(const TestData& first, const TestData& second, int trace)
{
    std::vector<double> difference = first.Samples(0, trace);
    const std::vector<double> other = second.Samples(0, trace);
    for (std::size_t i = 0; i < difference.size(); ++i)
        difference[i] -= other[i];
    return InnerRms(difference);
}

} // namespace

TEST(FxDeconvolution, DippingPlaneWavesPassUnchanged)
{
    // A linear event is predicted exactly whatever its dip; 10 ms per trace at 25 Hz is a phase step of
    // a quarter turn, which a filter applied the wrong way round would cancel (cos 2 phi = -1).
    for (const double dip : {0.0, 4.0, 10.0, -7.0}) {
        const TestData wave = PlaneWave(dip);
        const JobOutput output = RunStep<SbFXDeconvolution>(wave, {{"FilterWidth", 2}});
        for (int trace = 3; trace < 27; ++trace)
            EXPECT_LT(Difference(output, wave, trace), 0.05) << dip << " " << trace;
    }
}

TEST(FxDeconvolution, RemovesNoiseAndWhatLiesOutsideTheBand)
{
    TestData noisy = PlaneWave(4);
    const TestData clean = noisy;
    noisy.Change([](SeismicTrace& trace) {
        for (int i = 0; i < std::ssize(trace.Samples()); ++i)
            trace.Samples()[i] += 0.7 * Noise(1, trace.Header.Channel, i);
    });
    const JobOutput output = RunStep<SbFXDeconvolution>(noisy, {{"FilterWidth", 3}});
    for (int trace = 5; trace < 25; ++trace)
        EXPECT_LT(Difference(output, clean, trace), 0.5 * Difference(noisy, clean, trace)) << trace;

    // 150 Hz lies above the band and is removed.
    const JobOutput high = RunStep<SbFXDeconvolution>(PlaneWave(0, 10, 150));
    EXPECT_LT(InnerRms(high.Samples(0, 5)), 0.01);

    // A band that holds no frequency removed all.
    const JobOutput none =
        TryStep<SbFXDeconvolution>(clean, {{"MinimumFrequency", 20}, {"MaximumFrequency", 0}});
    EXPECT_TRUE(none.Failed());
    EXPECT_THAT(none.Console,
                testing::HasSubstr("the band from MinimumFrequency 20 Hz to MaximumFrequency 0 Hz "
                                   "holds no frequency of the transform"));
}

// Identical traces give the same values at every bin, so the filter of order 1 is a_0 = (n - 1)/n for a
// window of n traces, in every time window and at every frequency, and so is the output's scale.
double FlatGain(const JobOutput& output, const TestData& wave, int trace)
{
    return InnerRms(output.Samples(0, trace)) / InnerRms(wave.Samples(0, trace));
}

TEST(FxDeconvolution, TimeWindowsCrossFadeAndSpatialWindowsScaleByTheirSize)
{
    const TestData wave = PlaneWave(0, 12);
    const Settings whole{{"FilterWidth", 1}};
    const JobOutput record = RunStep<SbFXDeconvolution>(wave, whole);
    for (int trace = 0; trace < 12; ++trace)
        EXPECT_NEAR(FlatGain(record, wave, trace), 11.0 / 12, 0.003) << trace;

    const JobOutput windows = RunStep<SbFXDeconvolution>(
        wave,
        {{"SpecifyLength", true}, {"WindowLength", 500}, {"WindowTaperLength", 100}, {"FilterWidth", 1}});
    for (int trace = 0; trace < 12; ++trace)
        EXPECT_LT(Difference(windows, record, trace), 0.02) << trace;

    // Windows of 5, 5 and 2 traces.
    const JobOutput narrow =
        RunStep<SbFXDeconvolution>(wave, {{"SpecifyWidth", true}, {"WindowWidth", 5}, {"FilterWidth", 1}});
    for (const auto& [trace, gain] : {std::pair{0, 0.8}, {4, 0.8}, {5, 0.8}, {9, 0.8}, {10, 0.5}, {11, 0.5}})
        EXPECT_NEAR(FlatGain(narrow, wave, trace), gain, 0.003) << trace;

    // A single trace in the last spatial window has no neighbours of its own, and its band is removed.
    const JobOutput single = RunStep<SbFXDeconvolution>(
        PlaneWave(0, 11), {{"SpecifyWidth", true}, {"WindowWidth", 5}, {"FilterWidth", 1}});
    EXPECT_LT(InnerRms(single.Samples(0, 10)), 1e-3);
}

TEST(FxDeconvolution, DeadTracesAreZeroAndTheirNeighboursAdjacent)
{
    TestData wave = PlaneWave(0, 12);
    wave.Trace(0, 4).Header.TraceType = DeadTraceType;
    wave.Trace(0, 5).Header.TraceType = 3;
    const JobOutput output = RunStep<SbFXDeconvolution>(wave, {{"FilterWidth", 1}});
    ASSERT_EQ(output.Records.at(0).TraceCount(), 12);
    EXPECT_THAT(output.Samples(0, 4), testing::Each(0));
    EXPECT_THAT(output.Samples(0, 5), testing::Each(0));
    EXPECT_EQ(output.Trace(0, 5).Header.TraceType, 3);
    for (const int trace : {3, 6})
        EXPECT_NEAR(FlatGain(output, wave, trace), 0.9, 0.003) << trace;

    TestData allDead = PlaneWave(0, 3);
    allDead.Change([](SeismicTrace& trace) { trace.Header.TraceType = DeadTraceType; });
    EXPECT_THAT(RunStep<SbFXDeconvolution>(allDead).Samples(0, 1), testing::Each(0));

    // A filter too long to solve is refused on its row before any work, where it once failed for want of
    // memory in the first record; the longest taken runs.
    const JobOutput tooLong = TryStep<SbFXDeconvolution>(wave, {{"FilterWidth", 16777216}});
    EXPECT_TRUE(tooLong.Failed());
    EXPECT_THAT(tooLong.Console, testing::HasSubstr("FilterWidth must be from 1 to 100, not 16777216."));
    EXPECT_TRUE(TryStep<SbFXDeconvolution>(wave, {{"FilterWidth", 100}}).Completed());
}

// A record that is zero in its lower half (a muted stretch) designs no filter there: that is quiet, and
// gives zeros. A singular system of real data would still be reported by the solver.
TEST(FxDeconvolution, AStretchWithoutSignalIsQuietAndStaysZero)
{
    TestData wave = PlaneWave(4, 12);
    wave.Change([](SeismicTrace& trace) {
        for (std::size_t i = trace.Samples().size() / 2; i < trace.Samples().size(); ++i)
            trace.Samples()[i] = 0;
    });
    testing::internal::CaptureStderr();
    const JobOutput output = RunStep<SbFXDeconvolution>(
        wave,
        {{"SpecifyLength", true}, {"WindowLength", 400}, {"WindowTaperLength", 50}, {"FilterWidth", 2}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int trace = 0; trace < 12; ++trace) {
        const std::vector<double> samples = output.Samples(0, trace);
        EXPECT_EQ(Rms(std::span(samples).subspan(900)), 0) << trace;
        EXPECT_GT(Rms(std::span(samples).subspan(100, 300)), 0.1) << trace;
    }
}

// Time windows stand at whole multiples of their length on the traces' own axis: the record padded with
// zero samples before and after, by no multiple of a window, gives the record's samples as the record
// alone does, wherever it starts, but within half a taper of the trace's ends, where the trace's first
// window starts unweighted and its last ends so, even where an edge of the padded record's lies there.
TEST(FxDeconvolution, TimeWindowsStandAtTheSameTimesWhereverTheTracesStart)
{
    constexpr int Samples = 300, Before = 37, After = 20;
    constexpr float Dt = 4;
    constexpr int EndSamples = 9; // half the taper of 70 ms, and one

    const auto record = [](float start, int before, int after) {
        return MakeDelayedGathers({.Traces = 24, .Samples = Samples + before + after, .SampleInterval = Dt},
                                  start - Dt * static_cast<float>(before),
                                  [=](const TraceHeaderValues& header, double time) {
                                      const double own = time - start;
                                      if (own < 0 || own >= Samples * Dt - 0.5)
                                          return 0.0;
                                      return Ricker(own - 300 - 3 * header.Channel) +
                                             0.5 * Ricker(own - 900 + 5 * header.Channel) +
                                             0.2 * Noise(1, header.Channel, own);
                                  });
    };
    const Settings windows{{"SpecifyLength", true}, {"WindowLength", 400},   {"WindowTaperLength", 70},
                           {"FilterWidth", 4},      {"MinimumFrequency", 8}, {"MaximumFrequency", 70}};
    for (const float start : {0.0F, 1500.0F, -100.0F, 22.0F, 6.0F}) {
        const JobOutput own = RunStep<SbFXDeconvolution>(record(start, 0, 0), windows);
        const JobOutput padded = RunStep<SbFXDeconvolution>(record(start, Before, After), windows);
        double peak = 0, off = 0;
        for (int trace = 0; trace < 24; ++trace) {
            const std::vector<double> ownSamples = own.Samples(0, trace),
                                      paddedSamples = padded.Samples(0, trace);
            for (int k = EndSamples; k < Samples - EndSamples; ++k) {
                peak = std::max(peak, std::abs(paddedSamples[k + Before]));
                off = std::max(off, std::abs(ownSamples[k] - paddedSamples[k + Before]));
            }
        }
        EXPECT_LT(off, 1e-4 * peak) << start;
    }
}
