/*
 * Checks interpolation on small tables whose results can be worked out by hand, with as much
 * weight on the ends as on the inside: positions before the first node, beyond the last, infinite
 * or NaN. Cubics are built into a table of nodes first and evaluated from it afterwards, while the
 * other routines go straight from samples to results.
 */
#include "Signals.h"
#include "numerics/CubicInterpolation.h"
#include "numerics/LinearInterpolation.h"
#include "numerics/RowResampling.h"
#include "numerics/SincInterpolation.h"

using namespace numerics;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;

namespace {

Floats SlopesOf(const std::vector<CubicNode>& table)
{
    return Sampled(table.size(), [&](int node) { return table[node].FirstDerivative; });
}

} // namespace

TEST(Cubics, TheSplineReproducesAParabolaWithItsDerivatives)
{
    const Floats x{1, 1.5, 3, 4, 7};
    std::vector<CubicNode> table(5);
    cubic_spline_coefficients(x, Sampled(5, [&](int k) { return x[k] * x[k]; }), table);
    // Neither sorted nor all inside the nodes: 0 and 9 lie outside 1 to 7 and continue the end
    // pieces. The second derivative must be 2 there too, so the spline may not flatten at its
    // ends.
    const Floats positions{5, 0, 2, 9};
    const Floats expected[] = {{25, 0, 4, 81}, {10, 0, 4, 18}, {2, 2, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int derivative = 0; derivative < 5; ++derivative) {
        Floats results(4, 9);
        cubic_table_eval(derivative, x, table, positions, results);
        EXPECT_THAT(results, testing::Pointwise(testing::FloatNear(1e-4), expected[derivative]))
            << derivative;
    }
}

TEST(Cubics, OnlyTheShapePreservingOneStaysMonotone)
{
    const Floats x{0, 1, 2, 3};
    std::vector<CubicNode> table(4);
    cubic_spline_coefficients(x, Floats{0, 1, 1, 2}, table);
    // The slope of 0.3 at both ends of the flat piece makes it rise to about 1.03 and dip to 0.97,
    // which the shape-preserving slopes of 0 prevent.
    EXPECT_TRUE(IsClose(SlopesOf(table), {1.5, 0.3, 0.3, 1.5}));
    shape_preserving_cubic_coefficients(x, Floats{0, 1, 1, 2}, table);
    EXPECT_THAT(SlopesOf(table), ElementsAre(1.5, 0, 0, 1.5));

    // Each piece ends at the next node, and never turns back.
    const Floats uneven{0, 1, 4, 4.5};
    shape_preserving_cubic_coefficients(uneven, Floats{0, 0.1, 9, 9.1}, table);
    Floats values(46);
    // The small shift puts sample 40 just before the node at 4, so that it tests the end of the
    // second piece and not the start of the third.
    cubic_table_eval(0, uneven, table, Sampled(46, [](int k) { return k * 0.1 - 1e-5; }), values);
    EXPECT_TRUE(std::ranges::is_sorted(values));
    EXPECT_NEAR(values[40], 9, 1e-4);
    // A harmonic mean of the neighbouring slopes, 0.1 and 8.9 / 3, weighted by the uneven spacings
    // 1 and 3. It gives 0.167, close to the gentler slope.
    EXPECT_NEAR(table[1].FirstDerivative, 0.1 * 8.9 / 3 / (0.1 * 5 / 12 + 8.9 / 3 * 7 / 12), 1e-6);

    cubic_spline_coefficients(Floats{1, 3}, Floats{5, 9}, table);
    EXPECT_THAT(table[1], FieldsAre(9, 2, 0, 0));
    cubic_spline_coefficients(Floats{1}, Floats{5}, table);
    EXPECT_THAT(table[0], FieldsAre(5, 0, 0, 0));
}

TEST(TableLocate, GivesTheSameEntryFromAnyHint)
{
    const auto rising = Sampled(20, [](int k) { return k; });
    const Floats falling(rising.rbegin(), rising.rend());
    // Hints from before the table to past its end may change the speed but not the entry. For 4.5
    // it is 4 in the rising table and 14 in the falling one.
    for (int hint = -1; hint <= 20; ++hint) {
        for (float value = -1; value < 21; value += 0.5) {
            ASSERT_EQ(table_locate(rising, value, hint), std::clamp<int>(std::floor(value), 0, 19));
            ASSERT_EQ(table_locate(falling, value, hint), std::clamp<int>(std::floor(19 - value), 0, 19));
        }
    }
}

TEST(Sinc, InterpolatesAWaveBetweenItsSamples)
{
    const auto wave = [](double position) { return std::polar(1.0, 0.5 * Pi * (position - 10) / 2); };
    const auto samples = Sampled<complex>(40, [&](int k) { return wave(10 + 2 * k); });
    // From 20 to 75.4, at least five samples inside either end of the data, so that all eight
    // points of the operator exist.
    const auto positions = Sampled(50, [](int k) { return 20 + 1.13 * k; });
    Complexes results(50);
    sinc8_interp_complex({samples, 2, 10}, positions, results);
    EXPECT_TRUE(IsClose(results, Sampled<dcomplex>(50, [&](int k) { return wave(positions[k]); }), 0.01));
    EXPECT_EQ(sinc(0), 1);
    EXPECT_FLOAT_EQ(sinc(0.5), 2 / Pi);
}

TEST(Sinc, IsExactAtSamplesAndUsesTheGivenValuesOutside)
{
    const auto samples = Noise(12);
    Floats results(8);
    // Infinite and huge positions have to be sorted out before any conversion to an integer, which
    // could not hold them. NaN gets the value for before.
    sinc8_interp_real({.Samples = samples, .Before = -5, .After = 7},
                      Floats{0, 5, 11, -1, 12, -1e30, INFINITY, NAN}, results);
    EXPECT_THAT(results, ElementsAre(samples[0], samples[5], samples[11], -5, 7, -5, 7, -5));
}

TEST(LinearInterpolation, HoldsOrExtrapolatesTheEnds)
{
    const Floats positions{1, 3, 4, 6.5};
    const Floats values{10, 14, 0, 5};
    Floats samples(8);
    interp_linear(values, positions, samples);
    // Sample 6 already takes the last value, 5, although its node is at 6.5; the extrapolating
    // version gives 4 there.
    EXPECT_THAT(samples, ElementsAre(10, 10, 12, 14, 0, 2, 5, 5));
    interp_linear_extrapolate(values, positions, samples);
    EXPECT_THAT(samples, ElementsAre(8, 10, 12, 14, 0, 2, 4, 6));
    interp_linear_extrapolate(Floats{3}, Floats{2}, samples);
    EXPECT_THAT(samples, Each(3));

    interp_nodes(std::vector{2, 4}, Floats{1, 3}, samples);
    EXPECT_THAT(samples, ElementsAre(1, 1, 1, 2, 3, 3, 3, 3));
    interp_nodes(std::vector{-8, 24}, Floats{-8, 24}, samples);
    EXPECT_THAT(samples, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));
}

