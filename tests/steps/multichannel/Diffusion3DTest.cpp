#include "steps/multichannel/Sb3DDiffusionFilter.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/Refusals.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

constexpr int Lines = 7;
constexpr int Locations = 40;
constexpr int Samples = 150;
constexpr float Interval = 4;

/// Events dipping one sample a trace along the lines and flat across them; `polarity` gives each
/// location's sign, and `noise` a share of the peak of Gaussian noise.
TestData Volume(
    double noise, const std::function<double(int location)>& polarity = [](int) { return 1.0; })
{
    TestData data =
        MakeGathers({.Records = Lines, .Traces = Locations, .Samples = Samples, .SampleInterval = Interval},
                    [&](const TraceHeaderValues& header, double time) {
                        const double event = 60 + 4.0 * header.Channel;
                        return polarity(header.Channel) * Ricker(time - event, 25) +
                               noise * Noise(header.FieldFile, header.Channel, time);
                    });
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

/// The traces of a volume by line and location, from 0, whatever records they came in.
std::map<std::pair<int, int>, std::vector<double>> ByPosition(const TestData& data)
{
    std::map<std::pair<int, int>, std::vector<double>> traces;
    for (const SeismicRecord& record : data.Records) {
        for (const SeismicTrace& trace : record) {
            const auto samples = trace.Samples();
            traces[{static_cast<int>(trace.Header.CmpLine) - 1,
                    static_cast<int>(trace.Header.CmpLocation) - 1}] =
                std::vector<double>(samples.begin(), samples.end());
        }
    }
    return traces;
}

/// The RMS of the difference from the clean volume, over the traces away from the edges.
double InnerMisfit(const TestData& filtered, const TestData& clean)
{
    const auto traces = ByPosition(filtered);
    double squares = 0;
    int count = 0;
    for (int line = 2; line < Lines - 2; ++line) {
        for (int location = 6; location < Locations - 6; ++location) {
            const std::vector<double> a = traces.at({line, location});
            const std::vector<double> b = clean.Samples(line, location);
            for (int sample = 20; sample < Samples - 20; ++sample, ++count)
                squares += (a[sample] - b[sample]) * (a[sample] - b[sample]);
        }
    }
    return std::sqrt(squares / count);
}

} // namespace

TEST(Diffusion3D, NoiseFallsAwayFromTheEdgesAndCleanEventsStay)
{
    const TestData clean = Volume(0);
    const JobOutput filtered = RequireCompleted(RunStep<Sb3DDiffusionFilter>(Volume(0.1), {}, 4));
    ASSERT_EQ(ByPosition(filtered).size(), std::size_t{Lines * Locations});
    EXPECT_LT(InnerMisfit(filtered, clean), 0.5 * InnerMisfit(Volume(0.1), clean));

    const JobOutput unchanged = RequireCompleted(RunStep<Sb3DDiffusionFilter>(clean, {}, 4));
    EXPECT_LT(InnerMisfit(unchanged, clean), 1e-3);
}

TEST(Diffusion3D, ThePolarityFlipIsAnEdgeThatDoesNotDiffuse)
{
    const auto flipped = [](int location) { return location <= 20 ? 1.0 : -1.0; };
    const auto peakAt = [](const TestData& data, int location) {
        const std::vector<double> trace = ByPosition(data).at({3, location});
        return std::abs(trace[PeakIndex(trace)]);
    };
    const TestData noisy = Volume(0.1, flipped);
    const JobOutput kept = RequireCompleted(RunStep<Sb3DDiffusionFilter>(noisy, {}, 2));
    const JobOutput smeared = RequireCompleted(RunStep<Sb3DDiffusionFilter>(noisy, {{"Sigma", 100000}}, 2));
    for (const int location : {19, 20}) {
        EXPECT_GT(peakAt(kept, location), 0.8 * peakAt(noisy, location)) << location;
        EXPECT_LT(peakAt(smeared, location), 0.5 * peakAt(noisy, location)) << location;
    }
}

TEST(Diffusion3D, EveryInlineLeavesAlsoWhenTheVolumeIsShortOrEndsEarly)
{
    TestData input = Volume(0.1);
    input.Records.resize(3);
    input.UpdateDescription();
    const JobOutput shorter = RequireCompleted(RunStep<Sb3DDiffusionFilter>(input, {}, 2));
    EXPECT_EQ(ByPosition(shorter).size(), std::size_t{3 * Locations});

    // The range limits promise more lines than come.
    input.Description.RangeLimits[0] = {.Limited = true, .Minimum = 1, .Maximum = 9};
    const JobOutput ended = RequireCompleted(RunStep<Sb3DDiffusionFilter>(input, {}, 3));
    EXPECT_EQ(ByPosition(ended).size(), std::size_t{3 * Locations});
}

TEST(Diffusion3D, RefusesNegativeSettingsAndIterationsBeyondTheMost)
{
    for (const char* name : {"MaximumDip", "CorrWindowLength", "TukeyIterations"}) {
        const JobOutput output = TryStep<Sb3DDiffusionFilter>(Volume(0), {{name, -1}});
        EXPECT_TRUE(output.Failed()) << name;
        EXPECT_THAT(output.Console, testing::HasSubstr(name));
    }
    const Refusal cases[] = {
        {[] {
             return TryStep<Sb3DDiffusionFilter>(Volume(0), {{"TukeyIterations", 101}});
         },
         "TukeyIterations must be from 0 to 100, not 101."},
        {[] {
             return TryStep<Sb3DDiffusionFilter>(Volume(0), {{"TukeyIterations", 16777216}});
         },
         "TukeyIterations must be from 0 to 100, not 16777216."},
    };
    ExpectRefused(cases);
    const Taken taken[] = {
        {[] {
             return TryStep<Sb3DDiffusionFilter>(Volume(0), {{"TukeyIterations", 100}});
         },
         ""},
    };
    ExpectTaken(taken);
}

