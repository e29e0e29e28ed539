#include "project/KajProject.h"
#include "steps/auxiliary/SurveyCardSteps.h"
#include "steps/geometry/SbSimpleMarineGeom.h"
#include "support/sps/SpsSurvey.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

using testing::HasSubstr;
using testing::Not;

namespace {

/// `records` shots of channels 1 to `channels`, field files from 1001.
TestData Streamer(int records, int channels)
{
    return MakeGathers({.Records = records, .Traces = channels, .Samples = 5},
                       [](const TraceHeaderValues& header, double) { return header.Channel; })
        .Change([](SeismicTrace& trace) { trace.Header.FieldFile += 1000; });
}

const TraceHeaderValues* ChannelOf(const JobOutput& output, int record, int channel)
{
    for (const SeismicTrace& trace : output.Records.at(record))
        if (trace.Header.Channel == channel)
            return &trace.Header;
    return nullptr;
}

} // namespace

TEST(SimpleMarineGeometry, PlacesTheStreamerBehindAStraightSailLine)
{
    TestJob job;
    job.Input(Streamer(2, 97)).Then<SbSimpleMarineGeom>();
    const JobOutput output = RequireCompleted(job.Run(2));
    ASSERT_EQ(output.Records.at(0).TraceCount(), 96);
    EXPECT_THAT(output.Console,
                HasSubstr("Channel 97 not defined by geometry.  Channel 97 has been removed"));

    const TraceHeaderValues& near = *ChannelOf(output, 0, 1);
    // Field file 1001 is the shot at station 4004, four group intervals a shot; the near group lies two
    // stations behind it.
    EXPECT_EQ(near.SourceLocation, 1001);
    EXPECT_EQ(near.ReceiverLocation, 4002);
    EXPECT_EQ(near.Cmp, 8006);
    EXPECT_EQ(near.CmpLocation, 8006);
    EXPECT_EQ(near.SourceLine, 1);
    EXPECT_EQ(near.ReceiverLine, 1);
    EXPECT_EQ(near.CmpLine, 1);
    EXPECT_EQ(near.SourceEasting, 0);
    EXPECT_EQ(near.SourceNorthing, 0);
    EXPECT_EQ(near.ReceiverNorthing, -25);
    EXPECT_EQ(near.CmpNorthing, -12.5);
    EXPECT_EQ(near.Offset, 25);
    EXPECT_EQ(near.TraceType, LiveTraceType);
    EXPECT_EQ(near.UserDefined6, LiveTraceType);

    const TraceHeaderValues& far = *ChannelOf(output, 0, 96);
    EXPECT_EQ(far.ReceiverLocation, 3907);
    EXPECT_EQ(far.Cmp, 7911);
    EXPECT_EQ(far.Offset, 1212.5);
    EXPECT_EQ(ChannelOf(output, 1, 1)->SourceNorthing, 50); // the second shot, 50 m on

    // Each CMP number stands for one midpoint, whichever shot gives it.
    std::map<double, std::set<double>> northings;
    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record)
            northings[trace.Header.Cmp].insert(trace.Header.CmpNorthing);
    }
    ASSERT_GT(northings.size(), 96U);
    for (const auto& [cmp, places] : northings)
        EXPECT_EQ(places.size(), 1U) << "CMP " << cmp;

    EXPECT_EQ(output.Description.CmpInterval, 6.25);
    const SurveyRecord survey = job.Project->Survey();
    EXPECT_EQ(survey.MidpointDimension, 6.25);
    EXPECT_NEAR(survey.InlineSine, 0, 1e-9); // due north
    EXPECT_NEAR(survey.InlineCosine, 1, 1e-9);
}

