/*
 * Tests the triangulation and the interpolation of scattered values onto regular grids and along
 * lines. A trigrid is used in a fixed order: setVertices, then velocityCoefficients2 to place the
 * grid's nodes, then interpolatePoints or interpolateGrid with one value or one function per
 * vertex. Positions along a line go the same way through setValues, velocityCoefficients and then
 * getGridZ or get2DSection. Expected results come from planes, lines and lattices whose value at a
 * node is known, also outside the vertices, where the nearest point's value holds.
 */
#include "voklib/kernels/trigrid.h"

#include "voklib/containers/Helpers.h"

#include <gmock/gmock.h>

#include <cmath>
#include <random>

using kaj::Point;
using testing::FloatNear;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

// The whole grid, whose nodes are one unit apart.
KAJmat<float> Interpolate(const KAJvec<float>& x, const KAJvec<float>& y, const KAJvec<float>& values,
                          Point first, int columns, int rows)
{
    // The weights depend on the vertices and the nodes alone, so the values come last. The result
    // has a row for each y and a column for each x.
    trigrid grid;
    grid.setVertices(x, y);
    grid.velocityCoefficients2(float(first.X), 1, columns, float(first.Y), 1, rows);
    KAJmat<float> out;
    grid.interpolatePoints(values, out);
    return out;
}

} // namespace

TEST(Triangulation, CircumcirclesAreEmptyAndTheTrianglesTileTheArea)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> inside(10, 90);
    // The random points keep 10 away from the sides, so the outline is exactly these four corners:
    // four boundary entries and an area of 100 * 100.
    std::vector<Point> points{{0, 0}, {0, 100}, {100, 0}, {100, 100}};
    while (points.size() < 150)
        points.push_back({inside(random), inside(random)});

    const kaj::Triangulation mesh = kaj::triangulate(points);
    double area = 0;
    for (const auto [first, second, third] : mesh.Triangles) {
        const Point b = points[second] - points[first];
        const Point c = points[third] - points[first];
        // Twice the signed area. Being positive for each triangle, it proves one common winding
        // and rules out triangles without area.
        const double doubled = cross(b, c);
        ASSERT_GT(doubled, 0);
        area += doubled / 2;

        // Centre of the circumcircle relative to the first corner, so its length is the radius.
        // With b = (2, 0) and c = (0, 2), doubled is 4 and the centre is (8 / 8, 8 / 8) = (1, 1).
        const Point centre{(c.Y * dot(b, b) - b.Y * dot(c, c)) / (2 * doubled),
                           (b.X * dot(c, c) - c.X * dot(b, b)) / (2 * doubled)};
        // The triangle's own corners lie on the circle and are tested too, so the bound is
        // slightly below the squared radius to allow for rounding.
        for (const Point point : points)
            ASSERT_GT(squaredLength(point - points[first] - centre), 0.995 * squaredLength(centre));
    }
    EXPECT_NEAR(area, 100 * 100, 1e-6);
    EXPECT_EQ(mesh.Boundary.size(), 4U);
    // The same points must give the same triangles in the same order.
    EXPECT_EQ(kaj::triangulate(points).Triangles, mesh.Triangles);
}

TEST(Trigrid, APlaneHoldsInsideAndOnTheOutlineAndItsNearestPointHoldsOutside)
{
    const auto plane = [](double x, double y) { return 2000 + 7 * x - 3 * y; };
    // At 4000000 neighbouring floats are 0.25 apart, so the steps of 1 and 0.5 are still exact
    // while any product of full coordinates would lose digits.
    for (const float origin : {0.0F, 10000.0F, 4000000.0F}) {
        for (const float step : {1.0F, -0.5F}) {
            KAJvec<float> x{0, 20, 20, 0, 7, 13, 9};
            KAJvec<float> y{0, 0, 12, 12, 5, 4, 8};
            KAJvec<float> values(x.n);
            for (int i = 0; i < x.n; ++i) {
                // The value is taken before the origin is added; the expected plane is thus the
                // same for all origins.
                values[i] = float(plane(x[i], y[i]));
                x[i] += origin;
                y[i] += origin;
            }
            // A step of 1 runs from -5 to 55, a step of -0.5 from 25 back to -5. Both cross the
            // rectangle of 0 to 20 and go beyond its two sides.
            const float first = step > 0 ? -5 : 25;
            trigrid grid;
            grid.setVertices(x, y);
            grid.velocityCoefficients2(origin + first, step, 61, origin - 4, 2, 11);
            KAJmat<float> out;
            grid.interpolatePoints(values, out);

            ASSERT_EQ(out.size(), 11 * 61);
            for (int row = 0; row < out.rows; ++row) {
                for (int column = 0; column < out.cols; ++column) {
                    // For an upright rectangle the nearest point is found by limiting each
                    // coordinate by itself: node (-5, -4) takes the corner (0, 0), value 2000.
                    const double expected = plane(std::clamp(first + float(column) * step, 0.0F, 20.0F),
                                                  std::clamp(2 * row - 4, 0, 12));
                    ASSERT_NEAR(out[row][column], expected, 1e-3) << origin << ' ' << row << ' ' << column;
                }
            }
        }
    }
}

