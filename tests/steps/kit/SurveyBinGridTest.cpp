/*
 * Checks how a survey's corners or line become a bin grid, and how map coordinates then become
 * line and location numbers. OrientBinGrid is tested directly from three corner points, while
 * SurveyBinGrid takes the same kind of grid from a SurveyRecord and a survey type. Two outcomes
 * have to be told apart: a missing bin size yields no grid, whereas a missing coordinate yields a
 * grid with spacings but no position. In both cases SurveyBinGridFault gives the reason in words.
 */
#include "steps/kit/SurveyBinGrid.h"

#include "project/SurveyRecord.h"

#include <QtMath>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

TEST(SurveyBinGrid, NumbersGrowTowardsTheCornersAtAnyAzimuthAndOnEitherSide)
{
    const QPointF origin(500000, 6000000);
    for (int degrees = 0; degrees < 360; degrees += 30) {
        for (const int side : {-1, 1}) {
            const double azimuth = qDegreesToRadians(double(degrees));
            // Azimuth is clockwise from north, so easting takes the sine and northing the cosine.
            // The across direction is then to the right of the line for side 1 and to its left for
            // -1, which covers grids of both hands.
            const QPointF along(std::sin(azimuth), std::cos(azimuth));
            const QPointF across = side * QPointF(along.y(), -along.x());
            const BinGrid grid = OrientBinGrid({.LineSpacing = 50,
                                                .LocationSpacing = 25,
                                                .FirstLine = 100,
                                                .FirstLocation = 1000,
                                                .LineIncrement = 2,
                                                .LocationIncrement = 1},
                                               {origin, origin + 2000 * along, origin + 1000 * across});

            // Seven locations of 25 m along give 1000 + 7 * 1 = 1007, and three lines of 50 m
            // across give 100 + 3 * 2 = 106, as line numbers go up by 2.
            const QPointF point = origin + 7 * 25 * along + 3 * 50 * across;
            const BinPosition bin = ConvertToBinGrid(point.x(), point.y(), grid);
            EXPECT_NEAR(bin.Line, 106, 1e-3) << degrees << ' ' << side;
            EXPECT_NEAR(bin.Location, 1007, 1e-3) << degrees << ' ' << side;
        }
    }
}

TEST(SurveyBinGrid, ALineNeedsItsBinSizeAndAnAreaBothOfIts)
{
    SurveyRecord survey;
    survey.StartLineEasting = survey.StartLineNorthing = 1000;
    survey.EndLineEasting = 700;
    survey.EndLineNorthing = 600;
    survey.FirstCrossline = 10;
    survey.InlineBinSize = 25;
    // InlineBinSize is set, but a 2D line takes its spacing from MidpointDimension and does not
    // fall back on it.
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::TwoD));
    EXPECT_EQ(
        SurveyBinGridFault(survey, SurveyType::TwoD),
        "Survey parameter MidpointDimension is unassigned or not positive. Give it in the project's survey "
        "file Survey/Survey.xml");

    survey.MidpointDimension = 12.5;
    // The line runs 300 m west and 400 m south, so its end is 500 m from its start: 500 / 12.5 =
    // 40 locations after the first, 10, which gives 50.
    EXPECT_NEAR(ConvertToBinGrid(700, 600, SurveyBinGrid(survey, SurveyType::TwoD).value()).Location, 50,
                1e-3);
    // InlineBinSize alone is not enough for an area, which needs CrosslineBinSize as well.
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::ThreeD));

    survey.CrosslineBinSize = 25;
    survey.OriginEasting = survey.OriginNorthing = 0;
    survey.CornerTwoEasting = survey.CornerThreeNorthing = 0;
    survey.CornerTwoNorthing = survey.CornerThreeEasting = 1000;
    EXPECT_TRUE(SurveyBinGrid(survey, SurveyType::ThreeD));
    // A crooked line gets no grid, even from a record that now serves for both other types.
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::CrookedLine));
}

