// The pre-stack PSPI migration against planes of 0, 15, 30 and 45 degrees in a constant velocity, from CMP
// gathers whose reflections are modelled along their exact times (taken by a user's road through Frequency
// Slices at a step of one sample, and as frequency slices modelled directly at the default step), by the
// source's mirror image in the plane, each offset at one height. The image at zero half-offset is the sum of
// the gathers' offsets continued down to it; at a point of a plane, each half-offset contributes what the
// stationary phase of its continuation along the midpoints gives, and under a dip the same offsets span a
// narrower range of reflection angles. The test integrates that over the offsets apart from the migration,
// and holds each plane's level to it.
#include "SliceModels.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"

#include <gmock/gmock.h>

#include <complex>
#include <map>
#include <numbers>

namespace {

constexpr int LineCmps = 201;
constexpr double CmpSpacing = 10;                      ///< m
constexpr double PlaneDepth = 500, PlaneEasting = 900; ///< m: every plane passes this point
constexpr int Offsets = 31;                            ///< From -300 to 300 m every 20.
constexpr double OffsetSpacing = 20;
constexpr double HalfSpan = OffsetSpacing * (Offsets - 1) / 4; ///< The largest half-offset.

/// A plane of `Degrees` down towards larger eastings.
struct DipPlane
{
    double Degrees = 0;

    double Radians() const { return Degrees * std::numbers::pi / 180; }
    double DepthAt(double easting) const
    {
        return PlaneDepth + (easting - PlaneEasting) * std::tan(Radians());
    }
    /// The two-way time in s of its reflection from the source to the receiver: the distance from the
    /// source's mirror image in the plane to the receiver.
    double TimeAt(double source, double receiver) const
    {
        const double nx = -std::sin(Radians()), nz = std::cos(Radians());
        const double across = (source - PlaneEasting) * nx - PlaneDepth * nz;
        return std::hypot(receiver - (source - 2 * across * nx), 2 * across * nz) / SliceVelocity;
    }
};

/// The relative level of the image at zero half-offset of the plane's point under `easting`, for
/// reflections of one height: over the half-offsets h, the two legs' obliquities over the square root of
/// their lengths, times the width of the stationary point along the midpoints, 1 / sqrt(v ∂²(τ - t)/∂m²),
/// where τ is the time from the source to the point and up to the receiver and t the reflection's time.
double StationaryLevel(const DipPlane& plane, double easting)
{
    const double x = easting, z = plane.DepthAt(easting);
    const auto lag = [&](double midpoint, double h) {
        const double source = midpoint - h, receiver = midpoint + h;
        return (std::hypot(source - x, z) + std::hypot(receiver - x, z)) / SliceVelocity -
               plane.TimeAt(source, receiver);
    };
    constexpr int Steps = 100;
    double level = 0;
    for (int i = 0; i <= Steps; ++i) {
        const double h = -HalfSpan + 2 * HalfSpan * i / Steps;
        // τ - t is least, 0, at the midpoint whose reflection the point is.
        double left = x - 2000, right = x + 2000;
        for (int k = 0; k < 80; ++k) {
            const double a = left + (right - left) / 3, b = right - (right - left) / 3;
            (lag(a, h) < lag(b, h) ? right : left) = lag(a, h) < lag(b, h) ? b : a;
        }
        const double m = (left + right) / 2, e = 0.5;
        const double curvature = (lag(m + e, h) - 2 * lag(m, h) + lag(m - e, h)) / (e * e);
        const double source = std::hypot(m - h - x, z), receiver = std::hypot(m + h - x, z);
        const double weight =
            (z / source) * (z / receiver) / std::sqrt(source * receiver * SliceVelocity * curvature);
        level += (i == 0 || i == Steps ? 0.5 : 1) * weight;
    }
    return level;
}

/// The gathers as Frequency Slices gives them, a slice every 125/192 Hz up to just above 75 Hz, over the
/// 1.5 s within which the reflections end: each CMP a trace of its offsets, the spectrum of a 25 Hz Ricker
/// wavelet at the reflection's time, with the sign of the transform e^(−iωt).
TestData PlaneSlices(const DipPlane& plane)
{
    constexpr double Step = 125.0 / 192;
    constexpr int Slices = 118;
    constexpr double First = -OffsetSpacing * (Offsets - 1) / 2;
    TestData slices = MakeGathers(
        {.Records = Slices, .Traces = LineCmps, .Samples = 2 * Offsets, .SampleInterval = 4},
        [&](const TraceHeaderValues& header, double time) {
            const int part = static_cast<int>(std::round(time / 4));
            const double f = Step * (header.FieldFile - 1), a = f / 25;
            const double midpoint = CmpSpacing * (header.Channel - 1),
                         h = (First + OffsetSpacing * (part / 2)) / 2;
            const std::complex<double> value =
                a * a * std::exp(-a * a) *
                std::polar(1.0, -2 * std::numbers::pi * f * plane.TimeAt(midpoint - h, midpoint + h));
            return part % 2 == 0 ? value.real() : value.imag();
        });
    DescribeCmpSlices(slices, Offsets);
    slices.Change([](SeismicTrace& slice) {
        slice.Header.Attribute = static_cast<float>(Step * (slice.Header.FieldFile - 1));
    });
    slices.Description.FrequencyIncrement = static_cast<float>(Step);
    slices.Description.SetFrequencyRange(0, 125);
    return slices;
}

/// The migration of the planes at `step`, in their constant velocity, at the step's default band.
Settings PlaneMigration(int step)
{
    return {{"MaxTime", 640},
            {"MigrationStep", step},
            {"Padding", 24},
            {"UseConstantVelocity", true},
            {"ConstantVelocityValue", SliceVelocity},
            {"UseAuxiliaryVelocityField", false}};
}

/// The image at the default band, as a user's flow at the step's defaults migrates it.
TestData Image(const DipPlane& plane, int step)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = CmpSpacing; });
    job.Input(PlaneSlices(plane)).Then<Sb2DPreStackPSPIMigration>(PlaneMigration(step));
    return ImageOf(RequireCompleted(job.Run(4)));
}

