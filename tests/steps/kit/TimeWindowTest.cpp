/*
 * Checks how times in ms become windows of first sample and count that stay inside a trace, and
 * how overlapping gates split each sample.
 */
#include "steps/kit/TimeGates.h"

#include <gmock/gmock.h>

TEST(TimeWindow, IsCutOrMovedToLieWithinTheTrace)
{
    EXPECT_EQ(TimeWindow::Between(-8, 23, 4, 10), (TimeWindow{0, 5}));
    EXPECT_EQ(TimeWindow::Between(20, 1e30F, 4, 10), (TimeWindow{5, 5}));
    EXPECT_TRUE(TimeWindow::Between(20, 8, 4, 10).IsEmpty());
    EXPECT_TRUE(TimeWindow::CutToTrace(INT_MAX, INT_MAX, 10).IsEmpty());
    EXPECT_EQ(TimeWindow::MovedIntoTrace(8, 4, 10), (TimeWindow{6, 4}));
    EXPECT_EQ(TimeWindow::MovedIntoTrace(3, 40, 10), (TimeWindow{0, 10}));
    // Sample 30 is 120 ms and 320 m at 2000 m/s adds 160 ms: sqrt(120^2 + 160^2) = 200 ms, sample
    // 50.
    EXPECT_EQ(HyperbolicMoveoutSample(30, -320, 2000, 4), 50);
}

TEST(TimeGates, FadeShareAndLeaveTheRestToTheInput)
{
    const TimeWindow gates[] = {{3, 3}, {5, 3}};
    const TimeGates weights(gates, 2, 12);
    const auto near = [](std::vector<float> values) {
        return testing::Pointwise(testing::FloatNear(1e-6F), values);
    };
    const auto listed = [](std::span<const float> values) {
        return std::vector(values.begin(), values.end());
    };
    // At sample 4 the gates' own weights, 1 and 0.5, are divided by their sum: 2/3 and 1/3.
    EXPECT_THAT(listed(weights.Weights(0)), near({0, 0, .5, 1, 2 / 3.F, .5, .5, 1 / 3.F, 0, 0, 0, 0}));
    EXPECT_THAT(listed(weights.Weights(1)), near({0, 0, 0, 0, 1 / 3.F, .5, .5, 2 / 3.F, 1, .5, 0, 0}));
    EXPECT_THAT(listed(weights.PassThroughWeights()), near({1, 1, .5, 0, 0, 0, 0, 0, 0, .5, 1, 1}));
}