TEST(Trigrid, EveryPickOfADenseLatticeIsHonouredAlsoBeyondItsEdge)
{
    const int columns = 200;
    const int rows = 3;
    KAJvec<float> x(columns * rows), y(x.n), values(x.n);
    for (int i = 0; i < x.n; ++i) {
        x[i] = float(10000 + i % columns);
        y[i] = float(500 + i / columns);
        // Neighbouring picks differ strongly (0, 41, 82, 22, ...), so a node that took another
        // pick's value would show.
        values[i] = float(i * 7919 % 101);
    }
    // Rows start three units before the lattice: 0 to 2 repeat its first line, 3 to 5 lie on its
    // three lines, and 6 to 8 repeat the last.
    const KAJmat<float> out = Interpolate(x, y, values, {10000, 497}, columns, rows + 6);
    for (int row = 0; row < out.rows; ++row) {
        for (int column = 0; column < columns; ++column)
            ASSERT_NEAR(out[row][column], values[std::clamp(row - 3, 0, rows - 1) * columns + column], 1e-3);
    }
}

TEST(Trigrid, ALineTooCrookedToBeStraightAndTooThinForTrianglesStillHonoursItsPicks)
{
    // The middle pick is one unit off the straight line between the others, which leaves a sliver
    // with an area of 100.
    const KAJmat<float> out = Interpolate({0, 100, 200}, {0, 101, 200}, {1, 9, 3}, {0, 0}, 201, 201);
    EXPECT_THAT((std::array{out[0][0], out[101][100], out[200][200]}), ElementsAre(1, 9, 3));
    EXPECT_NEAR(out[50][50], 5, 0.1);
    EXPECT_THAT(out, testing::Each(testing::AllOf(testing::Ge(1), testing::Le(9))));
}

TEST(Trigrid, ADuplicateVertexIsReportedAndSpoilsNoNode)
{
    KAJmat<float> out;
    EXPECT_THAT(ReportedText([&] {
                    // The point (4, 4) comes twice with different values, 2 and 3, and (0, 0)
                    // twice with the same one. A node that became NaN would fail both bounds
                    // below.
                    out = Interpolate({0, 8, 0, 8, 4, 4, 0}, {0, 0, 8, 8, 4, 4, 0}, {1, 2, 3, 4, 2, 3, 1},
                                      {-2, -2}, 13, 13);
                }),
                HasSubstr("Specified vertices are duplicate or colinear"));
    EXPECT_THAT(out, testing::Each(testing::AllOf(testing::Ge(1), testing::Le(4))));
}

TEST(Trigrid, PositionsAlongALine)
{
    trigrid grid;
    grid.setVertices({0, 10, 0}, {0, 0, 10});
    EXPECT_EQ(grid.ntri(), 1);
    grid.velocityCoefficients2(0, 1, 3, 0, 1, 3);

    KAJvec<float> out;
    // Positions may come unsorted and repeated: sorted they are 10, 20 and 30 with values 1, 2 and
    // 5. Nodes at 0, 5, ..., 35 then give 1.5 at 15 and 3.5 at 25, and the ends hold outside.
    grid.setValues({10, 30, 20, 30});
    grid.velocityCoefficients(0, 5, 8);
    EXPECT_EQ(ReportedText([&] { grid.getGridZ({1, 5, 2, 5}, out); }), "");
    EXPECT_THAT(out, ElementsAre(1, 1, 1, 1.5, 2, 3.5, 5, 5));

    // A single position gives its value everywhere.
    grid.setValues({7});
    grid.velocityCoefficients(0, 5, 3);
    grid.getGridZ({4}, out);
    EXPECT_THAT(out, ElementsAre(4, 4, 4));
}

