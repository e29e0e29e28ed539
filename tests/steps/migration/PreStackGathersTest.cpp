// The pre-stack time migration of split-spread shots over plane reflectors whose reflections the test
// computes from image sources, with the spreading of a point source: the common-image gathers stand at the
// reflectors' times and phases at every offset, at one level, and the anti-alias filter leaves a flat
// reflector's stack as it is.
#include "MigrationModels.h"
#include "steps/migration/SbKirchhoffPreStack.h"

#include <gmock/gmock.h>

#include <map>
#include <numbers>
#include <optional>

namespace {

constexpr double Velocity = 2000; ///< m/s
constexpr float Interval = 4;     ///< ms

/// A plane reflector through (0, `Depth`) dipping `Dip` degrees towards increasing easting.
struct Plane
{
    double Depth = 0; ///< m, below easting 0
    double Dip = 0;   ///< degrees
    double Strength = 1;

    /// Where the ray from a source at `source` that reflects off the plane below `easting` comes up, and
    /// its angle from the vertical there in degrees; none where it does not come up.
    std::optional<std::pair<double, double>> Reflected(double source, double easting) const
    {
        const double dip = Dip * std::numbers::pi / 180;
        const double ne = std::sin(dip), nz = -std::cos(dip);
        const double distance = source * ne - Depth * nz;
        const double imageE = source - 2 * distance * ne, imageZ = -2 * distance * nz;
        const double depth = Depth + easting * std::tan(dip);
        if (!(imageZ > depth))
            return std::nullopt;
        const double receiver = imageE + (easting - imageE) * imageZ / (imageZ - depth);
        return std::pair{receiver, std::atan(std::abs(receiver - easting) / depth) * 180 / std::numbers::pi};
    }

    /// The two-way vertical time of the plane below `easting`, in ms.
    double TimeBelow(double easting) const
    {
        return 2000 * (Depth + easting * std::tan(Dip * std::numbers::pi / 180)) / Velocity;
    }
};

struct Spread
{
    int Shots = 1;
    double FirstShot = 0;   ///< m
    double ShotSpacing = 0; ///< m
    int HalfReceivers = 0;  ///< on each side of the shot
    double ReceiverSpacing = 0;
    int Samples = 0;
    float Delay = 0; ///< ms: the time of each trace's first sample
};

/// Split-spread shots, a record a shot, over `planes`: each reflection a 25 Hz Ricker wavelet at the time
/// from its image source, of its plane's strength over the path's length, as a point source spreads, and then
/// corrected for that spreading at its time: the strength of its plane.
TestData ShotsOver(const Spread& spread, const std::vector<Plane>& planes)
{
    const auto shotAt = [&](int record) { return spread.FirstShot + spread.ShotSpacing * (record - 1); };
    const auto receiverAt = [&](const TraceHeaderValues& header) {
        return shotAt(header.FieldFile) +
               spread.ReceiverSpacing * (header.Channel - 1 - spread.HalfReceivers);
    };
    TestData shots = MakeGathers({.Records = spread.Shots,
                                  .Traces = 2 * spread.HalfReceivers + 1,
                                  .Samples = spread.Samples,
                                  .SampleInterval = Interval},
                                 [&](const TraceHeaderValues& header, double time) {
                                     time += spread.Delay;
                                     const double source = shotAt(header.FieldFile);
                                     const double receiver = receiverAt(header);
                                     double sum = 0;
                                     for (const Plane& plane : planes) {
                                         const double dip = plane.Dip * std::numbers::pi / 180;
                                         // The unit normal and the source's distance from the plane.
                                         const double ne = std::sin(dip), nz = -std::cos(dip);
                                         const double distance = source * ne + (0 - plane.Depth) * nz;
                                         const double imageE = source - 2 * distance * ne;
                                         const double imageZ = -2 * distance * nz;
                                         const double length = std::hypot(receiver - imageE, imageZ);
                                         // Spreading over the path's length, corrected at the
                                         // arrival's time.
                                         const double arrival = 1000 * length / Velocity;
                                         sum += plane.Strength * Ricker(time - arrival) / length *
                                                (Velocity * arrival / 1000);
                                     }
                                     return sum;
                                 });
    shots.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = shotAt(header.FieldFile);
        header.ReceiverEasting = receiverAt(header);
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
        header.Cmp = header.CmpLocation = static_cast<float>(std::lround(header.CmpEasting / 12.5));
        header.StartTime = spread.Delay;
    });
    shots.Description.StartValue = spread.Delay;
    shots.Description.GroupInterval = static_cast<float>(spread.ReceiverSpacing);
    return shots;
}

