/*
 * Runs the horizontal median filter on noise and compares each output sample with a median worked
 * out by hand from the same input. The tests share one constant gather, and the hand medians come
 * from sorting the values that neighbouring traces hold at one sample. The cases cover windows cut
 * by the gather's edge, the quantile band and the choice of upgoing VSP traces.
 */
#include "steps/multichannel/SbHorizontalMedianFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

const TestData Noisy = MakeGathers({.Traces = 11, .Samples = 20},
                                   [](auto& header, double time) { return Noise(2, header.Channel, time); });

// Both trace bounds are included, so traces 2 to 8 give seven values with the median at index 3.
// The caller keeps the bounds within the 11 traces.
std::vector<float> Sorted(int sample, int first, int last)
{
    std::vector<float> values;
    for (int trace = first; trace <= last; ++trace)
        values.push_back(static_cast<float>(Noisy.Samples(0, trace)[sample]));
    std::ranges::sort(values);
    return values;
}

} // namespace

TEST(HorizontalMedianFilter, TakesTheMedianOfTheTracesOfTheWindowThatExist)
{
    const JobOutput seven = RunStep<SbHorizontalMedianFilter>(Noisy, {{"WindowSamples", 7}});
    for (int sample = 0; sample < 20; ++sample) {
        // Trace 0 has no neighbours before it, so only traces 0 to 3 of its window exist; the
        // median of four values is the mean of the middle two.
        const std::vector<float> first = Sorted(sample, 0, 3);
        EXPECT_FLOAT_EQ(seven.Samples(0, 0)[sample], (first[1] + first[2]) * 0.5F);
        EXPECT_FLOAT_EQ(seven.Samples(0, 5)[sample], Sorted(sample, 2, 8)[3]);
    }
    const JobOutput four = RunStep<SbHorizontalMedianFilter>(Noisy, {{"WindowSamples", 4}});
    const JobOutput five = RunStep<SbHorizontalMedianFilter>(Noisy, {{"WindowSamples", 5}});
    // An even window acts as the next odd one, at the edges too.
    for (int trace = 0; trace < 11; ++trace)
        EXPECT_EQ(four.Samples(0, trace), five.Samples(0, trace));
}

TEST(HorizontalMedianFilter, TheQuantileBandDecidesWhichValuesAreReplaced)
{
    const JobOutput wide = RunStep<SbHorizontalMedianFilter>(Noisy, {{"UseQuantileMethod", true}});
    const JobOutput narrow =
        RunStep<SbHorizontalMedianFilter>(Noisy, {{"UseQuantileMethod", true}, {"QuantileValue", 60}});
    const JobOutput plain = RunStep<SbHorizontalMedianFilter>(Noisy);
    // Traces 2 to 8 are those whose default window of five traces lies wholly within the gather.
    for (int trace = 2; trace < 9; ++trace) {
        EXPECT_LT(LargestDifference(wide.Samples(0, trace), Noisy.Samples(0, trace)), 1e-6) << trace;
        EXPECT_EQ(narrow.Samples(0, trace), plain.Samples(0, trace)) << trace;
    }
    // With the band of the second values, only the extremes of a window are replaced.
    const JobOutput middle =
        RunStep<SbHorizontalMedianFilter>(Noisy, {{"UseQuantileMethod", true}, {"QuantileValue", 40}});
    for (int sample = 0; sample < 20; ++sample) {
        const std::vector<float> window = Sorted(sample, 3, 7);
        const auto value = static_cast<float>(Noisy.Samples(0, 5)[sample]);
        // A value equal to a bound of the band is kept.
        const float expected = value < window[1] || value > window[3] ? window[2] : value;
        EXPECT_FLOAT_EQ(middle.Samples(0, 5)[sample], expected);
    }
}

TEST(HorizontalMedianFilter, KeepsToTheUpgoingVspTraces)
{
    TestData data = Noisy;
    const std::vector<int> upgoing = {0, 2, 3, 6, 7, 9};
    for (const int trace : upgoing)
        data.Trace(0, trace).Header.VspComponent = 1;
    const JobOutput output =
        RunStep<SbHorizontalMedianFilter>(data, {{"WindowSamples", 3}, {"UseVSPUpgoingOnly", true}});
    // Traces not marked as upgoing are dropped from the output, not passed unfiltered.
    ASSERT_EQ(output.Records.at(0).TraceCount(), 6);
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(output.Trace(0, index).Header.Channel, data.Trace(0, upgoing[index]).Header.Channel);
    // Trace 3 is filtered among the upgoing traces 2, 3 and 6.
    for (int sample = 0; sample < 20; ++sample) {
        std::vector<float> values;
        for (const int trace : {2, 3, 6})
            values.push_back(static_cast<float>(data.Samples(0, trace)[sample]));
        std::ranges::sort(values);
        EXPECT_FLOAT_EQ(output.Samples(0, 2)[sample], values[1]);
    }
}
