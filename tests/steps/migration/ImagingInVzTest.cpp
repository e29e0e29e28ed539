// The post-stack migrations against planes of 15, 30 and 45 degrees and a point diffractor in a velocity
// that rises with depth, v(z) = 1800 + 0.5 z, which each takes from an interval velocity card. The test
// models each stacked line apart, by the exact times of the linear gradient, and computes where its image
// lies: in time, at the vertical two-way time of each point of the reflector, straight above it. Each image
// must put the event within a sample there, zero phase within 20 degrees, at a level within 0.2 of the flat
// reflector's; a row names the steepest plane that its step's page says it holds. The pre-stack migrations
// are held below, in shots.
#include "MigrationModels.h"
#include "SliceModels.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "steps/stack/SbStackCmp.h"
#include "support/cards/CardFiles.h"
#include "support/flow/VelocityCube.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <optional>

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

/// The line as a 3-D stack of `Lines` lines `LineSpacing` apart, one record, each line the same: a plane or a
/// diffractor that runs across the lines. Its image is that of the line on the middle line, whose Fresnel
/// zone across the lines the stack holds whole.
constexpr int Lines = 31;
constexpr double LineSpacing = 25; ///< m

template <class Step>
std::function<JobOutput(const TestData&)> Volume(Settings settings)
{
    return [settings](const TestData& line) {
        TestData volume =
            StackedLine(Lines * Traces, Spacing, Samples, Interval, [](int, double) { return 0.0; });
        for (int k = 0; k < Lines * Traces; ++k) {
            SeismicTrace& trace = volume.Records[0][k];
            const std::span<const double> samples = line.Records[0][k % Traces].Samples();
            std::ranges::copy(samples, trace.Samples().begin());
            trace.Header.CmpLine = static_cast<float>(1 + k / Traces);
            trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(1 + k % Traces);
            trace.Header.CmpEasting = Easting(k % Traces);
            trace.Header.CmpNorthing = LineSpacing * (k / Traces);
        }
        volume.UpdateDescription();
        volume.Description.Dimension = 3;
        TestJob job(SurveyType::ThreeD, [](SurveyRecord& survey) {
            survey.InlineBinSize = Spacing;
            survey.CrosslineBinSize = LineSpacing;
        });
        job.Input(volume).Then<Step>(settings);
        job.Flow.Link<SbVelocityFunction>(
            {{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
        JobOutput image = RequireCompleted(job.Run());
        TestData middle = line;
        for (int trace = 0; trace < Traces; ++trace) {
            const std::span<const double> samples = image.Records.at(0)[Lines / 2 * Traces + trace].Samples();
            std::ranges::copy(samples, middle.Records[0][trace].Samples().begin());
        }
        image.Records = std::move(middle.Records);
        image.Description = middle.Description;
        return image;
    };
}

/// The line's frequency slices migrated by the post-stack PSPI migration into time slices, at a migration
/// step of 5 samples, and the image of each location along them as a trace.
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

/// The line as frequency slices of a 3-D stack of `Lines` lines, each the line, as Frequency Slices gives
/// them: a slice every 125/128 Hz from 0 Hz, each trace a line, the real and imaginary part of each
/// location's spectrum bin divided by the transform's length, with the sign of the transform e^(-iwt);
/// migrated by the post-stack PSPI migration into time slices, and the image of the middle line as a line.
JobOutput VolumePspi(const TestData& line)
{
    constexpr int Length = 256, Bins = Length / 2 + 1;
    std::vector<std::vector<std::complex<double>>> spectra(Traces, std::vector<std::complex<double>>(Bins));
    for (int trace = 0; trace < Traces; ++trace) {
        const std::vector<double> samples = line.Samples(0, trace);
        for (int b = 0; b < Bins; ++b)
            for (std::size_t n = 0; n < samples.size(); ++n)
                spectra[static_cast<std::size_t>(trace)][static_cast<std::size_t>(b)] +=
                    samples[n] *
                    std::polar(1.0 / Length, -2 * std::numbers::pi * b * static_cast<double>(n) / Length);
    }
    TestData slices = MakeGathers(
        {.Records = Bins, .Traces = Lines, .Samples = 2 * Traces, .SampleInterval = 4},
        [&](const TraceHeaderValues& header, double time) {
            const int part = static_cast<int>(std::round(time / 4));
            const std::complex<double> value =
                spectra[static_cast<std::size_t>(part / 2)][static_cast<std::size_t>(header.FieldFile - 1)];
            return part % 2 == 0 ? value.real() : value.imag();
        });
    DescribeLineSlices(slices, Traces, 125.0 / (Bins - 1), true);
    slices.Change([](SeismicTrace& slice) {
        slice.Header.Attribute = static_cast<float>(125.0 / (Bins - 1) * (slice.Header.FieldFile - 1));
    });
    slices.Description.SetFrequencyRange(0, 125);

    TestJob job(SurveyType::ThreeD);
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.MidpointDimension = survey.CrosslineDimension = Spacing;
        survey.InlineDimension = LineSpacing;
    });
    Settings settings = PspiDepthImage(1000);
    settings.push_back({"DepthMigration", false});
    settings.push_back({"MaxTime", 1000});
    settings.push_back({"MigrationStep", 5});
    settings.push_back({"UseAuxiliaryVelocityField", true});
    job.Input(std::move(slices)).Then<SbPSPIMigration>(settings);
    job.Flow.Link<SbVelocityFunction>({{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
    JobOutput output = RequireCompleted(job.Run(4));

    TestData traces = StackedLine(Traces, Spacing, Samples, Interval, [](int, double) { return 0.0; });
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& slice : record) {
            const auto k = static_cast<std::size_t>(slice.Header.SliceNumber - 1);
            if (static_cast<int>(slice.Header.CmpLine) != Lines / 2 + 1 ||
                k >= static_cast<std::size_t>(Samples))
                continue;
            for (int location = 0; location < Traces; ++location)
                traces.Records[0][location].Samples()[k] =
                    slice.Samples()[static_cast<std::size_t>(location)];
        }
    output.Records = std::move(traces.Records);
    output.Description = traces.Description;
    return output;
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
    // The same on the middle line of a 3-D stack whose lines are all the line.
    {909, "StoltVolume", Volume<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 1}}),
     30},
    {909, "StoltVolumeAtItsPagesFactorForSteepDips",
     Volume<SbStoltMigration>({{"UseAuxiliaryVelocity", true}, {"StretchFactor", 0.8}})},
    // Its page: the last 50 CMPs are tapered, and a dip's image fades where the data that hold it lie
    // there. A 45-degree plane's image at the last of the measured traces comes from 48 CMPs downdip.
    // Its page: the images of a step's samples are interpolated, and at the step of 5 here such a plane
    // comes out about 0.89 as high, on this line or a longer one.
    {913,
     "PspiPostStack",
     [](const TestData& line) { return PostStackPspi(line); },
     45,
     {MiddleTrace - 16, MiddleTrace - 8, MiddleTrace}},
    // The same on the middle line of a 3-D stack whose lines are all the line.
    {913, "PspiPostStackVolume", VolumePspi, 45, {MiddleTrace - 16, MiddleTrace - 8, MiddleTrace}},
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

// The pre-stack migrations against the same planes, in shot gathers. Each shot's traces are modelled by the
// exact times of the gradient from the source to the plane and up to the receiver, through the point of the
// plane where that time is least; the shots are migrated, and their images stacked by CMP.
namespace {

constexpr double FirstShot = 100, LastShot = 2400, ShotSpacing = 50; ///< m
constexpr double ReceiverSpacing = 2 * Spacing;
constexpr double LiveOffset = 750; ///< m: each shot's split spread, every ReceiverSpacing out to it
/// The image traces of every shot: CMPs MiddleTrace ± ImageHalfWidth, which the measured traces lie in.
constexpr int ImageHalfWidth = 25;

/// Sources and receivers are numbered every ReceiverSpacing, from 1 at FirstStation.
constexpr double FirstStation = -2500;

int StationAt(double easting)
{
    return static_cast<int>(std::lround((easting - FirstStation) / ReceiverSpacing)) + 1;
}

/// The least two-way time in ms from the source at `source` to the plane and up to the receiver at
/// `receiver`: the time of the reflection, whose point a search along the plane finds.
double ReflectionTime(const Plane& plane, double source, double receiver)
{
    const auto time = [&](double u) {
        const double z = plane.DepthAt(u);
        return z > 0 ? OneWayTime(u - source, z) + OneWayTime(u - receiver, z) : 1e9;
    };
    double left = std::min(source, receiver) - 3000, right = std::max(source, receiver) + 3000;
    for (int i = 0; i < 200; ++i) {
        const double a = left + (right - left) / 3, b = right - (right - left) / 3;
        (time(a) < time(b) ? right : left) = time(a) < time(b) ? b : a;
    }
    return 1000 * time((left + right) / 2);
}

/// Shots every ShotSpacing over the measured traces, each into a split spread out to LiveOffset, its
/// traces at the line's CMPs (CMP location trace + 1). Where a shot lights image points beyond its spread,
/// traces of zeros from the same source stand at the CMPs of the image, so that it images them: a step
/// images a shot only on its own traces.
///
/// A plane's reflections carry the wavelet as it is; a point diffractor's, in a line, carry it turned by 45
/// degrees, as in DiffractorLine.
struct Model
{
    std::optional<Plane> Reflector;

    /// The two-way time in ms from the source to the plane or the diffractor and up to the receiver.
    double TimeAt(double source, double receiver) const
    {
        if (Reflector)
            return ReflectionTime(*Reflector, source, receiver);
        const double x = Easting(MiddleTrace);
        return 1000 * (OneWayTime(x - source, MiddleDepth) + OneWayTime(x - receiver, MiddleDepth));
    }
};

TestData Shots(const Model& model)
{
    TestData shots;
    int number = 0;
    for (double source = FirstShot; source <= LastShot; source += ShotSpacing) {
        std::vector<int> cmps;
        for (int trace = 0; trace < Traces; ++trace) {
            const double offset = 2 * (Easting(trace) - source);
            if (std::abs(offset) <= LiveOffset || std::abs(trace - MiddleTrace) <= ImageHalfWidth)
                cmps.push_back(trace);
        }
        ++number;
        TestData shot = MakeGathers({.Traces = static_cast<int>(cmps.size()),
                                     .Samples = Samples,
                                     .SampleInterval = static_cast<float>(Interval)},
                                    [](const TraceHeaderValues&, double) { return 0.0; });
        for (std::size_t k = 0; k < cmps.size(); ++k) {
            SeismicTrace& trace = shot.Trace(0, static_cast<int>(k));
            TraceHeaderValues& header = trace.Header;
            const double cmp = Easting(cmps[k]), receiver = 2 * cmp - source;
            header.FieldFile = number;
            header.SourceEasting = source;
            header.ReceiverEasting = receiver;
            header.CmpEasting = cmp;
            header.Offset = static_cast<float>(receiver - source);
            header.CmpLine = header.SourceLine = header.ReceiverLine = 1;
            header.Cmp = header.CmpLocation = static_cast<float>(cmps[k] + 1);
            header.SourceLocation = static_cast<float>(StationAt(source));
            header.ReceiverLocation = static_cast<float>(StationAt(receiver));
            if (std::abs(receiver - source) > LiveOffset)
                continue;
            const auto [wavelet, quadrature] = Wavelets(Samples, model.TimeAt(source, receiver), Interval);
            for (int i = 0; i < Samples; ++i) {
                const auto at = static_cast<std::size_t>(i);
                trace.Samples()[at] =
                    model.Reflector ? wavelet[at] : std::sqrt(0.5) * (wavelet[at] + quadrature[at]);
            }
        }
        if (shots.Records.empty())
            shots = shot;
        else
            shots.Records.push_back(shot.Records.at(0));
    }
    shots.UpdateDescription();
    shots.Description.GroupInterval = static_cast<float>(ReceiverSpacing);
    return shots;
}

/// The shots' images of the job's flow as a user's road stacks them: written, read back by CMP line and CMP
/// location with a record at each CMP, and put through CMP Stack; laid out as a line of the CMPs' traces,
/// zeros where no image reached.
JobOutput StackedByCmp(TestJob& job)
{
    using enum TraceHeaderKey;
    job.Flow.Then<SbSeismicFile>({{"FileName", "images.sgy"}});
    RequireCompleted(job.Run(4));
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "images.sgy"},
                              {"OverrideSort", true},
                              {"PrimarySortKey", CmpLine},
                              {"SecondarySortKey", CmpLocation},
                              {"RecordKey", RecordFlag::OnSecondary}})
        .Then<SbStackCmp>();
    JobOutput stack = RequireCompleted(job.Run(4));
    TestData line = StackedLine(Traces, Spacing, stack.Description.SamplesPerTrace,
                                stack.Description.SampleInterval, [](int, double) { return 0.0; });
    for (const SeismicRecord& record : stack.Records)
        for (const SeismicTrace& trace : record) {
            const int cmp = static_cast<int>(std::lround(trace.Header.CmpLocation)) - 1;
            std::ranges::copy(trace.Samples(), line.Records[0][cmp].Samples().begin());
        }
    stack.Records = std::move(line.Records);
    stack.Description = line.Description;
    return stack;
}

