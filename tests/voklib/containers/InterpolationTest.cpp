/*
 * Covers table lookup, interpolation and straight-line fitting, with emphasis on points outside
 * the table, repeated abscissae and tables too short for the method. The interval numbers from
 * locate run from -1, before the first entry, to the last index, at or beyond the last entry.
 * interp holds the end values outside its table, whereas interpPositions extends the curve for the
 * linear and quad methods.
 */
#include "voklib/containers/Interpolation.h"

#include "Helpers.h"
#include "voklib/containers/LineFit.h"
#include "voklib/containers/Ramps.h"

#include <algorithm>
#include <random>

TEST(Locate, EndsOfAscendingAndDescendingTables)
{
    ivec intervals;
    locate(Floats{0, 10, 20, 30}, {-5, 0, 5, 10, 29, 30, 35}, intervals);
    // A point on an entry belongs to the interval that starts there: 10 gives 1.
    EXPECT_THAT(intervals, ElementsAre(-1, 0, 0, 1, 2, 3, 3));

    const Floats descending{30, 20, 10, 0};
    const Floats points{35, 30, 25, 0, -5};
    locate(descending, points, intervals);
    // In a descending table a point on an entry falls in the interval before it, so 30 gives -1
    // and 0 gives 2. The form that returns its result differs for the first entry, where 30 gives
    // 0.
    EXPECT_THAT(intervals, ElementsAre(-1, -1, 0, 2, 3));
    EXPECT_THAT(locate(descending, points), ElementsAre(-1, 0, 0, 2, 3));
    EXPECT_THAT(locate(Floats(), points), Each(-1));
}

TEST(Locate, PointsInAnyOrder)
{
    std::mt19937 random(1);
    for (const int count : {1, 2, 3, 50}) {
        // The points run in quarters from -1 to count + 0.75, past both ends of the table.
        // Shuffling them means a result must not depend on the point before.
        Floats points = kaj::ramp(4 * count + 8, -1.0f, 0.25f);
        std::ranges::shuffle(points, random);
        ivec intervals;
        locate(kaj::ramp(count), points, intervals);
        for (int i = 0; i < points.n; ++i)
            EXPECT_EQ(intervals[i], std::min<float>(std::floor(points[i]), count - 1)) << points[i];
    }
}

TEST(Minstep, TheFirstSmallestSignedStep)
{
    int position = -1;
    // Steps are 1, 2, 0.5 and 0.5. The first 0.5 wins, and the position is the index of the entry
    // where that step ends.
    EXPECT_EQ(minstep(Floats{0, 1, 3, 3.5f, 4}, position), 0.5f);
    EXPECT_EQ(position, 3);
    // The sign counts, so -3 is smaller than -1.
    EXPECT_EQ(minstep(Floats{5, 4, 1}), -3);
    EXPECT_EQ(minstep(Floats{5}), 0);
}

TEST(Interp, MethodsAndDegenerateTables)
{
    const struct
    {
        const char* Method;
        Floats Abscissae;
        Floats Values;
        Floats Result;
        // Cases that leave this out expect no report.
        std::vector<int> Lines = {};
    } cases[] = {
        {"linear", {0, 1, 2}, {0, 1, 4}, {0, 0.5f, 2.5f, 4}},
        {"linear", {2, 1, 0}, {4, 1, 0}, {0, 0.5f, 2.5f, 4}},
        {"blocky", {0, 1, 2}, {0, 1, 4}, {0, 1, 4, 4}},
        {"quad", {0, 1, 2}, {0, 1, 4}, {0, 0.25f, 2.25f, 4}},
        {"quad", {0, 2}, {0, 4}, {0, 1, 3, 4}},
        {"linear", {0, 0, 2, 2}, {9, 0, 4, 7}, {9, 1, 3, 7}},
        {"quad", {0, 0, 2, 2}, {9, 0, 4, 7}, {9, 1, 3, 7}},
        {"linear", {5}, {8}, {8, 8, 8, 8}},
        {"linear", {0, 1, 2}, {0, 1}, {0, 0.5f, 1, 1}, {1508}},
        {"linear", {}, {}, {0, 0, 0, 0}, {447}},
    };
    for (const auto& [method, abscissae, values, result, lines] : cases) {
        // The values are passed as input and output at once, so interp must not overwrite entries
        // it still needs. Repeated abscissae act as jumps: with 0, 0, 2, 2 and 9, 0, 4, 7 the
        // outer 9 and 7 apply outside, and the line from 0 to 4 applies between. Missing values
        // shorten the table to the entries that have one.
        Floats out = values;
        EXPECT_EQ(Reports([&] { interp(out, abscissae, {-1, 0.5f, 1.5f, 3}, out, method); }), lines);
        EXPECT_THAT(out, ElementsAreArray(result)) << method;
    }
}

TEST(Interp, AtFractionalPositions)
{
    const Floats squares{0, 1, 4, 9};
    const Floats positions{-1, 0.5f, 2.5f, 4};
    // Beyond the last sample, linear continues the final step, 9 + 5 = 14, quad continues the
    // parabola to 16, and nearest stays at 9. A position half-way rounds up for nearest, so 0.5
    // gives 1.
    const std::pair<const char*, Floats> cases[] = {
        {"quad", {1, 0.25f, 6.25f, 16}}, {"nearest", {0, 1, 9, 9}}, {"linear", {-1, 0.5f, 6.5f, 14}}};
    Floats out;
    for (const auto& [method, result] : cases) {
        interpPositions(squares, positions, out, method);
        EXPECT_THAT(out, ElementsAreArray(result)) << method;
    }
    interpPositions(Floats{7}, positions, out, "quad");
    EXPECT_THAT(out, ElementsAre(7, 7, 7, 7));

    Panel rows = Matrix(2, 2, {0, 2, 10, 20});
    // Two columns are too few for a parabola, so quad falls back to a line: 10 + 0.25 * 10 = 12.5.
    // The output replaces the input and shrinks to one column.
    interpRows(rows, Matrix(2, 1, {0.5f, 0.25f}), rows, "quad");
    EXPECT_THAT(rows, ElementsAre(1, 12.5f));
    // Positions are rounded to the nearest index and held within the table; NaN picks the first
    // entry.
    EXPECT_THAT(lookup(Floats{10, 20, 30}, Matrix(1, 5, {-1, 0.5f, 1.49f, 1e30f, NaN})),
                ElementsAre(10, 20, 20, 30, 10));
}

TEST(LineFit, LargeCoordinatesLoseNothing)
{
    float slope = 0;
    float intercept = 0;
    // The squares of these abscissae, about 1e8, exceed what a float holds exactly. Taken from the
    // means 10001.5 and 20004, the sums are small: slope 10 / 5 = 2 and intercept 20004 - 20003 =
    // 1.
    ASSERT_TRUE(linfit(Floats{10000, 10001, 10002, 10003}, {20001.5f, 20002.5f, 20004.5f, 20007.5f}, slope,
                       intercept));
    EXPECT_EQ(slope, 2);
    EXPECT_EQ(intercept, 1);

    // Without any spread in x no slope exists, and 10000.1 is inexact in float, so rounding must
    // not pass for spread.
    for (const Floats& x : {Floats(3, 10000.1f), Floats{1, NaN, 3}})
        EXPECT_FALSE(linfit(x, {1, 2, 3}, slope, intercept));
    EXPECT_THAT(Reports([&] { EXPECT_FALSE(linfit(Floats{1, 2}, {1}, slope, intercept)); }), ElementsAre(17));
    // The failed fits leave the earlier results in place.
    EXPECT_EQ(slope, 2);
}
