/*
 * Transforms synthetic plane waves into frequency-wavenumber spectra and checks where the largest
 * value lands, what the output headers hold, and that zero, dead or badly spaced input is handled.
 * The waves fit whole cycles into the record both in time and across the traces, so that their
 * energy falls on one bin and the peak can be compared exactly.
 */
#include "steps/multichannel/SbFKSpectrum.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// 504 samples at 2 ms transform at their own length: bin 25 is 24.8 Hz. 48 traces of 25 m.
constexpr double BinFrequency = 25 / (504 * 0.002);

TestData PlaneWave(double cyclesPerTrace)
{
    // Time comes in ms, hence the division by 1000. With 0.125 cycles per trace, 48 traces hold 6
    // whole cycles.
    return MakeGathers({.Traces = 48, .Samples = 504, .SampleInterval = 2}, [=](auto& header, double time) {
        return std::cos(2 * std::numbers::pi *
                        (BinFrequency * time / 1000 - cyclesPerTrace * header.Channel));
    });
}

const Settings Spacing{{"SpecifyTraceSpacing", true}, {"UserTraceSpacing", 25}};

std::pair<int, int> Peak(const JobOutput& output)
{
    std::pair<int, int> peak;
    // Starts far below the expected values, since a spectrum's values may be negative. Of equal
    // values the first is kept.
    double largest = -1e30;
    for (int trace = 0; trace < output.Records.at(0).TraceCount(); ++trace) {
        const std::vector<double> samples = output.Samples(0, trace);
        for (int sample = 0; sample < std::ssize(samples); ++sample) {
            if (samples[sample] > largest) {
                largest = samples[sample];
                peak = {trace, sample};
            }
        }
    }
    return peak;
}

} // namespace

TEST(FkSpectrum, APlaneWavePeaksAtItsWavenumberAndFrequency)
{
    const JobOutput flat = RunStep<SbFKSpectrum>(PlaneWave(0), Spacing);
    ASSERT_EQ(flat.Records.at(0).TraceCount(), 48);
    // 504 real samples give 504 / 2 + 1 = 253 frequencies, zero and Nyquist included.
    EXPECT_EQ(flat.Trace(0, 0).Samples().size(), 253U);
    // Frequencies run from Nyquist down: bin 25 is sample 252 - 25.
    EXPECT_EQ(Peak(flat), std::make_pair(24, 227));
    EXPECT_EQ(flat.Trace(0, 24).Header.Offset, 0);
    // Wavenumber zero lies at trace 24, so trace 30 is 6 steps of 1 / (48 * 25 m) away: 0.005
    // cycles per m, stored times a million as 5000.
    EXPECT_NEAR(flat.Trace(0, 30).Header.Offset, 6 / (48 * 25.0) * 1e6, 1);
    EXPECT_EQ(flat.Trace(0, 30).Header.Channel, 30);
    EXPECT_EQ(flat.Trace(0, 30).Header.Cmp, 1);
    EXPECT_GT(flat.Samples(0, 24)[227], 20);

    // Six cycles across the record lie six wavenumbers away from zero, on one side or the other.
    const auto [row, sample] = Peak(RunStep<SbFKSpectrum>(PlaneWave(0.125), Spacing));
    EXPECT_EQ(std::abs(row - 24), 6);
    EXPECT_EQ(sample, 227);
}

TEST(FkSpectrum, AZeroRecordGivesFiniteValuesAndTheGroupIntervalIsChecked)
{
    TestData zero = PlaneWave(0);
    zero.Change([](SeismicTrace& trace) { trace.ZeroSamples(); });
    // A zero record has no largest value to refer to, so an unguarded ratio or logarithm would
    // give NaN or infinity, with or without the reference.
    for (const bool reference : {false, true}) {
        Settings settings = Spacing;
        settings.push_back({"SetZeroDBValue", reference});
        const JobOutput output = RunStep<SbFKSpectrum>(zero, settings);
        for (const double value : output.Samples(0, 3))
            EXPECT_TRUE(std::isfinite(value));
    }

    TestData wide = PlaneWave(0);
    wide.Description.GroupInterval = 1500;
    // Run without Spacing, so that the spacing comes from the group interval set above.
    const JobOutput refused = TryStep<SbFKSpectrum>(wide);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, testing::HasSubstr("Group Interval 1500 used for Trace Spacing"));
}

// The spectrum is the record's: its traces are live though the record's first trace is dead.
TEST(FkSpectrum, IsLiveWhereTheRecordsFirstTraceIsDead)
{
    TestData input = PlaneWave(0);
    input.Records.at(0)[0].Header.Kill();
    const JobOutput output = RunStep<SbFKSpectrum>(input, Spacing);
    ASSERT_EQ(output.Records.at(0).TraceCount(), 48);
    for (const SeismicTrace& trace : output.Records.at(0))
        EXPECT_FALSE(trace.IsDead()) << trace.Header.Channel;
    // The other 47 traces still add up in phase at wavenumber zero, so the peak stays where it
    // was.
    EXPECT_EQ(Peak(output), std::make_pair(24, 227));
}
