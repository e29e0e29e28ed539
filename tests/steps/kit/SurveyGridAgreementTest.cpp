#include "steps/kit/SurveyGridAgreement.h"

#include "project/SurveyRecord.h"
#include "support/flow/TestData.h"

#include <QPointF>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;
using testing::Not;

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

namespace {

/// Every bin of 4 lines and 20 locations, numbered as the survey numbers its own, on a grid of `along` by
/// `across` m turned `degrees` from the survey's, its midpoints `scatter` bins about their centres.
SeismicRecord OnOwnGrid(double along, double across, double degrees, double scatter = 0)
{
    const double turn = degrees * std::numbers::pi / 180;
    const QPointF ownAlong = std::cos(turn) * Along + std::sin(turn) * Across;
    const QPointF ownAcross = -std::sin(turn) * Along + std::cos(turn) * Across;
    TestData data = MakeTraces(std::vector<std::vector<double>>(80, std::vector<double>(4, 1)));
    for (int index = 0; index < 80; ++index) {
        const int line = FirstLine + index / 20, location = FirstLocation + index % 20;
        // A fixed spread of offsets within the bin, the same at every run.
        const double u = scatter * std::sin(index * 2.3), w = scatter * std::cos(index * 1.7);
        const QPointF midpoint = Origin + (location - FirstLocation + 0.5 + u) * along * ownAlong +
                                 (line - FirstLine + 0.5 + w) * across * ownAcross;
        TraceHeaderValues& header = data.Trace(0, index).Header;
        header.CmpLine = line;
        header.Cmp = header.CmpLocation = location;
        header.CmpEasting = midpoint.x();
        header.CmpNorthing = midpoint.y();
    }
    return data.Records.at(0);
}

} // namespace

// The sizes that the warning suggests are those of the grid that binned the traces, along and across its
// own axes. Before they were measured along the survey's axes, a grid turned 30 degrees gave 12.4 by 4.9
// m, and one whose axes were swapped 75.5 by 2.3.
TEST(SurveyGridAgreement, SuggestsTheSizesOfTheGridThatBinnedTheTraces)
{
    const SurveyRecord survey = TurnedSurvey();
    struct Case
    {
        double Along, Across, Degrees, Scatter;
        const char* Sizes;
    };
    for (const Case& test :
         {Case{12.5, 25, 30, 0, "12.5 m along the lines and 25 m across them"}, Case{12.5, 25, 30, 0.3, ""},
          Case{25, 12.5, 90, 0, "25 m along the lines and 12.5 m across them"},
          Case{25, 50, 0, 0, "25 m along the lines and 50 m across them"}}) {
        SCOPED_TRACE(testing::Message()
                     << test.Along << " by " << test.Across << " m, turned " << test.Degrees);
        const SeismicRecord record = OnOwnGrid(test.Along, test.Across, test.Degrees, test.Scatter);
        const std::optional<QString> warned = SurveyGridContradiction(survey, record);
        ASSERT_TRUE(warned.has_value());
        // Midpoints spread through their bins give the sizes to the spread's accuracy.
        EXPECT_THAT(warned->toStdString(), HasSubstr(std::string("the midpoints fit bins of ") + test.Sizes));
        const std::optional<MidpointBinSizes> sizes = MidpointBinSizesOf(survey, record);
        ASSERT_TRUE(sizes.has_value());
        EXPECT_NEAR(sizes->Along, test.Along, 0.05 * test.Along);
        EXPECT_NEAR(sizes->Across, test.Across, 0.05 * test.Across);
    }
    // Traces on the survey's own grid fit its sizes, and are not warned of.
    const SeismicRecord own = OnOwnGrid(12.5, 25, 0, 0.3);
    EXPECT_EQ(SurveyGridContradiction(survey, own), QString());
    ASSERT_TRUE(MidpointBinSizesOf(survey, own).has_value());
    EXPECT_NEAR(MidpointBinSizesOf(survey, own)->Along, 12.5, 0.3);

    // Midpoints strewn at random over the area fit no grid, and the warning suggests none.
    SeismicRecord strewn = OnOwnGrid(12.5, 25, 30);
    for (int index = 0; SeismicTrace & trace : strewn) {
        trace.Header.CmpEasting = Origin.x() + 40 * std::fmod(index * 7.31, 13.0);
        trace.Header.CmpNorthing = Origin.y() + 35 * std::fmod(index++ * 3.77, 11.0);
    }
    const std::optional<QString> warned = SurveyGridContradiction(survey, strewn);
    ASSERT_TRUE(warned.has_value());
    EXPECT_THAT(warned->toStdString(), Not(HasSubstr("fit bins")));
    EXPECT_EQ(MidpointBinSizesOf(survey, strewn), std::nullopt);
}
