#include "steps/multichannel/Sb3DMedianFilter.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

// Lines of 9 traces at offsets 0 to 800, 30 samples of noise.
TestData Volume(int lines)
{
    TestData data =
        MakeGathers({.Records = lines, .Traces = 9, .Samples = 30},
                    [](auto& header, double time) { return Noise(header.Cmp, header.Channel, time); });
    data.Description.RangeLimits[2] = {.Limited = true, .Minimum = 0, .Maximum = 800, .Increment = 100};
    return data;
}

std::vector<const SeismicTrace*> AllTraces(const JobOutput& output)
{
    std::vector<const SeismicTrace*> traces;
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& trace : record)
            traces.push_back(&trace);
    return traces;
}

} // namespace

TEST(MedianFilter3D, EachInteriorSampleTakesTheLowerMedianOfItsBox)
{
    const TestData data = Volume(5);
    for (const int threads : {1, 4}) {
        const JobOutput output = RunStep<Sb3DMedianFilter>(data, {}, threads);
        const std::vector<const SeismicTrace*> traces = AllTraces(output);
        ASSERT_EQ(traces.size(), 45U);
        for (int index = 0; index < 45; ++index)
            EXPECT_EQ(traces[index]->Header.Cmp, 1 + index / 9);
        for (const auto& [line, trace, sample] : {std::tuple{2, 4, 10}, {1, 1, 1}, {3, 7, 28}}) {
            std::vector<float> box;
            for (int l = line - 1; l <= line + 1; ++l)
                for (int t = trace - 1; t <= trace + 1; ++t)
                    for (int s = sample - 1; s <= sample + 1; ++s)
                        box.push_back(static_cast<float>(data.Samples(l, t)[s]));
            std::ranges::sort(box);
            EXPECT_FLOAT_EQ(traces[line * 9 + trace]->Samples()[sample], box[13]) << line << trace << sample;
        }
    }
}

TEST(MedianFilter3D, RemovesTheMedianOrPassesWithABoxOfOne)
{
    const TestData data = Volume(4);
    const JobOutput medianOutput = RunStep<Sb3DMedianFilter>(data);
    const std::vector<const SeismicTrace*> median = AllTraces(medianOutput);
    const JobOutput removedOutput = RunStep<Sb3DMedianFilter>(data, {{"RemoveMedian", true}});
    const std::vector<const SeismicTrace*> removed = AllTraces(removedOutput);
    ASSERT_EQ(removed.size(), 36U);
    for (int index = 0; index < 36; ++index) {
        const std::vector<double> input = data.Samples(index / 9, index % 9);
        for (int sample = 0; sample < 30; ++sample)
            EXPECT_NEAR(removed[index]->Samples()[sample], input[sample] - median[index]->Samples()[sample],
                        1e-5);
    }

    const JobOutput single =
        RunStep<Sb3DMedianFilter>(data, {{"WindowWidth", 1}, {"WindowDepth", 1}, {"WindowHeight", 0}});
    const std::vector<const SeismicTrace*> same = AllTraces(single);
    ASSERT_EQ(same.size(), 36U);
    for (int index = 0; index < 36; ++index)
        EXPECT_LT(LargestDifference(same[index]->Samples(), data.Samples(index / 9, index % 9)), 1e-6);

    // A volume shorter than the box still comes out whole.
    EXPECT_EQ(AllTraces(RunStep<Sb3DMedianFilter>(Volume(2), {{"WindowDepth", 5}})).size(), 18U);
}

TEST(MedianFilter3D, ChecksTheSortKeysAndTheTraceCount)
{
    Sb3DMedianFilter step;
    QString message;
    EXPECT_FALSE(
        step.CheckInputSortKeys({TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::Offset,
                                 TraceHeaderKey::Channel, RecordFlag::OnSecondary},
                                message));
    EXPECT_THAT(message.toStdString(), testing::HasSubstr("Quaternary"));
    EXPECT_FALSE(
        step.CheckInputSortKeys({TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::Offset,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary},
                                message));
    EXPECT_TRUE(step.CheckInputSortKeys({TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation,
                                         TraceHeaderKey::None, TraceHeaderKey::None, RecordFlag::OnPrimary},
                                        message));

    TestData data = Volume(3);
    data.Description.RangeLimits[2].Maximum = 300;
    data.Description.TracesPerRecord = 4;
    const JobOutput output = TryStep<Sb3DMedianFilter>(data);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("too many traces"));
}

// The box at the first and last samples of a trace holds the zeros beyond them, as on the cube padded by
// hand with zero samples: the output is that cube's, cut back, and on the traces whose box lies within
// the cube's lines and locations, that of the cube padded on every side. Its first and last samples came
// out up to 0.66 off, each taking the median of a box shifted inside the trace.
TEST(MedianFilter3D, TheTracesEndsTakeTheMedianOfTheZerosBeyondThemAsOnTheCubePaddedByHand)
{
    const CubeShape shape;
    const CubePadding inTime{.SamplesBefore = 6, .SamplesAfter = 6};
    const CubePadding everywhere{.Lines = 3, .Locations = 3, .SamplesBefore = 6, .SamplesAfter = 6};
    for (const auto& [settings, width, depth] : {std::tuple{Settings{}, 3, 3},
                                                 {Settings{{"WindowHeight", 7}, {"WindowWidth", 5}}, 5, 3},
                                                 {Settings{{"RemoveMedian", true}}, 3, 3},
                                                 {Settings{{"WindowHeight", 4}, {"WindowDepth", 1}}, 3, 1}}) {
        SCOPED_TRACE(Described(settings));
        const auto output = FilteredCube<Sb3DMedianFilter>(shape, {}, settings, 2);
        const auto padded = FilteredCube<Sb3DMedianFilter>(shape, inTime, settings);
        EXPECT_LT(CompareCubes(output, padded).Largest, 1e-6) << CompareCubes(output, padded);
        const auto all = FilteredCube<Sb3DMedianFilter>(shape, everywhere, settings);
        const CubeMisfit misfit = CompareCubes(InteriorColumns(output, shape, depth / 2, width / 2),
                                               InteriorColumns(all, shape, depth / 2, width / 2));
        EXPECT_LT(misfit.Largest, 1e-6) << misfit;
    }
}

// Across the cube's first and last lines and locations the box stays within the cube: an event flat across
// them comes out there as it does inside, where zero traces beyond the sides would have voted against it.
TEST(MedianFilter3D, AFlatEventComesOutOnTheCubesSidesAsInside)
{
    const CubeShape flat{.LineDip = 0, .LocationDip = 0};
    for (const Settings& settings : {Settings{}, Settings{{"WindowWidth", 5}, {"WindowDepth", 5}}}) {
        SCOPED_TRACE(Described(settings));
        const auto output = FilteredCube<Sb3DMedianFilter>(flat, {}, settings);
        const std::vector<double>& inside = output.at({flat.Lines / 2, flat.Locations / 2});
        ASSERT_GT(*std::ranges::max_element(inside), 0.5);
        for (const auto& [place, samples] : output)
            EXPECT_LT(LargestDifference(samples, inside), 1e-6) << place.first << ", " << place.second;
    }
}
