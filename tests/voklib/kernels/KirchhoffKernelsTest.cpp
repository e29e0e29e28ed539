#include "voklib/kernels/KirchhoffKernels.h"

#include "numerics/Phase.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

using testing::FloatNear;

namespace {

std::vector<double> Sampled(int count, double interval, double frequency)
{
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] = std::sin(2 * std::numbers::pi * frequency * i * interval);
    return samples;
}

} // namespace

TEST(KirchhoffKernels, DiffractionTimeWeightsAndCutoff)
{
    EXPECT_FLOAT_EQ(kaj::hyperbolicTime(1, 0, 2000), 1);
    EXPECT_FLOAT_EQ(kaj::hyperbolicTime(0, 500, 2000), 0.5F);
    EXPECT_NEAR(kaj::hyperbolicTime(1, 500, 2000), std::sqrt(1.25), 1e-6);

    float angle = 0;
    EXPECT_FLOAT_EQ(kaj::obliquityAngle(1, 2, angle, true), 0.5F);
    EXPECT_NEAR(angle, 60, 1e-4);
    EXPECT_EQ(kaj::obliquityAngle(1, 2, angle, false), 1);

    // The alias limit t·v²/(4·x·dx): 400 Hz at 100 m and 80 Hz at 500 m.
    EXPECT_EQ(kaj::antiAliasFrequency(1, 0, 2000, 250, 25), 250);
    EXPECT_EQ(kaj::antiAliasFrequency(1, 100, 2000, 250, 25), 250);
    EXPECT_FLOAT_EQ(kaj::antiAliasFrequency(1, 500, 2000, 250, 25), 80);

    EXPECT_FLOAT_EQ(kaj::spreadingWeight(4, true, false), 0.5F);
    EXPECT_FLOAT_EQ(kaj::spreadingWeight(4, true, true), 0.25F);
    EXPECT_EQ(kaj::spreadingWeight(0, false, true), 1);
}

TEST(KirchhoffKernels, SincReadsASampleAtItsOwnTimeAndABandLimitedSineAnywhere)
{
    const double interval = 0.004;
    const float nyquist = 125;
    std::vector<double> spikes(100);
    for (int i = 0; i < 100; ++i)
        spikes[static_cast<std::size_t>(i)] = std::cos(0.37 * i) + 0.1 * i;
    for (const int k : {3, 10, 50, 95})
        EXPECT_NEAR(kaj::sincTraceValue(spikes, interval, static_cast<float>(k * interval), nyquist, nyquist),
                    spikes[static_cast<std::size_t>(k)], 1e-5)
            << k;

    const std::vector<double> sine = Sampled(200, interval, 20);
    double worst = 0;
    for (double t = 0.05; t < 0.7; t += 0.00137) {
        const double value = kaj::sincTraceValue(sine, interval, static_cast<float>(t), 60, nyquist);
        worst =
            std::max(worst, std::abs(value - std::sin(2 * std::numbers::pi * 20 * static_cast<float>(t))));
    }
    EXPECT_LT(worst, 0.08);
}

// A band-limited reading passes a constant and the low frequencies at their own level, anywhere between the
// samples and at every cut-off, the narrowed windows at the trace's ends included: the truncated sinc alone
// passes a constant at 0.92 of its level half-way between samples, and at 0.89 to 1.18 below the full band.
TEST(KirchhoffKernels, SincPassesTheLowFrequenciesAtUnitGain)
{
    const double interval = 0.004;
    const float nyquist = 125;
    const kaj::SincTable& table = kaj::SincTable::Shared();
    const std::vector<double> ones(100, 1.0);
    const std::vector<double> slow = Sampled(100, interval, 5);
    for (const float cutoff : {nyquist, 90.0F, 62.5F, 31.25F, 12.0F})
        for (double t = 0.0005; t < 99 * interval; t += 0.00113) {
            const auto time = static_cast<float>(t);
            EXPECT_NEAR(kaj::sincTraceValue(ones, interval, time, cutoff, nyquist), 1, 1e-9) << t;
            EXPECT_NEAR(table.Read(ones, interval, time, cutoff, nyquist), 1, 2e-6) << t;
            // 5 Hz, a 25th of the Nyquist frequency and at most a twelfth of the cut-off, within a percent of
            // its height away from the ends.
            if (cutoff > 60 && t > 4 * interval && t < 95 * interval) {
                EXPECT_NEAR(table.Read(slow, interval, time, cutoff, nyquist),
                            std::sin(2 * std::numbers::pi * 5 * double{time}), 0.01)
                    << t << " at " << cutoff;
            }
        }
}

