/*
 * Builds synthetic geophone records from a known radial and transverse motion, runs the rotation
 * step on them and checks that it gets the two motions back. The forward projection in AddStation
 * is the inverse of the rotation under test, so Expected can sample the motions directly as the
 * answer. Other tests alter headers or samples after the record is built, to show which angle is
 * used, how traces are grouped into stations and what the power ratios become at zero sums. The
 * last test drives the parameter dialog.
 */
#include "steps/multicomponent/SbMcHorizontalRotations.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;
using Layout = SbMcHorizontalRotations::Layout;

namespace {

constexpr double RadiansPerDegree = std::numbers::pi / 180;
// With 300 samples the record runs from 0 to 598 ms, which holds the wavelets at 200, 300 and 400
// ms.
constexpr float SampleInterval = 2;
constexpr int Samples = 300;

// The two motions differ in time, size and the second argument of Ricker, so that a wrong angle or
// swapped outputs leave a large difference from the expected samples.
double RadialMotion(double time) { return Ricker(time - 200); }
double TransverseMotion(double time) { return 0.5 * Ricker(time - 400, 15); }

struct Station
{
    int Location = 0;
    double Azimuth = 0;     ///< From the source to the receiver, degrees.
    double Orientation = 0; ///< Of the inline component, degrees.
};

// What the inline and crossline geophones record of a radial and a transverse particle motion: each
// records the projection of the motion on its own direction, the crossline one 90 degrees clockwise.
void AddStation(SeismicRecord& record, const Station& station, bool withVertical, bool crosslineFirst = false)
{
    const double toInline = (station.Azimuth - station.Orientation) * RadiansPerDegree;
    const auto add = [&](int component, const auto& recorded) {
        SeismicTrace& trace = record.AddTrace();
        trace.Header.TraceType = LiveTraceType;
        trace.Header.FieldFile = 3;
        trace.Header.SourceLine = 2;
        trace.Header.SourceLocation = 101.6F;
        // Source and receiver line are the same for all stations, so the receiver location alone
        // tells one station from the next.
        trace.Header.ReceiverLine = 1;
        trace.Header.ReceiverLocation = static_cast<float>(station.Location);
        trace.Header.Azimuth = static_cast<float>(station.Azimuth);
        trace.Header.ReceiverOrientation = static_cast<float>(station.Orientation);
        trace.Header.ReceiverComponent = component;
        for (int sample = 0; sample < Samples; ++sample)
            trace.Samples()[sample] = recorded(sample * double{SampleInterval});
    };
    const auto inlineMotion = [&](double time) {
        return RadialMotion(time) * std::cos(toInline) - TransverseMotion(time) * std::sin(toInline);
    };
    const auto crosslineMotion = [&](double time) {
        return RadialMotion(time) * std::sin(toInline) + TransverseMotion(time) * std::cos(toInline);
    };
    if (withVertical)
        add(6, [](double time) { return Ricker(time - 300); });
    // Only the order of the two horizontals changes; their component numbers stay 7 for inline and
    // 8 for crossline, so a step that went by position would mix them up.
    if (crosslineFirst) {
        add(8, crosslineMotion);
        add(7, inlineMotion);
    } else {
        add(7, inlineMotion);
        add(8, crosslineMotion);
    }
}

TestData Record(const std::vector<Station>& stations, bool withVertical, bool crosslineFirst = false)
{
    // The one zero trace gives the data its sample count and interval and is then cleared away;
    // the description is updated last, once the stations' traces are in.
    TestData data = MakeTraces({std::vector<double>(Samples)}, SampleInterval);
    SeismicRecord& record = data.Records.at(0);
    record.Clear();
    for (const Station& station : stations)
        AddStation(record, station, withVertical, crosslineFirst);
    data.UpdateDescription();
    return data;
}

// Takes a plain function pointer, to which a lambda without captures also converts. It samples at
// the same times as AddStation.
std::vector<double> Expected(double (*motion)(double))
{
    std::vector<double> samples(Samples);
    for (int sample = 0; sample < Samples; ++sample)
        samples[sample] = motion(sample * double{SampleInterval});
    return samples;
}

} // namespace

