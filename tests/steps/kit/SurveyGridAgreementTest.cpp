#include "steps/kit/SurveyGridAgreement.h"

#include "project/SurveyRecord.h"
#include "support/flow/TestData.h"

#include <QPointF>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;

namespace {

const QPointF Origin(500000, 6000000);
// Locations grow 30 degrees east of north, lines to the right of them.
const double Azimuth = std::numbers::pi / 6;
const QPointF Along(std::sin(Azimuth), std::cos(Azimuth));
const QPointF Across(std::cos(Azimuth), -std::sin(Azimuth));
constexpr int FirstLine = 10, FirstLocation = 100;

/// Bins of 12.5 m along the lines and 25 m across them, numbered at their corners.
SurveyRecord TurnedSurvey()
{
    SurveyRecord survey;
    const QPointF two = Origin + 2000 * Along, three = Origin + 1000 * Across;
    survey.OriginEasting = Origin.x();
    survey.OriginNorthing = Origin.y();
    survey.CornerTwoEasting = two.x();
    survey.CornerTwoNorthing = two.y();
    survey.CornerThreeEasting = three.x();
    survey.CornerThreeNorthing = three.y();
    survey.InlineBinSize = 12.5;
    survey.CrosslineBinSize = 25;
    survey.FirstInline = FirstLine;
    survey.FirstCrossline = FirstLocation;
    survey.BinDefinition = BinReference::Corner;
    return survey;
}

struct Binned
{
    int Line;
    int Location;
    /// Where the midpoint lies on a grid of these bin sizes from the survey's origin, in bins from the
    /// corner of the bin that the numbers name.
    double AlongBins = 0.5;
    double AcrossBins = 0.5;
    double AlongSize = 12.5;
    double AcrossSize = 25;
};

SeismicRecord Traces(const std::vector<Binned>& traces, bool wholeMetres = false)
{
    TestData data = MakeTraces(std::vector<std::vector<double>>(traces.size(), std::vector<double>(4, 1)));
    for (int index = 0; const Binned& binned : traces) {
        TraceHeaderValues& header = data.Trace(0, index++).Header;
        header.CmpLine = binned.Line;
        header.Cmp = header.CmpLocation = binned.Location;
        const QPointF midpoint =
            Origin + (binned.Location - FirstLocation + binned.AlongBins) * binned.AlongSize * Along +
            (binned.Line - FirstLine + binned.AcrossBins) * binned.AcrossSize * Across;
        header.CmpEasting = wholeMetres ? std::round(midpoint.x()) : midpoint.x();
        header.CmpNorthing = wholeMetres ? std::round(midpoint.y()) : midpoint.y();
    }
    return data.Records.at(0);
}

/// Every bin of the lines and locations, its midpoint placed by `place`.
std::vector<Binned> Area(int lines, int locations, const std::function<Binned(int, int)>& place)
{
    std::vector<Binned> traces;
    for (int line = FirstLine; line < FirstLine + lines; ++line) {
        for (int location = FirstLocation; location < FirstLocation + locations; ++location)
            traces.push_back(place(line, location));
    }
    return traces;
}

} // namespace

TEST(SurveyGridAgreement, TracesThatCentreInTheirBinsAgreeWhereverTheyLieInThem)
{
    const SurveyRecord survey = TurnedSurvey();
    const std::vector<Binned> centres = Area(3, 20, [](int line, int location) {
        return Binned{line, location};
    });
    // In every bin a trace near each of two opposite corners.
    const std::vector<Binned> edges = Area(3, 20, [](int line, int location) {
        return Binned{line, location, (location % 2) ? 0.02 : 0.98, (location % 2) ? 0.98 : 0.02};
    });
    // A flex binning's copies: each bin holds its own trace and those of the bins on either side that lie
    // within half a bin of it; the bin beyond the last holds a copy alone.
    std::vector<Binned> flex{{FirstLine, FirstLocation + 20, -0.5}};
    for (int location = FirstLocation; location < FirstLocation + 20; ++location) {
        flex.push_back({FirstLine, location});
        flex.push_back({FirstLine, location, -0.3});
        flex.push_back({FirstLine, location, 1.3});
        flex.push_back({FirstLine, location, 0.5, -0.4});
    }
    for (const auto& [traces, wholeMetres] :
         {std::pair{centres, false}, {centres, true}, {edges, true}, {flex, false}})
        EXPECT_EQ(SurveyGridContradiction(survey, Traces(traces, wholeMetres)), QString());
}

TEST(SurveyGridAgreement, TracesBinnedOnAnotherGridAreNamedWithTheSizesTheyFit)
{
    const SurveyRecord survey = TurnedSurvey();
    const std::optional<QString> wider =
        SurveyGridContradiction(survey, Traces(Area(1, 20, [](int line, int location) {
                                    return Binned{.Line = line, .Location = location, .AlongSize = 25};
                                })));
    ASSERT_TRUE(wider.has_value());
    const std::string text = wider->toStdString();
    EXPECT_THAT(text,
                HasSubstr("on the survey's 3-D grid, whose bins are 12.5 m along the lines (InlineBinSize) "
                          "and 25 m across them (CrosslineBinSize): the midpoints of 18 of the 20 bins of "
                          "record 1 centre more than a bin outside them."));
    // Location 119 centres 19.5 bins of 25 m from the origin, and its bin 19.5 of 12.5 m.
    EXPECT_THAT(text, HasSubstr("Those of CMP line 10 and location 119 centre at easting"));
    EXPECT_THAT(text,
                HasSubstr(", 243.8 m along the lines and 0 m across them from the centre of that bin."));
    EXPECT_THAT(text, HasSubstr("the midpoints fit bins of 25 m along the lines and 25 m across them."));

    // Three bins across the lines from where the numbers put them.
    const std::optional<QString> shifted =
        SurveyGridContradiction(survey, Traces(Area(3, 5, [](int line, int location) {
                                    return Binned{line, location, 0.5, 3.5};
                                })));
    ASSERT_TRUE(shifted.has_value());
    EXPECT_THAT(shifted->toStdString(), HasSubstr("the midpoints of 15 of the 15 bins"));
    EXPECT_THAT(shifted->toStdString(), HasSubstr(", 0 m along the lines and 75 m across them"));
}

TEST(SurveyGridAgreement, JudgesNothingWithoutMidpointsOrAGridThatTheSurveyPlaces)
{
    const std::vector<Binned> wider = Area(2, 20, [](int line, int location) {
        return Binned{.Line = line, .Location = location, .AlongSize = 25};
    });
    SeismicRecord unplaced = Traces(wider);
    for (int index = 0; SeismicTrace & trace : unplaced) {
        if (index++ % 2)
            trace.Header.TraceType = 2;
        else
            trace.Header.CmpEasting = trace.Header.CmpNorthing = 0;
    }
    EXPECT_EQ(SurveyGridContradiction(TurnedSurvey(), unplaced), std::nullopt);
    EXPECT_EQ(SurveyGridContradiction(TurnedSurvey(), SeismicRecord()), std::nullopt);

    SurveyRecord noCorners = TurnedSurvey();
    noCorners.CornerThreeEasting = UndefinedDouble;
    SurveyRecord noNumbers = TurnedSurvey();
    noNumbers.FirstCrossline = UndefinedInt;
    for (const SurveyRecord& survey : {noCorners, noNumbers})
        EXPECT_EQ(SurveyGridContradiction(survey, Traces(wider)), QString());
}
