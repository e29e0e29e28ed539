/*
 * Checks the plane transform that UtmToLineLocation fits between grid positions (line, location)
 * and map positions (easting, northing). Its last argument picks the direction: true gives map
 * from grid, false grid from map. Where the coefficients are not unique or not easily stated,
 * Apply evaluates the fit at a point and the test checks where that point lands.
 */
#include "voklib/maps/UtmToLineLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Coefficients = std::array<std::array<double, 2>, 3>;

void ExpectCoefficients(const KAJmat<double>& fit, const Coefficients& expected)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            EXPECT_NEAR(fit[row][column], expected[row][column], 1e-9) << row << ", " << column;
    }
}

std::array<double, 2> Apply(const KAJmat<double>& fit, std::array<double, 2> input)
{
    return {fit[0][0] * input[0] + fit[1][0] * input[1] + fit[2][0],
            fit[0][1] * input[0] + fit[1][1] * input[1] + fit[2][1]};
}

} // namespace

TEST(UtmToLineLocation, ThreeCornersGiveTheGrid)
{
    const KAJvec<double> eastings{1000, 1000, 1500}, northings{2000, 2250, 2000};
    const KAJvec<double> lines{1, 1, 21}, locations{1, 11, 1};
    // Twenty lines span 500 and ten locations 250, so both steps are 25 and the constants are 1000
    // - 25 and 2000 - 25. The inverse has 1 / 25 = 0.04 and -975 / 25 = -39.
    ExpectCoefficients(UtmToLineLocation(eastings, northings, lines, locations, true),
                       {{{25, 0}, {0, 25}, {975, 1975}}});
    ExpectCoefficients(UtmToLineLocation(eastings, northings, lines, locations, false),
                       {{{0.04, 0}, {0, 0.04}, {-39, -79}}});
}

TEST(UtmToLineLocation, ARotatedGridThereAndBack)
{
    const auto position = [](double line, double location) {
        const double along = 12.5 * (location - 2001), across = 25 * (line - 1001);
        return std::array{512345.6 + along * std::cos(0.5) - across * std::sin(0.5),
                          6123456.7 + along * std::sin(0.5) + across * std::cos(0.5)};
    };
    const KAJvec<double> lines{1001, 1001, 1400, 1400}, locations{2001, 2900, 2001, 2900};
    KAJvec<double> eastings(4), northings(4);
    for (int i = 0; i < 4; ++i) {
        eastings[i] = position(lines[i], locations[i])[0];
        northings[i] = position(lines[i], locations[i])[1];
    }

    const auto map = Apply(UtmToLineLocation(eastings, northings, lines, locations, true), {1234, 2567});
    EXPECT_NEAR(map[0], position(1234, 2567)[0], 1e-6);
    EXPECT_NEAR(map[1], position(1234, 2567)[1], 1e-6);
    const auto grid = Apply(UtmToLineLocation(eastings, northings, lines, locations, false), map);
    EXPECT_NEAR(grid[0], 1234, 1e-7);
    EXPECT_NEAR(grid[1], 2567, 1e-7);
}

TEST(UtmToLineLocation, PointsOnOneLineStillFitThatLine)
{
    const KAJvec<double> eastings{1000, 1250, 1500}, northings{2000, 2000, 2000};
    const KAJvec<double> lines{1, 1, 1}, locations{1, 11, 21};
    const auto map = Apply(UtmToLineLocation(eastings, northings, lines, locations, true), {1, 5});
    EXPECT_NEAR(map[0], 1100, 1e-6);
    EXPECT_NEAR(map[1], 2000, 1e-6);
}

TEST(UtmToLineLocation, TooFewPointsStillGiveFiniteCoefficients)
{
    // The last fit below also gets lists of unequal length.
    const KAJvec<double> none, one{5}, two{1, 2};
    for (const bool toUtm : {true, false}) {
        for (const KAJmat<double>& fit :
             {UtmToLineLocation(none, none, none, none, toUtm), UtmToLineLocation(one, one, one, one, toUtm),
              UtmToLineLocation(one, two, two, none, toUtm)})
            EXPECT_TRUE(std::ranges::all_of(fit, [](double value) { return std::isfinite(value); }));
    }
}
