/*
 * Checks how extractFunctions reduces a sampled curve to the indices of its knees, what it writes
 * back through its tolerance and error arguments, and the area that trapezoidArea finds over all
 * samples or over chosen knees.
 */
#include "voklib/kernels/FunctionExtraction.h"

#include <gmock/gmock.h>

#include <numeric>

using testing::ElementsAre;

namespace {

KAJvec<float> Times(int count)
{
    KAJvec<float> times(count);
    std::iota(times.begin(), times.end(), 0.0F);
    return times;
}

// The slope is 1 up to index 3, 5 up to index 6 and 0 after it, so the knees are 3 and 6 plus both
// ends.
const KAJvec<float> TwoCorners{0, 1, 2, 3, 8, 13, 18, 18, 18, 18, 18};

} // namespace

TEST(FunctionExtraction, KneePoints)
{
    const struct
    {
        KAJvec<float> Values;
        float Tolerance;
        int Step;
        // Not a cap on the knees: a limit of 2 still yields four for TwoCorners, while four
        // samples under a limit of 4 are all kept.
        int MaxPoints;
        std::vector<int> Knees;
    } cases[] = {
        {TwoCorners, 0.5, 1, 0, {0, 3, 6, 10}},
        {TwoCorners, 0.5, 2, 2, {0, 3, 6, 10}},
        {TwoCorners, 0.5, 0, 0, {0, 3, 6, 10}},
        {TwoCorners, 50, 1, 0, {0, 10}},
        {{0, 1, 2, 3}, 0.5, 1, 4, {0, 1, 2, 3}},
        {{0, 1, 2, 3}, 0.5, 1, 3, {0, 3}},
        {{4, 4, 4, 4}, 0, 1, 0, {0, 1, 2, 3}},
        {{4, 5}, 1, 1, 0, {0, 1}},
        {{4}, 1, 1, 0, {0}},
        {{}, 0, 1, 0, {}},
    };
    // Bound by value because extractFunctions may write to the tolerance.
    for (auto [values, tolerance, step, maxPoints, expected] : cases) {
        ivec knees;
        extractFunctions(Times(values.n), values, tolerance, step, maxPoints, knees);
        EXPECT_THAT(knees, testing::ElementsAreArray(expected));
    }
}

TEST(FunctionExtraction, OnlyAMissingToleranceIsReplaced)
{
    ivec knees;
    for (const auto& [given, used] : {std::pair{-1.0F, 2 * 3 / 4.0F / 1.96F}, {0.25F, 0.25F}}) {
        float tolerance = given;
        extractFunctions(Times(4), {0, 1, 0, 1}, tolerance, 1, 0, knees);
        EXPECT_FLOAT_EQ(tolerance, used);
    }
}

TEST(FunctionExtraction, ErrorsAndAreas)
{
    const KAJvec<float> values{0, 1, 3, 0, 0};
    float tolerance = 10;
    ivec knees;
    kaj::ExtractionErrors errors;
    extractFunctions(Times(5), values, tolerance, 1, 0, knees, &errors);
    // Only the ends remain, and the line between them is zero, so the errors are the values
    // themselves: largest 3, mean 4 / 5.
    EXPECT_THAT(knees, ElementsAre(0, 4));
    EXPECT_FLOAT_EQ(errors.Largest, 3);
    EXPECT_FLOAT_EQ(errors.Mean, 0.8F);

    EXPECT_FLOAT_EQ(trapezoidArea(Times(5), values), 4);
    // Through knees 0, 2, 4 the values are 0, 3, 0, two triangles of area 3.
    EXPECT_FLOAT_EQ(trapezoidArea(Times(5), values, {0, 2, 4}), 6);
}
