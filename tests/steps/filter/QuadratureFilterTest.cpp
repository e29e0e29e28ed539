#include "ParametersAfterRun.h"
#include "steps/filter/SbQuadratureFilter.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <cmath>

// A 25 Hz sine under a Gaussian envelope, whose spectrum lies far from zero frequency: its quadrature is the
// sine a quarter period on, under the same envelope.
TEST(QuadratureFilter, AdvancesTheWindowByAQuarterPeriod)
{
    const auto envelope = [](double time) { return std::exp(-std::pow((time - 340) / 40, 2) / 2); };
    const TestData input =
        MakeGathers({}, [&](auto&, double time) { return envelope(time) * Sine(time, 25); });
    const TestData expected = MakeGathers({.Samples = 240}, [&](auto&, double time) {
        return envelope(time + 106) * Sine(time + 106 + 10, 25);
    });
    const JobOutput output =
        RunStep<SbQuadratureFilter>(input, {{"ProcessingStartTime", 106}, {"ProcessingEndTime", 586}});
    EXPECT_LT(LargestDifference(output.Samples(), expected.Samples()), 1e-4);
    EXPECT_EQ(output.Description.SamplesPerTrace, 240);
}

namespace {

/// Rickers at 8, 40 and 1990 ms on a 2 s trace of 2 ms, and nothing outside it.
double EventsAtTheEnds(double time)
{
    return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
}

std::vector<double> Quadrature(const TestData& input, const Settings& window, int times = 1)
{
    TestJob job;
    FlowBuilder& flow = job.Input(input);
    for (int time = 0; time < times; ++time)
        flow.Then<SbQuadratureFilter>(window);
    return RequireCompleted(job.Run()).Samples();
}

} // namespace

// The quadrature of the events at the trace's ends is that of the trace padded by hand with 500 ms of zeros
// either side, cut back.
TEST(QuadratureFilter, EventsAtTheWindowsEndsComeOutAsFromTheTracePaddedByHand)
{
    const TestData record =
        MakeGathers({.Samples = 1000}, [](auto&, double time) { return EventsAtTheEnds(time); });
    const TestData padded =
        MakeDelayedGathers({.Samples = 1500}, -500, [](auto&, double time) { return EventsAtTheEnds(time); });
    const std::vector<double> output = Quadrature(record, {});
    const std::vector<double> reference =
        Quadrature(padded, {{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}});
    EXPECT_LT(LargestDifference(output, {reference.begin() + 250, reference.begin() + 1250}), 0.03);
}

// Applied twice, the quadrature gives back the negated window of events that the window holds whole. (Of an
// event cut by the window's end, the first quadrature's reach beyond the window is not in its output.)
TEST(QuadratureFilter, AppliedTwiceItGivesTheWindowBackNegated)
{
    const TestData record = MakeGathers(
        {.Samples = 1000}, [](auto&, double time) { return Ricker(time - 60) + Ricker(time - 1940); });
    std::vector<double> negated = record.Samples();
    for (double& sample : negated)
        sample = -sample;
    EXPECT_LT(LargestDifference(Quadrature(record, {}, 2), negated), 0.03);
}
TEST(QuadratureFilter, TheWindowIsHeldToTheTraceAndMustHoldASample)
{
    const TestData input = MakeTraces({{1, 2, 3, 4, 5}});
    EXPECT_EQ(RunStep<SbQuadratureFilter>(input, {{"ProcessingStartTime", -50}}).Trace().SampleCount(), 5);

    const Refusal windows[] = {
        {TryOn<SbQuadratureFilter>(input, {{"ProcessingStartTime", 10}}),
         "ProcessingStartTime must be a time before the end of the trace"},
        {TryOn<SbQuadratureFilter>(input, {{"ProcessingStartTime", -50}, {"ProcessingEndTime", -10}}),
         "holds no samples"},
    };
    ExpectRefused(windows);
}

TEST(QuadratureFilter, AWindowHeldToTheTraceKeepsItsParameters)
{
    const ParameterTexts after = ParametersAfterRun<SbQuadratureFilter>(
        MakeTraces({{1, 2, 3, 4, 5}}), {{"ProcessingStartTime", -50}, {"ProcessingEndTime", 5000}});
    EXPECT_EQ(after.at("ProcessingStartTime"), "-50");
    EXPECT_EQ(after.at("ProcessingEndTime"), "5000");
}
