#include "steps/multichannel/SbFXYMedianFilter.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

// Lines of 9 traces at offsets 0 to 800; a flat 30 Hz wave, with a spike on line 3, channel 5 at 400 ms.
TestData Volume(int lines, double spike)
{
    TestData data = MakeGathers({.Records = lines, .Traces = 9, .Samples = 250, .SampleInterval = 4},
                                [=](auto& header, double time) {
                                    const bool spiked = header.Cmp == 3 && header.Channel == 5 && time == 400;
                                    return Sine(time, 30) + (spiked ? spike : 0);
                                });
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

TEST(FxyMedianFilter, OutputTrailsTheInputByHalfTheBoxAndKeepsEveryTrace)
{
    const TestData data = Volume(6, 0);
    const JobOutput output = RunStep<SbFXYMedianFilter>(data, {{"FilterWidth", 3}, {"PanesHeight", 200}});
    const std::vector<const SeismicTrace*> traces = AllTraces(output);
    ASSERT_EQ(traces.size(), 54U);
    for (int index = 0; index < 54; ++index) {
        EXPECT_EQ(traces[index]->Header.Cmp, 1 + index / 9) << index;
        EXPECT_EQ(traces[index]->Header.Channel, data.Trace(index / 9, index % 9).Header.Channel);
    }
    // A flat wave has the same amplitudes everywhere, and passes.
    for (int index = 0; index < 54; ++index)
        EXPECT_LT(LargestDifference(traces[index]->Samples(), data.Samples(index / 9, index % 9)), 1e-4)
            << index;

    // Fewer lines than the box are still returned, at the last record.
    EXPECT_EQ(AllTraces(RunStep<SbFXYMedianFilter>(Volume(2, 0), {{"FilterWidth", 5}, {"PanesHeight", 200}}))
                  .size(),
              18U);
}

TEST(FxyMedianFilter, ASpikeIsRemovedByTheMedianOfTheBox)
{
    const TestData data = Volume(5, 20);
    const TestData clean = Volume(5, 0);
    const JobOutput output = RunStep<SbFXYMedianFilter>(data, {{"FilterWidth", 3}, {"PanesHeight", 200}}, 4);
    const std::vector<const SeismicTrace*> traces = AllTraces(output);
    ASSERT_EQ(traces.size(), 45U);
    for (int index = 0; index < 45; ++index) {
        const std::vector<double> expected = clean.Samples(index / 9, index % 9);
        EXPECT_LT(LargestDifference(traces[index]->Samples(), expected), 2.5) << index;
    }
    // The spiked trace is line 3, channel 5.
    EXPECT_LT(std::abs(traces[2 * 9 + 4]->Samples()[100] - clean.Samples(2, 4)[100]), 2.5);

    const JobOutput same = RunStep<SbFXYMedianFilter>(data, {{"FilterWidth", 1}, {"PanesHeight", 200}});
    EXPECT_LT(LargestDifference(AllTraces(same)[22]->Samples(), data.Samples(2, 4)), 1e-4);
}

TEST(FxyMedianFilter, RefusesARecordWithMoreTracesThanPositions)
{
    TestData data = Volume(3, 0);
    data.Description.RangeLimits[2].Maximum = 300;
    data.Description.TracesPerRecord = 4;
    const JobOutput output = TryStep<SbFXYMedianFilter>(data, {{"PanesHeight", 200}});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("too many traces"));
}

