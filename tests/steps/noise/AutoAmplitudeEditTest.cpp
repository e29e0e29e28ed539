#include "steps/noise/SbAutoAmplitudeEdit.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

/// One record whose trace k is a constant of the amplitude, so that its RMS is that amplitude.
TestData Amplitudes(const std::vector<double>& amplitudes)
{
    std::vector<std::vector<double>> traces;
    for (const double amplitude : amplitudes)
        traces.push_back(std::vector<double>(20, amplitude));
    return MakeTraces(traces);
}

std::vector<int> Marked(const JobOutput& output)
{
    std::vector<int> marked;
    for (int trace = 0; trace < output.Records[0].TraceCount(); ++trace)
        if (output.Trace(0, trace).Header.TraceType == SbAutoAmplitudeEdit::MarkedTraceType)
            marked.push_back(trace);
    return marked;
}

} // namespace

TEST(AutoAmplitudeEdit, ComparesEachTraceWithTheMeanAroundIt)
{
    // Twenty traces of 10 but for 4 on trace 8, and 30 on trace 14. With six traces trace 8 is compared
    // with traces 5 to 10: a mean of 9, and 4 / 9 lies below a half.
    std::vector<double> amplitudes(20, 10.0);
    amplitudes[8] = 4;
    amplitudes[14] = 30;
    const TestData input = Amplitudes(amplitudes);
    const Settings window{{"NumberOfTracesAverage", 6}};

    const JobOutput low = RunStep<SbAutoAmplitudeEdit>(input, window);
    EXPECT_THAT(Marked(low), ElementsAreArray({8}));
    EXPECT_THAT(low.Console, HasSubstr("\tField File 1\t Channel 9   marked as dead \n"));
    EXPECT_EQ(low.Samples(0, 8), input.Samples(0, 8));

    const Settings high{
        {"NumberOfTracesAverage", 6}, {"KillLowAmplitudeTraces", false}, {"KillHighAmplitudeTraces", true}};
    EXPECT_THAT(Marked(RunStep<SbAutoAmplitudeEdit>(input, high)), ElementsAreArray({14}));
    const Settings both{{"NumberOfTracesAverage", 6}, {"KillHighAndLowAmplitudeTraces", true}};
    EXPECT_THAT(Marked(RunStep<SbAutoAmplitudeEdit>(input, both)), ElementsAreArray({8, 14}));

    // 5 against a mean of 55 / 6 is not below a half.
    amplitudes[8] = 5;
    EXPECT_TRUE(Marked(RunStep<SbAutoAmplitudeEdit>(Amplitudes(amplitudes), window)).empty());
}

TEST(AutoAmplitudeEdit, TracesInBothEndBlocksKeepTheVerdictOfTheLast)
{
    // Ten traces and seven in the average: traces 0 to 2 against the mean of 0 to 6, traces 3 to 9
    // against that of 3 to 9. Against the first, traces 3 to 6 would all be low.
    const JobOutput output =
        RunStep<SbAutoAmplitudeEdit>(Amplitudes({100, 100, 100, 10, 2, 10, 10, 10, 10, 10}));
    EXPECT_THAT(Marked(output), ElementsAreArray({4}));
    EXPECT_EQ(output.Console.find("Channel 4 "), std::string::npos);
    EXPECT_THAT(output.Console, HasSubstr("Channel 5 "));
}

TEST(AutoAmplitudeEdit, DeadTracesAndShortRecords)
{
    TestData input = Amplitudes({10, 10, 0, 10, 10, 10, 10, 10});
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    EXPECT_THAT(Marked(RunStep<SbAutoAmplitudeEdit>(input)), ElementsAreArray({2}));
    const JobOutput high = RunStep<SbAutoAmplitudeEdit>(
        input, {{"KillLowAmplitudeTraces", false}, {"KillHighAmplitudeTraces", true}});
    EXPECT_TRUE(Marked(high).empty());
    EXPECT_EQ(high.Trace(0, 2).Header.TraceType, DeadTraceType);

    // Fewer traces than the average: all are compared with the mean of the record.
    EXPECT_THAT(Marked(RunStep<SbAutoAmplitudeEdit>(Amplitudes({10, 2, 10}))), ElementsAreArray({1}));
    EXPECT_THAT(TryStep<SbAutoAmplitudeEdit>(input, {{"NumberOfTracesAverage", 0}}).Console,
                HasSubstr("NumberOfTracesAverage"));
}

// A departure below 0 % would mark every trace, as much as the average or not; 0 % marks those below it.
TEST(AutoAmplitudeEdit, RefusesANegativePercentage)
{
    const TestData input = Amplitudes({10, 10, 9, 10, 10});
    const JobOutput refused = TryStep<SbAutoAmplitudeEdit>(input, {{"PercentageAmpChange", -100}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("PercentageAmpChange must be at least 0, not -100"));
    EXPECT_THAT(Marked(RunStep<SbAutoAmplitudeEdit>(input, {{"PercentageAmpChange", 0}})),
                ElementsAreArray({2}));
}
