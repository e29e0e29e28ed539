/*
 * Checks the analytic signal, shifts by whole and fractional samples, and rotation, ramping and
 * multiplication of phase. Cosines with a whole number of periods in the array are used where the
 * result is known in closed form, since they continue smoothly from the array's end to its start.
 * Shifts are compared with the shifted formula, with a padded trace or with samples moved by
 * index. Several calls get the same array as input and output, so working in place is covered too.
 */
#include "numerics/Phase.h"

#include "Signals.h"

using namespace numerics;

TEST(AnalyticSignal, OfACosineIsCosineMinusISine)
{
    // The general version gets a length that is no power of two, the radix-2 version one that is.
    // The constant 1 must pass through without an imaginary part.
    for (const auto& [analytic, length] : {std::pair(&analytic_signal, 60), {&analytic_signal_radix2, 64}}) {
        const double step = 2 * Pi * 5 / length;
        auto values = Sampled<complex>(length, [&](int k) { return 1 + std::cos(step * k); });
        analytic(values);
        EXPECT_TRUE(IsClose(
            values, Sampled<dcomplex>(length, [&](int k) { return 1.0 + std::polar(1.0, -step * k); })));
    }
}

TEST(FftShift, DelaysARickerWaveletByAFraction)
{
    for (const double shift : {3.3, -3.3, 0.7}) {
        // The peak sits in the middle, five periods from either end, so nothing is cut off and the
        // shifted formula holds throughout.
        auto trace = Sampled(200, [](int k) { return Ricker(k - 100, 20); });
        EXPECT_EQ(fft_shift(trace, shift, trace, ShiftMode::Fractional), 0);
        EXPECT_TRUE(IsClose(trace, Sampled(200, [&](int k) { return Ricker(k - 100 - shift, 20); })));
    }
}

// A wavelet cut by the trace's end moves up as in the same trace padded with zeros: the samples that it
// leaves hold the interpolation's tail of the cut, not zeros.
TEST(FftShift, AFractionalShiftGivesWhatTheTracePaddedWithZerosGives)
{
    const auto cut = [](int length) {
        return Sampled(length, [](int k) { return k < 200 ? Ricker(k - 197, 20) : 0; });
    };
    auto trace = cut(200);
    auto padded = cut(600);
    fft_shift(trace, -3.3, trace, ShiftMode::Fractional);
    fft_shift(padded, -3.3, padded, ShiftMode::Fractional);
    padded.resize(200);
    // The last sample is read from beyond the cut. Being larger than the tolerance of the next
    // check, it makes a result with zeros there fail.
    EXPECT_GT(std::abs(padded.back()), 0.01);
    EXPECT_TRUE(IsClose(trace, padded, 1e-3));
}

TEST(FftShift, BothModesAgreeOnWholeSamplesOfBroadbandData)
{
    for (const int shift : {1, -3}) {
        const auto trace = Noise(64);
        // Samples that enter are zeros, not samples wrapped round from the other end. Noise has
        // energy up to the highest frequency, where a fractional shift is hardest to get right.
        const auto expected =
            Sampled(64, [&](int k) { return k - shift >= 0 && k - shift < 64 ? trace[k - shift] : 0; });
        for (const ShiftMode mode : {ShiftMode::Fractional, ShiftMode::WholeSamples}) {
            auto shifted = trace;
            fft_shift(shifted, shift, shifted, mode);
            EXPECT_TRUE(IsClose(shifted, expected));
        }
    }
}

TEST(FftShift, RoundsWholeSamplesAndRefusesShiftsOutOfRange)
{
    // Shifts under one sample move nothing, even 0.9; larger ones are rounded, 1.5 to 2 and -1.4
    // to -1. The range is tested before rounding: 3.6 is allowed and pushes out all four samples,
    // whereas 4 and NaN return -1 and the input unchanged.
    const std::tuple<double, int, Floats> cases[] = {
        {0.9, 0, {1, 2, 3, 4}}, {1.5, 0, {0, 0, 1, 2}}, {-1.4, 0, {2, 3, 4, 0}},
        {3.6, 0, {0, 0, 0, 0}}, {4, -1, {1, 2, 3, 4}},  {NAN, -1, {1, 2, 3, 4}},
    };
    for (const auto& [shift, status, expected] : cases) {
        Floats shifted(4, 9);
        EXPECT_EQ(fft_shift(Floats{1, 2, 3, 4}, shift, shifted, ShiftMode::WholeSamples), status);
        EXPECT_EQ(shifted, expected) << shift;
    }
}

TEST(PhaseRotate, TurnsACosineAndKeepsAnOffsetFlat)
{
    constexpr float angle = 1;
    const double step = 2 * Pi * 3 / 32;
    // The offset and the alternating term, the zero and the highest frequency, have no sine
    // partner in a real trace. They cannot turn, so they are scaled by cos(angle), while the
    // cosine between them is delayed by the angle.
    auto trace = Sampled(32, [&](int k) { return 2 + std::cos(step * k) + std::cos(Pi * k); });
    phase_rotate(trace, trace, angle);
    EXPECT_TRUE(IsClose(trace, Sampled(32, [&](int k) {
                            return std::cos(step * k - angle) + (2 + std::cos(Pi * k)) * std::cos(angle);
                        })));
}

TEST(Phase, IsRampedAndMultiplied)
{
    Dcomplexes values(3, 2);
    phase_ramp_z(Pi / 2, Pi / 2, values, values);
    // Angles of 90, 180 and 270 degrees turn the 2 into 2i, -2 and -2i.
    EXPECT_TRUE(IsClose(values, Dcomplexes{{0, 2}, {-2, 0}, {0, -2}}, 1e-14));

    const double step = 2 * Pi * 4 / 60;
    auto trace = Sampled(60, [&](int k) { return 3 * std::cos(step * k); });
    inst_phase_multiply(trace, trace, 2);
    // The amplitude 3 stays and the phase alone doubles, so a cosine of 4 periods becomes one of
    // 8.
    EXPECT_TRUE(IsClose(trace, Sampled(60, [&](int k) { return 3 * std::cos(2 * step * k); })));
}
