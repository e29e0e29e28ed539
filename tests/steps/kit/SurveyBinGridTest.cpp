#include "steps/kit/SurveyBinGrid.h"

#include "project/SurveyRecord.h"

#include <QtMath>

#include <gtest/gtest.h>

TEST(SurveyBinGrid, NumbersGrowTowardsTheCornersAtAnyAzimuthAndOnEitherSide)
{
    const QPointF origin(500000, 6000000);
    for (int degrees = 0; degrees < 360; degrees += 30) {
        for (const int side : {-1, 1}) {
            const double azimuth = qDegreesToRadians(double(degrees));
            const QPointF along(std::sin(azimuth), std::cos(azimuth));
            const QPointF across = side * QPointF(along.y(), -along.x());
            const BinGrid grid = OrientBinGrid({.LineSpacing = 50,
                                                .LocationSpacing = 25,
                                                .FirstLine = 100,
                                                .FirstLocation = 1000,
                                                .LineIncrement = 2,
                                                .LocationIncrement = 1},
                                               {origin, origin + 2000 * along, origin + 1000 * across});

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
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::TwoD));

    survey.MidpointDimension = 12.5;
    EXPECT_NEAR(ConvertToBinGrid(700, 600, SurveyBinGrid(survey, SurveyType::TwoD).value()).Location, 50,
                1e-3);
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::ThreeD));

    survey.CrosslineBinSize = 25;
    EXPECT_TRUE(SurveyBinGrid(survey, SurveyType::ThreeD));
    EXPECT_FALSE(SurveyBinGrid(survey, SurveyType::CrookedLine));
}
