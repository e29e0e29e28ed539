#include "steps/statics/StationPlaces.h"

#include "steps/kit/SurveyBinGrid.h"

#include <gmock/gmock.h>

// Cells are pairs of line and location: the last location of one line and the first of the next, and
// positions before the first line or location, each keep a cell of their own.
TEST(StationPlaces, CellsOfNeighbouringLinesStayApart)
{
    const BinGrid grid = OrientBinGrid({.LineSpacing = 50,
                                        .LocationSpacing = 25,
                                        .FirstLine = 1,
                                        .FirstLocation = 1,
                                        .LineIncrement = 1,
                                        .LocationIncrement = 1},
                                       {{0, 0}, {0, 1000}, {500, 0}});
    const StationPlaces places{.Dimension = SurveyType::ThreeD, .Grid = grid};
    const auto cell = [&](double easting, double northing) { return *places.PlaceOf(0, easting, northing); };
    // Locations grow northwards every 25 m, lines eastwards every 50 m.
    const TermKey lastOfFirst = cell(10, 990), firstOfSecond = cell(60, 10);
    EXPECT_NE(lastOfFirst, firstOfSecond);
    EXPECT_EQ(lastOfFirst.Line + 1, firstOfSecond.Line);
    EXPECT_NE(cell(-40, 10), cell(10, 10));
    EXPECT_NE(cell(10, -15), cell(10, 10));
    EXPECT_EQ(cell(-40, 10).Line, -1);
}
