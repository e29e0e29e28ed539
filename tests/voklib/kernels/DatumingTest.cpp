/*
 * Checks the reference traveltime tables and the Kirchhoff datuming of single traces against
 * closed-form answers: straight rays in a constant velocity, circular rays in a linear gradient,
 * and a plane wave that must shift by a known time. The table tests compare nodes directly. The
 * datuming tests go through Line, which builds the tables and a flat datum and hands one input
 * trace at a time to datumTrace. Contributions of successive traces add up in its output, so each
 * case builds a fresh Line. Likeness and Peak then judge the shape and the arrival of an output
 * trace.
 */
#include "voklib/kernels/Datuming.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace kaj;

namespace {

/// Seconds from (0, z0) to (x, z1) along the circular ray of a linear gradient.
double GradientTime(double v0, double g, double x, double z0, double z1)
{
    const double distance = std::hypot(x, z1 - z0);
    const double v1 = v0 + g * (z1 - z0);
    // The gradient must not be zero: the expression would become 0 / 0, so the constant-velocity
    // test works from distance / 2000 instead.
    return std::acosh(1 + g * g * distance * distance / (2 * v0 * v1)) / g;
}

// Symmetric wavelet with its largest value, 1, at zero seconds. At the default frequency it
// crosses zero where a * a = 1/2, about 0.009 s or 4.5 samples of 2 ms to either side.
double Ricker(double seconds, double frequency = 25)
{
    const double a = std::numbers::pi * frequency * seconds;
    return (1 - 2 * a * a) * std::exp(-a * a);
}

} // namespace

TEST(DatumingTables, ConstantVelocityGivesStraightRays)
{
    ReferenceTables tables(4, 6);
    referenceTraveltimeTables({.offsetInterval = 30,
                               .depthInterval = 10,
                               .firstDepth = 0,
                               .sourceDepth = 20,
                               .gradient = 0,
                               .sourceVelocity = 2000},
                              tables);
    for (int iz = 0; iz < 6; ++iz) {
        // The source lies on row 2, so this runs -20, -10, 0, 10, 20, 30. Only row 2 needs the
        // raised distance, and its time is 10 / 2000 = 0.005 s rather than 0.
        const double below = iz * 10.0 - 20;
        // Within one depth interval of the source the distance is raised to that interval.
        EXPECT_FLOAT_EQ(tables.time[0][iz], std::max(std::abs(below), 10.0) / 2000) << iz;
        EXPECT_EQ(tables.angle[0][iz], 0) << iz;
        // Column 3 is at offset 3 * 30 = 90. For iz = 0 the distance is hypot(90, -20) = 92.2,
        // which gives 0.0461 s and an angle of 1.352 radians.
        const double distance = std::hypot(90.0, below);
        EXPECT_FLOAT_EQ(tables.time[3][iz], distance / 2000) << iz;
        EXPECT_FLOAT_EQ(tables.angle[3][iz], std::asin(90 / distance)) << iz;
        EXPECT_FLOAT_EQ(tables.spreading[3][iz], distance * 2000) << iz;
    }
}

TEST(DatumingTables, GradientGivesCircularRays)
{
    // v0 is the velocity at the source depth of 50, not at depth 0, where it is 1800 - 0.6 * 50 =
    // 1770. GradientTime counts its gradient from z0 in the same way.
    const double v0 = 1800, g = 0.6;
    ReferenceTables tables(5, 8);
    referenceTraveltimeTables({.offsetInterval = 50,
                               .depthInterval = 25,
                               .firstDepth = 0,
                               .sourceDepth = 50,
                               .gradient = static_cast<float>(g),
                               .sourceVelocity = static_cast<float>(v0)},
                              tables);
    for (int ix = 0; ix < 5; ++ix) {
        for (int iz = 0; iz < 8; ++iz) {
            // The expected time is zero here, and so would be the tolerance, which is relative to
            // it.
            if (ix == 0 && iz == 2)
                continue; // the source itself
            const double expected = GradientTime(v0, g, ix * 50.0, 50, iz * 25.0);
            EXPECT_NEAR(tables.time[ix][iz], expected, 1e-5 * expected) << ix << " " << iz;
            if (ix > 0) {
                // The angle is asin(v0 p), below a quarter turn.
                EXPECT_NEAR(std::sin(tables.angle[ix][iz]), v0 * tables.rayParameter[ix][iz], 1e-5);
                // The sine is the same for an angle and its supplement, so the check above needs
                // this bound to settle which of the two the table holds.
                EXPECT_LT(tables.angle[ix][iz], std::numbers::pi / 2);
            }
        }
    }
    // Straight up the vertical ray takes positive time too.
    EXPECT_NEAR(tables.time[0][0], GradientTime(v0, g, 0, 50, 0), 1e-6);
}