// Numbered by hand, the increment counts stations of the smaller interval: 2 for shots every 25 m on groups
// of 12.5 m, and the job warns of 1, with which CMP numbers stand for several midpoints.
TEST(SimpleMarineGeometry, HandNumberedShotsCountInStationsOfTheSmallerInterval)
{
    const auto run = [](double increment) {
        TestJob job;
        job.Input(Streamer(3, 96))
            .Then<SbSimpleMarineGeom>({{"ShotEqualToFFID", false},
                                       {"ShotsDefinedManually", true},
                                       {"SourceInterval", 25},
                                       {"GroupInterval", 12.5},
                                       {"SourceIncrement", increment}});
        return RequireCompleted(job.Run());
    };
    const auto midpointsOfOneCmp = [](const JobOutput& output) {
        std::map<double, std::set<double>> northings;
        for (const SeismicRecord& record : output.Records) {
            for (const SeismicTrace& trace : record)
                northings[trace.Header.Cmp].insert(trace.Header.CmpNorthing);
        }
        return std::ranges::all_of(northings, [](const auto& cmp) { return cmp.second.size() == 1; });
    };
    const JobOutput right = run(2);
    EXPECT_TRUE(midpointsOfOneCmp(right));
    EXPECT_THAT(right.Console, Not(HasSubstr("SourceIncrement moves")));
    EXPECT_EQ(ChannelOf(right, 1, 1)->SourceLocation, 1003);

    const JobOutput wrong = run(1);
    EXPECT_FALSE(midpointsOfOneCmp(wrong));
    EXPECT_THAT(wrong.Console,
                HasSubstr("Simple Marine Geometry: SourceIncrement moves the source 1 stations a record, but "
                          "shots SourceInterval, 25, apart lie 2 stations of 12.5 apart: the smaller of "
                          "SourceInterval and GroupInterval, in which the receiver and CMP stations count. "
                          "Midpoints of different places would share a CMP number. Set SourceIncrement to 2, "
                          "or SourceInterval to the distance between the shots."));
}

TEST(SimpleMarineGeometry, NumbersChannelsFromTheNearOffsetGroup)
{
    const JobOutput reversed =
        RunStep<SbSimpleMarineGeom>(Streamer(1, 96), {{"NearOffsetChannel", 96}, {"ChannelIncrement", -1}});
    EXPECT_EQ(ChannelOf(reversed, 0, 96)->Offset, 25);
    EXPECT_EQ(ChannelOf(reversed, 0, 1)->Offset, 25 + 95 * 12.5);

    // The streamer has its near channel and every increment from it: the channels between, or beyond
    // its last group, are removed. By hand, a group k increments from the near channel lies at 25 + 12.5 k.
    struct Case
    {
        int Near, Increment, Channels;
        std::map<int, double> Offsets; ///< Of the channels kept, of channels 1 to 5.
    };
    const Case cases[] = {
        {1, 2, 2, {{1, 25}, {3, 37.5}}},
        {1, 1000000000, 96, {{1, 25}}},
        {5, -2, 3, {{5, 25}, {3, 37.5}, {1, 50}}},
        {2, 1, 2, {{2, 25}, {3, 37.5}}},
    };
    for (const Case& test : cases) {
        const JobOutput output =
            RunStep<SbSimpleMarineGeom>(Streamer(1, 5), {{"NearOffsetChannel", test.Near},
                                                         {"ChannelIncrement", test.Increment},
                                                         {"NumberOfChannels", test.Channels}});
        std::map<int, double> offsets;
        for (const SeismicTrace& trace : output.Records[0])
            offsets[trace.Header.Channel] = trace.Header.Offset;
        EXPECT_EQ(offsets, test.Offsets) << test.Increment;
        EXPECT_THAT(output.Console,
                    HasSubstr("Channel 4 not defined by geometry.  Channel 4 has been removed"));
    }

    const JobOutput manual = RunStep<SbSimpleMarineGeom>(
        Streamer(3, 2),
        {{"ShotEqualToFFID", false}, {"ShotsDefinedManually", true}, {"FirstSourceNumber", 10}});
    EXPECT_EQ(ChannelOf(manual, 2, 1)->SourceLocation, 18);
}

