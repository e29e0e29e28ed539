/*
 * Checks a survey line definition from its text file to the lookups made on it. Points are loaded
 * or added one by one, ResampleLine lays evenly spaced, numbered samples along them, and the
 * position lookups work on those samples, so it has to run first. Messages go to a recording
 * console and files to a scratch folder, where the tests read them back.
 */
#include "voklib/geometry/LineDefinition.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Line : public testing::Test
{
protected:
    void Define(std::initializer_list<QPointF> points, float spacing, int startLocation = 1)
    {
        line.ClearRows();
        for (const QPointF& point : points)
            line.AddPoint(point);
        // A failed ASSERT leaves only this helper; the test body still runs on.
        ASSERT_TRUE(line.ResampleLine(startLocation, spacing));
    }

    auto Samples() const
    {
        std::vector<std::tuple<double, double, int, int>> samples;
        for (const LinePoint& sample : line.Samples())
            samples.emplace_back(sample.Easting, sample.Northing, sample.Segment, sample.Location);
        return samples;
    }

    std::vector<int> Bins(double easting, double northing, float flexPercent) const
    {
        std::vector<int> locations;
        for (const LineBin& bin : line.BinTrace(easting, northing, 40, flexPercent))
            locations.push_back(bin.Sample.Location);
        return locations;
    }

    // Folder and console are declared first because the line is built from both and must be
    // destroyed before them.
    ScratchFolder folder;
    RecordingConsole console;
    LineDefinition line{&console, folder.Path("line.txt")};
};

const QByteArray LineFile = "22 kaj 3.0 line definition file\r\n"
                            "2\r\n"
                            "512345.25 6123456.7 7         9\r\n"
                            "512000.00 6124000.0 3         8\r\n";

} // namespace

TEST_F(Line, KeepsItsPointsInFileOrderAndRenumbersThem)
{
    folder.Write("line.txt", LineFile);
    ASSERT_TRUE(line.Load());
    EXPECT_EQ(line.CurrentRows().size(), 2U);
    EXPECT_EQ(line.XAxisLimits(), (ValueRange{512000, 512345.25}));

    // Rows count from 0, so the new point takes index 1 and pushes the old second point down. The
    // 7 9 and 3 8 read from the file give way to 1 0 and 3 2.
    line.CurrentRow = 1;
    line.AddFunction();
    ASSERT_TRUE(line.Write());
    EXPECT_EQ(folder.Read("line.txt"), "22 KAJ 3.0 Line Definition File\n"
                                       "3\n"
                                       "512345.25 6123456.7 1         0        \n"
                                       "0.00      0.00      2         1        \n"
                                       "512000.00 6124000.0 3         2        \n");
}

TEST_F(Line, ABadFileGivesAMessage)
{
    folder.Write("line.txt", "13 KAJ 3.0 Velocity File\n0\n");
    EXPECT_FALSE(line.Load());
    EXPECT_THAT(console.ErrorText(),
                HasSubstr("is not a line definition file.  The file will not be loaded."));

    for (unsigned seed = 0; seed < 150; ++seed) {
        console.Clear();
        folder.Write("line.txt", Mutated(LineFile, seed));
        const bool ready = line.Load() && line.ResampleLine(1, 10000);
        // This holds in both directions: a refusal must come with an error, and a success must
        // leave none.
        EXPECT_EQ(ready, console.Errors().isEmpty());
    }
}

TEST_F(Line, IsSampledAlongItsSegmentsAndAcrossShortOnes)
{
    using Sample = std::tuple<double, double, int, int>;
    // Spacing carries on over the bend: 10 is used up on the first segment, so the second sample
    // lies 15 into the next. The end at 100 gets no sample, hence a length of 75.
    Define({{0, 0}, {10, 0}, {100, 0}}, 25, 101);
    EXPECT_THAT(Samples(), ElementsAre(Sample(0, 0, 0, 101), Sample(25, 0, 1, 102), Sample(50, 0, 1, 103),
                                       Sample(75, 0, 1, 104)));
    EXPECT_EQ(line.LineLength(), 75);
    EXPECT_EQ(line.LineStartAndDirection()->DirectionEast, 0);

    // The step to (12, 3) holds no sample, so the line runs straight on from (10, 0).
    Define({{0, 0}, {10, 0}, {12, 3}, {10, 40}}, 25);
    // 25 less the 10 already run leaves 15 northward from (10, 0). The next sample would fall on
    // the end point and is not laid.
    EXPECT_THAT(Samples(), ElementsAre(Sample(0, 0, 0, 1), Sample(10, 15, 2, 2)));
}

