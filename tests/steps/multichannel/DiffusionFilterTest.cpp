/*
 * Runs the diffusion filter over small synthetic gathers and compares the output with hand-worked
 * values, with the input or with a noise-free copy. The UseTukey setting chooses between two
 * methods: one Tukey iteration is checked against its formula, and structure diffusion by how well
 * it keeps a flat event and takes noise off it. The remaining tests try iteration counts at and
 * beyond the limits, and stop a long job while it runs.
 */
#include "steps/multichannel/SbDiffusionFilter.h"
#include "support/flow/Refusals.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

TestData Constant(double value, int traces = 9, int samples = 30)
{
    return MakeGathers({.Traces = traces, .Samples = samples}, [=](auto&, double) { return value; });
}

// Sigma 50 stands behind the threshold 0.5 and Lambda 50 behind the factor 0.125 in the expected
// values below, so a change here must be carried into them.
const Settings OneTukeyStep{{"UseTukey", true}, {"Sigma", 50}, {"Lambda", 50}, {"TukeyIterations", 1}};

} // namespace

TEST(DiffusionFilter, TukeyDiffusesSmallStepsAndStopsAtLargeOnes)
{
    // 1 everywhere and 1.1 at one sample: scaled to 1, the step is -1/11 towards each of four neighbours.
    TestData bump = Constant(1);
    bump.Trace(0, 4).Samples()[15] = 1.1;
    const JobOutput once = RunStep<SbDiffusionFilter>(bump, OneTukeyStep);
    // Holds only for differences up to the threshold; beyond it the squared weight would grow
    // again instead of staying zero. For the step of 0.0909 the weight is 1 - 0.033 = 0.967, and
    // the flux 0.0909 * 0.935 = 0.085.
    const auto flux = [](double difference, double threshold) {
        const double weight = 1 - (difference / threshold) * (difference / threshold);
        return difference * weight * weight;
    };
    const double step = 1 / 1.1 - 1;
    // The peak gives away four fluxes, (1 - 4 * 0.085 * 0.125) * 1.1 = 1.053, and a neighbour
    // gains one, (0.909 + 0.0106) * 1.1 = 1.012.
    EXPECT_NEAR(once.Samples(0, 4)[15], (1 + 4 * flux(step, 0.5) * 0.125) * 1.1, 1e-5);
    EXPECT_NEAR(once.Samples(0, 4)[16], (1 / 1.1 + flux(-step, 0.5) * 0.125) * 1.1, 1e-5);
    EXPECT_NEAR(once.Samples(0, 3)[15], (1 / 1.1 + flux(-step, 0.5) * 0.125) * 1.1, 1e-5);
    // Two samples from the bump: a single iteration reaches direct neighbours only.
    EXPECT_NEAR(once.Samples(0, 4)[13], 1, 1e-6);

    // A threshold below the step lets nothing through.
    Settings sharp = OneTukeyStep;
    // Appended behind the Sigma of 50 already in the list, so the check relies on the later entry
    // winning: the threshold 0.05 then lies below the step of 0.091.
    sharp.push_back({"Sigma", 5});
    EXPECT_LT(LargestDifference(RunStep<SbDiffusionFilter>(bump, sharp).Samples(0, 4), bump.Samples(0, 4)),
              1e-6);

    // A zero panel stays zero, and a dead trace keeps its samples.
    EXPECT_THAT(RunStep<SbDiffusionFilter>(Constant(0), OneTukeyStep).Samples(0, 2), testing::Each(0));
    bump.Trace(0, 5).Header.TraceType = DeadTraceType;
    bump.Trace(0, 5).Samples()[15] = 7;
    // Compared exactly, without the tolerance used for live traces.
    EXPECT_EQ(RunStep<SbDiffusionFilter>(bump, OneTukeyStep).Samples(0, 5), bump.Samples(0, 5));
}