TEST(DatumingTables, SubtractsByOffsetAndBlends)
{
    numerics::WorkArray<float, 2> reference(3, 4);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            reference[row][column] = static_cast<float>(10 * row + column);
    numerics::WorkArray<float, 2> table(3, 3);
    table.fill(100);
    // Rows at 20, 30, 40 with the source at 30 and offsets every 10: rows 1, 0 and 1 of the reference.
    subtractTraveltimeByOffset(20, 10, reference, 10, table, 30);
    EXPECT_THAT(table[0], testing::ElementsAre(90, 89, 88));
    EXPECT_THAT(table[1], testing::ElementsAre(100, 99, 98));
    EXPECT_THAT(table[2], testing::ElementsAre(90, 89, 88));
    // Beyond the last row it extrapolates from the last pair.
    numerics::WorkArray<float, 2> far(3, 1);
    // 55 / 10 = 5.5 lies 2.5 rows past row 3, so column 0 continues to 30 + 2.5 * 10 = 55, which
    // is taken from a table that starts at zero.
    subtractTraveltimeByOffset(55, 10, reference, 10, far, 0);
    EXPECT_THAT(far[0], testing::ElementsAre(-55, -56, -57));

    numerics::WorkArray<float, 2> blend(3, 3);
    // With weights 1 and 0 the blend must return the first table unchanged, whatever the second
    // holds.
    blendTables(1, 0, table, reference, blend);
    EXPECT_THAT(blend.span(), testing::ElementsAreArray(table.span()));
    numerics::WorkArray<float, 2> other(3, 3);
    other.fill(10);
    // Row 1 of the table is 100, 99, 98, so its first value becomes 0.25 * 100 + 0.75 * 10 = 32.5.
    // These values are exact in binary, which allows the exact comparison.
    blendTables(0.25F, 0.75F, table, other, blend);
    EXPECT_THAT(blend[1], testing::ElementsAre(32.5F, 32.25F, 32.0F));
}

namespace {

// A line of 61 traces 10 apart over tables 0 .. 400 deep, in a medium of 2000 m/s.
constexpr int Traces = 61;
constexpr float Spacing = 10;
constexpr int Depths = 41;
constexpr float DepthInterval = 10;
// 250 samples of 2 ms make half a second, which leaves the wavelets at 0.2 to 0.3 s well clear of
// both ends.
constexpr int Samples = 250;
constexpr float Interval = 0.002F;

struct Line
{
    // Offsets on the line reach 60 spacings, and the reference holds 63 columns, so the longest
    // offset still has neighbours beyond it. WorkArray takes the length of a row first and the
    // number of rows second, hence datum(2, Traces) is indexed datum[k][1].
    explicit Line(float sourceDepth, float target)
        : reference(Traces + 2, Depths), residual(Depths, Traces), datum(2, Traces), output(Samples, Traces)
    {
        referenceTraveltimeTables({.offsetInterval = Spacing,
                                   .depthInterval = DepthInterval,
                                   .sourceDepth = sourceDepth,
                                   .sourceVelocity = 2000},
                                  reference);
        for (int k = 0; k < Traces; ++k)
            datum[k][1] = target;
    }