struct PreStackImaging
{
    int Code;
    const char* Name;
    std::function<JobOutput(const Model&)> Migrate;
    /// The image's sample of a depth: its vertical two-way time, or the depth itself in a depth image.
    std::function<double(double depth)> SampleOf;
    /// The steepest plane that the step's page says it holds; the diffractor is asked of every step.
    double SteepestDip = 45;
};

JobOutput PreStackTime(const Model& model, Settings settings)
{
    TestJob job;
    settings.push_back({"UseAuxiliaryVelocityField", false});
    settings.push_back({"MigrateZeros", true});
    job.Input(Shots(model)).Then<SbKirchhoffPreStack>(settings);
    job.Flow.Link<SbVelocityFunction>({{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
    return StackedByCmp(job);
}

/// The depth image every DepthInterval m, to 1 km.
constexpr double DepthInterval = 4;

/// The gradient as a user gives a velocity dataset in depth: a trace every Spacing m along the line from
/// FieldStart to FieldEnd, numbered from 1, its velocity at depths every 10 m to 1 km.
constexpr double FieldStart = -1500, FieldEnd = 3500; ///< m, beyond the shots' first and last receivers

TestData GradientField()
{
    const int traces = static_cast<int>(std::lround((FieldEnd - FieldStart) / Spacing)) + 1;
    TestData field = MakeGathers({.Traces = traces, .Samples = 101, .SampleInterval = 10},
                                 [](const TraceHeaderValues&, double depth) { return VelocityAt(depth); });
    field.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(trace.Header.Channel);
        trace.Header.CmpEasting = FieldStart + Spacing * (trace.Header.Channel - 1);
    });
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = static_cast<float>(Spacing);
    field.UpdateDescription();
    return field;
}

/// The source and receiver tables of `shots` as a user makes them: the ray tracing step `Tracer` at its
/// defaults through `field`, linked first, and the shots, linked second. The shots' places are the same
/// for every model, so one pair of tables serves them all, as it serves a user.
template <class Tracer>
std::array<TestData, 2> TracedTables(SurveyType survey, const TestData& field, TestData shots)
{
    std::array<TestData, 2> traced;
    DeclareStations(shots, static_cast<float>(ReceiverSpacing));
    for (const TableKind which : {TableKind::Sources, TableKind::Receivers}) {
        TestJob job(survey);
        SaveDataset(job.Project, "field.sgy", field);
        SaveDataset(job.Project, "shots.sgy", shots);
        job.NewFlow()
            .template Then<Tracer>({{"RayTraceSources", which == TableKind::Sources},
                                    {"RayTraceReceivers", which == TableKind::Receivers}})
            .template Link<SbSeismicFile>({{"FileName", "field.sgy"}})
            .template Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
        traced[which == TableKind::Sources ? 0 : 1] = RequireCompleted(job.Run(4));
    }
    return traced;
}

/// The 2-D shots' tables by 2D Paraxial ray tracing through the velocity dataset.
const TestData& TracedGradientTables(TableKind kind)
{
    static const std::array<TestData, 2> tables =
        TracedTables<Sb2DParaxialRayTracing>(SurveyType::TwoD, GradientField(), Shots({Plane{0}}));
    return tables[kind == TableKind::Sources ? 0 : 1];
}

/// The depth migration of the shots by a user's road: its tables by the ray tracing, on its ports.
JobOutput PreStackDepth(const Model& model)
{
    TestJob job;
    job.Input(Shots(model))
        .Then<SbKirchhoffPreStackDepth>(
            {{"FirstDepth", 0}, {"DepthIncrement", DepthInterval}, {"LastDepth", 996}});
    LinkDepthTables(job, TracedGradientTables(TableKind::Sources),
                    TracedGradientTables(TableKind::Receivers));
    return StackedByCmp(job);
}

/// The shots as a 3-D survey's, on the middle one of three lines 25 m apart (CMP, source and receiver line 2
/// at 0 m north).
TestData ShotsOnALine(const Model& model)
{
    TestData shots = Shots(model);
    shots.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = trace.Header.SourceLine = trace.Header.ReceiverLine = 2;
    });
    shots.Description.Dimension = 3;
    return shots;
}