TEST(HorizontalRotations, RecoverTheRadialAndTransverseMotionOfEachStation)
{
    // The angles between azimuth and orientation are 30, 115 and 290 degrees, so sine and cosine
    // take both signs.
    const std::vector<Station> stations{{10, 30, 0}, {11, 135, 20}, {12, 250, -40}};
    for (const bool crosslineFirst : {false, true}) {
        const JobOutput output = RunStep<SbMcHorizontalRotations>(Record(stations, true, crosslineFirst));
        for (int station = 0; station < 3; ++station) {
            const int first = 3 * station;
            const SeismicTrace& vertical = output.Trace(0, first);
            // The rotated traces keep the places of their inputs: radial replaces inline and
            // transverse replaces crossline, behind the vertical trace.
            const SeismicTrace& radial = output.Trace(0, first + (crosslineFirst ? 2 : 1));
            const SeismicTrace& transverse = output.Trace(0, first + (crosslineFirst ? 1 : 2));
            EXPECT_EQ(vertical.Header.ReceiverComponent, 6);
            EXPECT_LT(
                LargestDifference(vertical.Samples(), Expected([](double t) { return Ricker(t - 300); })),
                1e-6);
            EXPECT_EQ(radial.Header.ReceiverComponent, 27);
            EXPECT_EQ(transverse.Header.ReceiverComponent, 28);
            EXPECT_LT(LargestDifference(radial.Samples(), Expected(RadialMotion)), 1e-5) << station;
            EXPECT_LT(LargestDifference(transverse.Samples(), Expected(TransverseMotion)), 1e-5) << station;

            // The header values are sums of absolute output samples, not of squares; the ratio is
            // radial over transverse and stands on the transverse trace.
            double radialSum = 0, transverseSum = 0;
            for (const double sample : radial.Samples())
                radialSum += std::abs(sample);
            for (const double sample : transverse.Samples())
                transverseSum += std::abs(sample);
            EXPECT_NEAR(radial.Header.UserDefined6, radialSum, 1e-3 * radialSum);
            EXPECT_NEAR(transverse.Header.UserDefined7, transverseSum, 1e-3 * transverseSum);
            EXPECT_NEAR(transverse.Header.UserDefined8, radialSum / transverseSum, 1e-3);
        }
        // The location 101.6 is printed as 101: the fraction is cut off, not rounded.
        EXPECT_THAT(output.Console, HasSubstr("Source Line 2\tSource Location 101 : Input power ratio "));
    }
}

TEST(HorizontalRotations, AFixedOrientationUsesOnlyTheAzimuthOfTheStationsFirstTrace)
{
    // The 55 degrees shape the samples and stand in the header, but a fixed orientation replaces
    // them with the default 0. The angle is then 90 - 0 = 90; reading the header would give 35.
    TestData input = Record({{10, 90, 55}}, false);
    input.Trace(0, 1).Header.Azimuth = 10; // a later trace of the station does not change its angle
    const JobOutput output = RunStep<SbMcHorizontalRotations>(
        input, {{"NumberOfComponents", Layout::TwoHorizontal}, {"IsFixedOrientation", true}});
    // The inline component points north and the source lies to the west: radial is east, the crossline.
    EXPECT_LT(LargestDifference(output.Samples(0, 0), input.Samples(0, 1)), 1e-5);
    std::vector<double> minusInline = input.Samples(0, 0);
    for (double& sample : minusInline)
        sample = -sample;
    EXPECT_LT(LargestDifference(output.Samples(0, 1), minusInline), 1e-5);
}

TEST(HorizontalRotations, AnOrientationInRadiansIsTakenAsItStands)
{
    TestData input = Record({{10, 70, 0}}, false);
    input.Change([](SeismicTrace& trace) {
        // The samples were recorded at 70 - 0 = 70 degrees. The changed headers give the same
        // angle, 20 - (-50) = 70, while the untouched receiver orientation of 0 would give 20.
        trace.Header.UserDefined1 = static_cast<float>(-50 * RadiansPerDegree);
        trace.Header.Azimuth = 20;
    });
    const JobOutput output = RunStep<SbMcHorizontalRotations>(
        input, {{"NumberOfComponents", Layout::TwoHorizontal},
                {"OrientationHeader", TraceHeaderKey::UserDefined1},
                {"ItsOrientationUnits", SbMcHorizontalRotations::AngleUnits::Radians}});
    EXPECT_LT(LargestDifference(output.Samples(0, 0), Expected(RadialMotion)), 1e-5);
}

