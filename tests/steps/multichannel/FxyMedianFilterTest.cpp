#include "steps/multichannel/SbFXYMedianFilter.h"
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
