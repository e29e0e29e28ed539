#include "steps/filter/SbRickerFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

TEST(RickerFilter, TurnsASpikeIntoTheWaveletOfTheSameHeight)
{
    const TestData spike =
        MakeGathers({.Samples = 1000}, [](auto&, double time) { return time == 600 ? 2 : 0; });
    for (const double frequency : {8.0, 30.0, 55.0}) {
        const TestData expected = MakeGathers(
            {.Samples = 1000}, [=](auto&, double time) { return 2 * Ricker(time - 600, frequency); });
        const JobOutput output = RunStep<SbRickerFilter>(spike, {{"CenterFrequency", frequency}});
        EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 1e-5) << frequency << " Hz";
    }
}

TEST(RickerFilter, RefusesAFrequencyOfZero)
{
    const JobOutput output = TryStep<SbRickerFilter>(MakeTraces({{1, 0}}), {{"CenterFrequency", 0}});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("CenterFrequency"));
}