// An unassigned coordinate is no point of the grid: a line without its end runs in the survey's direction,
// or it has no place, and the fault names what is missing.
TEST(SurveyBinGrid, TakesNoUnassignedCoordinateForAPoint)
{
    // A line at azimuth 150 from its start, as the geometry of a line leaves it: its end unassigned, its
    // direction the fitted one, folded to run north-west.
    const double azimuth = qDegreesToRadians(150.0);
    const QPointF start(0, 0);
    const QPointF along(std::sin(azimuth), std::cos(azimuth));
    SurveyRecord survey;
    survey.SurveyIsDefined = true;
    survey.StartLineEasting = start.x();
    survey.StartLineNorthing = start.y();
    survey.FirstCrossline = 1;
    survey.MidpointDimension = 12.5;
    // The cosine is kept from being negative by turning a southward direction round, and
    // InlineSine holds the easting part with its sign changed. Here along is (0.5, -0.866), turned
    // round (-0.5, 0.866), so the record gets 0.5 and 0.866.
    survey.InlineSine = along.y() < 0 ? along.x() : -along.x();
    survey.InlineCosine = std::abs(along.y());

    const std::optional<BinGrid> grid = SurveyBinGrid(survey, SurveyType::TwoD);
    ASSERT_TRUE(grid) << SurveyBinGridFault(survey, SurveyType::TwoD).toStdString();
    // Stations 12.5 m apart along the line are a location apart, wherever the line lies across.
    const QPointF across(along.y(), -along.x());
    const QPointF somewhere(512345, 6012345);
    const QPointF station = somewhere + 300 * across;
    const double first = ConvertToBinGrid(station.x(), station.y(), *grid).Location;
    for (int step = 1; step <= 10; ++step) {
        const QPointF next = station + step * 12.5 * along;
        // The folded direction may run against along, so locations may count down; the size of the
        // difference is what must match.
        EXPECT_NEAR(std::abs(ConvertToBinGrid(next.x(), next.y(), *grid).Location - first), step, 1e-6);
    }

    struct Case
    {
        const char* What;
        std::function<void(SurveyRecord&)> Change;
        SurveyType Dimension;
        const char* Fault;
    };
    const Case cases[] = {
        {"a line without end or direction", [](SurveyRecord& s) { s.InlineSine = UndefinedDouble; },
         SurveyType::TwoD, "has no end (EndLineEasting and EndLineNorthing are unassigned)"},
        {"a direction that the survey does not stand by", [](SurveyRecord& s) { s.SurveyIsDefined = false; },
         SurveyType::TwoD, "the survey gives it no direction"},
        {"a line without start", [](SurveyRecord& s) { s.StartLineNorthing = UndefinedDouble; },
         SurveyType::TwoD, "StartLineEasting and StartLineNorthing are unassigned"},
        {"a grid without its third corner",
         [](SurveyRecord& s) {
             s.InlineBinSize = s.CrosslineBinSize = 25;
             s.OriginEasting = s.OriginNorthing = s.CornerTwoEasting = s.CornerTwoNorthing = 100;
             // The northing of corner three stays unassigned: one coordinate of the two does not
             // make a point.
             s.CornerThreeEasting = 500;
         },
         SurveyType::ThreeD, "has no corner three (CornerThreeEasting, CornerThreeNorthing)"},
    };
    for (const Case& fault : cases) {
        // Each case changes its own copy, so that one case's gap does not carry over into the
        // next.
        SurveyRecord changed = survey;
        fault.Change(changed);
        // The grid keeps its spacings, but binning on it gives no number.
        const std::optional<BinGrid> unplaced = SurveyBinGrid(changed, fault.Dimension);
        // Having a grid does not mean that it has a place; the fault text below is what tells a
        // caller.
        ASSERT_TRUE(unplaced) << fault.What;
        EXPECT_EQ(unplaced->LocationSpacing, fault.Dimension == SurveyType::TwoD ? 12.5 : 25) << fault.What;
        const BinPosition nowhere = ConvertToBinGrid(station.x(), station.y(), *unplaced);
        // Neither number may be finite, so that a position cannot pass for a real bin by one of
        // its halves.
        EXPECT_FALSE(std::isfinite(nowhere.Location) || std::isfinite(nowhere.Line)) << fault.What;
        EXPECT_THAT(SurveyBinGridFault(changed, fault.Dimension).toStdString(),
                    testing::HasSubstr(fault.Fault))
            << fault.What;
    }
}
