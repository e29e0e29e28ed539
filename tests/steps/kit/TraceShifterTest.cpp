/*
 * Checks that a prepared shifter moves a trace by a shift in samples, tapers its ends unless told
 * otherwise, and refuses shifts it cannot apply.
 */
#include "steps/kit/TraceShifter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(TraceShifter, TapersBothEndsOverTenSamples)
{
    TraceShifter shifter;
    shifter.Prepare(40, numerics::ShiftMode::WholeSamples);
    std::vector<float> samples(40, 1.0F);
    // A zero shift leaves the taper alone to be measured: 0 at the end samples, 0.5 five samples
    // in, 1 from the tenth.
    ASSERT_TRUE(shifter.Shift(samples, 0));
    for (int k = 0; k <= 10; ++k) {
        const double weight = 0.5 * (1 - std::cos(std::numbers::pi * k / 10));
        EXPECT_NEAR(samples[k], weight, 1e-6) << k;
        EXPECT_NEAR(samples[39 - k], weight, 1e-6) << k;
    }
    EXPECT_EQ(samples[20], 1);
}

TEST(TraceShifter, AnIllegalStaticLeavesTheTraceInPlace)
{
    TraceShifter shifter;
    shifter.Prepare(30, numerics::ShiftMode::Fractional, TraceShifter::Ends::AsTheyAre);
    std::vector<float> samples(30);
    samples[15] = 1;
    for (const double shift : {30.0, -31.0, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<float> copy = samples;
        EXPECT_FALSE(shifter.IsLegal(shift));
        EXPECT_FALSE(shifter.Shift(copy, shift));
        EXPECT_EQ(copy, samples);
    }
    std::vector<float> moved = samples;
    // A positive shift moves samples later, so the spike goes from 15 to 18.
    EXPECT_TRUE(shifter.Shift(moved, 3));
    EXPECT_NEAR(moved[18], 1, 1e-5);
}