// The dip search's lags and window are lengths: a refusal gives the traces' length, whatever their delay.
TEST(Diffusion3D, ASearchThatReachesPastTheTracesIsRefusedWithTheirLengthWhereverTheyStart)
{
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestData data = Volume(0);
        data.Description.StartValue = delay;
        data.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
        const JobOutput output = TryStep<Sb3DDiffusionFilter>(data, {{"CorrWindowLength", 1300}});
        EXPECT_TRUE(output.Failed()) << delay;
        EXPECT_THAT(
            output.Console,
            testing::HasSubstr("half of CorrWindowLength (1300 ms) reaches past the traces, which are "
                               "600 ms long"))
            << delay;
    }
}

TEST(Diffusion3D, TheDipFieldShowsTheInlineDipsAndNoCrosslineDipsBeyondTheLastInline)
{
    const JobOutput inlineDips =
        RequireCompleted(RunStep<Sb3DDiffusionFilter>(Volume(0), {{"OutputDipField", true}}));
    const std::vector<double> dips = ByPosition(inlineDips).at({3, 20});
    EXPECT_NEAR(dips[PeakIndex(Volume(0).Samples(3, 20))], Interval, 0.05 * Interval);

    const JobOutput crossline = RequireCompleted(RunStep<Sb3DDiffusionFilter>(
        Volume(0), {{"OutputDipField", true}, {"OutputInlineDips", false}, {"OutputXlineDips", true}}));
    EXPECT_THAT(ByPosition(crossline).at({Lines - 1, 20}), testing::Each(testing::DoubleNear(-10, 1e-5)));
}

// Diffusion and the dip search reach beyond a trace's ends into the zeros there, as on the cube padded by
// hand with zero samples: the output is that cube's, cut back. (Across lines and locations a missing
// neighbour is a zero that stays one.) The last samples of interior traces moved by 0.1 of the peak from
// it.
TEST(Diffusion3D, TheTracesEndsDiffuseAsOnTheCubePaddedByHand)
{
    const CubeShape shape{.Lines = 6, .Locations = 20, .Samples = 120};
    const CubePadding inTime{.SamplesBefore = 60, .SamplesAfter = 60};
    for (const Settings& settings : {Settings{}, Settings{{"TukeyIterations", 8}, {"CorrWindowLength", 60}},
                                     Settings{{"OutputDipField", true}}}) {
        SCOPED_TRACE(Described(settings));
        const auto output = FilteredCube<Sb3DDiffusionFilter>(shape, {}, settings, 2);
        const auto padded = FilteredCube<Sb3DDiffusionFilter>(shape, inTime, settings);
        const CubeMisfit misfit = CompareCubes(output, padded);
        EXPECT_LT(misfit.Largest, 1e-4) << misfit;
    }
}

// A missing line beyond the cube adds nothing and a missing location is a zero that stays one, where the
// zero lines and locations of a cube padded by hand diffuse in turn: the page's figures by how far a trace
// lies in from the cube's sides, against the padded cube's largest output.
TEST(Diffusion3D, TheCubesSidesDifferFromThePaddedCubesMostAtTheCornersAsThePageSays)
{
    // Off at the corner traces, then at the other outermost traces and at each ring further in; the corners'
    // follow the dipping event's time.
    const double figures[] = {0.087, 0.070, 0.015, 0.002, 0.0003};
    const double roundings[] = {0.0005, 0.0005, 0.0005, 0.0005, 0.00005};
    struct Case
    {
        float Interval;
        double PlaneTime;
        double Corners;
    };
    for (const Case& model : {Case{4, 300, 0.087}, Case{2, 300, 0.087}, Case{4, 330, 0.073}}) {
        SCOPED_TRACE(testing::Message()
                     << model.Interval << " ms, the plane from " << model.PlaneTime << " ms");
        const CubeShape shape{.Samples = static_cast<int>(500 / model.Interval),
                              .Interval = model.Interval,
                              .PlaneTime = model.PlaneTime};
        const auto own = FilteredCube<Sb3DDiffusionFilter>(shape, {}, {});
        const auto padded = FilteredCube<Sb3DDiffusionFilter>(shape, {.Lines = 2, .Locations = 2}, {});
        ASSERT_EQ(own.size(), padded.size());
        double peak = 0;
        for (const auto& [at, samples] : padded)
            for (const double sample : samples)
                peak = std::max(peak, std::abs(sample));
        std::vector<double> off(std::size(figures));
        for (const auto& [at, samples] : own) {
            const int line = std::min(at.first, shape.Lines - 1 - at.first);
            const int location = std::min(at.second, shape.Locations - 1 - at.second);
            const auto ring =
                static_cast<std::size_t>(line == 0 && location == 0 ? 0 : 1 + std::min(line, location));
            for (std::size_t i = 0; i < samples.size(); ++i)
                off.at(ring) = std::max(off.at(ring), std::abs(samples[i] - padded.at(at)[i]) / peak);
        }
        const bool theModel = model.Interval == 4 && model.PlaneTime == 300;
        EXPECT_NEAR(off[0], model.Corners, theModel ? roundings[0] : 0.002);
        for (std::size_t ring = 1; ring < off.size(); ++ring)
            EXPECT_NEAR(off[ring], figures[ring], theModel ? roundings[ring] : 0.002) << "ring " << ring;
    }
}
