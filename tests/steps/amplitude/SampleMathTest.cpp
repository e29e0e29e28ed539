// The steps that treat each sample by itself.
#include "AmplitudeTestData.h"
#include "steps/amplitude/SbApplyTraceBal.h"
#include "steps/amplitude/SbClipping.h"
#include "steps/amplitude/SbRandomNoise.h"
#include "steps/amplitude/SbSphDivCorr.h"
#include "steps/amplitude/SbTrHeadAmp.h"
#include "steps/auxiliary/CardSteps.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <numeric>

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Runs the step and takes the input away from its output, leaving the noise of one trace. Each
// call is a run of its own, so two calls compare noise from separate runs.
std::vector<double> AddedNoise(const TestData& input, const Settings& settings, int record = 0, int trace = 0)
{
    std::vector<double> noise = RunStep<SbRandomNoise>(input, settings).Samples(record, trace);
    // The step's output is the first operand, so the noise keeps its sign, which the checks of its
    // mean and of its largest value rely on.
    std::ranges::transform(noise, input.Samples(record, trace), noise.begin(), std::minus());
    return noise;
}

// The values must not be empty: the sum of none is 0, and 0 / 0 gives NaN, which fails every
// EXPECT_NEAR.
double Mean(const std::vector<double>& values)
{
    return std::reduce(values.begin(), values.end()) / double(values.size());
}

} // namespace

TEST(Clipping, LimitsLiveTracesAndTestsTheLowerValueFirst)
{
    TestData input = MakeTraces({{40000, -40000, 100.5}, {40000, -40000, 7}});
    // The second trace holds the same values beyond the limits but is dead, so it must come out as
    // it went in.
    input.Trace(0, 1).Header.TraceType = DeadTraceType;
    const JobOutput output = RunStep<SbClipping>(input);
    EXPECT_THAT(output.Samples(), ElementsAre(32767, -32767, 100.5));
    EXPECT_EQ(output.Trace(0, 1), input.Trace(0, 1));
    // Equal limits are allowed, and bring every sample to that one value.
    EXPECT_THAT(RunStep<SbClipping>(input, {{"LowerValue", 10}, {"UpperValue", 10}}).Samples(),
                ElementsAre(10, 10, 10));
}

// Limits that cross would set every sample to one of the two.
TEST(Clipping, RefusesLimitsThatCross)
{
    // A limit that is not given keeps its default, -32767 or 32767, and the check is made against
    // that. A LowerValue of 1e9 alone is therefore refused against 32767.
    const Refusal refused[] = {
        {Try<SbClipping>({{"LowerValue", 1}, {"UpperValue", -1}}),
         "Clipping: UpperValue must be at least LowerValue, at 1, not -1."},
        {Try<SbClipping>({{"LowerValue", 1e9}}),
         "UpperValue must be at least LowerValue, at 1e+09, not 32767."},
        {Try<SbClipping>({{"UpperValue", -1e9}}),
         "UpperValue must be at least LowerValue, at -32767, not -1e+09."},
    };
    ExpectRefused(refused);
    const Taken taken[] = {
        {Try<SbClipping>({{"LowerValue", -1}, {"UpperValue", 1}}), ""},
        {Try<SbClipping>({{"LowerValue", -1e9}, {"UpperValue", 1e9}}), ""},
    };
    ExpectTaken(taken);
}

TEST(ApplyTraceBalance, TheNextStepGetsTheInput)
{
    const TestData input = MakeTraces({{1, 2, 3}});
    EXPECT_EQ(RunStep<SbApplyTraceBal>(input).Trace(), input.Trace());
}

TEST(SphericalDivergence, TheCurveIsAPowerOfOnePlusTime)
{
    // 501 samples at 4 ms run from 0 to 2000 ms, so the curve's base, 1 plus the time in seconds,
    // goes from 1 to 3.
    TestData input = Ones({.Traces = 2, .Samples = 501, .SampleInterval = 4});
    input.Trace(0, 1).Header.TraceType = DeadTraceType;
    const JobOutput gained = RunStep<SbSphDivCorr>(input, {{"TimeMultiplier", 3}});
    EXPECT_EQ(gained.Samples()[0], 3);
    // At 2 s the gain is 3 * (1 + 2)^2 = 27, with the multiplier of 3 and the default exponent of
    // 2.
    EXPECT_NEAR(gained.Samples()[500], 27, 1e-5);
    EXPECT_THAT(gained.Samples(0, 1), Each(1));

    // The inverse runs with the default multiplier of 1, so it takes out the curve but leaves the
    // 3 of the first run on every sample.
    EXPECT_THAT(RunStep<SbSphDivCorr>(gained, {{"DoInverse", true}}).Samples(), Each(DoubleNear(3, 1e-5)));
    EXPECT_NEAR(Rms(RunStep<SbSphDivCorr>(input, {{"UseNormalization", true}}).Samples()), 1, 1e-6);
    EXPECT_THAT(
        TryStep<SbSphDivCorr>(input, {{"TimeExponent", 500}}).Console,
        HasSubstr("TimeExponent of 500 grows the gain beyond what a sample can hold within the traces"));
}