TEST(KirchhoffKernels, SincWindowShrinksAtTheEndsOfTheTrace)
{
    // At the last sample four steps leave nothing; at the one before only the last two samples remain.
    std::vector<double> ones(20, 1.0);
    EXPECT_EQ(kaj::sincTraceValue(ones, 0.004, 19 * 0.004F, 125, 125), 0);
    std::vector<double> last(20, 0.0);
    last[19] = 1;
    EXPECT_NEAR(kaj::sincTraceValue(last, 0.004, 18 * 0.004F, 125, 125), 0, 1e-5);
    EXPECT_NEAR(kaj::sincTraceValue(ones, 0.004, 0, 125, 125), 1, 1e-6);
}

TEST(KirchhoffKernels, SincTableReadsAsTheSinesDoWithinAMillionthOfThePeak)
{
    const double interval = 0.004;
    const float nyquist = 125;
    std::vector<double> trace(120);
    for (std::size_t i = 0; i < trace.size(); ++i)
        trace[i] = std::cos(0.9 * static_cast<double>(i)) + 0.5 * std::sin(2.3 * static_cast<double>(i) + 1);
    const kaj::SincTable& table = kaj::SincTable::Shared();
    double worst = 0;
    // Every kind of window, from the first sample to past the last, at the full band and below it.
    for (double t = -0.006; t < 121 * interval; t += 0.0000917)
        for (const float cutoff : {nyquist, 124.9F, 80.0F, 31.3F, 2.0F}) {
            const auto time = static_cast<float>(t);
            worst = std::max(worst, std::abs(table.Read(trace, interval, time, cutoff, nyquist) -
                                             kaj::sincTraceValue(trace, interval, time, cutoff, nyquist)));
        }
    EXPECT_LT(worst, 1e-6 * 1.5);
    // A sample at its own time, and nothing past the end.
    EXPECT_NEAR(table.Read(trace, interval, static_cast<float>(40 * interval), nyquist, nyquist), trace[40],
                1e-5);
    EXPECT_EQ(table.Read(trace, interval, 119 * 0.004F, nyquist, nyquist), 0);
}

TEST(KirchhoffKernels, PhaseShiftTurnsACosineIntoASineAsTheRadix2RotationDoes)
{
    const int length = 32;
    std::vector<float> cosine(length);
    for (int i = 0; i < length; ++i)
        cosine[static_cast<std::size_t>(i)] =
            static_cast<float>(std::cos(2 * std::numbers::pi * 3 * i / length));
    std::vector<float> turned(length), reference(length);
    for (const float phase : {0.785398163397F, 1.570796326795F, -0.4F}) {
        kaj::phaseShiftTrace(cosine, turned, phase);
        numerics::phase_rotate(cosine, reference, phase);
        for (int i = 0; i < length; ++i)
            EXPECT_THAT(turned[i], FloatNear(reference[i], 1e-5)) << phase << " " << i;
    }
    kaj::phaseShiftTrace(cosine, turned, 1.570796326795F);
    for (int i = 0; i < length; ++i)
        EXPECT_THAT(turned[i],
                    FloatNear(static_cast<float>(std::sin(2 * std::numbers::pi * 3 * i / length)), 1e-5));
}