TEST(SimpleMarineGeometry, FollowsTheSailLineOfTheSourcePoints)
{
    // Shots 1 to 30 every 50 m along azimuth 30; shot n is field file 1000 + n.
    const double azimuth = 30 * std::numbers::pi / 180;
    std::vector<SpsPointLine> points;
    for (int shot = 1001; shot <= 1030; ++shot)
        points.push_back(
            {1, shot, 500000 + 50.0 * shot * std::sin(azimuth), 6000000 + 50.0 * shot * std::cos(azimuth)});
    TestJob job;
    job.Input(Streamer(3, 4)).Then<SbSimpleMarineGeom>({{"UseSourceNotes", true}, {"SourceLateral", 40}});
    job.Flow.Link<SbSourceSPS>({{"FileName", job.Project.Write("Survey/line.s", SpsPoints('S', points))}});
    const JobOutput output = RequireCompleted(job.Run(2));

    for (int record = 0; record < 3; ++record) {
        const TraceHeaderValues& header = *ChannelOf(output, record, 4);
        const double offset = 25 + 3 * 12.5;
        EXPECT_NEAR(header.ReceiverEasting, header.SourceEasting - offset * std::sin(azimuth), 0.1);
        EXPECT_NEAR(header.ReceiverNorthing, header.SourceNorthing - offset * std::cos(azimuth), 0.1);
        EXPECT_NEAR(header.Offset, offset, 0.01);
    }
    EXPECT_NEAR(job.Project->Survey().InlineSine, -0.5, 1e-4);
    // The direction stands in the survey description file too, as the step says it writes it.
    SurveyRecord saved(job.Project->Survey().FilePath);
    ASSERT_TRUE(saved.Load());
    EXPECT_NEAR(saved.InlineSine, -0.5, 1e-4);
    EXPECT_NEAR(saved.InlineCosine, std::sqrt(0.75), 1e-4);
    EXPECT_EQ(saved.MidpointDimension, 6.25);
}

TEST(SimpleMarineGeometry, KillsTracesWithoutRelationAndRefusesWhatCannotRun)
{
    TestJob job;
    job.Input(Streamer(2, 2))
        .Then<SbSimpleMarineGeom>({{"ShotEqualToFFID", false}, {"UseObserverNotes", true}});
    job.Flow.Link<SbObserverSPS>(
        {{"FileName", job.Project.Write("Survey/line.x", SpsRelations({{1001, 7, 55, 1, 2, 1, 7, 1, 0}}))}});
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_EQ(ChannelOf(output, 0, 1)->SourceLine, 7);
    EXPECT_EQ(ChannelOf(output, 0, 1)->SourceLocation, 55);
    EXPECT_EQ(ChannelOf(output, 1, 1)->TraceType, 18);
    EXPECT_EQ(ChannelOf(output, 1, 1)->UserDefined6, 18);

    const JobOutput noIncrement = TryStep<SbSimpleMarineGeom>(Streamer(1, 2), {{"ChannelIncrement", 0}});
    EXPECT_THAT(noIncrement.Console, HasSubstr("ChannelIncrement"));
    EXPECT_TRUE(noIncrement.Failed());
    const JobOutput noChoice = TryStep<SbSimpleMarineGeom>(Streamer(1, 2), {{"ShotEqualToFFID", false}});
    EXPECT_TRUE(noChoice.Failed());
    const JobOutput noCard = TryStep<SbSimpleMarineGeom>(Streamer(1, 2), {{"UseSourceNotes", true}});
    EXPECT_THAT(noCard.Console, HasSubstr("SPS Source Locations is switched on"));
}

// A project whose survey description is missing runs on a default survey, which is never saved: the step
// that writes into it names the file that it wants and the least that the file holds.
TEST(SimpleMarineGeometry, WithoutASurveyDescriptionNamesTheFileAndWhatItHolds)
{
    TestJob job;
    const QString survey = job.Project->GetSurveyFile();
    ASSERT_TRUE(QFile::remove(survey));
    EXPECT_FALSE(job.Project->LoadSurvey());
    job.Input(Streamer(2, 96)).Then<SbSimpleMarineGeom>();
    const JobOutput output = job.Run(1);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console,
                HasSubstr(QString("the survey description is not saved: the project has no survey "
                                  "description file, %1. Make it, holding at least <SurveyDescription>")
                              .arg(survey)
                              .toStdString()));
    EXPECT_THAT(output.Console, HasSubstr("<Parameter Name=\"SurveyDimension\" Value=\""));

    // Made so, the job runs.
    job.Project.Write(
        "Survey/Survey.xml",
        R"(<SurveyDescription><Parameter Name="SurveyDimension" Value="2D"/></SurveyDescription>)");
    ASSERT_TRUE(job.Project->LoadSurvey());
    RequireCompleted(job.Run(1));
}

// A streamer of one channel keeps that channel alone; one of none is refused (see the refused values).
TEST(SimpleMarineGeometry, AStreamerOfOneChannelKeepsItsNearChannel)
{
    TestJob job;
    job.Input(Streamer(1, 4)).Then<SbSimpleMarineGeom>({{"NumberOfChannels", 1}});
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.at(0).TraceCount(), 1);
    EXPECT_EQ(output.Trace(0, 0).Header.Channel, 1);
    EXPECT_EQ(output.Trace(0, 0).Header.Offset, 25);
}