/// The gradient as a user gives a velocity cube in depth: three CMP lines, CubeSpacing m apart about the
/// shots' line, each a trace every CubeSpacing m from CubeStart to CubeEnd, numbered as the line's CMPs
/// (location 1 at easting 0), its velocity at depths every CubeSpacing m to 1 km: one spacing on every
/// axis, which the finite-difference solver takes as its own.
constexpr double CubeSpacing = Spacing;
constexpr double CubeStart = -1200, CubeEnd = 3200; ///< m, beyond the shots' first and last receivers

TestData GradientCube()
{
    const int locations = static_cast<int>(std::lround((CubeEnd - CubeStart) / CubeSpacing)) + 1;
    const int depths = static_cast<int>(std::lround(1000 / CubeSpacing)) + 1;
    return VelocityCubeInDepth(3, locations, depths, CubeSpacing, CubeStart, -CubeSpacing, VelocityAt);
}

/// The 3-D shots' tables by 3D finite-difference ray tracing through the velocity cube.
const TestData& TracedGradientCubeTables(TableKind kind)
{
    static const std::array<TestData, 2> tables = TracedTables<SbFiniteDifferencesRayTracing>(
        SurveyType::ThreeD, GradientCube(), ShotsOnALine({Plane{0}}));
    return tables[kind == TableKind::Sources ? 0 : 1];
}