JobOutput Migrate(const TestData& shots, Settings settings = {})
{
    settings.push_back({"UseAuxiliaryVelocityField", false});
    settings.push_back({"ConstantVelocity", Velocity});
    settings.push_back({"MigrateZeros", true});
    TestJob job;
    job.Input(shots).Then<SbKirchhoffPreStack>(settings);
    return job.Run();
}

/// The image traces at CMP easting `easting`, one from each record that holds one, by offset.
std::map<double, std::vector<double>> ImageGather(const JobOutput& image, double easting)
{
    std::map<double, std::vector<double>> gather;
    for (int record = 0; record < static_cast<int>(image.Records.size()); ++record)
        for (int trace = 0; trace < image.Records[static_cast<std::size_t>(record)].TraceCount(); ++trace) {
            const TraceHeaderValues& header = image.Trace(record, trace).Header;
            if (std::abs(header.CmpEasting - easting) < 1e-6)
                gather[double{header.Offset}] = image.Samples(record, trace);
        }
    return gather;
}

/// The stack of the image traces at CMP easting `easting`.
std::vector<double> Stacked(const JobOutput& image, double easting)
{
    std::vector<double> stack;
    for (const auto& [offset, samples] : ImageGather(image, easting)) {
        stack.resize(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            stack[i] += samples[i];
    }
    return stack;
}

/// The energy of a trace, sampled every Interval ms, between two frequencies in Hz.
double BandEnergy(const std::vector<double>& samples, double low, double high)
{
    const int length = numerics::pfa_valid_length_even(static_cast<int>(samples.size()));
    std::vector<float> padded(static_cast<std::size_t>(length));
    std::ranges::transform(samples, padded.begin(), [](double value) { return static_cast<float>(value); });
    std::vector<numerics::complex> spectrum(static_cast<std::size_t>(length / 2 + 1));
    numerics::pfa_r2c(1, padded, spectrum);
    double energy = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        const double frequency = 1000.0 * static_cast<double>(k) / (length * Interval);
        if (frequency >= low && frequency <= high)
            energy += std::norm(std::complex<double>(spectrum[k]));
    }
    return energy;
}

} // namespace

// On a split spread of 4,800 m, each offset's image of a level reflector and of one dipping 15 degrees
// stands within 1 ms and 10 degrees of the reflector, at the reflector's strength within 10 %: the image
// gather is flat, out to reflection angles of 45 degrees. A shot images the dipping reflector below the CMP
// where its reflection from there comes up within 50 degrees of the vertical; beyond that its summation
// reaches the end of the spread before its wavelet is whole.
TEST(KirchhoffPreStackGathers, EachOffsetImagesTheReflectorsAtTheirTimesPhasesAndStrengths)
{
    const Plane level{.Depth = 600, .Dip = 0, .Strength = 1};
    const Plane dipping{.Depth = 300, .Dip = 15, .Strength = 0.9};
    const Spread spread{.Shots = 25,
                        .FirstShot = -600,
                        .ShotSpacing = 50,
                        .HalfReceivers = 96,
                        .ReceiverSpacing = 25,
                        .Samples = 300};
    const JobOutput image = RequireCompleted(Migrate(ShotsOver(spread, {level, dipping})));
    const std::map<double, std::vector<double>> gather = ImageGather(image, 0);
    ASSERT_EQ(gather.size(), 25U);
    int dippingImages = 0;
    for (const Plane& plane : {level, dipping})
        for (const auto& [offset, samples] : gather) {
            const auto reflected = plane.Reflected(-offset / 2, 0);
            if (!reflected || reflected->second > 50)
                continue;
            dippingImages += plane.Dip > 0;
            const Event event = EventNear(samples, plane.TimeBelow(0), Interval);
            EXPECT_NEAR(event.Time, plane.TimeBelow(0), 1) << "offset " << offset << ", dip " << plane.Dip;
            EXPECT_NEAR(event.Phase, 0, 10) << "offset " << offset << ", dip " << plane.Dip;
            EXPECT_NEAR(event.Height, plane.Strength, 0.1 * plane.Strength)
                << "offset " << offset << ", dip " << plane.Dip;
        }
    // The down-dip shots and the nearest up-dip ones.
    EXPECT_EQ(dippingImages, 15);
}

