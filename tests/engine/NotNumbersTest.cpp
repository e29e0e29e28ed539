// A sample that is no number or is infinite, in a record as it enters a segment, leaves its trace dead.
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using testing::Each;
using testing::HasSubstr;

namespace {

TestData Shots(int records = 2)
{
    // The samples depend only on the header and the time, so a second call with the same count
    // gives identical data to compare with. Channel shifts the sine and FieldFile lifts it, so a
    // trace that ended up in another's place would not match.
    return MakeGathers({.Records = records, .Traces = 24, .Samples = 100},
                       [](const TraceHeaderValues& header, double time) {
                           return std::sin(time / 10 + header.Channel) + header.FieldFile;
                       });
}

} // namespace

TEST(NotNumbers, ATraceThatHoldsOneIsTakenAsDeadWithAWarningNamingItAndTheOthersPassAsTheyAre)
{
    TestData input = Shots();
    // The bad samples sit in the middle, at the start and at the end of the 100, so a scan that
    // skipped either end would be caught. Both signs of infinity are tried as well as the NaN.
    input.Trace(0, 2).Samples()[40] = std::numeric_limits<double>::quiet_NaN();
    input.Trace(1, 4).Samples()[0] = std::numeric_limits<double>::infinity();
    input.Trace(1, 23).Samples()[99] = -std::numeric_limits<double>::infinity();
    TestJob job;
    job.Input(input);
    const JobOutput output = RequireCompleted(job.Run(4));

    const TestData expected = Shots();
    // Stops the test here if a record is missing, before the loops index into the output.
    ASSERT_EQ(output.Records.size(), 2U);
    for (int record = 0; record < 2; ++record) {
        for (int trace = 0; trace < 24; ++trace) {
            SCOPED_TRACE(testing::Message() << record << " " << trace);
            const bool bad = (record == 0 && trace == 2) || (record == 1 && (trace == 4 || trace == 23));
            EXPECT_EQ(output.Trace(record, trace).IsDead(), bad);
            if (bad) {
                // The whole trace must be zero, not just the bad sample; a NaN left behind would
                // fail too, as it equals nothing.
                EXPECT_THAT(output.Samples(record, trace), Each(0.0));
            } else {
                EXPECT_EQ(output.Samples(record, trace), expected.Samples(record, trace));
            }
        }
    }
    const std::string warnings = job.Console.WarningText();
    // Indices here count from 0 but the messages count from 1, so Trace(0, 2) is reported as trace
    // 3 of record 1.
    EXPECT_THAT(warnings,
                HasSubstr("trace 3 of record 1 (field file 1, channel 3) holds samples that are not "
                          "numbers, and is taken as a dead trace of zeros"));
    EXPECT_THAT(warnings, HasSubstr("trace 5 of record 2 (field file 2, channel 5)"));
    EXPECT_THAT(warnings, HasSubstr("trace 24 of record 2 (field file 2, channel 24)"));
}

TEST(NotNumbers, TheFirstTwentyTracesOfAJobAreNamedAndTheRestAreTakenAsDeadWithoutAWord)
{
    TestData input = Shots(3);
    // One NaN in each trace makes all 3 * 24 = 72 of them bad, well past the limit of 20 on
    // warnings.
    input.Change([](SeismicTrace& trace) { trace.Samples()[7] = std::numeric_limits<double>::quiet_NaN(); });
    TestJob job;
    job.Input(input);
    const JobOutput output = RequireCompleted(job.Run(2));
    int dead = 0;
    for (const SeismicRecord& record : output.Records)
        dead += static_cast<int>(std::ranges::count_if(record, &SeismicTrace::IsDead));
    // The limit holds for the messages alone: the 52 traces that go unnamed must be dead as well.
    EXPECT_EQ(dead, 72);
    const QStringList warnings = job.Console.Warnings().filter("are not numbers");
    EXPECT_EQ(warnings.size(), 20);
    // Searching within the twenty shows that the notice is part of one of them, not a message of
    // its own.
    EXPECT_EQ(warnings.filter("any further such traces, which are not named").size(), 1);
}