TEST(SphericalDivergence, AVelocityCardChangesNothingButMustLoad)
{
    TestJob job;
    job.Input(Ones({.Records = 4})).Then<SbSphDivCorr>({{"UseVelocityFile", true}});
    LinkCard<SbVelocityFunction>(job, "velocities.txt", VelocityFile());
    EXPECT_EQ(RequireCompleted(job.Run(4)).Samples(), RunStep<SbSphDivCorr>(Ones()).Samples());
    EXPECT_EQ(job.Console.Warnings().filter("velocities are not used").size(), 1);

    // This changes the card in the flow that has just run, so it must follow the good run. The
    // velocities do not affect the samples, yet a file that cannot be loaded is still reported.
    job.Flow.Set(SbVelocityFunction::Info.Code, {{"FileName", "none.txt"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("file name is unassigned or invalid."));
}

// Where a result is undefined the sample is 0, and the warning at the end counts those samples.
TEST(TraceHeaderAmplitudeMath, CombinesSamplesAndHeaderAndGivesZeroWhereThatIsUndefined)
{
    using enum SbTrHeadAmp::Operation;
    struct Case
    {
        // A null Warning means that no sample was replaced, and the console must then not speak of
        // samples written as 0.
        SbTrHeadAmp::Operation Method;
        float Value;
        std::vector<double> Result;
        const char* Warning = nullptr;
    };
    // The results are for the samples 4, 0 and -4. Times 1e38, the outer two reach 4e38, beyond a
    // float's 3.4e38, and become 0. Divided by 0, those two are counted and the zero sample is
    // not. To the power 0.5 it is -4 that has no result, and to the power -1 it is 0.
    const Case cases[] = {
        {Add, 2, {6, 2, -2}},
        {Subtract, 2, {2, -2, -6}},
        {Multiply, 2, {8, 0, -8}},
        {Multiply, 1e38F, {0, 0, 0}, "2 samples had a value beyond what a sample can hold"},
        {Divide, 2, {2, 0, -2}},
        {Divide, 0, {0, 0, 0}, "2 samples had no quotient that a sample can hold, and were written as 0."},
        {Power, 2, {16, 0, 16}},
        {Power, 0.5F, {2, 0, 0}, "1 samples had no power that a sample can hold"},
        {Power, -1, {0.25, 0, -0.25}, "1 samples had no power"},
        {SbTrHeadAmp::Operation{9}, 2, {4, 0, -4}},
    };
    TestData input = MakeTraces({{4, 0, -4}});
    // The trace is marked dead, yet the results above are expected of it: this step works on dead
    // traces too.
    input.Trace().Header.TraceType = DeadTraceType;
    input.Trace().Header.OriginalSourceLine = 5;
    for (const auto& [method, value, result, warning] : cases) {
        // The step takes its operand from this header when TraceHeader is not set.
        input.Trace().Header.UserDefined1 = value;
        const JobOutput output = RunStep<SbTrHeadAmp>(input, {{"Method", method}});
        EXPECT_EQ(output.Samples(), result) << int(method);
        if (warning)
            EXPECT_THAT(output.Console, HasSubstr(std::string("Trace Header Amplitude Math: ") + warning));
        else
            EXPECT_THAT(output.Console, Not(HasSubstr("written as 0"))) << int(method);
        // Compares two truths, so the message must appear for method 9 and must be absent for all
        // the others.
        EXPECT_EQ(output.Console.find("Method 9 is no operation's code: the samples are left as they are") !=
                      std::string::npos,
                  int(method) == 9)
            << int(method);
    }
    // UserDefined1 still holds 2 from the last case, and OriginalSourceLine holds 5, but with
    // these keys the samples stay as they are.
    for (const int key : {0, 52, 71})
        EXPECT_EQ(RunStep<SbTrHeadAmp>(input, {{"TraceHeader", key}}).Samples(), input.Samples()) << key;
    EXPECT_THAT(TryStep<SbTrHeadAmp>(input, {{"TraceHeader", 75}}).Console,
                HasSubstr("TraceHeader must be the code of a header key, from 0 to 74, not 75"));
}

TEST(RandomNoise, HasZeroMeanAndTheAskedRatioInEachMeasure)
{
    const TestData input = Levels({.Samples = 20000}, [](auto&) { return 1000; });
    const auto noise = [&](SbRandomNoise::Measure measure) {
        return AddedNoise(input, {{"Type", measure}, {"Ratio", 4}});
    };
    using Measure = SbRandomNoise::Measure;

    // The level of 1000 over the ratio of 4 gives 250. The tolerance is tight because the noise is
    // scaled to its own measured RMS.
    EXPECT_NEAR(Rms(noise(Measure::Rms)), 250, 0.01);
    // The mean is left to chance: over 20000 samples its standard error is about 250 / sqrt(20000)
    // = 1.8, hence the wide tolerance.
    EXPECT_NEAR(Mean(noise(Measure::Rms)), 0, 6);
    // A power ratio of 4 is an amplitude ratio of 2, so the RMS is 1000 / 2 = 500.
    EXPECT_NEAR(Rms(noise(Measure::Power)), 500, 0.2);
    EXPECT_NEAR(std::ranges::max(noise(Measure::MaxAmplitude)), 250, 0.01);
    EXPECT_NEAR(Mean(noise(Measure::MeanAmplitude)), 250, 0.1);
    // Uniform noise has an RMS of its peak over the root of 3, and a mean magnitude of half its peak.
    EXPECT_NEAR(Rms(noise(Measure::MaxMagnitude)), 250 / std::sqrt(3), 2);
    // A mean magnitude of 250 means a peak of 500.
    EXPECT_NEAR(Rms(noise(Measure::MeanMagnitude)), 500 / std::sqrt(3), 3);

    EXPECT_THAT(TryStep<SbRandomNoise>(input, {{"Ratio", 0}}).Console,
                HasSubstr("Ratio must be other than 0, not 0"));
    EXPECT_THAT(TryStep<SbRandomNoise>(input, {{"Type", 2}}).Console,
                HasSubstr("Type must be one of 0, 1, 3, 4, 5, 6, not 2"));
}

TEST(RandomNoise, ARecordMayShareItsLevelButNoTwoTracesTheirNoise)
{
    const TestData input =
        Levels({.Records = 2, .Traces = 2}, [](auto& header) { return header.Channel == 1 ? 100 : 300; });
    const Settings multi{{"Mode", 1}};
    // Mode 1 averages the levels of the record's traces: (100 + 300) / 2 = 200, over the default
    // ratio of 5, is 40. A level of 100 alone would give 20.
    EXPECT_NEAR(Rms(AddedNoise(input, multi)), 40, 0.01);
    // Type 6 shares the record's largest level instead: 300 / 5 = 60.
    EXPECT_NEAR(std::ranges::max(AddedNoise(input, {{"Mode", 1}, {"Type", 6}})), 60, 0.01);
    // The input is already taken away, so traces given the same noise would differ by 0 here,
    // whatever their levels.
    EXPECT_GT(LargestDifference(AddedNoise(input, multi, 0, 0), AddedNoise(input, multi, 0, 1)), 100);
    EXPECT_GT(LargestDifference(AddedNoise(input, multi, 0, 0), AddedNoise(input, multi, 1, 0)), 100);
}

// UseNormalization scales the curve to an RMS of 1 over the trace's own samples: with TimeExponent 2, a
// trace from 0 to 1000 ms padded with 250 ms of zeros after it comes out as strong as the curve's RMS over
// 1 s against 1.25 s, sqrt(((2^5 - 1) / 1) / ((2.25^5 - 1) / 1.25)), about 0.83 times, as its page says.
TEST(SphericalDivergence, ATracePaddedWithZerosIsNormalizedAsItsPageSays)
{
    const TestData own = Ones({.Samples = 251, .SampleInterval = 4});
    TestData padded = Ones({.Samples = 313, .SampleInterval = 4});
    for (int j = 251; j < 313; ++j)
        padded.Trace().Samples()[static_cast<std::size_t>(j)] = 0;
    const Settings normalized{{"TimeExponent", 2}, {"UseNormalization", true}};
    const std::vector<double> a = RunStep<SbSphDivCorr>(own, normalized).Samples();
    const std::vector<double> b = RunStep<SbSphDivCorr>(padded, normalized).Samples();
    // The mean square of (1 + t)^2 from 0 to T is ((1 + T)^5 - 1) / (5T). The fives cancel in the
    // ratio, which leaves sqrt(31 / 45.3), about 0.827.
    const double analytic = std::sqrt((std::pow(2.0, 5) - 1) / ((std::pow(2.25, 5) - 1) / 1.25));
    // Normalization is one factor for the whole trace, so the first, middle and last of its own
    // samples must show the same ratio. The tolerance covers the step from an integral to a sum
    // over samples.
    for (const int j : {0, 125, 250}) {
        EXPECT_NEAR(b[static_cast<std::size_t>(j)] / a[static_cast<std::size_t>(j)], analytic, 0.005) << j;
        EXPECT_NEAR(b[static_cast<std::size_t>(j)] / a[static_cast<std::size_t>(j)], 0.83, 0.005) << j;
    }
}
