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

// Above the Nyquist frequency the sampled wavelet is a spike, which would leave the traces as they were.
TEST(RickerFilter, RefusesAFrequencyAboveNyquist)
{
    const TestData input =
        MakeGathers({.Samples = 1000}, [](auto&, double time) { return Ricker(time - 600); });
    const JobOutput above = TryStep<SbRickerFilter>(input, {{"CenterFrequency", 1000}});
    EXPECT_TRUE(above.Failed());
    EXPECT_THAT(above.Console,
                testing::HasSubstr("CenterFrequency must be at most 250 Hz, the input's Nyquist "
                                   "frequency, not 1000"));
    EXPECT_NE(RunStep<SbRickerFilter>(input, {{"CenterFrequency", 250}}).Samples(), input.Samples());
}
