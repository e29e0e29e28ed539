// The post-stack migrations against planes of 15, 30 and 45 degrees and a point diffractor in a velocity
// that rises with depth, v(z) = 1800 + 0.5 z, which each takes from an interval velocity card. The test
// models each stacked line apart, by the exact times of the linear gradient, and computes where its image
// lies: in time, at the vertical two-way time of each point of the reflector, straight above it. Each image
// must put the event within a sample there, zero phase within 20 degrees, at a level within 0.2 of the flat
// reflector's; a row names the steepest plane that its step's page says it holds.
#include "MigrationModels.h"
#include "SliceModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double SurfaceVelocity = 1800; ///< m/s
constexpr double Gradient = 0.5;         ///< per second
constexpr double Interval = 4;           ///< ms
constexpr int Traces = 151;
constexpr double Spacing = 12.5; ///< m
constexpr int Samples = 250;     ///< 1 s
/// The reflectors pass this depth at the line's middle trace, and the diffractor lies there.
constexpr double MiddleDepth = 500;
constexpr int MiddleTrace = Traces / 2;

double VelocityAt(double depth) { return SurfaceVelocity + Gradient * depth; }

/// The one-way time in seconds from a point of the surface to (x, z) away from it, along the circular ray
/// of the linear gradient.
double OneWayTime(double x, double z)
{
    const double g = Gradient, v0 = SurfaceVelocity;
    return std::acosh(1 + g * g * (x * x + z * z) / (2 * v0 * VelocityAt(z))) / g;
}

/// The vertical two-way time in ms of a depth.
double VerticalTime(double depth)
{
    return 1000 * 2 / Gradient * std::log(VelocityAt(depth) / SurfaceVelocity);
}

/// The interval velocity at a vertical two-way time in ms.
double IntervalVelocityAt(double time) { return SurfaceVelocity * std::exp(Gradient * time / 2000); }

double Easting(int trace) { return Spacing * trace; }

/// A plane of `degrees` down to the right, through MiddleDepth under the middle trace.
struct Plane
{
    double Degrees = 0;

    double DepthAt(double x) const
    {
        return MiddleDepth + (x - Easting(MiddleTrace)) * std::tan(Degrees * std::numbers::pi / 180);
    }

    /// The zero-offset two-way time in ms at a surface point: the least over the points of the plane.
    double TimeAt(double x) const
    {
        const auto time = [&](double s) {
            const double z = DepthAt(s);
            return z > 0 ? OneWayTime(s - x, z) : 1e9;
        };
        double left = x - 3000, right = x + 3000;
        for (int i = 0; i < 200; ++i) {
            const double a = left + (right - left) / 3, b = right - (right - left) / 3;
            (time(a) < time(b) ? right : left) = time(a) < time(b) ? b : a;
        }
        return 2000 * time((left + right) / 2);
    }
};

/// Zero-phase Ricker wavelets along each plane's zero-offset times.
TestData PlaneLine(const Plane& plane)
{
    std::vector<double> times;
    for (int trace = 0; trace < Traces; ++trace)
        times.push_back(plane.TimeAt(Easting(trace)));
    return StackedLine(Traces, Spacing, Samples, Interval,
                       [=](int trace, double time) { return Ricker(time - times[trace]); });
}

/// A point diffractor under the middle trace. In a line, the waves of a point carry its wavelet turned by
/// 45 degrees, which a 2-D migration turns back; the test turns it so.
TestData DiffractorLine()
{
    std::vector<double> times;
    for (int trace = 0; trace < Traces; ++trace)
        times.push_back(2000 * OneWayTime(Easting(trace) - Easting(MiddleTrace), MiddleDepth));
    TestData line = StackedLine(Traces, Spacing, Samples, Interval, [](int, double) { return 0.0; });
    for (int trace = 0; trace < Traces; ++trace) {
        const auto [wavelet, quadrature] = Wavelets(Samples, times[trace], Interval);
        std::span<double> samples = line.Records[0][trace].Samples();
        for (int i = 0; i < Samples; ++i)
            samples[i] = std::sqrt(0.5) * (wavelet[i] + quadrature[i]);
    }
    return line;
}

/// An interval card of the gradient, a pair every 20 ms.
QByteArray GradientCard()
{
    QByteArray pairs;
    int count = 0;
    for (double time = 0; time <= 1200; time += 20, ++count)
        pairs += QByteArray::number(time).leftJustified(10) +
                 QByteArray::number(IntervalVelocityAt(time), 'f', 2).leftJustified(10) + "\n";
    return CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, static_cast<double>(count), 0, 0}}) + pairs;
}

/// The image traces that the measure reads: away from the line's ends and its last times, where the data
/// that image the plane lie whole.
const std::initializer_list<int> Measured = {MiddleTrace - 16, MiddleTrace - 8, MiddleTrace, MiddleTrace + 8};

struct Imaging
{
    int Code;
    const char* Name;
    std::function<JobOutput(const TestData&)> Migrate;
    double SteepestDip = 45;
    /// The image traces measured, where the step's page says its image fades short of the line's ends.
    std::vector<int> Measured = {};
};

