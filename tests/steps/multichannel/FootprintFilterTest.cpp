#include "steps/multichannel/SbFootprintFilter.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

// A slice of 30 lines by 60 locations (samples of 1 ms), lengths that the transforms take as they are.
TestData Slice(const std::function<double(int line, int location)>& value)
{
    TestData data =
        MakeGathers({.Traces = 30, .Samples = 60, .SampleInterval = 1}, [=](auto& header, double time) {
            return value(header.Channel - 1, static_cast<int>(std::lround(time)));
        });
    return AsSlices(std::move(data));
}

double Wave(double cyclesPerLine, double cyclesPerLocation, int line, int location)
{
    return std::cos(2 * std::numbers::pi * (cyclesPerLine * line + cyclesPerLocation * location));
}

const Settings Nothing{{"ApplyHighCut", false}, {"NoiseRemoval", false}, {"ApplyMask", false}};

// The amplitude of a wave in the slice; with `inner`, only over the middle half of its lines and
// locations, whose waves hold whole half periods, away from the zeros round the map.
double Projection(const TestData& data, double cyclesPerLine, double cyclesPerLocation, bool inner = false)
{
    const int firstLine = inner ? 8 : 0;
    const int lines = inner ? 15 : 30;
    const int firstLocation = inner ? 15 : 0;
    const int locations = inner ? 30 : 60;
    double sum = 0;
    for (int line = firstLine; line < firstLine + lines; ++line) {
        const std::vector<double> samples = data.Samples(0, line);
        for (int location = firstLocation; location < firstLocation + locations; ++location)
            sum += samples[location] * Wave(cyclesPerLine, cyclesPerLocation, line, location);
    }
    return sum / (lines * locations / 2.0);
}

} // namespace

TEST(FootprintFilter, TheHighCutKeepsLowWavenumbersAndRemovesHighOnes)
{
    // 4 and 26 cycles over 60 locations: 13 % and 87 % of Nyquist.
    const TestData data = Slice([](int line, int location) {
        return Wave(0, 4 / 60.0, line, location) + Wave(0, 26 / 60.0, line, location);
    });
    const JobOutput same = RunStep<SbFootprintFilter>(data, Nothing);
    for (int trace = 0; trace < 30; ++trace)
        EXPECT_LT(LargestDifference(same.Samples(0, trace), data.Samples(0, trace)), 1e-4);

    Settings highCut = Nothing;
    highCut.push_back({"ApplyHighCut", true});
    const JobOutput cut = RunStep<SbFootprintFilter>(data, highCut);
    EXPECT_NEAR(Projection(cut, 0, 4 / 60.0, true), 1, 1e-2);
    EXPECT_NEAR(Projection(cut, 0, 26 / 60.0, true), 0, 1e-2);
}

TEST(FootprintFilter, ASpikeOfTheSpectrumIsBroughtDownAndTheMaskKeepsEmptyAreas)
{
    // A regular pattern of 8 cycles over the lines and 16 over the locations on a background of noise.
    const TestData data = Slice([](int line, int location) {
        return 0.5 * Noise(4, line, location) + 3 * Wave(8 / 30.0, 16 / 60.0, line, location);
    });
    for (const bool replace : {true, false}) {
        Settings removal = Nothing;
        removal.push_back({"NoiseRemoval", true});
        removal.push_back({"ReplaceNoise", replace});
        const JobOutput output = RunStep<SbFootprintFilter>(data, removal);
        EXPECT_NEAR(Projection(data, 8 / 30.0, 16 / 60.0, true), 3, 0.1);
        EXPECT_LT(std::abs(Projection(output, 8 / 30.0, 16 / 60.0, true)), 0.3) << replace;
    }

    // Within the exclusion zone the same pattern stays.
    const TestData low = Slice([](int line, int location) {
        return 0.5 * Noise(4, line, location) + 3 * Wave(0, 1 / 60.0, line, location);
    });
    Settings removal = Nothing;
    removal.push_back({"NoiseRemoval", true});
    EXPECT_NEAR(Projection(RunStep<SbFootprintFilter>(low, removal), 0, 1 / 60.0, true), 3, 0.1);

    // Zeros of the input stay zeros.
    TestData holes = data;
    std::fill_n(holes.Trace(0, 7).Samples().begin(), 20, 0.0);
    const JobOutput masked = RunStep<SbFootprintFilter>(holes);
    const std::vector<double> samples = masked.Samples(0, 7);
    EXPECT_THAT(std::vector(samples.begin(), samples.begin() + 20), testing::Each(0));
}

// The stack's traces, or its slices read back in another order, are refused, naming what the filter takes.
TEST(FootprintFilter, RefusesWhatIsNotTimeSlicesARecordASlice)
{
    TestData stack = Slice([](int line, int location) { return Wave(0.1, 0.2, line, location); });
    stack.Description.Kind = DatasetKind::Stack;
    stack.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                  TraceHeaderKey::None, RecordFlag::OnPrimary};
    const JobOutput traces = TryStep<SbFootprintFilter>(stack);
    EXPECT_TRUE(traces.Failed());
    EXPECT_THAT(traces.Console, testing::HasSubstr("The input data is not slices (dataset kind 9). Poststack "
                                                   "Footprint Filtering takes time slices (dataset kind 32), "
                                                   "which Time Slices and PSPI Post Stack Migration make"));

    TestData byLine = Slice([](int line, int location) { return Wave(0.1, 0.2, line, location); });
    byLine.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::SliceNumber, TraceHeaderKey::None,
                                   TraceHeaderKey::None, RecordFlag::OnPrimary};
    const JobOutput lines = TryStep<SbFootprintFilter>(byLine);
    EXPECT_TRUE(lines.Failed());
    EXPECT_THAT(lines.Console,
                testing::HasSubstr("Footprint Filter step requires the input data file \nTertiary "
                                   "sort key to be CMP Line"));
}

// The slices are transformed with zeros round them, so that a removed spike brings no side of a map onto the
// other: the patch test alone, at a threshold and an exclusion zone that suit a small survey, gives on the
// 15 lines by 72 locations of one what the same cube padded by hand with zero lines and locations gives.
TEST(FootprintFilter, ThePatchTestAloneGivesWhatTheCubePaddedByHandGives)
{
    const CubeShape shape{
        .Lines = 15, .Locations = 72, .Samples = 60, .PlaneTime = 60, .LineDip = 4, .LocationDip = 2};
    const CubePadding padding{.Lines = 30, .Locations = 30};
    const TestData slices = SlicesOf(MakeCube(shape), shape.Lines, shape.Locations, shape.Samples);
    const TestData padded = SlicesOf(MakeCube(shape, padding), shape.Lines + 2 * padding.Lines,
                                     shape.Locations + 2 * padding.Locations, shape.Samples);
    const Settings settings{{"ApplyHighCut", false}, {"NoiseThreshold", 4}, {"ExclusionZonePercent", 30}};
    const auto output = TracesOfSlices(RunStep<SbFootprintFilter>(slices, settings, 2), shape, {});
    const auto reference = TracesOfSlices(RunStep<SbFootprintFilter>(padded, settings), shape, padding);
    const CubeMisfit misfit = CompareCubes(output, reference);
    EXPECT_LT(misfit.Largest, 0.03) << misfit;
    EXPECT_LT(misfit.FalseEvent, 0.03) << misfit;
}