TEST(DiffusionFilter, StructureDiffusionSmoothsAlongFlatEvents)
{
    const auto wave = [](auto&, double time) { return Ricker(time - 100); };
    const TestData clean = MakeGathers({.Traces = 16, .Samples = 100}, wave);
    // Flat events are the structure itself: they pass.
    const JobOutput passed = RunStep<SbDiffusionFilter>(clean, {{"NumberOfIterations", 3}});
    // The two outermost traces at each side are left out, here and in the error below.
    for (int trace = 2; trace < 14; ++trace)
        EXPECT_LT(LargestDifference(passed.Samples(0, trace), clean.Samples(0, trace)), 0.05) << trace;

    // Noise across the traces is smoothed away.
    TestData noisy = clean;
    noisy.Change([](SeismicTrace& trace) {
        for (int i = 0; i < std::ssize(trace.Samples()); ++i)
            trace.Samples()[i] += 0.2 * Noise(1, trace.Header.Channel, i);
    });
    const JobOutput smoothed =
        RunStep<SbDiffusionFilter>(noisy, {{"NumberOfIterations", 10}, {"UseEdgePreservingFilter", false}});
    // Sums squares, so half the error means an rms of about 0.71 of the noise's.
    const auto error = [&](const TestData& data) {
        double sum = 0;
        for (int trace = 2; trace < 14; ++trace) {
            const std::vector<double> samples = data.Samples(0, trace);
            const std::vector<double> expected = clean.Samples(0, trace);
            for (int i = 5; i < 95; ++i)
                sum += (samples[i] - expected[i]) * (samples[i] - expected[i]);
        }
        return sum;
    };
    EXPECT_LT(error(smoothed), 0.5 * error(noisy));
}

// Each method's iterations are bounded, beside the most, which runs; the other method's are not read.
TEST(DiffusionFilter, RefusesIterationsBeyondTheMost)
{
    const Refusal cases[] = {
        {Try<SbDiffusionFilter>({{"NumberOfIterations", 1001}}),
         "NumberOfIterations must be from 1 to 1000, not 1001."},
        {Try<SbDiffusionFilter>({{"NumberOfIterations", 16777216}}),
         "NumberOfIterations must be from 1 to 1000, not 16777216."},
        {Try<SbDiffusionFilter>({{"UseTukey", true}, {"TukeyIterations", 16777216}}),
         "TukeyIterations must be from 1 to 1000, not 16777216."},
        {Try<SbDiffusionFilter>({{"UseTukey", true}, {"TukeyIterations", 0}}),
         "TukeyIterations must be from 1 to 1000, not 0."},
    };
    ExpectRefused(cases);
    const Taken taken[] = {
        {Try<SbDiffusionFilter>({{"UseTukey", true}, {"TukeyIterations", 1000}}), ""},
        {Try<SbDiffusionFilter>({{"UseTukey", true}, {"NumberOfIterations", 16777216}}), ""},
        {Try<SbDiffusionFilter>({{"TukeyIterations", 16777216}}), ""},
    };
    ExpectTaken(taken);
}

// A record of the most iterations is long: a stop ends it between them, leaving the output as it was.
TEST(DiffusionFilter, AStopBetweenTheIterationsOfARecordEndsTheJob)
{
    using namespace std::chrono_literals;
    // Large enough that 1000 iterations outlast the 300 ms before the stop; a job that finished
    // sooner would not end as Stopped.
    const TestData record = MakeGathers({.Traces = 200, .Samples = 1000}, [](auto& header, double time) {
        return Ricker(time - 300 - header.Channel);
    });
    for (const bool tukey : {false, true}) {
        SCOPED_TRACE(tukey);
        const Settings settings = tukey ? Settings{{"UseTukey", true}, {"TukeyIterations", 1000}}
                                        : Settings{{"NumberOfIterations", 1000}};
        TestJob job;
        job.Input(record).Then<SbDiffusionFilter>(settings);
        const JobOutput output = job.Run(JobStop::After(300ms), 1);
        EXPECT_EQ(output.Result, JobResult::Stopped) << output.Console;
        // Where no time was recorded, 99 s stands in and fails the bound.
        EXPECT_LT(output.EndedAfterStop.value_or(99s), 3s);
    }
}
