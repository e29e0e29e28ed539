/*
 * Checks the interpolation of traces at moveout times, the stretch mute, the converted-wave point,
 * interval velocities and the transforms of a trace. Times are positions counted in samples and
 * may lie outside the trace or not be finite. Expected values come from curves that the
 * interpolation reproduces exactly, from the same trace with zeros around it, or from small sums
 * done by hand. Outputs often start from a marker value, which shows what a call adds to or leaves
 * alone.
 */
#include "numerics/Moveout.h"

#include "Signals.h"
#include "numerics/TraceTransforms.h"

using namespace numerics;
using testing::ElementsAre;

TEST(NmoInterpolate, AddsALineOrAParabolaThroughTheSamples)
{
    const Floats times{5.5, 5.03, 1, -1, 9, NAN, INFINITY, -INFINITY, 8.5};
    const auto squares = Sampled<double>(9, [](int k) { return k * k; });
    Doubles sums(9, 100);
    nmo_interpolate_d(MoveoutInterpolation::Linear, times, squares, sums);
    // Halfway between 25 and 36 lies 30.5, added to the 100 already there. A time as near to a
    // sample as 5.03 takes that sample, 25 and not 25.33. Times before the start, from 9 on or not
    // finite add nothing, while 8.5, past the last sample, still adds that sample's 64.
    EXPECT_THAT(sums, ElementsAre(130.5, 125, 101, 100, 100, 100, 100, 100, 164));

    Floats quadratic(9);
    // A parabola through squares is exact, so 5.5 gives 30.25. Two more samples than above give
    // the times 8.5 and 9 neighbours on both sides.
    nmo_interpolate(MoveoutInterpolation::Quadratic, times, Sampled(11, [](int k) { return k * k; }),
                    quadratic);
    EXPECT_THAT(quadratic, ElementsAre(5.5 * 5.5, 25, 1, 0, 81, 0, 0, 0, 8.5 * 8.5));
}

// Before its first sample a trace reads what the same trace with zeros in front reads: a time within a
// sample of the first takes its part of it.
TEST(NmoInterpolate, ReadsZerosBeforeTheTracesStart)
{
    const Floats trace{3, 1, 2, 3, 4, 5, 6, 7, 0};
    constexpr int lead = 4;
    Floats padded(trace.size() + lead);
    std::ranges::copy(trace, padded.begin() + lead);
    const Floats times{-1.5, -1, -0.75, -0.5, 0, 0.02, 0.5, 0.9, 1.5};
    Floats later(times.size());
    std::ranges::transform(times, later.begin(), [](float time) { return time + lead; });
    for (const auto mode : {MoveoutInterpolation::Linear, MoveoutInterpolation::Quadratic}) {
        Floats fromTrace(times.size()), fromPadded(times.size());
        nmo_interpolate(mode, times, trace, fromTrace);
        nmo_interpolate(mode, later, padded, fromPadded);
        for (std::size_t k = 0; k < times.size(); ++k)
            EXPECT_FLOAT_EQ(fromTrace[k], fromPadded[k]) << static_cast<int>(mode) << " at " << times[k];
    }
    Floats linear(times.size());
    nmo_interpolate(MoveoutInterpolation::Linear, times, trace, linear);
    // At -0.75 a quarter of the first sample is left, 0.25 * 3 = 0.75; at 0.9 the result is 0.1 *
    // 3 + 0.9 * 1 = 1.2.
    EXPECT_THAT(linear, ElementsAre(0, 0, 0.75, 1.5, 3, 3, 2, 1.2F, 1.5));
}