TEST(LinearInterpolation, InvertsARisingFunction)
{
    Floats inverse(9);
    // The function is 0, 1 and 3 at 10, 12 and 14, and is inverted at -0.5, 0, 0.5 and so on. For
    // 2, halfway from 1 to 3, the answer is 13; -1 and 99 mark values outside its range.
    interp_linear_uniform({2, 10}, Floats{0, 1, 3}, {0.5, -0.5}, -1, 99, inverse);
    EXPECT_THAT(inverse, ElementsAre(-1, 10, 11, 12, 12.5, 13, 13.5, 14, 99));
}

TEST(RowResampling, FollowsThePlaneAndStaysInsideIt)
{
    // Each row holds its own frequency: 80, 40, 20 and 10 Hz.
    const Floats octaves{80, 40, 20, 10};
    Floats resampled(6);
    const auto output = matrix_view(resampled.data(), 6, 1);
    // Weights are linear in hertz, not in octaves, or 75 would not come back exactly. 0 Hz lies
    // below the lowest row and takes its value, 10.
    resample_log_scales({0, 75, 15}, 80, 1, matrix_view(octaves.data(), 4, 1), output);
    EXPECT_TRUE(IsClose(resampled, {10, 15, 30, 45, 60, 75}));

    const Floats rows{0, 1, 4, 9};
    resample_rows_cubic({0, 10, 2}, 4, matrix_view(rows.data(), 4, 1), output);
    EXPECT_THAT(resampled, ElementsAre(0, 0.125, 1, 2, 4, 6.875));
    // 0 to 12 in steps of 2 makes seven rows, one more than the output has.
    EXPECT_THROW(resample_rows_cubic({0, 12, 2}, 4, matrix_view(rows.data(), 4, 1), output),
                 std::invalid_argument);
}
