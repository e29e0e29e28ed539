#include "steps/filter/CalculusSteps.h"
#include "steps/filter/SbNotchFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// 720 samples at 2.5 ms need no padding, and every multiple of 5 Hz lies on a bin.
TestData Sines(const std::vector<double>& frequencies, int traces = 1)
{
    return MakeGathers({.Traces = traces, .Samples = 720, .SampleInterval = 2.5}, [&](auto&, double time) {
        double sum = 0;
        for (const double frequency : frequencies)
            sum += Sine(time, frequency);
        return sum;
    });
}

} // namespace

TEST(NotchFilter, RemovesItsFrequencyAndHarmonicsAndLeavesTheNeighbours)
{
    const JobOutput output = RunStep<SbNotchFilter>(Sines({45, 50, 55, 100, 125, 150}));
    EXPECT_LT(LargestDifference(output.Samples(), Sines({45, 55, 125}).Samples()), 1e-4);
    EXPECT_THAT(TryStep<SbNotchFilter>(Sines({45}), {{"NotchFrequency", 0}}).Console,
                HasSubstr("NotchFrequency must be above 0"));
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("NotchWidth")));
}

// Notches of no width remove nothing, and the job says so; a negative width, whose overlapping sides would
// double the amplitude beside each notch, is refused.
TEST(NotchFilter, ANotchOfNoWidthRemovesNothingWithAWarningAndANegativeOneIsRefused)
{
    const JobOutput output = RunStep<SbNotchFilter>(Sines({45, 50, 100}), {{"NotchWidth", 0}});
    EXPECT_LT(LargestDifference(output.Samples(), Sines({45, 50, 100}).Samples()), 1e-4);
    EXPECT_THAT(output.Console, HasSubstr("NotchWidth of 0 Hz gives the notches no width: no frequency is "
                                          "removed but those below 1 Hz"));
    const JobOutput refused = TryStep<SbNotchFilter>(Sines({45, 50, 100}), {{"NotchWidth", -3}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("NotchWidth must be at least 0, not -3."));
}

TEST(NotchFilter, HeadersChooseTheTracesAndTheirFrequencies)
{
    TestData input = Sines({50, 60}, 5).Change([](SeismicTrace& trace) {
        trace.Header.UserDefined1 = std::array{50.0F, 60.0F, 0.0F, -5.0F, 50.0F}[trace.Header.Channel - 1];
        trace.Header.Fold = trace.Header.Channel == 5 ? 0 : 1;
    });
    TestJob job;
    job.Input(input).Then<SbNotchFilter>({{"UseHeaderNotch", true},
                                          {"NotchHeader", UserDefinedKey(1)},
                                          {"UseHeaderFlag", true},
                                          {"FlagHeader", TraceHeaderKey::Fold}});
    const JobOutput output = RequireCompleted(job.Run());

    const std::vector<double> left[] = {{60}, {50}, {50, 60}, {50, 60}, {50, 60}};
    for (int trace = 0; trace < 5; ++trace)
        EXPECT_LT(LargestDifference(output.Samples(0, trace), Sines(left[trace]).Samples()), 1e-4) << trace;
    EXPECT_EQ(job.Console.Warnings().size(), 1);
}

TEST(Calculus, TheDerivativeIsPerMillisecondAndTheSumOmitsTheFirstSample)
{
    TestData squares = MakeTraces({{1, 4, 9, 16, 25}, {1, 4, 9, 16, 25}}, 2);
    squares.Trace(0, 1).Header.TraceType = DeadTraceType;

    const JobOutput derivative = RunStep<SbDerivative>(squares);
    EXPECT_THAT(derivative.Samples(0, 0), ElementsAre(0, 2, 3, 4, 0));
    EXPECT_THAT(derivative.Samples(0, 1), Each(0));
    EXPECT_THAT(RunStep<SbIntegration>(squares).Samples(0, 1), ElementsAre(0, 4, 13, 29, 54));
    EXPECT_THAT(RunStep<SbDerivative>(MakeTraces({{3}})).Samples(), ElementsAre(0));
}