/// The 3-D depth migration of the shots by a user's road: its tables by the ray tracing, on its ports.
JobOutput PreStackDepth3D(const Model& model)
{
    TestJob job(SurveyType::ThreeD);
    job.Input(ShotsOnALine(model))
        .Then<Sb3DKirchhoffPreStackDepth>(
            {{"FirstDepth", 0}, {"DepthIncrement", DepthInterval}, {"LastDepth", 996}});
    SaveDataset(job.Project, "sources.sgy", TracedGradientCubeTables(TableKind::Sources));
    SaveDataset(job.Project, "receivers.sgy", TracedGradientCubeTables(TableKind::Receivers));
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}});
    job.Flow.Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    return StackedByCmp(job);
}

/// The panel of the RMS velocity of the gradient at the flat reflector's vertical time, as a user's road
/// takes it: the migration at that velocity alone, its images stacked by CMP.
constexpr int PanelVelocity = 1924;

JobOutput PreStackPanels(const Model& model)
{
    TestJob job;
    job.Input(Shots(model))
        .Then<SbConstantVelocityPrestackMig>({{"FirstVelocity", PanelVelocity},
                                              {"VelocityIncrement", 100},
                                              {"NumberOfVelocities", 1},
                                              {"VelocityWindow", 300},
                                              {"MigrateZeros", true}});
    job.Flow.Link<SbVelocityFunction>({{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
    return StackedByCmp(job);
}

/// The line's CMP gathers before moveout, by CMP and offset with a record at each CMP: at every CMP the
/// offsets from -LiveOffset to LiveOffset every ReceiverSpacing, each the wavelet along the model's time from
/// the source to the receiver (a diffractor's turned by 45 degrees, as in the shots).
TestData CmpGathers(const Model& model)
{
    const int offsets = static_cast<int>(std::lround(2 * LiveOffset / ReceiverSpacing)) + 1;
    TestData gathers =
        MakeGathers({.Records = Traces, .Traces = offsets, .Samples = Samples, .SampleInterval = Interval},
                    [](const TraceHeaderValues&, double) { return 0.0; });
    gathers.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int cmp = header.FieldFile - 1;
        const double offset = -LiveOffset + ReceiverSpacing * (header.Channel - 1);
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = static_cast<float>(cmp + 1);
        header.CmpEasting = Easting(cmp);
        header.Offset = static_cast<float>(offset);
        header.SourceEasting = Easting(cmp) - offset / 2;
        header.ReceiverEasting = Easting(cmp) + offset / 2;
        const auto [wavelet, quadrature] =
            Wavelets(Samples, model.TimeAt(header.SourceEasting, header.ReceiverEasting), Interval);
        for (int i = 0; i < Samples; ++i) {
            const auto at = static_cast<std::size_t>(i);
            trace.Samples()[at] =
                model.Reflector ? wavelet[at] : std::sqrt(0.5) * (wavelet[at] + quadrature[at]);
        }
    });
    gathers.Description.CmpInterval = static_cast<float>(Spacing);
    gathers.Description.SortKeys = {TraceHeaderKey::Cmp, TraceHeaderKey::Offset, TraceHeaderKey::None,
                                    TraceHeaderKey::None, RecordFlag::OnPrimary};
    gathers.UpdateDescription();
    return gathers;
}

/// The pre-stack PSPI migration's image at the step's default band by its page's road of two flows: Frequency
/// Slices of the CMP gathers on a grid of their offset increment (UseTraceBinning), written; the slices read
/// back by slice number and CMP, a record at each slice number, and migrated. The one record that holds the
/// image.
JobOutput PreStackPspi(const Model& model, const Settings& image)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
    job.Input(CmpGathers(model))
        .Then<SbFrequencySlice>({{"UseTraceBinning", true}, {"BinningValueIncrement", ReceiverSpacing}})
        .Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    RequireCompleted(job.Run(4));
    Settings settings = image;
    for (const Setting& setting :
         Settings{{"UseConstantVelocity", false}, {"UseAuxiliaryVelocityField", true}})
        settings.push_back(setting);
    job.NewFlow().Then<SbSeismicFile>(SlicesByCmp("slices.sgy")).Then<Sb2DPreStackPSPIMigration>(settings);
    job.Flow.Link<SbVelocityFunction>({{"FileName", job.Project.Write("Auxiliary/v.txt", GradientCard())}});
    JobOutput output = RequireCompleted(job.Run(4));
    std::erase_if(output.Records, [](const SeismicRecord& record) { return record.TraceCount() == 0; });
    return output;
}

