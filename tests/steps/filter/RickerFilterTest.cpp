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

namespace {

/// The step at each frequency on gathers of `samples` samples of 2 ms holding `events`, against the same
/// gathers padded by hand with 500 ms of zeros before and after: within a thousandth of the padded output's
/// peak.
template <class Events>
void ExpectAsPaddedByHand(int samples, Events events, std::initializer_list<double> frequencies)
{
    for (const double frequency : frequencies) {
        const Settings settings{{"CenterFrequency", frequency}};
        const std::vector<double> output =
            RunStep<SbRickerFilter>(MakeGathers({.Samples = samples}, events), settings).Samples();
        const std::vector<double> padded =
            RunStep<SbRickerFilter>(MakeDelayedGathers({.Samples = samples + 500}, -500, events), settings)
                .Samples();
        const double peak = std::abs(padded[PeakIndex(padded)]);
        EXPECT_LT(LargestDifference(output, {padded.begin() + 250, padded.begin() + 250 + samples}),
                  0.001 * peak)
            << frequency << " Hz";
    }
}

} // namespace

// Events at 8, 40 and 1990 ms of a 2 s trace come out as from the same trace padded by hand with 500 ms of
// zeros before and after: neither end is brought round to the other.
TEST(RickerFilter, EventsAtTheTracesEndsComeOutAsFromTheTracePaddedByHand)
{
    ExpectAsPaddedByHand(1000,
                         [](auto&, double time) {
                             return time < 0 || time > 1998
                                        ? 0.0
                                        : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
                         },
                         {10.0, 30.0});
}

// A wavelet many times longer than the trace is the same wavelet to the trace as to the trace padded by hand:
// a trace of 50 ms through wavelets of 0.5 and 2 Hz.
TEST(RickerFilter, AWaveletLongerThanTheTraceFiltersItAsTheTracePaddedByHand)
{
    ExpectAsPaddedByHand(
        25, [](auto&, double time) { return time < 0 || time > 48 ? 0.0 : Ricker(time - 20); }, {0.5, 2.0});
}
