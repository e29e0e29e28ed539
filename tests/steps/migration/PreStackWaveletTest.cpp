// The pre-stack time migration against flat reflectors whose times the test computes: a zero-phase wavelet
// comes out at the reflector's time and zero-phase, along a line and over an area of receivers, and the
// anti-alias filter works on a line whose dataset gives no group interval.
#include "MigrationModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

#include <map>
#include <numbers>

using testing::HasSubstr;

namespace {

constexpr double Velocity = 2000;           ///< m/s
constexpr float Interval = 4;               ///< ms
constexpr double Reflectors[] = {400, 700}; ///< Vertical two-way times, ms.

struct Receiver
{
    double Easting = 0;
    double Northing = 0;
};

/// One shot at (0, 0) into these receivers over flat reflectors at the vertical times of `Reflectors`, each
/// a 25 Hz Ricker wavelet of height 1 along its hyperbola sqrt(t0² + x²/v²).
TestData ShotOverReflectors(const std::vector<Receiver>& receivers, int samples, bool threeD)
{
    TestData shot = MakeGathers(
        {.Traces = static_cast<int>(receivers.size()), .Samples = samples, .SampleInterval = Interval},
        [&](const TraceHeaderValues& header, double time) {
            const Receiver& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
            const double offset = std::hypot(r.Easting, r.Northing);
            double sum = 0;
            for (const double t0 : Reflectors)
                sum += Ricker(time - std::hypot(t0, 1000 * offset / Velocity));
            return sum;
        });
    shot.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const Receiver& r = receivers[static_cast<std::size_t>(header.Channel - 1)];
        header.SourceEasting = header.SourceNorthing = 0;
        header.ReceiverEasting = r.Easting;
        header.ReceiverNorthing = r.Northing;
        header.CmpEasting = r.Easting / 2;
        header.CmpNorthing = r.Northing / 2;
        header.Offset = static_cast<float>(std::hypot(r.Easting, r.Northing));
    });
    shot.Description.Dimension = threeD ? 3 : 2;
    return shot;
}

/// A split spread of 97 receivers every 25 m, the shot in the middle: trace 48 lies at the shot.
std::vector<Receiver> Spread()
{
    std::vector<Receiver> receivers;
    for (int i = -48; i <= 48; ++i)
        receivers.push_back({25.0 * i, 0});
    return receivers;
}

/// Receivers every 50 m on a grid around the shot, within 750 m of it, three times the radius of the
/// Fresnel zone at 400 ms: trace 0 lies at the shot.
constexpr double PatchRadius = 750;

std::vector<Receiver> Patch()
{
    std::vector<Receiver> receivers{{0, 0}};
    for (int row = -15; row <= 15; ++row)
        for (int column = -15; column <= 15; ++column)
            if ((row != 0 || column != 0) && std::hypot(row, column) <= 15)
                receivers.push_back({50.0 * column, 50.0 * row});
    return receivers;
}

/// Tapers the amplitudes from 0.6 of the patch's radius out to its edge, as a migration's aperture would
/// be tapered, so that the edge of the patch adds no event of its own.
void TaperToEdge(TestData& shot, double radius)
{
    shot.Change([radius](SeismicTrace& trace) {
        const double r = std::hypot(trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing) / radius;
        const double weight = r < 0.6 ? 1 : std::pow(std::cos(std::numbers::pi / 2 * (r - 0.6) / 0.4), 2);
        for (double& sample : trace.Samples())
            sample *= weight;
    });
}

JobOutput Migrate(const TestData& shot, Settings settings, SurveyType survey = SurveyType::TwoD)
{
    settings.push_back({"UseAuxiliaryVelocityField", false});
    settings.push_back({"ConstantVelocity", Velocity});
    settings.push_back({"MigrateZeros", true});
    TestJob job(survey);
    job.Input(shot).Then<SbKirchhoffPreStack>(settings);
    return job.Run();
}

void ExpectZeroPhaseAtReflectors(const JobOutput& image, const std::vector<int>& traces, double time,
                                 double phase)
{
    for (const int trace : traces)
        for (const double t0 : Reflectors) {
            const Event event = EventNear(image.Samples(0, trace), t0, Interval);
            EXPECT_NEAR(event.Time, t0, time) << "trace " << trace;
            EXPECT_NEAR(event.Phase, 0, phase) << "trace " << trace << " at " << t0 << " ms";
        }
}

} // namespace

TEST(KirchhoffPreStackWavelet, AlongALineTheImageIsTheReflectorsWaveletAtItsTime)
{
    TestData shot = ShotOverReflectors(Spread(), 250, false);
    shot.Description.GroupInterval = 25;
    const JobOutput image = RequireCompleted(Migrate(shot, {}));
    ExpectZeroPhaseAtReflectors(image, {44, 48, 52}, 1, 10);
    // With the true-amplitude weight, reflectors of one height in traces without spreading come out alike,
    // each at its own height.
    for (const int trace : {44, 48, 52})
        EXPECT_NEAR(EventNear(image.Samples(0, trace), 700, Interval).Height /
                        EventNear(image.Samples(0, trace), 400, Interval).Height,
                    1, 0.15)
            << trace;
    for (const int trace : {44, 48, 52})
        EXPECT_NEAR(EventNear(image.Samples(0, trace), 400, Interval).Height, 1, 0.1) << trace;
}