/// The line's CMP gathers before moveout, of 1.5 s at 4 ms, by CMP and offset with a record at each CMP: a
/// 25 Hz Ricker wavelet of height 1 along the plane's reflection time at every offset.
TestData PlaneGathers(const DipPlane& plane)
{
    constexpr double First = -OffsetSpacing * (Offsets - 1) / 2;
    TestData gathers =
        MakeGathers({.Records = LineCmps, .Traces = Offsets, .Samples = 375, .SampleInterval = 4},
                    [&](const TraceHeaderValues& header, double time) {
                        const double midpoint = CmpSpacing * (header.FieldFile - 1),
                                     h = (First + OffsetSpacing * (header.Channel - 1)) / 2;
                        return Ricker(time - 1000 * plane.TimeAt(midpoint - h, midpoint + h));
                    });
    gathers.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int cmp = header.FieldFile - 1;
        const double offset = First + OffsetSpacing * (header.Channel - 1);
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = static_cast<float>(cmp + 1);
        header.CmpEasting = CmpSpacing * cmp;
        header.Offset = static_cast<float>(offset);
        header.SourceEasting = header.CmpEasting - offset / 2;
        header.ReceiverEasting = header.CmpEasting + offset / 2;
    });
    gathers.Description.CmpInterval = static_cast<float>(CmpSpacing);
    gathers.Description.SortKeys = {TraceHeaderKey::Cmp, TraceHeaderKey::Offset, TraceHeaderKey::None,
                                    TraceHeaderKey::None, RecordFlag::OnPrimary};
    gathers.UpdateDescription();
    return gathers;
}

/// The image by the page's road of two flows: Frequency Slices of the gathers on their offset increment
/// (UseTraceBinning), written; the slices read back by slice number and CMP, a record at each slice number,
/// and migrated at the step's default band in the constant velocity.
TestData ImageByTheRoad(const DipPlane& plane, int step)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = CmpSpacing; });
    job.Input(PlaneGathers(plane))
        .Then<SbFrequencySlice>({{"UseTraceBinning", true}, {"BinningValueIncrement", OffsetSpacing}})
        .Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    RequireCompleted(job.Run(4));
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesByCmp("slices.sgy"))
        .Then<Sb2DPreStackPSPIMigration>(PlaneMigration(step));
    return ImageOf(RequireCompleted(job.Run(4)));
}