// A trace that ends with a zero reads, past its last sample, what it reads with as many zeros after it as
// it is long: the parabola through its last sample and the zeros, and then nothing.
TEST(NmoInterpolate, ReadsZerosPastTheTracesEnd)
{
    const Floats times{6.5, 7.5, 8.25, 8.5, 9, 9.5, 12, 15.5};
    const Floats ended{0, 1, 2, 3, 4, 5, 6, 7, 0};
    // Eighteen samples, so that even the time 15.5 falls among them and needs no rule for the end.
    Floats padded(2 * ended.size());
    std::ranges::copy(ended, padded.begin());
    for (const auto mode : {MoveoutInterpolation::Linear, MoveoutInterpolation::Quadratic}) {
        Floats fromEnded(times.size()), fromPadded(times.size());
        nmo_interpolate(mode, times, ended, fromEnded);
        nmo_interpolate(mode, times, padded, fromPadded);
        EXPECT_EQ(fromEnded, fromPadded);
    }
    // Half a sample past the last nonzero sample's zero: 7 at -1, 0 at 0 and 1 give 7 * (0.25 - 0.5) / 2.
    Floats quadratic(times.size());
    nmo_interpolate(MoveoutInterpolation::Quadratic, times, ended, quadratic);
    EXPECT_FLOAT_EQ(quadratic[3], -7.0F / 8);
}

TEST(StretchMute, EndsAtTheLastStretchedSample)
{
    // Times advance by half a sample up to index 20 and by a whole one after it, so 19 is the last
    // index with a short step. A limit of 50 percent accepts the half steps, and no times at all
    // also give 0.
    const auto times = Sampled(40, [](int k) { return k <= 20 ? k * 0.5 : k - 10; });
    EXPECT_EQ(nmo_stretch_mute_index(10, times), 19);
    EXPECT_EQ(nmo_stretch_mute_index(50, times), 0);
    EXPECT_EQ(nmo_stretch_mute_index_d(10, Doubles(6, 1)), 3);
    EXPECT_EQ(nmo_stretch_mute_index(10, {}), 0);
}

TEST(ConvertedWave, FindsThePointWhereSnellsLawHolds)
{
    constexpr float offset = 1000;
    constexpr float depth = 1200;
    Floats points{600, 600};
    // The depths go in squared, and the points go in as first guesses. The sines on the two legs
    // must stand in the velocity ratio 2; at zero depth the guess stays.
    converted_wave_iterate(Floats{2, 2}, Floats{depth * depth, 0}, points, offset);
    const auto sine = [&](double distance) { return distance / std::hypot(distance, depth); };
    EXPECT_NEAR(sine(points[0]) / sine(offset - points[0]), 2, 1e-3);
    EXPECT_EQ(points[1], 600);
}

TEST(Dix, RecoversLayersAndBridgesImpossibleOnes)
{
    const float overTwoLayers = std::sqrt((2000.0 * 2000 + 3000.0 * 3000) / 2);
    Floats velocities(4);
    dix_interval_velocity(Floats{2000, overTwoLayers, 1000, 4000}, Floats{1, 2, 3, 3}, velocities);
    // The second layer is (6.5e6 * 2 - 4e6 * 1) / (2 - 1) = 9e6, or 3000 squared. The third would
    // have a negative square and the fourth has no thickness, so both take over the velocity above
    // them.
    EXPECT_TRUE(IsClose(velocities, {2000, 3000, 3000, 3000}));
}

TEST(TraceTransforms, DifferentiatePerSecondAndDispatchByMode)
{
    Floats real(3, 9);
    Floats imaginary(3, 9);
    complex_derivative(Complexes{{0, 4}, {1, 1}, {2, 0}}, real, imaginary, 2);
    // The interval is in milliseconds: (2 - 0) / 0.004 = 500. The end samples lack a neighbour and
    // become 0.
    EXPECT_TRUE(IsClose(real, {0, 500, 0}));
    EXPECT_TRUE(IsClose(imaginary, {0, -1000, 0}));

    // Mode 0 copies; mode 1 sums on from the 9 already in the result: 9, 9 + 0, 9 - 2, 7 + 0. Mode
    // 2 takes central differences, 3 writes nothing, 4 gives absolute values, and 5 doubles the
    // phase, so a period of four samples becomes one of two.
    const std::pair<int, Floats> cases[] = {{0, {2, 0, -2, 0}}, {1, {9, 9, 7, 7}}, {2, {0, -1, 0, 0}},
                                            {3, {9, 9, 9, 9}},  {4, {2, 0, 2, 0}}, {5, {2, -2, 2, -2}}};
    for (const auto& [mode, expected] : cases) {
        Floats trace{2, 0, -2, 0};
        Floats result(4, 9);
        trace_transform_by_mode(trace, result, TraceTransform(mode), 1, 2);
        EXPECT_TRUE(IsClose(result, expected)) << mode;
    }
}
