/*
 * Runs small synthetic shot gathers through the streamer step and checks the receiver positions,
 * station numbers, offsets and surviving channels that come out. Shots gives each trace the same
 * source point, so what differs between traces comes from the step. The first test builds a
 * TestJob, because it reads the project's survey after the run; the second needs only the output
 * traces and uses RunStep or TryStep.
 */
#include "project/KajProject.h"
#include "steps/geometry/SbSimpleMarineStreamer.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

/// Sources at (1000, 2000) heading along `azimuth`.
TestData Shots(int records, int channels, float azimuth)
{
    return MakeGathers({.Records = records, .Traces = channels, .Samples = 5},
                       [](auto&, double) { return 1.0; })
        .Change([azimuth](SeismicTrace& trace) {
            trace.Header.SourceEasting = 1000;
            trace.Header.SourceNorthing = 2000;
            // A marker that no station number in the expected results equals, so the first test
            // can tell that the step left the source location alone.
            trace.Header.SourceLocation = 77;
            trace.Header.Azimuth = azimuth;
        });
}

} // namespace

TEST(MarineStreamer, TrailsTheStreamerBehindTheSource)
{
    TestJob job;
    job.Input(Shots(3, 2, 0)).Then<SbSimpleMarineStreamer>();
    const JobOutput output = RequireCompleted(job.Run());
    const TraceHeaderValues& near = output.Trace(0, 0).Header;
    EXPECT_EQ(near.ReceiverEasting, 1000);
    // Azimuth 0 heads north, so the receiver lies south of the source by the near offset of 12.5,
    // and the midpoint by half of that.
    EXPECT_EQ(near.ReceiverNorthing, 2000 - 12.5);
    EXPECT_EQ(near.CmpNorthing, 2000 - 6.25);
    EXPECT_EQ(near.ReceiverLocation, 999);
    // The CMP number is the sum of the source and receiver stations: 1001 + 999 here, and 1009 +
    // 1007 = 2016 for record 3.
    EXPECT_EQ(near.Cmp, 2000);
    // The offset counted in bins of 6.25: 12.5 / 6.25 = 2.
    EXPECT_EQ(near.GatherIndex, 2);
    EXPECT_EQ(near.Offset, 12.5);
    EXPECT_EQ(near.SourceLocation, 77);
    EXPECT_EQ(near.SourceLine, 1);
    EXPECT_EQ(near.CmpLine, 1);
    EXPECT_EQ(output.Trace(0, 1).Header.Offset, 18.75);
    EXPECT_EQ(output.Trace(2, 0).Header.ReceiverLocation, 1007); // the source station of record 3 is 1009
    EXPECT_EQ(output.Trace(2, 0).Header.Cmp, 2016);

    const SurveyRecord survey = job.Project->Survey();
    EXPECT_EQ(survey.OffsetBinSize, 6.25);
    EXPECT_FALSE(survey.SignedOffsetBins);
    EXPECT_TRUE(output.Description.GeometryAssigned);
}

TEST(MarineStreamer, FollowsTheAzimuthAndTheChannelOrder)
{
    const JobOutput east = RunStep<SbSimpleMarineStreamer>(Shots(1, 1, 90));
    // Heading east puts the receiver to the west. The tolerance is needed because the cosine of 90
    // degrees does not come out as exactly 0 in floating point.
    EXPECT_NEAR(east.Trace().Header.ReceiverEasting, 1000 - 12.5, 1e-9);
    EXPECT_NEAR(east.Trace().Header.ReceiverNorthing, 2000, 1e-9);

    const JobOutput reversed = RunStep<SbSimpleMarineStreamer>(
        Shots(1, 96, 0), {{"NearOffsetChannel", 96}, {"ChannelIncrement", -1}});
    EXPECT_EQ(reversed.Trace(0, 89).Header.Channel, 90);
    // Channel 90 is six groups from near channel 96, so 12.5 + 37.5 = 50.
    EXPECT_EQ(reversed.Trace(0, 89).Header.Offset, 12.5 + 6 * 6.25);

    EXPECT_TRUE(TryStep<SbSimpleMarineStreamer>(Shots(1, 1, 0), {{"ChannelIncrement", 0}}).Failed());

    // Only its near channel and every increment from it: channels 1 and 3 of a streamer of two, channel 1
    // at an increment of 1e9, channel 3 (at the near offset) and 1 counting down.
    const std::pair<Settings, std::vector<int>> kept[] = {
        {{{"ChannelIncrement", 2}, {"NumberOfChannels", 2}}, {1, 3}},
        {{{"ChannelIncrement", 1000000000}}, {1}},
        {{{"NearOffsetChannel", 3}, {"ChannelIncrement", -2}, {"NumberOfChannels", 2}}, {1, 3}},
    };
    for (const auto& [settings, channels] : kept) {
        const JobOutput output = RunStep<SbSimpleMarineStreamer>(Shots(1, 4, 0), settings);
        std::vector<int> found;
        for (const SeismicTrace& trace : output.Records[0])
            found.push_back(trace.Header.Channel);
        // Channels are found in trace order, not in order of offset, so counting down from channel
        // 3 still gives 1, 3.
        EXPECT_EQ(found, channels);
    }
    const JobOutput down = RunStep<SbSimpleMarineStreamer>(
        Shots(1, 4, 0), {{"NearOffsetChannel", 3}, {"ChannelIncrement", -2}, {"NumberOfChannels", 2}});
    // The first trace is channel 1, one increment away from near channel 3, and so has the larger
    // offset.
    EXPECT_EQ(down.Trace(0, 0).Header.Offset, 12.5 + 6.25);
    EXPECT_EQ(down.Trace(0, 1).Header.Offset, 12.5);

    // A streamer of one channel keeps that channel and drops the others.
    const JobOutput one = RunStep<SbSimpleMarineStreamer>(Shots(1, 4, 0), {{"NumberOfChannels", 1}});
    ASSERT_EQ(one.Records[0].TraceCount(), 1);
    EXPECT_EQ(one.Trace(0, 0).Header.Channel, 1);
}
