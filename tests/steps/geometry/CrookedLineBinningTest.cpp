#include "steps/geometry/SbCrookedLineBinning.h"
#include "support/sps/SpsSurvey.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// One trace for each midpoint, its source 50 m west and its receiver 50 m east of it; the second is dead.
TestData Midpoints(const std::vector<QPointF>& midpoints)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(midpoints.size()), .Samples = 5},
                                [](const TraceHeaderValues& header, double) { return header.Channel; });
    for (std::size_t i = 0; i < midpoints.size(); ++i) {
        TraceHeaderValues& header = data.Trace(0, static_cast<int>(i)).Header;
        header.SourceEasting = midpoints[i].x() - 50;
        header.ReceiverEasting = midpoints[i].x() + 50;
        header.SourceNorthing = header.ReceiverNorthing = midpoints[i].y();
        header.CmpLine = 3.7F;
    }
    return data;
}

JobOutput Bin(const TestData& input, const Settings& settings,
              const std::vector<QPointF>& line = {{0, 0}, {1000, 0}})
{
    TestJob job;
    job.Input(input).Then<SbCrookedLineBinning>(settings);
    LinkLineDefinition(job, line);
    return job.Run(2);
}

template <class Value>
std::vector<Value> Field(const JobOutput& output, Value TraceHeaderValues::*field)
{
    std::vector<Value> values;
    for (const SeismicTrace& trace : output.Records.at(0))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

TEST(CrookedLineBinning, PutsMidpointsIntoTheBinsOfTheLine)
{
    // Bins every 25 m from 1000 at the line's start; 200 m wide. The third midpoint lies halfway between
    // two centres and at the edge of the line: the earlier bin takes it.
    TestData input = Midpoints({{100, 0}, {100, 0}, {137.5, 100}, {160, 100.5}, {210, -30}});
    input.Trace(0, 1).Header.Kill();
    const JobOutput output = RequireCompleted(Bin(input, {}));
    EXPECT_THAT(Field(output, &TraceHeaderValues::Channel), ElementsAre(1, 3, 5));
    EXPECT_THAT(Field(output, &TraceHeaderValues::Cmp), ElementsAre(1004, 1005, 1008));
    EXPECT_THAT(Field(output, &TraceHeaderValues::CmpLocation), ElementsAre(1004, 1005, 1008));
    EXPECT_THAT(Field(output, &TraceHeaderValues::CmpEasting), ElementsAre(100, 125, 200));
    EXPECT_THAT(Field(output, &TraceHeaderValues::UserDefined11), ElementsAre(0, 12.5, 10));
    EXPECT_THAT(Field(output, &TraceHeaderValues::UserDefined12), ElementsAre(0, 100, 30));
    EXPECT_THAT(Field(output, &TraceHeaderValues::CmpLine), ElementsAre(3.7F, 3.7F, 3.7F));
    EXPECT_EQ(output.Trace(0, 1).Samples()[0], 3);
    EXPECT_EQ(output.Trace(0, 1).Header.SourceEasting, 87.5); // not binned

    const JobOutput midpoints = RequireCompleted(
        Bin(input,
            {{"UseLineCoordinates", false}, {"BinSourceLocations", true}, {"BinReceiverLocations", true}}));
    EXPECT_THAT(Field(midpoints, &TraceHeaderValues::CmpEasting), ElementsAre(100, 137.5, 210));
    EXPECT_THAT(Field(midpoints, &TraceHeaderValues::SourceEasting), ElementsAre(100, 137.5, 210));
    EXPECT_THAT(Field(midpoints, &TraceHeaderValues::ReceiverNorthing), ElementsAre(0, 100, -30));
}

TEST(CrookedLineBinning, FlexBinsIntoTheNearestThenTheFollowingThenThePrecedingBins)
{
    // 10 m past bin 1004: 15 m before bin 1005 and 35 m after bin 1003. A flex of 100 % lengthens the
    // neighbours to 25 m on either side of their centres, and 250 % to 43.75 m.
    const TestData input = Midpoints({{110, 0}, {112.5, 0}});
    const JobOutput flex = RequireCompleted(Bin(input, {{"FlexBin", true}}));
    EXPECT_THAT(Field(flex, &TraceHeaderValues::Channel), ElementsAre(1, 1, 2, 2));
    EXPECT_THAT(Field(flex, &TraceHeaderValues::Cmp), ElementsAre(1004, 1005, 1004, 1005));
    EXPECT_THAT(Field(flex, &TraceHeaderValues::UserDefined11), ElementsAre(10, 15, 12.5, 12.5));

    const JobOutput wider = RequireCompleted(Bin(input, {{"FlexBin", true}, {"InlineFlexPcent", 250}}));
    EXPECT_THAT(Field(wider, &TraceHeaderValues::Cmp),
                ElementsAre(1004, 1005, 1006, 1003, 1004, 1005, 1006, 1003));
}

TEST(CrookedLineBinning, FollowsTheBendsOfTheLine)
{
    // East for 100 m, then north: bins 1000 to 1004, then 1005 at (100, 25) and on.
    const JobOutput output =
        RequireCompleted(Bin(Midpoints({{120, 50}, {90, 10}}), {}, {{0, 0}, {100, 0}, {100, 200}}));
    EXPECT_THAT(Field(output, &TraceHeaderValues::Cmp), ElementsAre(1006, 1004));
    EXPECT_THAT(Field(output, &TraceHeaderValues::UserDefined12), ElementsAre(20, 10));
}

TEST(CrookedLineBinning, DescribesTheBinsOfAStraightLine)
{
    const JobOutput output = RequireCompleted(
        Bin(Midpoints({{100, 0}}), {{"MidpointInterval", 1}, {"LineWidth", 40}}, {{500, 200}, {500, 1200}}));
    const BinGrid& grid = output.Description.Grid;
    EXPECT_EQ(grid.OriginEasting, 500);
    EXPECT_EQ(grid.OriginNorthing, 200);
    EXPECT_EQ(grid.FirstLine, 1);
    EXPECT_EQ(grid.FirstLocation, 1000);
    EXPECT_EQ(grid.LocationSpacing, 1);
    EXPECT_EQ(grid.LineSpacing, 40);
    EXPECT_FLOAT_EQ(grid.Cosine, 1); // northward
    EXPECT_FLOAT_EQ(grid.Sine, 0);
    EXPECT_EQ(output.Description.Dimension, 2);
}

TEST(CrookedLineBinning, RefusesWhatCannotBin)
{
    const JobOutput noInterval = Bin(Midpoints({{100, 0}}), {{"MidpointInterval", 0}});
    EXPECT_TRUE(noInterval.Failed());
    EXPECT_THAT(noInterval.Console, HasSubstr("MidpointInterval"));
    // A swath of no width bins no trace: every record came out empty.
    for (const int width : {0, -1}) {
        const JobOutput noWidth = Bin(Midpoints({{100, 0}}), {{"LineWidth", width}});
        EXPECT_TRUE(noWidth.Failed());
        EXPECT_THAT(noWidth.Console,
                    HasSubstr(QString("LineWidth must be above 0, not %1").arg(width).toStdString()));
    }

    const JobOutput onePoint = Bin(Midpoints({{100, 0}}), {}, {{0, 0}});
    EXPECT_TRUE(onePoint.Failed());

    TestJob job;
    job.Input(Midpoints({{100, 0}})).Then<SbCrookedLineBinning>();
    const JobOutput unlinked = job.Run();
    EXPECT_TRUE(unlinked.Failed());
    EXPECT_THAT(unlinked.Console, HasSubstr("requires a line definition file"));
}