const PreStackImaging PreStackSteps[] = {
    // Its page: the image is the plain sum, whose level grows with depth; a plane of 45 degrees from 300 to
    // 600 m deep comes out 0.75 to 1.13 as high as the level reflector at 500 m.
    {914, "KirchhoffPreStackDepth", PreStackDepth, [](double depth) { return depth; }, 30},
    // Its page: so does its level, more steeply; a plane of 45 degrees comes out 0.82 to 1.30 as high.
    // Its page: a dipping plane comes out weaker than a level one, about as the square of its dip's cosine:
    // one of 30 degrees at 0.70 to 0.79 of the level reflector's height.
    // Its page: a panel holds one velocity, and its weights fall with time; taken alone and stacked by CMP
    // Stack, a plane of 30 degrees through the level reflector comes out 0.85 to 1.21 as high, up to 4 ms
    // from its place.
    {912, "ConstantVelocityPreStack", PreStackPanels, VerticalTime, 15},
    {916, "PspiPreStackTime",
     [](const Model& model) {
         return PreStackPspi(model, {{"MaxTime", 1000}});
     },
     VerticalTime, 15},
    {916, "PspiPreStackDepth",
     [](const Model& model) {
         return PreStackPspi(model, {{"DepthMigration", true}, {"DzOut", DepthInterval}, {"MaxDepth", 1000}});
     },
     [](double depth) { return depth; }, 15},
    {917, "KirchhoffPreStackDepth3D", PreStackDepth3D, [](double depth) { return depth; }, 30},
    // Its page: the anti-alias filter takes a plane of 45 degrees to 0.70 to 0.81 of the level reflector's
    // height; without it the plane keeps its level.
    {907, "KirchhoffPreStackTime", [](const Model& model) { return PreStackTime(model, {}); }, VerticalTime,
     30},
    {907, "KirchhoffPreStackTimeWithoutAntiAlias",
     [](const Model& model) {
         return PreStackTime(model, {{"ApplyAntiAlias", false}});
     },
     VerticalTime},
};

