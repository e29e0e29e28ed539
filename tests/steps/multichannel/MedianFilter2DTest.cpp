/*
 * Checks the 2D median filter, whose square window spans traces and samples, against medians
 * sorted by hand, and on a spike, a window wider than the gather and a window of 0.
 */
#include "steps/multichannel/Sb2DMedianFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>

TEST(MedianFilter2D, EachSampleTakesTheLowerMedianOfItsWindow)
{
    const TestData noise = MakeGathers({.Traces = 12, .Samples = 40}, [](auto& header, double time) {
        return Noise(1, header.Channel, time);
    });
    // The sign of the window is dropped: -3 filters as 3.
    for (const int window : {5, 4, -3}) {
        const int size = std::abs(window);
        const JobOutput output = RunStep<Sb2DMedianFilter>(noise, {{"WindowSamples", window}});
        for (const auto& [trace, sample] : {std::pair{6, 20}, {3, 7}, {8, 30}}) {
            std::vector<float> values;
            // An even window reaches one further back than forward: size 4 at trace 6 takes traces
            // 4 to 7.
            for (int t = trace - size / 2; t < trace - size / 2 + size; ++t)
                for (int s = sample - size / 2; s < sample - size / 2 + size; ++s)
                    values.push_back(static_cast<float>(noise.Samples(0, t)[s]));
            std::ranges::sort(values);
            // For 16 values this is index 7, the lower of the two middle ones.
            EXPECT_FLOAT_EQ(output.Samples(0, trace)[sample], values[(values.size() - 1) / 2]) << window;
        }
        // The edges repeat the nearest computed sample.
        EXPECT_EQ(output.Samples(0, 0), output.Samples(0, size / 2)) << window;
    }
}

TEST(MedianFilter2D, RemovesASpikeAndRefusesAnEmptyWindow)
{
    TestData flat = MakeGathers({.Traces = 7, .Samples = 50}, [](auto&, double) { return 1.0; });
    flat.Trace(0, 3).Samples()[25] = 100;
    // The spike is one of nine values in any window that holds it, so the median stays 1.
    const JobOutput output = RunStep<Sb2DMedianFilter>(flat, {{"WindowSamples", 3}});
    EXPECT_THAT(output.Samples(0, 3), testing::Each(1));
    EXPECT_EQ(output.Trace(0, 3).Header.Channel, flat.Trace(0, 3).Header.Channel);

    // Fewer traces than the window: every trace is the middle one.
    const JobOutput few = RunStep<Sb2DMedianFilter>(flat, {{"WindowSamples", 9}});
    EXPECT_EQ(few.Samples(0, 0), few.Samples(0, 6));

    EXPECT_TRUE(TryStep<Sb2DMedianFilter>(flat, {{"WindowSamples", 0}}).Failed());
}
