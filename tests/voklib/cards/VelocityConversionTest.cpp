/*
 * Checks the conversion of velocity curves between interval, average and RMS form, in time and in
 * depth, against one layered earth written out in all six forms. Curves pass by value through a
 * helper that converts the copy in place, and a second helper compares the points to within 0.01.
 * Further tests cover travel times, unsorted and degenerate picks, and the sampling of a curve
 * against the interp routine.
 */
#include "voklib/cards/VelocityConversion.h"

#include "voklib/containers/Interpolation.h"
#include "voklib/containers/Ramps.h"

#include <gmock/gmock.h>

#include <cmath>

using enum VelocityKind;

namespace {

struct Form
{
    VelocityKind Kind;
    bool InDepth = false;
};

TimeCurve Converted(TimeCurve curve, Form from, Form to)
{
    VelocityConversion{from.Kind, from.InDepth, to.Kind, to.InDepth}.Convert(curve);
    return curve;
}

void ExpectNear(const TimeCurve& actual, const TimeCurve& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].Time, expected[i].Time, 0.01) << i;
        EXPECT_NEAR(actual[i].Value, expected[i].Value, 0.01) << i;
    }
}

/// One earth: 2000 m/s to 1000 ms, 3000 m/s to 2000 ms and 5000 m/s to 2500 ms.
const std::pair<Form, TimeCurve> Earth[] = {
    {{Interval}, {{1000, 2000}, {2000, 3000}, {2500, 5000}}},
    {{Average}, {{1000, 2000}, {2000, 2500}, {2500, 3000}}},
    {{Rms}, {{1000, 2000}, {2000, 2549.5098}, {2500, 3193.7439}}},
    {{Interval, true}, {{1000, 2000}, {2500, 3000}, {3750, 5000}}},
    {{Average, true}, {{1000, 2000}, {2500, 2500}, {3750, 3000}}},
    {{Rms, true}, {{1000, 2000}, {2500, 2549.5098}, {3750, 3193.7439}}},
};

} // namespace

// Times are two-way milliseconds: 1000 ms at 2000 m/s is a depth of 1000 m, and the next 1000 ms
// at 3000 m/s adds 1500. At 2000 ms the average is (2000 + 3000) / 2 = 2500 and the RMS sqrt((4e6
// + 9e6) / 2) = 2549.51.
TEST(VelocityConversion, TurnsEachFormOfAnEarthIntoEveryOther)
{
    for (const auto& [from, input] : Earth) {
        for (const auto& [to, output] : Earth)
            ExpectNear(Converted(input, from, to), output);
    }
}

TEST(VelocityConversion, GoesToAndFromTravelTimes)
{
    TimeCurve depths = Earth[0].second;
    VelocityConversion::IntervalToDepthInTime(depths);
    ExpectNear(depths, {{1000, 1000}, {2000, 2500}, {2500, 3750}});
    // A point at 0 has no layer above it and takes the velocity of the layer below, 2000.
    depths.insert(depths.begin(), {0, 0});
    VelocityConversion().TimeDepthToInterval(depths);
    ExpectNear(depths, {{0, 2000}, {1000, 2000}, {2000, 3000}, {2500, 5000}});

    TimeCurve times = Earth[3].second;
    VelocityConversion::IntervalToTimeInDepth(times);
    ExpectNear(times, {{1000, 1000}, {2500, 2000}, {3750, 2500}});
    VelocityConversion().DepthTimeToInterval(times);
    ExpectNear(times, Earth[3].second);
}

TEST(VelocityConversion, SortsAndMergesOnlyWhatItConverts)
{
    // Of two picks at 200 the later in the list wins, so the interval velocity there is sqrt((4e6
    // * 200 - 1e6 * 100) / 100) = 2645.75.
    const TimeCurve picks = {{200, 9}, {100, 1000}, {200, 2000}};
    ExpectNear(Converted(picks, {Rms}, {Interval}), {{100, 1000}, {200, 2645.75}});
    // With the same form on both sides nothing is touched, neither the order nor the duplicate.
    EXPECT_EQ(Converted(picks, {Rms}, {Rms}), picks);
    ExpectNear(Converted(picks, {Eta}, {Rms}), {{100, 1000}, {200, 2000}});
    ExpectNear(Converted({{100, 3000}}, {Rms}, {Interval, true}), {{100, 3000}});
}

TEST(VelocityConversion, FloorsKeepImpossibleLayersPositiveAndFinite)
{
    // Velocity squared times time falls from 9e8 to 1.02e8, so the difference is raised to 0.001
    // before it is divided by the 2 ms.
    EXPECT_FLOAT_EQ(Converted({{100, 3000}, {102, 1000}}, {Rms}, {Interval})[1].Value, std::sqrt(0.001 / 2));
    // Over 100 ms that floor alone would give 0.003, so the velocity itself is held at 0.01.
    EXPECT_FLOAT_EQ(Converted({{100, 3000}, {200, 1000}}, {Rms}, {Interval})[1].Value, 0.01);
    EXPECT_FLOAT_EQ(Converted({{100, 3000}, {104, 1000}}, {Average}, {Interval})[1].Value, 0.25);

    const TimeCurve degenerate[] = {{{0, 0}, {100, 0}, {200, -5}},
                                    {{-100, 2000}, {0, 2000}, {50, 100}},
                                    {{100, 1000}, {200, 2000}, {300, 1e30}}};
    for (const TimeCurve& curve : degenerate) {
        for (const auto& from : Earth) {
            for (const auto& to : Earth) {
                for (const CurvePoint& point : Converted(curve, from.first, to.first))
                    EXPECT_TRUE(std::isfinite(point.Time) && std::isfinite(point.Value));
            }
        }
    }
}

TEST(TimeCurve, IsSampledAsTheVectorLibraryInterpolates)
{
    const KAJvec<float> times = {-6, 10, 11, 11.5, 40, 77};
    const KAJvec<float> values = {5, 1, 8, 2, 4, 3};
    for (const int firstPoint : {0, 1}) {
        TimeCurve curve;
        for (int i = firstPoint; i < times.n; ++i)
            curve.push_back({times[i], values[i]});

        for (const auto& [shape, method] :
             {std::pair(CurveShape::Linear, "linear"), {CurveShape::Blocky, "blocky"}}) {
            // From 0, and from a trace's delay before or after it.
            for (const float start : {0.0F, -6.5F, 13.0F}) {
                // From 0 in steps of 4, the points at 11 and 11.5 both fall between the samples at
                // 8 and 12, and 30 samples run past the last point at 77.
                for (const int count : {0, 8, 30}) {
                    KAJvec<float> expected;
                    interp(values.subset(firstPoint, times.n - 1), times.subset(firstPoint, times.n - 1),
                           kaj::ramp(count, start, 4.0F), expected, method);
                    std::vector<float> samples(count);
                    AddSampledCurve<float>(curve, shape, 4, 1, samples, start);
                    EXPECT_THAT(samples, testing::Pointwise(testing::FloatNear(1e-5F),
                                                            std::vector(expected.begin(), expected.end())))
                        << start;
                }
            }
        }
    }
}