void PrintTo(const PreStackImaging& imaging, std::ostream* out)
{
    *out << imaging.Code << " " << imaging.Name;
}

class PreStackImagingInVz : public testing::TestWithParam<PreStackImaging>
{};

} // namespace

TEST_P(PreStackImagingInVz, PutsPlanesAndADiffractorWhereTheyLie)
{
    const PreStackImaging& imaging = GetParam();
    const JobOutput flat = imaging.Migrate({Plane{0}});
    const double flatAt = imaging.SampleOf(MiddleDepth);
    const Event level = EventNear(flat.Samples(0, MiddleTrace), flatAt, Interval);
    EXPECT_NEAR(level.Time, flatAt, Interval) << "the flat reflector";
    EXPECT_NEAR(level.Phase, 0, 20) << "the flat reflector";

    for (const double degrees : {15, 30, 45}) {
        if (degrees > imaging.SteepestDip)
            continue;
        const Plane plane{degrees};
        const JobOutput image = imaging.Migrate({plane});
        for (const int trace : Measured) {
            const double expected = imaging.SampleOf(plane.DepthAt(Easting(trace)));
            const Event event = EventNear(image.Samples(0, trace), expected, Interval);
            EXPECT_NEAR(event.Time, expected, Interval) << degrees << " degrees, trace " << trace;
            EXPECT_NEAR(event.Phase, 0, 20) << degrees << " degrees, trace " << trace;
            EXPECT_NEAR(event.Height / level.Height, 1, 0.2) << degrees << " degrees, trace " << trace;
        }
    }

    const JobOutput diffractor = imaging.Migrate({});
    const ImagePeak peak = EnvelopePeak(diffractor);
    EXPECT_NEAR(peak.Trace, MiddleTrace, 1) << "the diffractor";
    const double at = imaging.SampleOf(MiddleDepth);
    const Event focus = EventNear(diffractor.Samples(0, MiddleTrace), at, Interval);
    EXPECT_NEAR(focus.Time, at, Interval) << "the diffractor";
    EXPECT_NEAR(focus.Phase, 0, 20) << "the diffractor";
}