TEST(KirchhoffPreStackWavelet, OverAnAreaOfReceiversTheImageIsTheReflectorsWaveletAtItsTime)
{
    TestData shot = ShotOverReflectors(Patch(), 225, true);
    TaperToEdge(shot, PatchRadius);
    shot.Description.GroupInterval = 50;
    // Within an aperture of a few Fresnel zones the wavelet keeps some 10 to 25 degrees; a filter along a
    // line would leave it at about -30 and none at about -75.
    const JobOutput image = RequireCompleted(Migrate(shot, {}, SurveyType::ThreeD));
    ExpectZeroPhaseAtReflectors(image, {0}, 2, 30);
    // Each at its own height, as along a line.
    for (const double t0 : Reflectors)
        EXPECT_NEAR(EventNear(image.Samples(0, 0), t0, Interval).Height, 1, 0.1) << t0;
}
TEST(KirchhoffPreStackWavelet, WithoutAGroupIntervalTheAntiAliasFilterTakesTheReceiversSpacing)
{
    // Receivers every 50 m alias the steep flanks of the operator above 20 Hz or so.
    std::vector<Receiver> receivers;
    for (int i = -24; i <= 24; ++i)
        receivers.push_back({50.0 * i, 0});
    const TestData stated = [&] {
        TestData shot = ShotOverReflectors(receivers, 250, false);
        shot.Description.GroupInterval = 50;
        return shot;
    }();
    TestData unstated = stated;
    unstated.Description.GroupInterval = 0;

    const JobOutput filtered = RequireCompleted(Migrate(unstated, {}));
    EXPECT_THAT(filtered.Console, HasSubstr("gives no group interval"));
    const JobOutput unfiltered = RequireCompleted(Migrate(unstated, {{"ApplyAntiAlias", false}}));
    const JobOutput fromStated = RequireCompleted(Migrate(stated, {}));
    // The receivers give the spacing that the dataset would have stated, and the filter does its work.
    for (int trace = 0; trace < 49; ++trace)
        ASSERT_EQ(filtered.Samples(0, trace), fromStated.Samples(0, trace)) << trace;
    // It leaves the reflectors' images at the shot, where the operator follows their reflections, and
    // takes the aliased flanks of the operator where it crosses them beyond.
    EXPECT_LT(LargestDifference(filtered.Samples(0, 24), unfiltered.Samples(0, 24)),
              0.05 * Rms(unfiltered.Samples(0, 24)));
    double changed = 0;
    for (int trace = 0; trace < 49; ++trace)
        changed =
            std::max(changed, LargestDifference(filtered.Samples(0, trace), unfiltered.Samples(0, trace)) /
                                  Rms(unfiltered.Samples(0, 24)));
    EXPECT_GT(changed, 0.05);
    ExpectZeroPhaseAtReflectors(filtered, {24}, 1, 10);
}

TEST(KirchhoffPreStackWavelet, TheVelocityPanelAtTheTrueVelocityIsTheReflectorsWaveletAtItsTime)
{
    TestData shot = ShotOverReflectors(Spread(), 250, false);
    shot.Description.GroupInterval = 25;
    TestJob job;
    job.Input(shot).Then<SbConstantVelocityPrestackMig>({{"FirstVelocity", 1900},
                                                         {"VelocityIncrement", 100},
                                                         {"NumberOfVelocities", 3},
                                                         {"VelocityWindow", 300},
                                                         {"MigrateZeros", true}});
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 2000}, {4000, 2000}}))}});
    const JobOutput panels = RequireCompleted(job.Run());
    // Each input trace gives a trace at each velocity; the second is 2000 m/s. The panels' weight falls
    // with the receiver leg's time, which narrows the aperture: the wavelet keeps the turns that the page
    // gives, some 16 degrees at 400 ms and 9 at 700 ms, within their rounding.
    const std::map<double, double> pageTurns = {{400, 16}, {700, 9}};
    for (const int trace : {44, 48, 52}) {
        const SeismicTrace& panel = panels.Trace(0, 3 * trace + 1);
        ASSERT_EQ(panel.Header.Attribute, 2000);
        for (const double t0 : Reflectors) {
            const std::span<const double> samples = panel.Samples();
            const Event event = EventNear(std::vector<double>(samples.begin(), samples.end()), t0, Interval);
            EXPECT_NEAR(event.Time, t0, 2) << "trace " << trace;
            EXPECT_NEAR(event.Phase, pageTurns.at(t0), 0.5) << "trace " << trace << " at " << t0 << " ms";
        }
    }
}