    int Datum(std::span<float> trace, float position, const DatumingSettings& settings)
    {
        const DatumingInput input{.samples = trace, .interval = Interval, .position = position};
        DatumingOutput out{.traces = output, .first = 0, .spacing = Spacing};
        const DatumingAxis depthAxis{Depths, 0, DepthInterval};
        // The fine depth axis has 4001 points 0.1 apart, 100 to each table interval, and so spans
        // the same 0 to 400 as depthAxis. Changing one without the other would break that match.
        return datumTrace(filter, input, out, {(Depths - 1) * 100 + 1, 0, DepthInterval / 100},
                          {.sampling = {Traces, 0, Spacing}, .depths = datum}, settings,
                          {.time = reference.time,
                           .rayParameter = reference.rayParameter,
                           .angle = reference.angle,
                           .spreading = reference.spreading,
                           .residual = residual,
                           .depth = depthAxis,
                           .lateral = {Traces, 0, Spacing}});
    }

    /// Every trace of the line holding the same wavelet at `time`: a plane wave from below.
    void DatumPlaneWave(double time, const DatumingSettings& settings)
    {
        for (int k = 0; k < Traces; ++k) {
            std::vector<float> trace(Samples);
            for (int s = 0; s < Samples; ++s)
                trace[static_cast<std::size_t>(s)] = static_cast<float>(Ricker(s * Interval - time));
            // A failed assertion returns from this function only; the calling test carries on and
            // checks a partly summed output.
            ASSERT_EQ(Datum(trace, static_cast<float>(k) * Spacing, settings), DatumingDone) << k;
        }
    }

    ReferenceTables reference;
    // The residual is left at its initial value except where a test fills it, and output is never
    // cleared between calls to Datum.
    numerics::WorkArray<float, 2> residual, datum, output;
    DatumingFilter filter;
};

/// The correlation of the trace with the wavelet at `time`.
double Likeness(std::span<const float> trace, double time)
{
    // Dividing by both energies makes the result independent of amplitude: 1 for the same shape,
    // -1 for a reversed one. A trace of zeros gives 0 / 0, and the comparison with 0.9 then fails
    // as it should.
    double product = 0, traceEnergy = 0, waveletEnergy = 0;
    for (int s = 0; s < Samples; ++s) {
        const double wavelet = Ricker(s * Interval - time);
        product += trace[static_cast<std::size_t>(s)] * wavelet;
        traceEnergy += trace[static_cast<std::size_t>(s)] * trace[static_cast<std::size_t>(s)];
        waveletEnergy += wavelet * wavelet;
    }
    return product / std::sqrt(traceEnergy * waveletEnergy);
}

int Peak(std::span<const float> trace)
{
    // This is a sample index, not a time, and the first one if several samples share the largest
    // value.
    return static_cast<int>(std::ranges::max_element(trace) - trace.begin());
}

} // namespace

TEST(KirchhoffDatuming, APlaneWaveMovesByTheVerticalTraveltime)
{
    struct Case
    {
        const char* name;
        float sourceDepth, target;
        // With 1 the wave arrives earlier at the deeper datum, 0.3 - 0.1 = 0.2 s; with -1 it
        // arrives later at the shallower one, 0.2 + 0.1 = 0.3 s.
        int sign;
        double before, after;
        bool antiAlias;
    };
    // 200 m at 2000 m/s is 0.1 s.
    for (const Case& test : {Case{"downward", 0, 200, 1, 0.3, 0.2, false},
                             Case{"downward, anti-aliased", 0, 200, 1, 0.3, 0.2, true},
                             Case{"upward", 200, 0, -1, 0.2, 0.3, false}}) {
        Line line(test.sourceDepth, test.target);
        // The middle trace stands at 300 with 300 m of line on either side, so an aperture of 250
        // is filled with inputs and the ends of the line do not disturb it.
        line.DatumPlaneWave(test.before, {.padding = 8,
                                          .highCut = 125,
                                          .aperture = 250,
                                          .angleAperture = 90,
                                          .antiAlias = test.antiAlias,
                                          .sign = test.sign});
        const std::span<const float> middle = line.output[Traces / 2];
        // The expected index is 100 or 150, and the peak may miss it by one sample, 2 ms.
        // Amplitude is left unchecked, since Likeness ignores it as well.
        EXPECT_NEAR(Peak(middle), test.after / Interval, 1) << test.name;
        EXPECT_GT(Likeness(middle, test.after), 0.9) << test.name;
    }
}