INSTANTIATE_TEST_SUITE_P(, PreStackImagingInVz, testing::ValuesIn(PreStackSteps),
                         [](const testing::TestParamInfo<PreStackImaging>& info) {
                             return std::string(info.param.Name);
                         });

// Kirchhoff Pre-Stack Time Migration's page gives what its anti-alias filter costs a steep plane's level
// against the level reflector's at the measured CMPs: each within the page's rounding.
TEST(KirchhoffPreStackTimeInVz, TheAntiAliasFilterCostsASteepPlaneTheLevelThatItsPageSays)
{
    struct Case
    {
        bool AntiAlias;
        double Degrees;
        double Least, Most; ///< of the height against the level reflector's
    };
    const Case cases[] = {
        {true, 30, 0.96, 1.04},   // within 0.04
        {true, 45, 0.695, 0.815}, // 0.70 to 0.81
        {false, 45, 0.92, 1.08},  // within 0.08
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.AntiAlias);
        SCOPED_TRACE(test.Degrees);
        const auto migrate = [&](const Model& model) {
            return PreStackTime(model, {{"ApplyAntiAlias", test.AntiAlias}});
        };
        const JobOutput flat = migrate({Plane{0}});
        const Event level = EventNear(flat.Samples(0, MiddleTrace), VerticalTime(MiddleDepth), Interval);
        const Plane plane{test.Degrees};
        const JobOutput image = migrate({plane});
        double least = 1e9, most = 0;
        for (const int trace : Measured) {
            const double expected = VerticalTime(plane.DepthAt(Easting(trace)));
            const double height =
                EventNear(image.Samples(0, trace), expected, Interval).Height / level.Height;
            least = std::min(least, height);
            most = std::max(most, height);
        }
        EXPECT_GE(least, test.Least);
        EXPECT_LE(most, test.Most);
        // A range of the page is the least and the most that it rounds.
        if (test.Degrees == 45 && test.AntiAlias) {
            EXPECT_LT(least, 0.705);
            EXPECT_GT(most, 0.805);
        }
    }
}

