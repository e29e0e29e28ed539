// A display's settings are judged with the step that it shows, where the job has a host to show it: a
// header key, a map's option and a map's size outside what they take are refused, naming the display, the
// row and its value, and the values beside them run. A value that the display reads its own way is warned of.
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeReceiverSpread.h"
#include "steps/display/SbRealTimeTraceAttribute.h"
#include "support/display/FolderDisplayHost.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

const TestData& Shots()
{
    static const TestData shots = SyntheticSurvey{.Shots = 2, .Channels = 4, .Samples = 40}.ShotGathers();
    return shots;
}

template <class Display>
JobOutput Shown(const Settings& settings, bool hosted = true)
{
    QTemporaryDir folder;
    RecordingConsole console;
    FolderDisplayHost host(folder.path(), &console);
    TestJob job;
    job.Input(Shots()).Link<Display>(settings).Named("Shown");
    return job.Run(1, nullptr, hosted ? &host : nullptr);
}

} // namespace

TEST(DisplaySettings, ValuesThatNoDisplayMeansAreRefusedByRow)
{
    const std::pair<std::function<JobOutput()>, const char*> refused[] = {
        {[] {
             return Shown<SbRealTimeTraceAttribute>({{"HorizontalAxisKey", 1000000}});
         },
         "Shown: HorizontalAxisKey must be the code of a header key, from 0 to 74, not 1000000."},
        {[] {
             return Shown<SbRealTimeCmpAttribute>({{"AttributeHeader", -1}});
         },
         "AttributeHeader must be the code of a header key, from 0 to 74, not -1."},
        {[] {
             return Shown<SbRealTimeCmpAttribute>({{"LineKey", 75}});
         },
         "LineKey must be the code of a header key, from 0 to 74, not 75."},
        {[] {
             return Shown<SbRealTimeQCStat>({{"SNAvgPowHeader", -1}});
         },
         "SNAvgPowHeader must be the code of a header key, from 0 to 74, not -1."},
        {[] {
             return Shown<SbRealTimeTraceAttribute>({{"ItsReferenceSystem", 1000000}});
         },
         "ItsReferenceSystem must be one of 0, 1, not 1000000."},
        {[] {
             return Shown<SbRealTimeTraceAttribute>({{"ItsScaleType", -1}});
         },
         "ItsScaleType must be one of 0, 1, 2, 3, not -1."},
        {[] {
             return Shown<SbRealTimeCmpAttribute>({{"ItsAttributeType", 4}});
         },
         "ItsAttributeType must be one of 0, 1, 2, 3, not 4."},
        {[] {
             return Shown<SbRealTimeTraceAttribute>({{"VerticalPixels", 0}});
         },
         "VerticalPixels must be from 1 to 32000, not 0."},
        {[] {
             return Shown<SbRealTimeTraceAttribute>({{"HorizontalPixels", -1}});
         },
         "HorizontalPixels must be from 1 to 32000, not -1."},
        {[] {
             return Shown<SbRealTimeQCStat>({{"VerticalPixels", 1000000000}});
         },
         "VerticalPixels must be from 1 to 32000, not 1000000000."},
    };
    for (const auto& [run, words] : refused) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
    const std::function<JobOutput()> taken[] = {
        [] {
            return Shown<SbRealTimeTraceAttribute>({{"HorizontalAxisKey", 74}, {"VerticalAxisKey", 0}});
        },
        [] {
            return Shown<SbRealTimeCmpAttribute>({{"AttributeHeader", 3}, {"ItsAttributeType", 3}});
        },
        [] {
            return Shown<SbRealTimeTraceAttribute>({{"ItsReferenceSystem", 1}, {"ItsScaleType", 3}});
        },
        [] {
            return Shown<SbRealTimeTraceAttribute>({{"VerticalPixels", 1}, {"HorizontalPixels", 32000}});
        },
        // Without a host the display is not shown, and its settings hold nothing up.
        [] {
            return Shown<SbRealTimeTraceAttribute>({{"VerticalPixels", 0}}, false);
        },
    };
    for (const auto& run : taken) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Completed()) << output.Console;
    }
}

// A near-trace channel beyond every record's traces shows nothing, as one below 1 does, and is warned of
// once; a channel that the records hold says nothing.
TEST(DisplaySettings, ANearTraceChannelBeyondTheRecordsIsWarnedOf)
{
    const JobOutput beyond = Shown<SbRealTimeNearTrace>({{"NearOffsetChannel", 1000000000}});
    ASSERT_TRUE(beyond.Completed()) << beyond.Console;
    const std::string warning =
        "Shown: NearOffsetChannel 1000000000 names no channel of record 1, which has 4 traces: no trace of it is "
        "shown.";
    EXPECT_THAT(beyond.Console, HasSubstr(warning));
    EXPECT_EQ(beyond.Console.find("NearOffsetChannel 1000000000"),
              beyond.Console.rfind("NearOffsetChannel 1000000000"));
    for (const int channel : {1, 4}) {
        const JobOutput held = Shown<SbRealTimeNearTrace>({{"NearOffsetChannel", channel}});
        ASSERT_TRUE(held.Completed()) << held.Console;
        EXPECT_THAT(held.Console, Not(HasSubstr("names no channel"))) << channel;
    }
}

// The receiver spread without SPS receivers names itself, whatever its title.
TEST(DisplaySettings, TheReceiverSpreadNamesItselfWhenItHasNoReceivers)
{
    const JobOutput output = Shown<SbRealTimeReceiverSpread>({{"Title", ""}});
    EXPECT_THAT(output.Console,
                HasSubstr("Shown: the receiver spread has no SPS receivers, so no trace is shown."));
}
