/*
 * Checks how a command line becomes startup values. The tests give just the arguments that follow
 * the program's name, and the helper puts a name in front before it calls the parser. The result
 * holds values, with defaults for what was left out, or is empty when the thread count is refused.
 */
#include "engine/StartupValues.h"

#include "support/core/Printers.h"

#include <gmock/gmock.h>

namespace {

std::optional<StartupValues> Parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "jobrun");
    // {"/opt/sb"} arrives as a count of 2, with the project root at index 1.
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

} // namespace

TEST(ParseCommandLine, MissingArgumentsKeepTheirDefaults)
{
    const StartupValues all = Parse({"/opt/sb", "North", "12", "stack.xml"}).value();
    EXPECT_EQ(all.ProjectRoot, "/opt/sb");
    EXPECT_EQ(all.ProjectName, "North");
    EXPECT_EQ(all.ThreadCount, 12);
    EXPECT_EQ(all.JobFile, "stack.xml");
    EXPECT_TRUE(all.RunAtStart);

    const StartupValues rootOnly = Parse({"/opt/sb"}).value();
    EXPECT_EQ(rootOnly.ProjectName, "VU_Rozuzo");
    EXPECT_EQ(rootOnly.ThreadCount, 1);
    EXPECT_EQ(rootOnly.JobFile, "");
    EXPECT_FALSE(Parse({}).value().RunAtStart);
}

TEST(ParseCommandLine, RefusesAThreadCountThatIsNotAPositiveNumber)
{
    for (const std::string count : {"", "0", "-2", "four", "4x", "2.5", "0x4", "99999999999"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Parse({"/opt/sb", "North", count.c_str(), "stack.xml"})) << count;
        // The refused text must come back in quotes, even when it is empty.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("not \"" + count + '"'));
    }
}
