#include "ParametersAfterRun.h"
#include "steps/filter/SbQuadratureFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

TEST(QuadratureFilter, AdvancesTheWindowByAQuarterPeriodAndDropsItsMean)
{
    // The window of 240 samples holds 12 whole periods of 40 ms.
    const TestData input = MakeGathers({}, [](auto&, double time) { return 3 + Sine(time, 25); });
    const TestData expected =
        MakeGathers({.Samples = 240}, [](auto&, double time) { return Sine(time + 106 + 10, 25); });
    const JobOutput output =
        RunStep<SbQuadratureFilter>(input, {{"ProcessingStartTime", 106}, {"ProcessingEndTime", 586}});
    EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 1e-5);
    EXPECT_EQ(output.Description.SamplesPerTrace, 240);
}

TEST(QuadratureFilter, TheWindowIsHeldToTheTraceAndMustHoldASample)
{
    const TestData input = MakeTraces({{1, 2, 3, 4, 5}});
    EXPECT_EQ(RunStep<SbQuadratureFilter>(input, {{"ProcessingStartTime", -50}}).Trace().SampleCount(), 5);

    const JobOutput beyond = TryStep<SbQuadratureFilter>(input, {{"ProcessingStartTime", 10}});
    EXPECT_TRUE(beyond.Failed());
    EXPECT_THAT(beyond.Console, testing::HasSubstr("holds no samples"));
}

TEST(QuadratureFilter, AWindowHeldToTheTraceKeepsItsParameters)
{
    const ParameterTexts after = ParametersAfterRun<SbQuadratureFilter>(
        MakeTraces({{1, 2, 3, 4, 5}}), {{"ProcessingStartTime", -50}, {"ProcessingEndTime", 5000}});
    EXPECT_EQ(after.at("ProcessingStartTime"), "-50");
    EXPECT_EQ(after.at("ProcessingEndTime"), "5000");
}