TEST_F(Line, FindsTheTrueNearestLocationOfABentLine)
{
    Define({{0, 0}, {100, 0}, {100, 501}}, 1);
    EXPECT_TRUE(line.Straight());
    EXPECT_EQ(line.LocatePoint(100, 210, 5)->Location, 311);
    // A tie, as 10.5 lies midway between locations 11 and 12. The higher wins here, the lower on
    // the folded line below.
    EXPECT_EQ(line.LocatePoint(10.5, 0, 5)->Location, 12);
    EXPECT_FALSE(line.LocatePoint(106, 210, 5));
    EXPECT_FALSE(line.LocatePoint(NAN, 0, 5));
    EXPECT_NEAR(line.LineStartAndDirection()->DirectionNorth, 500 / std::hypot(100, 500), 1e-6);

    Define({{0, 0}, {600, 0}, {0, 0}}, 1);
    EXPECT_FALSE(line.Straight());
    EXPECT_EQ(line.LocatePoint(10.5, 0, 5)->Location, 11);
}

TEST_F(Line, MeasuresAlongAndAcrossAtSurveyCoordinates)
{
    // Direction (0.6, 0.8); the position lies 104 along the line and 15 to its left.
    Define({{512000, 6123000}, {512600, 6123800}}, 25);
    const std::optional<LineBin> bin = line.NearestSegment(512050.4, 6123092.2, 40);
    ASSERT_TRUE(bin);
    EXPECT_EQ(std::pair(bin->Sample.Location, bin->SampleIndex), std::pair(5, 4));
    EXPECT_NEAR(bin->Along, 4, 1e-6);
    EXPECT_NEAR(bin->Across, 15, 1e-6);
    EXPECT_NEAR(line.NearestSegment(512048, 6123089, 40)->Along, 0, 1e-3);
}

TEST_F(Line, FlexedBinsReachTheirNeighbours)
{
    Define({{0, 0}, {250, 0}}, 25);
    EXPECT_THAT(Bins(105, 20, 0), ElementsAre(5));
    // Half a bin is 12.5 and grows by the percentage: 25 at 100 % reaches location 6, 20 away, and
    // 31.25 at 150 % also location 4, 30 away. The nearest comes first.
    EXPECT_THAT(Bins(105, 0, 100), ElementsAre(5, 6));
    EXPECT_THAT(Bins(105, 0, 150), ElementsAre(5, 6, 4));
    EXPECT_THAT(Bins(5, 0, 1e30F), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    // The width of 40 spans both sides of the line, so 20 is still inside.
    EXPECT_THAT(Bins(105, 20.1, 100), IsEmpty());
    // Flexing serves only positions inside a plain bin: 13 before the first sample exceeds 12.5,
    // although the flexed 25 would reach it.
    EXPECT_THAT(Bins(-13, 0, 100), IsEmpty());
}

TEST_F(Line, RefusesAnUnusableSpacingAndThenFindsNothing)
{
    Define({{0, 0}, {1000, 0}}, 25);
    for (const float spacing : {0.0F, -1.0F, NAN, 1e-9F}) {
        console.Clear();
        EXPECT_FALSE(line.ResampleLine(1, spacing));
        EXPECT_THAT(console.ErrorText(), HasSubstr("spacing"));
    }
    // A refused spacing also discards the samples laid earlier at 25.
    EXPECT_FALSE(line.LocatePoint(0, 0, 100) || line.NearestSegment(0, 0, 100) ||
                 line.LineStartAndDirection());
    EXPECT_EQ(line.LineLength(), 0);
}