TEST(HorizontalRotations, StationsOfAnotherCountPassUnrotatedAndGiveNoNumbers)
{
    // Two horizontal components are expected, but each station has three traces; and the second and
    // third stations share location 10, which makes four.
    TestData input = Record({{10, 30, 0}}, true);
    const JobOutput threes =
        RunStep<SbMcHorizontalRotations>(input, {{"NumberOfComponents", Layout::TwoHorizontal}});
    // Exact equality, as an unrotated trace must not even pick up rounding.
    EXPECT_EQ(threes.Samples(0, 1), input.Samples(0, 1));
    EXPECT_EQ(threes.Trace(0, 1).Header.ReceiverComponent, 7);
    // No station was rotated, so both sums stay 0 and 0 / 0 is nan.
    EXPECT_THAT(threes.Console, HasSubstr("Input power ratio nan - Output power ration nan"));

    TestData shared = Record({{10, 30, 0}, {11, 40, 0}}, false);
    // Locations are compared by their whole part: 10.7, 10 and twice 10.2 all count as 10, so the
    // four traces form one station instead of two pairs.
    shared.Trace(0, 0).Header.ReceiverLocation = 10.7F;
    shared.Trace(0, 2).Header.ReceiverLocation = 10.2F;
    shared.Trace(0, 3).Header.ReceiverLocation = 10.2F;
    const JobOutput merged =
        RunStep<SbMcHorizontalRotations>(shared, {{"NumberOfComponents", Layout::TwoHorizontal}});
    for (int trace = 0; trace < 4; ++trace)
        EXPECT_EQ(merged.Samples(0, trace), shared.Samples(0, trace)) << trace;
}

TEST(HorizontalRotations, AZeroTransverseSumGivesAnInfiniteRatio)
{
    // Azimuth and orientation are both 0, so the sine is exactly 0 and none of the inline motion
    // leaks into the transverse trace. Its sum stays 0, the ratios are infinite, and the gain inf
    // / inf is nan.
    TestData input = Record({{10, 0, 0}}, false);
    input.Trace(0, 1).ZeroSamples();
    const JobOutput output =
        RunStep<SbMcHorizontalRotations>(input, {{"NumberOfComponents", Layout::TwoHorizontal}});
    EXPECT_TRUE(std::isinf(output.Trace(0, 1).Header.UserDefined8));
    EXPECT_THAT(output.Console,
                HasSubstr("Input power ratio inf - Output power ration inf - Power ratio gain nan"));
}

TEST(HorizontalRotationsDialog, ShowsTheDefaultsAndSwitchesTheOrientationFields)
{
    SbMcHorizontalRotations step;
    ASSERT_TRUE(InModalDialog(
        [&] { step.EditParameters(); },
        [](const Driver& dialog) {
            EXPECT_TRUE(dialog.IsChecked("ThreeInputComponents"));
            EXPECT_TRUE(dialog.IsChecked("HeaderOrientation"));
            EXPECT_EQ(dialog.Text("InlineOrientation"), "0");
            EXPECT_EQ(dialog.Text("XlineOrientation"), "90");
            EXPECT_FALSE(dialog.IsEnabled("InlineOrientation") || dialog.IsEnabled("XlineOrientationTxt"));
            EXPECT_EQ(dialog.Text("OrientationHeader"), "Receiver orientation");
            EXPECT_EQ(dialog.Text("OrientationUnits"), "Degrees");
            EXPECT_EQ(dialog.Text("TransverseLabel"), "28");

            // This click has to come before the typing, because the inline orientation field is
            // disabled until the orientation is fixed.
            dialog.Click("FixedOrientation");
            EXPECT_TRUE(dialog.IsEnabled("InlineOrientation") && dialog.IsEnabled("XlineOrientationTxt"));
            EXPECT_FALSE(dialog.IsEnabled("OrientationHeader") || dialog.IsEnabled("OrientationUnitsTxt"));
            dialog.Click("TwoInputComponents");
            dialog.Type("InlineOrientation", "12.5");
            dialog.Type("VerticalLabel", "0");
            dialog.Click("Ok");
        }));
    EXPECT_TRUE(step.IsFixedOrientation);
    EXPECT_EQ(step.NumberOfComponents, Layout::TwoHorizontal);
    // 12.5 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(step.InlineOrientation, 12.5F);
    EXPECT_EQ(step.VerticalLabel, 0);
}
