#include "steps/filter/CalculusSteps.h"
#include "steps/filter/SbNotchFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int Samples = 2880;
constexpr double Interval = 2.5;

/// Unit spikes mid-trace, 2880 samples of 2.5 ms.
TestData Spikes(int traces = 1)
{
    return MakeGathers({.Traces = traces, .Samples = Samples, .SampleInterval = Interval},
                       [](auto&, double time) { return time == Samples / 2 * Interval ? 1.0 : 0.0; });
}

/// The filter's gain at `frequency`: the spectrum of its output of a spike, summed directly, about the
/// spike's time. The notches' response rings beyond the trace's ends, 3.6 s from the spike, and what it
/// leaves there moves the gain by up to 0.006, as on the trace padded with zeros.
double GainAt(const std::vector<double>& output, double frequency)
{
    double sum = 0;
    for (int sample = 0; sample < Samples; ++sample)
        sum += output[sample] *
               std::cos(2 * std::numbers::pi * frequency * (sample - Samples / 2) * Interval / 1000);
    return sum;
}

} // namespace

// The defaults, 50 Hz and 4 Hz: nothing at each multiple of 50 Hz and at 0 Hz, everything between the notches
// farther than 4 Hz from them.
TEST(NotchFilter, RemovesItsFrequencyAndHarmonicsAndLeavesTheNeighbours)
{
    const JobOutput output = RunStep<SbNotchFilter>(Spikes());
    for (const double frequency : {50.0, 100.0, 150.0})
        EXPECT_NEAR(GainAt(output.Samples(), frequency), 0, 7e-3) << frequency;
    for (const double frequency : {25.0, 45.0, 55.0, 75.0, 125.0})
        EXPECT_NEAR(GainAt(output.Samples(), frequency), 1, 5e-3) << frequency;
    EXPECT_THAT(TryStep<SbNotchFilter>(Spikes(), {{"NotchFrequency", 0}}).Console,
                HasSubstr("NotchFrequency must be above 0"));
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("NotchWidth")));
}

// Notches of no width remove nothing, and the job says so; a negative width, whose overlapping sides would
// double the amplitude beside each notch, is refused.
TEST(NotchFilter, ANotchOfNoWidthRemovesNothingWithAWarningAndANegativeOneIsRefused)
{
    const JobOutput output = RunStep<SbNotchFilter>(Spikes(), {{"NotchWidth", 0}});
    for (const double frequency : {45.0, 50.0, 100.0})
        EXPECT_NEAR(GainAt(output.Samples(), frequency), 1, 5e-3) << frequency;
    EXPECT_THAT(output.Console, HasSubstr("NotchWidth of 0 Hz gives the notches no width: no frequency is "
                                          "removed but those below 1 Hz"));
    const JobOutput refused = TryStep<SbNotchFilter>(Spikes(), {{"NotchWidth", -3}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("NotchWidth must be at least 0, not -3."));
}

TEST(NotchFilter, HeadersChooseTheTracesAndTheirFrequencies)
{
    TestData input = Spikes(5).Change([](SeismicTrace& trace) {
        trace.Header.UserDefined1 = std::array{50.0F, 60.0F, 0.0F, -5.0F, 50.0F}[trace.Header.Channel - 1];
        trace.Header.Fold = trace.Header.Channel == 5 ? 0 : 1;
    });
    TestJob job;
    job.Input(input).Then<SbNotchFilter>({{"UseHeaderNotch", true},
                                          {"NotchHeader", UserDefinedKey(1)},
                                          {"UseHeaderFlag", true},
                                          {"FlagHeader", TraceHeaderKey::Fold}});
    const JobOutput output = RequireCompleted(job.Run());

    // The gains at 50 and 60 Hz of each trace.
    const std::pair<double, double> gains[] = {{0, 1}, {1, 0}, {1, 1}, {1, 1}, {1, 1}};
    for (int trace = 0; trace < 5; ++trace) {
        EXPECT_NEAR(GainAt(output.Samples(0, trace), 50), gains[trace].first, 7e-3) << trace;
        EXPECT_NEAR(GainAt(output.Samples(0, trace), 60), gains[trace].second, 7e-3) << trace;
    }
    EXPECT_EQ(job.Console.Warnings().size(), 1);
}

// Rickers at 8, 40 and 1990 ms on a 2 s trace of 2 ms: as the same trace padded by hand with 500 ms of zeros
// either side gives them, cut back, to float rounding. Notches a few hertz apart or a hertz wide ring for
// seconds, longer than the trace, and what rings past one end must not come round to the other.
TEST(NotchFilter, EventsAtTheTracesEndsComeOutAsFromTheTracePaddedByHand)
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const Settings notches[] = {
        {},
        {{"NotchFrequency", 3}, {"NotchWidth", 5}},
        {{"NotchFrequency", 5}},
        {{"NotchFrequency", 6}, {"NotchWidth", 1}},
        {{"NotchFrequency", 1}, {"NotchWidth", 1}},
    };
    for (const Settings& settings : notches) {
        SCOPED_TRACE(testing::PrintToString(settings.empty() ? 50 : settings[0].Value.toInt()) + " Hz");
        const std::vector<double> output =
            RunStep<SbNotchFilter>(MakeGathers({.Samples = 1000}, events), settings).Samples();
        const std::vector<double> padded =
            RunStep<SbNotchFilter>(MakeDelayedGathers({.Samples = 1500}, -500, events), settings).Samples();
        EXPECT_LT(LargestDifference(output, {padded.begin() + 250, padded.begin() + 1250}), 1e-3);
    }
}

TEST(Calculus, TheDerivativeIsPerMillisecondAndTheSumOmitsTheFirstSample)
{
    TestData squares = MakeTraces({{1, 4, 9, 16, 25}, {1, 4, 9, 16, 25}}, 2);
    squares.Trace(0, 1).Header.TraceType = DeadTraceType;

    const JobOutput derivative = RunStep<SbDerivative>(squares);
    // Beyond the trace's first and last samples the difference reads zeros.
    EXPECT_THAT(derivative.Samples(0, 0), ElementsAre(1, 2, 3, 4, -4));
    EXPECT_THAT(derivative.Samples(0, 1), Each(0));
    EXPECT_THAT(RunStep<SbIntegration>(squares).Samples(0, 1), ElementsAre(0, 4, 13, 29, 54));
    EXPECT_THAT(RunStep<SbDerivative>(MakeTraces({{3}})).Samples(), ElementsAre(0));
}
