// A display reads a count of records below 1 as every record, and shows nothing for a comparison or a
// statistic beyond its list: the job hears of each, and the sound values beside them say nothing.
#include "DisplayFixture.h"
#include "engine/StepFactory.h"
#include "steps/display/DisplaySteps.h"
#include "steps/display/SbDisplayStep.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;
using enum TraceHeaderKey;

namespace {

// Builds a step from its type code through the registry and the factory, then sets its parameters.
// Console stands before Step because members are destroyed in reverse order, and the step reports
// to the console.
struct Display
{
    RecordingConsole Console;
    std::unique_ptr<KajStep> Step;

    Display(int code, const StepParameterList& parameters)
    {
        StepRegistry registry;
        RegisterDisplaySteps(registry);
        Step = StepFactory(&Console, registry).CreateFromNode({.Name = "Shown", .ID = code});
        Step->SetParameters(parameters);
    }
    // The cast is to a reference, so a code registered for another kind of step throws
    // std::bad_cast here instead of passing a null pointer on.
    std::shared_ptr<DisplayLink> Link() const
    {
        return dynamic_cast<SbDisplayStep&>(*Step).MakeLink(nullptr);
    }
};

} // namespace

TEST(DisplayRanges, ACountOfRecordsBelowOneIsTakenAsOneWithAWarning)
{
    const struct
    {
        int Increment;
        std::vector<int> Shown;
        bool Warned;
    } cases[] = {{0, {1, 2, 3, 4, 5}, true}, {-2, {1, 2, 3, 4, 5}, true}, {2, {1, 3, 5}, false}};
    // Record 1 is shown in every case. An increment of 2 then skips records 2 and 4, while 0 and
    // -2 act as 1 and show all five.
    for (const auto& [increment, shown, warned] : cases) {
        SCOPED_TRACE(increment);
        const Display display(412, {{"DisplayIncrement", increment}});
        const auto link = display.Link();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(Shown(*link, 5), shown);
        const std::string warning =
            QString("Shown: DisplayIncrement %1 is taken as 1.").arg(increment).toStdString();
        EXPECT_EQ(display.Console.Text().find(warning) != std::string::npos, warned)
            << display.Console.Text();
    }
    // A display that holds no such count says nothing of it.
    const Display map(417, {});
    // The link has to be made before the console is read, or the check that nothing was said would
    // pass without testing anything.
    ASSERT_NE(map.Link(), nullptr);
    EXPECT_THAT(map.Console.Text(), Not(HasSubstr("is taken as 1")));
}

TEST(DisplayRanges, ACodeBeyondTheListIsWarnedOf)
{
    // The codes start at 0, so 5 is the last one accepted. A code beyond the list costs a warning
    // only: the link is still made.
    const Display beyond(417, {{"ItsAcceptanceType", 9}});
    ASSERT_NE(beyond.Link(), nullptr);
    EXPECT_THAT(beyond.Console.Text(),
                HasSubstr("Shown: ItsAcceptanceType 9 is none of 0 to 5: no receiver is accepted."));
    const Display sound(417, {{"ItsAcceptanceType", 5}});
    ASSERT_NE(sound.Link(), nullptr);
    EXPECT_THAT(sound.Console.Text(), Not(HasSubstr("ItsAcceptanceType")));

    const Display statistic(416, {{"ItsAttributeType", 7}});
    ASSERT_NE(statistic.Link(), nullptr);
    EXPECT_THAT(statistic.Console.Text(),
                HasSubstr("Shown: ItsAttributeType 7 is none of 0 to 3: no point is given a value."));
    const Display median(416, {{"ItsAttributeType", 2}});
    ASSERT_NE(median.Link(), nullptr);
    EXPECT_THAT(median.Console.Text(), Not(HasSubstr("ItsAttributeType")));
}

TEST(DisplayRanges, ANearTraceChannelBelowOneIsWarnedOf)
{
    for (const int channel : {0, -3, 1}) {
        SCOPED_TRACE(channel);
        const Display display(418, {{"NearOffsetChannel", channel}});
        const auto link = display.Link();
        ASSERT_NE(link, nullptr);
        // The record holds a single trace, of channel 1. With channel 0 or -3 the update still
        // returns true, but the copied record holds no trace.
        EXPECT_EQ(link->Update(RecordOf({{{Channel, 1}}})), true);
        EXPECT_EQ(link->CopyRecord()->TraceCount(), channel >= 1 ? 1 : 0);
        EXPECT_EQ(display.Console.Text().find("names no channel: no trace is shown") != std::string::npos,
                  channel < 1);
    }
}
