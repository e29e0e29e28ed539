#include "DisplayFixture.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

namespace {

const TestData& Gathers()
{
    static const TestData gathers = SyntheticSurvey{.Shots = 4, .Channels = 6, .NoiseRms = 0.05}.CmpGathers();
    return gathers;
}

void ExpectSame(const TestData& expected, const TestData& actual)
{
    ASSERT_EQ(actual.Records.size(), expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record) {
        ASSERT_EQ(actual.Records[record].TraceCount(), expected.Records[record].TraceCount());
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            EXPECT_TRUE(actual.Records[record][trace].Header == expected.Records[record][trace].Header);
            EXPECT_EQ(actual.Samples(record, trace), expected.Samples(record, trace));
        }
    }
}

} // namespace

TEST(DisplayJob, FlowWithADisplayRunsWithoutAHostAsWithoutTheDisplay)
{
    TestJob plain;
    plain.Input(Gathers()).Then<SbStackCmpRealTime>();
    const JobOutput expected = plain.Run(1);
    ASSERT_FALSE(expected.Failed()) << expected.Console;

    for (const int threads : {1, 8}) {
        TestJob shown;
        shown.Input(Gathers()).Then<SbStackCmpRealTime>().Link<PlainDisplay<419>>();
        const JobOutput output = shown.Run(threads);
        ASSERT_FALSE(output.Failed()) << output.Console;
        ExpectSame(expected, output);
    }
}