// Shots every 100 m into receivers every 50 m out to 1,200 m over level reflectors at 700 and 1,000 ms: the
// anti-alias filter leaves the stack of their images as it is in every band, since a level reflector's
// image comes from where the operator follows its reflection. Along the steepest slope of the aperture the
// filter would cut the stack to 0.8 of itself at 25-35 Hz and to half at 45-60 Hz.
TEST(KirchhoffPreStackGathers, TheAntiAliasFilterLeavesALevelReflectorsStackInEveryBand)
{
    const Spread spread{.Shots = 21,
                        .FirstShot = -1000,
                        .ShotSpacing = 100,
                        .HalfReceivers = 24,
                        .ReceiverSpacing = 50,
                        .Samples = 350};
    const TestData shots = ShotsOver(spread, {{.Depth = 700}, {.Depth = 1000}});
    const JobOutput filtered = RequireCompleted(Migrate(shots));
    const JobOutput unfiltered = RequireCompleted(Migrate(shots, {{"ApplyAntiAlias", false}}));
    for (const double cmp : {-200.0, 0.0, 150.0})
        for (const auto& [low, high] : {std::pair{5.0, 15.0}, {25.0, 35.0}, {35.0, 45.0}, {45.0, 60.0}}) {
            const double ratio = BandEnergy(Stacked(filtered, cmp), low, high) /
                                 BandEnergy(Stacked(unfiltered, cmp), low, high);
            EXPECT_NEAR(ratio, 1, 0.05) << "CMP at " << cmp << " m, " << low << " to " << high << " Hz";
        }
}

// Sample i stands at the delay plus i intervals: shots whose traces start at 0, at 500 ms and at -100 ms
// give the same image at the same trace times, and so does a record whose traces start at different
// delays, each read on its own axis.
TEST(KirchhoffPreStackGathers, ImagesAtTheTracesOwnTimesWhateverTheirDelay)
{
    Spread spread{.Shots = 3,
                  .FirstShot = -100,
                  .ShotSpacing = 100,
                  .HalfReceivers = 24,
                  .ReceiverSpacing = 50,
                  .Samples = 400};
    const std::vector<Plane> planes{{.Depth = 700}, {.Depth = 1000, .Strength = -0.8}};
    const JobOutput atZero = RequireCompleted(Migrate(ShotsOver(spread, planes)));
    double peak = 0;
    for (int trace = 0; trace < 49; ++trace)
        peak = std::max(peak, LargestDifference(atZero.Samples(1, trace), std::vector<double>(400, 0.0)));
    ASSERT_GT(peak, 0.5);
    const auto expectAlike = [&](const JobOutput& image, const char* what) {
        double worst = 0;
        for (int record = 0; record < 3; ++record)
            for (int trace = 0; trace < 49; ++trace) {
                const SeismicTrace& out = image.Trace(record, trace);
                for (int i = 0; i < 400; ++i) {
                    const double time = out.Header.StartTime + 4.0 * i;
                    if (time < 600 || time > 1400)
                        continue;
                    worst = std::max(
                        worst, std::abs(out.Samples()[static_cast<std::size_t>(i)] -
                                        atZero.Samples(
                                            record, trace)[static_cast<std::size_t>(std::lround(time / 4))]));
                }
            }
        EXPECT_LT(worst, 0.01 * peak) << what;
    };
    for (const float delay : {500.0F, -100.0F}) {
        spread.Delay = delay;
        const JobOutput image = RequireCompleted(Migrate(ShotsOver(spread, planes)));
        EXPECT_EQ(image.Trace(1, 0).Header.StartTime, delay);
        expectAlike(image, delay > 0 ? "from 500 ms" : "from -100 ms");
    }
    // Every other trace from 500 ms.
    spread.Delay = 0;
    TestData mixed = ShotsOver(spread, planes);
    spread.Delay = 500;
    const TestData late = ShotsOver(spread, planes);
    for (std::size_t record = 0; record < 3; ++record)
        for (int trace = 1; trace < 49; trace += 2)
            mixed.Records[record][trace] = late.Records[record][trace];
    expectAlike(RequireCompleted(Migrate(mixed)), "of mixed delays");
}
