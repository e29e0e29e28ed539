// The migrations that combine the traces of a record sample by sample refuse a record whose traces start
// at different delays, naming the record and the delays, and take one whose traces share a delay.
#include "StackedDiffraction.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

struct Case
{
    const char* Name;
    std::function<JobOutput(TestData)> Run;
};

const Case Cases[] = {
    {"Stolt", [](TestData line) { return MigrateLine<SbStoltMigration>(std::move(line), {}); }},
    {"phase shift", [](TestData line) { return MigrateLine<SbPhaseShftMig>(std::move(line), {}); }},
    {"dip moveout",
     [](TestData line) {
         line.Change([](SeismicTrace& trace) { trace.Header.Offset = 400; });
         return MigrateLine<SbFKDMO>(std::move(line), {});
     }},
};

} // namespace

TEST(MigrationDelays, ARecordOfMixedDelaysIsRefusedNamingThem)
{
    for (const Case& test : Cases) {
        TestData line = Diffraction(41, 20, 0.4, 200);
        line.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
        line.Description.StartValue = -100;
        const JobOutput alike = test.Run(line);
        EXPECT_TRUE(alike.Completed()) << test.Name << alike.Console;
        EXPECT_THAT(alike.Console, Not(HasSubstr("first samples stand at"))) << test.Name;

        line.Records[0][12].Header.StartTime = 500;
        const JobOutput mixed = test.Run(line);
        EXPECT_FALSE(mixed.Completed()) << test.Name;
        EXPECT_THAT(
            mixed.Console,
            HasSubstr(
                ": record 1 holds traces whose first samples stand at -100 ms and at 500 ms (trace 13)"))
            << test.Name;
    }
}