TEST(Trigrid, VerticesOnOneLineAtLargeCoordinatesGiveValuesThatChangeOnlyAlongIt)
{
    for (const Point step : {Point{3, 1}, Point{-1, 3}, Point{0, 2}, Point{2, 0}}) {
        // The vertices lie 3, 0 and 1 steps along the line, out of order on purpose, and their
        // values 30, 0 and 10 are ten times that.
        const auto at = [&](double origin, double size) {
            return KAJvec<float>{float(origin + 3 * size), float(origin), float(origin + size)};
        };
        trigrid grid;
        grid.setVertices(at(10000, step.X), at(10007, step.Y));
        EXPECT_TRUE(grid.linear());

        for (const int rows : {1, 14}) {
            grid.velocityCoefficients2(9995, 1, 16, 10005, 1, rows);
            KAJmat<float> out;
            grid.interpolatePoints({30, 0, 10}, out);
            for (int node = 0; node < 16 * rows; ++node) {
                const Point offset{node % 16 - 5.0, node / 16 - 2.0};
                // Projects the node onto the line and stops at its ends. For step (3, 1) an offset
                // of (5, 5) gives 20 / 10 = 2 steps, hence 20.
                const double expected = 10 * std::clamp(dot(offset, step) / dot(step, step), 0.0, 3.0);
                ASSERT_NEAR(out[node / 16][node % 16], expected, 1e-4);
            }
        }
    }

    trigrid grid;
    grid.setVertices({0, 1, 2}, {0, 1.0001F, 2});
    // The tolerance for a straight line lies between these two bends of the middle vertex.
    EXPECT_TRUE(grid.linear());
    grid.setVertices({0, 1, 2}, {0, 1.002F, 2});
    EXPECT_FALSE(grid.linear());
}

TEST(Trigrid, SectionsHoldOneFunctionForEachNode)
{
    // One row per vertex, one column per sample of its function.
    const KAJmat<float> functions = kaj::reshape<float>({1, 10, 2, 20, 3, 30}, 3, 2);
    trigrid grid;
    grid.setVertices({0, 10, 0}, {0, 0, 10});
    grid.velocityCoefficients2(0, 5, 2, 0, 2.5, 3);
    KAJmat<float> out;
    // With true the index picks a row of nodes, here y = 5; with false it picks a column, here x =
    // 5. Both count from zero.
    grid.interpolateGrid(functions, 2, out, true);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-5F), {2.0F, 20.0F, 2.5F, 25.0F}));
    grid.interpolateGrid(functions, 1, out, false);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-5F), {1.5F, 15.0F, 2.0F, 20.0F, 2.5F, 25.0F}));

    grid.setValues({0, 2, 4});
    // Positions 1 and 3 lie halfway between the vertices at 0, 2 and 4, so both samples are plain
    // averages of neighbouring functions.
    grid.velocityCoefficients(1, 2, 2);
    grid.get2DSection(functions, out);
    EXPECT_THAT(out, ElementsAre(1.5, 15, 2.5, 25));
}

TEST(Trigrid, MisuseIsReportedAndStaysWithinTheArrays)
{
    trigrid grid;
    KAJvec<float> row;
    KAJmat<float> out;
    // The steps share one grid and run in order, each starting from the state that the ones before
    // it left. Moving or dropping one can change which report the next gives.
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { grid.velocityCoefficients(0, 1, 3); }, "line 749"},
        {[&] { grid.velocityCoefficients2(0, 1, 3, 0, 1, 3); }, "line 770"},
        {[&] { grid.interpolatePoints({1}, out); }, "line 916"},
        {[&] {
             grid.setVertices({0, 9, 0, 5}, {0, 0, 9});
         },
         "line 357"},
        {[&] {
             grid.velocityCoefficients2(0, 1, 3, 0, 1, 3), grid.getGridZ({1, 2, 3}, row);
         },
         "line 891"},
        {[&] { grid.getGridZ({1}, row); }, "line 895"},
        {[&] { grid.get2DSection(KAJmat<float>(3, 2), out); }, "line 939"},
        {[&] { grid.interpolateGrid(KAJmat<float>(3, 2), 3, out, false); }, "requested column"},
    };
    for (const auto& [step, report] : steps)
        EXPECT_THAT(ReportedText(step), HasSubstr(report));
}
