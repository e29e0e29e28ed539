#include "steps/noise/SbDespike.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::HasSubstr;

namespace {

/// A sine of amplitude 1 over 1000 samples at 2 ms, with the spikes added.
TestData WithSpikes(const std::map<int, double>& spikes)
{
    TestData data = MakeGathers({.Samples = 1000}, [](auto&, double time) { return Sine(time, 7); });
    for (const auto& [position, value] : spikes)
        data.Trace().Samples()[position] += value;
    return data;
}

/// The input with the positions set to zero.
std::vector<double> Zeroed(const TestData& input, const std::vector<int>& positions)
{
    std::vector<double> samples = input.Samples();
    for (const int position : positions)
        samples[position] = 0;
    return samples;
}

} // namespace

TEST(Despike, FindsSpikesOfEitherSignInEveryWindow)
{
    const TestData input = WithSpikes({{100, 40}, {101, -30}, {700, -50}, {999, 45}});
    // One window, two of 500 samples, and three of 400 of which the last runs 200 samples past the trace's
    // end. Spikes in one window hide each other: at the default limit the first of four would not be found.
    for (const float window : {2000.0F, 1000.0F, 800.0F}) {
        const JobOutput output =
            RunStep<SbDespike>(input, {{"WindowLength", window}, {"VarianceLimit", 1.4}});
        EXPECT_LT(LargestDifference(output.Samples(), Zeroed(input, {100, 101, 700, 999})), 1e-6) << window;
    }
    EXPECT_NEAR(RunStep<SbDespike>(input, {{"WindowLength", 2000}}).Samples()[700], input.Samples()[700],
                1e-5);
    EXPECT_LT(LargestDifference(RunStep<SbDespike>(WithSpikes({})).Samples(), WithSpikes({}).Samples()),
              1e-6);
}

TEST(Despike, ALoneSampleIsASpikeAndEqualMagnitudesAreNone)
{
    const JobOutput lone = RunStep<SbDespike>(MakeTraces({{0, 0, 0, 3, 0, 0}}), {{"WindowLength", 12}});
    EXPECT_THAT(lone.Samples(), Each(0));

    const std::vector<double> alternating{2, -2, 2, -2, 2, -2};
    EXPECT_EQ(RunStep<SbDespike>(MakeTraces({alternating}), {{"WindowLength", 12}}).Samples(), alternating);
}

// Below a limit of 1 a sample is a spike even where leaving it out raises the window's variance: a window
// goes to zero whole, sample after sample, unless its magnitudes so nearly agree that the first zero more
// than doubles the variance at once.
TEST(Despike, BelowALimitOfOneAWindowGoesWholeUnlessItsMagnitudesNearlyAgree)
{
    // Windows of 13 samples at 2 ms: the first of a sine, the second of magnitudes from 1 to 1.12.
    std::vector<double> trace;
    for (int sample = 0; sample < 13; ++sample)
        trace.push_back(std::sin(0.4 * sample + 0.3));
    for (int sample = 0; sample < 13; ++sample)
        trace.push_back((sample % 2 == 0 ? 1 : -1) * (1 + 0.01 * sample));
    const std::vector<double> despiked =
        RunStep<SbDespike>(MakeTraces({trace}), {{"WindowLength", 26}, {"VarianceLimit", 0.491}}).Samples();
    EXPECT_THAT(std::vector(despiked.begin(), despiked.begin() + 13), Each(0));
    EXPECT_LT(LargestDifference(std::vector(despiked.begin() + 13, despiked.end()),
                                std::vector(trace.begin() + 13, trace.end())),
              1e-6);
    EXPECT_LT(
        LargestDifference(RunStep<SbDespike>(MakeTraces({trace}), {{"WindowLength", 26}}).Samples(), trace),
        1e-6);
}

TEST(Despike, WindowsShorterThanASampleOrAMillisecond)
{
    EXPECT_THAT(TryStep<SbDespike>(WithSpikes({}), {{"WindowLength", 1}}).Console,
                HasSubstr("WindowLength of 1 ms holds no samples"));

    // Windows of 4 samples at 0.2 ms end within the first millisecond, where the next would start again.
    std::vector<double> ones(80, 1.0);
    ones[13] = 60;
    ones[57] = -60;
    const TestData fine = MakeTraces({ones}, 0.2F);
    EXPECT_EQ(RunStep<SbDespike>(fine, {{"WindowLength", 0.8}}).Samples(), Zeroed(fine, {13, 57}));
}

// The windows lie on the trace's own axis and run past its ends as on a longer trace: a trace from 1000 ms
// loses the spikes that it loses padded with zeros from 0 ms to 400 ms past its end, sample for sample.
TEST(Despike, WindowsLieOnTheTracesAxisAndRunPastItsEnds)
{
    const double first = 1000, last = 1598;
    const auto signal = [&](const TraceHeaderValues&, double time) {
        if (time < first - 0.5 || time > last + 0.5)
            return 0.0;
        const std::map<double, double> spikes{{1100, 6}, {1302, -4}, {1350, 5}, {1590, 7}};
        const auto spike = spikes.find(time);
        return Sine(time, 7) + (spike == spikes.end() ? 0.0 : spike->second);
    };
    const TestData own = MakeDelayedGathers({.Samples = 300}, static_cast<float>(first), signal);
    const TestData padded = MakeDelayedGathers({.Samples = 1000}, 0, signal);
    // Windows of 200, 350 and 1000 samples, the last longer than the trace.
    for (const float window : {400.0F, 700.0F, 2000.0F})
        for (const double limit : {1.2, 1.5}) {
            SCOPED_TRACE(std::to_string(window) + " ms, limit " + std::to_string(limit));
            const Settings settings{{"WindowLength", window}, {"VarianceLimit", limit}};
            const std::vector<double> alone = RunStep<SbDespike>(own, settings).Samples();
            const std::vector<double> inPadded = RunStep<SbDespike>(padded, settings).Samples();
            ASSERT_EQ(alone.size(), 300U);
            EXPECT_EQ(alone, std::vector<double>(inPadded.begin() + 500, inPadded.begin() + 800));
            EXPECT_NE(alone, own.Samples());
        }
}