constexpr int MeasuredTraces[] = {80, 90, 100}; ///< The plane 100 m shallower, at, and 100 m deeper.
constexpr double Dips[] = {15, 30, 45};

struct Level
{
    double Height = 0; ///< Of the envelope, the largest within 4 samples of the point's time.
    int Off = 0;       ///< Samples from the point's time to where it is largest.
};

/// The image's level at the plane's point under `trace`, at its vertical two-way time.
Level LevelAt(const TestData& image, const DipPlane& plane, int trace)
{
    const std::vector<double> envelope = Envelope(image.Samples(0, trace));
    const auto at =
        static_cast<int>(std::lround(2000 * plane.DepthAt(CmpSpacing * trace) / SliceVelocity / 4));
    Level level;
    for (int i = at - 4; i <= at + 4; ++i)
        if (envelope[static_cast<std::size_t>(i)] > level.Height)
            level = {envelope[static_cast<std::size_t>(i)], i - at};
    return level;
}

} // namespace

// With a migration step of one sample, each plane's level over the level reflector's is what the
// stationary phase of the offsets' continuation gives, within 0.02: about the cosine of the dip to the
// power 1.5 at the point's depth; at 500 m, by the page's road, its 0.95, 0.80 and 0.59, within its rounding.
// The half-offset axis is padded so that the energy that continuation carries past the largest half-offset
// does not wrap round onto the smallest; with a quarter of the offsets' span, a plane of 45 degrees came out
// 0.04 to 0.06 below.
TEST(PreStackPspiDips, PlanesComeOutAtTheLevelThatGatheringTheOffsetsGives)
{
    const double flat = LevelAt(ImageByTheRoad(DipPlane{0}, 1), DipPlane{0}, 90).Height;
    const double flatLevel = StationaryLevel(DipPlane{0}, PlaneEasting);
    const std::map<double, double> pageLevels = {{15, 0.95}, {30, 0.80}, {45, 0.59}};
    for (const double degrees : Dips) {
        const DipPlane plane{degrees};
        const TestData image = ImageByTheRoad(plane, 1);
        EXPECT_NEAR(LevelAt(image, plane, 90).Height / flat, pageLevels.at(degrees), 0.005) << degrees;
        for (const int trace : MeasuredTraces) {
            const Level level = LevelAt(image, plane, trace);
            EXPECT_LE(std::abs(level.Off), 1) << degrees << " degrees, trace " << trace;
            EXPECT_NEAR(level.Height / flat, StationaryLevel(plane, CmpSpacing * trace) / flatLevel, 0.02)
                << degrees << " degrees, trace " << trace;
        }
    }
}

// With the default step of 10 samples, the images of a step's samples are interpolated between its top and
// bottom, and a dipping plane loses more, most half-way down a step, where the plane's point at 500 m lies:
// the levels over the level reflector's at all three points stay as they were measured.
TEST(PreStackPspiDips, AStepOfTenSamplesLosesMoreOfASteepPlane)
{
    const std::map<double, std::vector<double>> pageLevels = {
        {15, {0.96, 0.93, 0.91}}, {30, {0.83, 0.68, 0.75}}, {45, {0.66, 0.44, 0.56}}};
    const double flat = LevelAt(Image(DipPlane{0}, 10), DipPlane{0}, 90).Height;
    for (const double degrees : Dips) {
        const DipPlane plane{degrees};
        const TestData image = Image(plane, 10);
        for (std::size_t k = 0; k < std::size(MeasuredTraces); ++k) {
            const Level level = LevelAt(image, plane, MeasuredTraces[k]);
            EXPECT_NEAR(level.Height / flat, pageLevels.at(degrees)[k], 0.005)
                << degrees << " degrees, trace " << MeasuredTraces[k];
        }
    }
}