TEST(KirchhoffDatuming, UnitTrianglesSumAsThePlainBranch)
{
    // With a padding of 1 every triangle has half-length 1, which the double integration undoes.
    std::vector<std::vector<float>> sums;
    for (const bool antiAlias : {false, true}) {
        Line line(0, 150);
        std::vector<float> trace(Samples);
        for (int s = 0; s < Samples; ++s)
            trace[static_cast<std::size_t>(s)] = static_cast<float>(Ricker(s * Interval - 0.25));
        ASSERT_EQ(
            line.Datum(
                trace, 300,
                {.padding = 1, .highCut = 100, .aperture = 200, .angleAperture = 60, .antiAlias = antiAlias}),
            DatumingDone);
        // The samples are copied out because the Line ends with this pass of the loop.
        sums.emplace_back(line.output.begin(), line.output.end());
    }
    const float peak = *std::ranges::max_element(sums[0]);
    // Without this check two outputs of zeros would pass: the tolerance below scales with the peak
    // and would be zero, as would every difference.
    EXPECT_GT(peak, 0);
    for (std::size_t k = 0; k < sums[0].size(); ++k)
        ASSERT_NEAR(sums[0][k], sums[1][k], 1e-3 * peak) << k;
}

TEST(KirchhoffDatuming, RefusesWhatItCannotSum)
{
    std::vector<float> trace(Samples, 1.0F);
    {
        Line line(0, 150);
        EXPECT_EQ(line.Datum(trace, 300, {.padding = 400000, .highCut = 100, .aperture = 200}),
                  DatumingFilterFailed);
        // A refused trace must leave the output as it was, still all zeros.
        EXPECT_THAT(line.output.span(), testing::Each(0.0F));
    }
    {
        // A datum below the tables.
        Line line(0, 500);
        // The target of 500 lies deeper than the last table row, at 400.
        EXPECT_EQ(line.Datum(trace, 300, {.padding = 4, .highCut = 100, .aperture = 200}),
                  DatumingBelowRange);
    }
    {
        // Outputs that begin beyond the datum.
        Line line(0, 150);
        std::vector<float> copy = trace;
        DatumingInput input{.samples = copy, .interval = Interval, .position = 300};
        DatumingOutput out{.traces = line.output, .first = 700, .spacing = Spacing};
        // Called directly because Datum fixes the first output at 0. The datum ends at 600 and the
        // outputs begin at 700; the aperture of 2000 reaches them from the input at 300, so
        // distance from the input is not what rules them out.
        const int result = datumTrace(line.filter, input, out, {4001, 0, 0.1F},
                                      {.sampling = {Traces, 0, Spacing}, .depths = line.datum},
                                      {.padding = 4, .highCut = 100, .aperture = 2000},
                                      {.time = line.reference.time,
                                       .rayParameter = line.reference.rayParameter,
                                       .angle = line.reference.angle,
                                       .spreading = line.reference.spreading,
                                       .residual = line.residual,
                                       .depth = {Depths, 0, DepthInterval},
                                       .lateral = {Traces, 0, Spacing}});
        EXPECT_EQ(result, DatumingBeyondSurface);
    }
    {
        // Unreached nodes give shifts far beyond the trace, which add nothing.
        Line line(0, 150);
        // At 2 ms a sample this shift is 5e11 samples, more than an int can hold, and the call
        // must still report success.
        line.residual.fill(1.0e9F);
        std::vector<float> copy = trace;
        EXPECT_EQ(line.Datum(copy, 300, {.padding = 4, .highCut = 100, .aperture = 200}), DatumingDone);
        EXPECT_THAT(line.output.span(), testing::Each(0.0F));
    }
}