// The panes tile the traces' axis from 0 ms and the aperture stands at the traces' times: the same volume,
// written from 0, 500 and -100 ms, comes out the same at the same times, on one worker or several.
TEST(FxyMedianFilter, ThePanesAndTheApertureStandOnTheTracesOwnAxis)
{
    const auto volume = [](float delay) {
        TestData data =
            MakeDelayedGathers({.Records = 5, .Traces = 9, .Samples = 500, .SampleInterval = 4}, delay,
                               [](const TraceHeaderValues& header, double time) {
                                   if (time < 700 || time > 1500)
                                       return 0.0;
                                   return Ricker(time - 900 - 12 * header.Channel) +
                                          0.3 * Noise(header.Cmp, header.Channel, time) +
                                          (header.Cmp == 3 && header.Channel == 5 && time == 1000 ? 10 : 0);
                               });
        data.Description.RangeLimits[2] = {.Limited = true, .Minimum = 0, .Maximum = 800, .Increment = 100};
        return data;
    };
    const Settings settings{{"FilterWidth", 3},   {"PanesHeight", 240}, {"UseWindow", true},
                            {"WindowStart", 800}, {"WindowEnd", 1300},  {"TaperLength", 100}};
    const JobOutput undelayed = RunStep<SbFXYMedianFilter>(volume(0), settings);
    const std::vector<const SeismicTrace*> reference = AllTraces(undelayed);
    ASSERT_EQ(reference.size(), 45U);
    for (const float delay : {500.0F, -100.0F}) {
        const JobOutput output = RunStep<SbFXYMedianFilter>(volume(delay), settings, 3);
        const std::vector<const SeismicTrace*> delayed = AllTraces(output);
        ASSERT_EQ(delayed.size(), 45U);
        const int shift = static_cast<int>(delay / 4);
        for (std::size_t trace = 0; trace < delayed.size(); ++trace) {
            ASSERT_EQ(delayed[trace]->Header.StartTime, delay);
            for (int sample = 150; sample < 400; ++sample) {
                ASSERT_NEAR(delayed[trace]->Samples()[sample - shift], reference[trace]->Samples()[sample],
                            1e-4)
                    << delay << " ms, trace " << trace << ", " << 4 * sample << " ms";
            }
        }
    }

    // A line that starts elsewhere than the one before it is refused by name.
    TestData mixed = volume(0);
    const TestData late = volume(500);
    for (int trace = 0; trace < 9; ++trace)
        mixed.Trace(2, trace) = late.Trace(2, trace);
    const JobOutput refused = TryStep<SbFXYMedianFilter>(mixed, settings);
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                testing::HasSubstr("F-X-Y Median Filter: record 3 holds traces that start at "
                                   "500 ms, 4 ms apart, and the line before it at 0 ms"));
}

// Each pane is transformed with zeros after it, so that what the median moves beyond a pane's end does not
// come back at its start: the cube comes out as the same cube padded by hand with zero samples, and on the
// traces whose box lies within the cube, as the cube padded on every side. A plane near a pane's end came
// round to its first samples.
TEST(FxyMedianFilter, NothingComesRoundAPaneAndTheCubeComesOutAsPaddedByHand)
{
    const CubeShape shape{
        .Lines = 7, .Locations = 20, .Samples = 150, .PlaneTime = 150, .LineDip = 2, .LocationDip = 3};
    const CubePadding inTime{.SamplesBefore = 50, .SamplesAfter = 50};
    const CubePadding everywhere{.Lines = 3, .Locations = 3, .SamplesBefore = 50, .SamplesAfter = 50};
    for (const auto& [settings, width] : {std::tuple{Settings{{"PanesHeight", 200}}, 5},
                                          {Settings{{"PanesHeight", 148}, {"FilterWidth", 3}}, 3}}) {
        SCOPED_TRACE(Described(settings));
        const auto output = FilteredCube<SbFXYMedianFilter>(shape, {}, settings, 2);
        const auto padded = FilteredCube<SbFXYMedianFilter>(shape, inTime, settings);
        const CubeMisfit misfit = CompareCubes(output, padded);
        EXPECT_LT(misfit.Largest, 1e-5) << misfit;
        EXPECT_LT(misfit.FalseEvent, 0.03) << misfit;
        const auto all = FilteredCube<SbFXYMedianFilter>(shape, everywhere, settings);
        const CubeMisfit interior = CompareCubes(InteriorColumns(output, shape, width / 2, width / 2),
                                                 InteriorColumns(all, shape, width / 2, width / 2));
        EXPECT_LT(interior.Largest, 1e-5) << interior;
        EXPECT_LT(interior.FalseEvent, 0.03) << interior;
    }
}