template <class Step>
std::function<JobOutput(const TestData&)> PostStack(Settings settings)
{
    return [settings](const TestData& line) {
        TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
        job.Input(line).Then<Step>(settings);
        job.Flow.Link<SbVelocityFunction>(
            {{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
        return RequireCompleted(job.Run());
    };
}

/// The line's frequency slices migrated by the post-stack PSPI migration into time slices, and the image
/// of each location along them as a trace.
JobOutput PostStackPspi(const TestData& line)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
    TestData sorted = line;
    sorted.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                   TraceHeaderKey::None, RecordFlag::OnPrimary};
    sorted.UpdateDescription();
    job.Input(sorted).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    RequireCompleted(job.Run());
    Settings settings = PspiDepthImage(1000);
    settings.push_back({"DepthMigration", false});
    settings.push_back({"MaxTime", 1000});
    settings.push_back({"MigrationStep", 5});
    settings.push_back({"UseAuxiliaryVelocityField", true});
    job.NewFlow().Then<SbSeismicFile>(SlicesBySlice("slices.sgy")).Then<SbPSPIMigration>(settings);
    job.Flow.Link<SbVelocityFunction>({{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
    JobOutput slices = RequireCompleted(job.Run());

    TestData traces = StackedLine(Traces, Spacing, Samples, Interval, [](int, double) { return 0.0; });
    for (const SeismicRecord& record : slices.Records)
        for (const SeismicTrace& slice : record) {
            const auto k = static_cast<std::size_t>(slice.Header.SliceNumber - 1);
            for (int location = 0; location < Traces; ++location)
                if (k < static_cast<std::size_t>(Samples))
                    traces.Records[0][location].Samples()[k] =
                        slice.Samples()[static_cast<std::size_t>(location)];
        }
    slices.Records = std::move(traces.Records);
    slices.Description = traces.Description;
    return slices;
}

/// `SteepestDip`: the steepest plane that the step's page says it holds, where that is less than 45 degrees;
/// a diffractor, which holds every dip, is then not asked of it.
const Imaging Steps[] = {
    {905, "PhaseShift", PostStack<SbPhaseShftMig>({{"UseFileVelocity", true}, {"TraceTaperLength", 0}})},
    {906, "KirchhoffPostStack", PostStack<SbKirchhoffPostStack>({{"UseFileVelocity", true}})},
    // Its page: at a stretch factor of 1 a plane of 45 degrees lands late, and a diffractor turns.
    {909, "Stolt", PostStack<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 1}}), 30},
    {909, "StoltAtItsPagesFactorForSteepDips",
     PostStack<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 0.8}})},
    // Its page: the last 50 CMPs are tapered, and a dip's image fades where the data that hold it lie
    // there. A 45-degree plane's image at the last of the measured traces comes from 48 CMPs downdip.
    {913, "PspiPostStack", PostStackPspi, 45, {MiddleTrace - 16, MiddleTrace - 8, MiddleTrace}},
};

void PrintTo(const Imaging& imaging, std::ostream* out) { *out << imaging.Code << " " << imaging.Name; }

class ImagingInVz : public testing::TestWithParam<Imaging>
{};

} // namespace

TEST_P(ImagingInVz, PutsPlanesAndADiffractorWhereTheyLie)
{
    const Imaging& imaging = GetParam();
    const JobOutput flat = imaging.Migrate(PlaneLine({0}));
    const Event level = EventNear(flat.Samples(0, MiddleTrace), VerticalTime(MiddleDepth), Interval);
    EXPECT_NEAR(level.Time, VerticalTime(MiddleDepth), Interval) << "the flat reflector";
    EXPECT_NEAR(level.Phase, 0, 20) << "the flat reflector";

    for (const double degrees : {15, 30, 45}) {
        if (degrees > imaging.SteepestDip)
            continue;
        const Plane plane{degrees};
        const JobOutput image = imaging.Migrate(PlaneLine(plane));
        for (const int trace : imaging.Measured.empty() ? std::vector<int>(Measured) : imaging.Measured) {
            const double expected = VerticalTime(plane.DepthAt(Easting(trace)));
            const Event event = EventNear(image.Samples(0, trace), expected, Interval);
            EXPECT_NEAR(event.Time, expected, Interval) << degrees << " degrees, trace " << trace;
            EXPECT_NEAR(event.Phase, 0, 20) << degrees << " degrees, trace " << trace;
            EXPECT_NEAR(event.Height / level.Height, 1, 0.2) << degrees << " degrees, trace " << trace;
        }
    }

    if (imaging.SteepestDip < 45)
        return;
    const JobOutput diffractor = imaging.Migrate(DiffractorLine());
    const ImagePeak peak = EnvelopePeak(diffractor);
    EXPECT_NEAR(peak.Trace, MiddleTrace, 1) << "the diffractor";

    const Event focus = EventNear(diffractor.Samples(0, MiddleTrace), VerticalTime(MiddleDepth), Interval);
    EXPECT_NEAR(focus.Time, VerticalTime(MiddleDepth), Interval) << "the diffractor";
    EXPECT_NEAR(focus.Phase, 0, 20) << "the diffractor";
}

INSTANTIATE_TEST_SUITE_P(, ImagingInVz, testing::ValuesIn(Steps),
                         [](const testing::TestParamInfo<Imaging>& info) {
                             return std::string(info.param.Name);
                         });
