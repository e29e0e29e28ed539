/*
 * Exercises the search for the shift between two panels and the reading of rows at shifted
 * positions. Pulse supplies panels whose true shift is known, so the shifts found by diffusion3
 * can be compared with it directly. The remaining tests use small tables to pin diffusion2,
 * convRows and pick, including positions outside the data.
 */
#include "voklib/containers/DipScan.h"

#include "Helpers.h"

#include <cmath>

namespace {

/// Two rows of a smooth pulse at sample 30, the second row later by `delay` samples.
Panel Pulse(float delay = 0)
{
    Panel panel(2, 64, 0.0F);
    for (int row = 0; row < 2; ++row) {
        for (int sample = 0; sample < 64; ++sample) {
            // The delay enters both rows alike, so Pulse(1) peaks with value 1 at sample 31 in row
            // 0 and in row 1. That is why the tests below can expect the same shift from either
            // row.
            const float t = (static_cast<float>(sample) - 30 - delay) / 3;
            panel[row][sample] = (1 - 2 * t * t) * std::exp(-t * t);
        }
    }
    return panel;
}

} // namespace

TEST(DipScan, ConvolutionOfRowsKeepsTheirLengthWhenAskedTo)
{
    const Panel row = Matrix(1, 3, {1, 2, 3});
    // The full result is 1, 3, 6, 5, 3; keeping the length drops one element from each end.
    EXPECT_THAT(kaj::convRows(row, Floats{1, 1, 1}, true), ElementsAre(3, 6, 5));
    EXPECT_THAT(kaj::convRows(row, Floats{1, 1, 1}, false), ElementsAre(1, 3, 6, 5, 3));
}

// With the window of the 3-D diffusion filter's defaults, 150 ms at 4 ms.
TEST(DipScan, FindsTheShiftOfACopyOneSampleLater)
{
    for (const float delay : {1.0F}) {
        Panel shifts;
        kaj::diffusion3(Pulse(), Pulse(delay), 2, 19, 0.5F, -99, true, true, shifts);
        EXPECT_NEAR(shifts[0][30], delay, 0.01) << delay;
        EXPECT_NEAR(shifts[1][30], delay, 0.01) << delay;
    }
    Panel whole;
    // With the last flag off the shift is a whole number of samples, hence the exact comparison;
    // with it on, the tests allow for a fraction.
    kaj::diffusion3(Pulse(), Pulse(1), 2, 6, 0, -99, true, false, whole);
    EXPECT_EQ(whole[0][30], 1);
}

TEST(DipScan, APeakAtTheEndOfTheScanMovesHalfASampleOutwards)
{
    Panel shifts;
    // The true delay of 4 lies beyond the scan limit of 2, so the best match sits on the limit and
    // is reported as 2 + 0.5.
    kaj::diffusion3(Pulse(), Pulse(4), 2, 6, 0, -99, true, true, shifts);
    EXPECT_FLOAT_EQ(shifts[0][30], 2.5F);
    kaj::diffusion3(Pulse(), Pulse(-4), 2, 6, 0, -99, true, false, shifts);
    EXPECT_FLOAT_EQ(shifts[0][30], -99); // At the lower end without a coherency threshold: rejected.
}

TEST(DipScan, IncoherentWindowsAreRejected)
{
    Panel noise(2, 64, 0.0F);
    // Row 0 stays zero and row 1 alternates between 1 and -1, so neither resembles the pulse. Both
    // shifts become the -7 passed in, which shows that the rejection value comes from the caller.
    for (int sample = 0; sample < 64; ++sample)
        noise[1][sample] = sample % 2 == 0 ? 1.0F : -1.0F;
    Panel shifts;
    kaj::diffusion3(Pulse(), noise, 2, 6, 0.85F, -7, true, true, shifts);
    EXPECT_FLOAT_EQ(shifts[0][30], -7);
    EXPECT_FLOAT_EQ(shifts[1][30], -7);
}

TEST(DipScan, ShiftsReadEachRowAtItsShiftedPositions)
{
    const Panel rows = Matrix(1, 5, {1, 2, 4, 8, 16});
    Panel out;
    kaj::diffusion2(rows, Panel(1, 5, 2.0F), false, out);
    // Output j reads position j + 2, and positions past the end repeat the last sample, 16.
    EXPECT_THAT(out, ElementsAre(4, 8, 16, 16, 16));
    kaj::diffusion2(rows, Panel(1, 5, 0.0F), true, out);
    EXPECT_THAT(out, ElementsAre(1, 2, 4, 8, 16));
    // The parabola through 2, 4 and 8 gives 2.75 half-way between 2 and 4.
    kaj::diffusion2(rows, Panel(1, 5, 0.5F), true, out);
    EXPECT_FLOAT_EQ(out[0][1], 2.75F);
    // A constant row must stay constant at fractional shifts, also at the ends, so the
    // interpolation weights have to add up to one there.
    kaj::diffusion2(Panel(1, 5, 3.0F), Panel(1, 5, 0.3F), true, out);
    EXPECT_THAT(out, Each(testing::FloatEq(3)));
}

TEST(DipScan, PickTakesTheIndexedElementAlongADimension)
{
    // The value spells out its own position: 210 is k = 2, i = 1, j = 0.
    kaj::KAJmat3<float> cube(3, 2, 2);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j)
                cube[k][i][j] = static_cast<float>(100 * k + 10 * i + j);
        }
    }
    kaj::KAJmat<int> indices(2, 2, 0);
    indices[0][1] = 2;
    indices[1][0] = 5; // Held within the cube.
    int dimension = 1;
    // Dimension 1 runs over k. The index 5 at (1, 0) is held to the last layer, 2, and so picks
    // 210.
    EXPECT_THAT(kaj::pick(cube, indices, dimension), ElementsAre(0, 201, 210, 11));
    dimension = 4;
    // A dimension the cube does not have gives an empty matrix.
    EXPECT_TRUE(kaj::pick(cube, indices, dimension).empty());
}