// The pages of the pre-stack depth, constant-velocity and PSPI migrations give each dipping plane's height
// against the level reflector's at the measured CMPs, the most that it lies from its place and the most that
// it is turned, over the images that a sentence names (PSPI's in time and in depth): each within the page's
// rounding. A range of the page is the least and the most that it rounds.
TEST(PreStackDipsInVz, PlanesComeOutAtTheLevelsThatTheirPagesGive)
{
    struct Case
    {
        std::vector<std::string> Names;
        double Degrees;
        double Least, Most; ///< of the height against the level reflector's; < 0 where not given
        double Off = -1;    ///< the most, in ms or m, that a plane lies from its place; < 0 where not given
        double Turn = -1;   ///< the most, in degrees, that it is turned; < 0 where not given
        double OffWithin = 0.5; ///< the rounding of Off
    };
    const std::vector<std::string> pspi = {"PspiPreStackTime", "PspiPreStackDepth"};
    const Case cases[] = {
        {{"KirchhoffPreStackDepth"}, 45, 0.75, 1.13},
        {{"KirchhoffPreStackDepth"}, 30, 0.93, 1.01},
        {{"KirchhoffPreStackDepth3D"}, 45, 0.82, 1.30},
        {{"KirchhoffPreStackDepth3D"}, 30, 0.99, 1.06},
        {{"ConstantVelocityPreStack"}, 15, 0.99, 1.02, 1.2, 6, 0.05},
        {{"ConstantVelocityPreStack"}, 30, 0.85, 1.21, 4},
        {pspi, 15, 0.91, 0.97},
        {pspi, 30, 0.71, 0.79},
        {pspi, 45, 0.36, 0.47},
        {{"PspiPreStackTime"}, 45, -1, -1, 12, 83},
        {{"PspiPreStackDepth"}, 45, -1, -1, 13.4, -1, 0.05},
    };
    std::map<std::string, double> levels; // the level reflector's height, by step
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Names.front());
        SCOPED_TRACE(test.Degrees);
        double least = 1e9, most = 0, off = 0, turn = 0;
        for (const std::string& name : test.Names) {
            const PreStackImaging& imaging = *std::ranges::find_if(
                PreStackSteps, [&](const PreStackImaging& step) { return step.Name == name; });
            if (!levels.contains(name)) {
                const JobOutput flat = imaging.Migrate({Plane{0}});
                levels[name] =
                    EventNear(flat.Samples(0, MiddleTrace), imaging.SampleOf(MiddleDepth), Interval).Height;
            }
            const Plane plane{test.Degrees};
            const JobOutput image = imaging.Migrate({plane});
            for (const int trace : Measured) {
                const double expected = imaging.SampleOf(plane.DepthAt(Easting(trace)));
                // Within 20 ms (20 m) of its place, so that a plane 10 off is found at its own peak.
                Event event;
                for (const double near : {expected - 10, expected, expected + 10}) {
                    const Event found = EventNear(image.Samples(0, trace), near, Interval);
                    if (found.Height > event.Height)
                        event = found;
                }
                least = std::min(least, event.Height / levels[name]);
                most = std::max(most, event.Height / levels[name]);
                off = std::max(off, std::abs(event.Time - expected));
                turn = std::max(turn, std::abs(event.Phase));
            }
        }
        if (test.Least >= 0) {
            EXPECT_NEAR(least, test.Least, 0.005);
            EXPECT_NEAR(most, test.Most, 0.005);
        }
        if (test.Off >= 0) {
            EXPECT_NEAR(off, test.Off, test.OffWithin);
        }
        if (test.Turn >= 0) {
            EXPECT_NEAR(turn, test.Turn, 0.5);
        }
    }
}
