/*
 * Runs the vibroseis correlation step on synthetic records whose answer is known beforehand.
 * Record gives the sweep and the same sweep 200 samples late, so the correlated traces must peak
 * at lags 0 and 200, and HalfCorrelation gives the reference curve by plain loops. The first tests
 * compare samples, peaks and energies, with the pilot taken from the record or from a linked
 * dataset. The later ones give lengths that leave no output or too much of it, and read the
 * console text of the refusal through TryStep.
 */
#include "steps/editing/SbVibroseisCorr.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;

namespace {

constexpr float Interval = 2;
constexpr int SweepSamples = 500; // 1000 ms
constexpr int Samples = 1500;
constexpr int Delay = 200;

/// 10 to 60 Hz, with cosine tapers of 100 ms at both ends.
double Sweep(int sample)
{
    // Zero outside the sweep lets Record ask for any sample: trace 2 starts with Sweep(-200), and
    // both traces run on to sample 1499.
    if (sample < 0 || sample >= SweepSamples)
        return 0;
    const double time = sample * Interval / 1000, length = SweepSamples * Interval / 1000;
    // The frequency is the derivative of the bracket, 10 + 50 * time / length, which is why 25
    // stands here for a rise of 50 Hz.
    const double phase = 2 * std::numbers::pi * (10 * time + 25 * time * time / length);
    // Below 1 only within 0.1 s of an end. At sample 25, 0.05 s, edge is 0.5 and the gain 0.5 -
    // 0.5 * cos(pi / 2) = 0.5.
    const double edge = std::min(time, length - time) / 0.1;
    return std::sin(phase) * (edge < 1 ? 0.5 - 0.5 * std::cos(std::numbers::pi * edge) : 1);
}

/// Trace 1 is the sweep, trace 2 the sweep from sample Delay on.
TestData Record()
{
    return MakeGathers({.Traces = 2, .Samples = Samples, .SampleInterval = Interval},
                       [](const TraceHeaderValues& header, double time) {
                           // The generator is given milliseconds; rounding keeps a time just under
                           // a multiple of 2 from falling to the sample before.
                           const int sample = static_cast<int>(std::lround(time / Interval));
                           // The late sweep ends at sample 200 + 499 = 699, well inside the 1500,
                           // so its correlation peak is not cut.
                           return Sweep(header.Channel == 1 ? sample : sample - Delay);
                       });
}

/// Half the correlation with the sweep at each lag, by direct sum.
std::vector<double> HalfCorrelation(const std::vector<double>& trace, int lags)
{
    std::vector<double> result(lags);
    for (int lag = 0; lag < lags; ++lag) {
        // The second condition keeps sample + lag inside the trace. With 1000 lags the highest
        // index is 499 + 999 = 1498, so each lag sums the full sweep.
        for (int sample = 0; sample < SweepSamples && sample + lag < Samples; ++sample)
            result[lag] += 0.5 * Sweep(sample) * trace[sample + lag];
    }
    return result;
}

// Sum of squares over first up to, but not including, end. The caller keeps both inside the trace.
double Energy(const std::vector<double>& samples, int first, int end)
{
    double sum = 0;
    for (int index = first; index < end; ++index)
        sum += samples[index] * samples[index];
    return sum;
}

} // namespace

TEST(VibroseisCorrelation, CorrelatesWithTheSweepTraceOfTheRecord)
{
    const TestData input = Record();
    const JobOutput output = RunStep<SbVibroseisCorr>(input, {{"PilotLength", 1000}});
    // Without extended correlation only lags at which the whole sweep fits are kept: 1500 - 500 =
    // 1000 samples.
    EXPECT_EQ(output.Description.SamplesPerTrace, Samples - SweepSamples);
    const std::vector<double> expected = HalfCorrelation(input.Samples(0, 1), Samples - SweepSamples);
    const double peak = expected[Delay];
    // Guards the relative tolerance below against a tiny peak. The tapered sweep has an energy
    // near 0.5 * (400 + 100 * 3 / 8) = 219, so half of it is about 109.
    EXPECT_GT(peak, 100);
    EXPECT_LT(LargestDifference(output.Samples(0, 1), expected), 1e-3 * peak);
    EXPECT_EQ(PeakIndex(output.Samples(0, 1)), Delay);
    // The sweep trace against itself is an autocorrelation, so its peak lies at lag 0.
    EXPECT_EQ(PeakIndex(output.Samples(0, 0)), 0);

    // Here the output length is set by OuputTraceLength and no longer by what the pilot leaves:
    // 600 ms at 2 ms are 300 samples, still enough to hold the peak at 200.
    const JobOutput extended = RunStep<SbVibroseisCorr>(
        input, {{"PilotLength", 1000}, {"ExtendedCorrelation", true}, {"OuputTraceLength", 600}});
    EXPECT_EQ(extended.Description.SamplesPerTrace, 300);
    EXPECT_EQ(PeakIndex(extended.Samples(0, 1)), Delay);
}

TEST(VibroseisCorrelation, AMinimumPhaseResultHasItsEnergyAfterTheDelay)
{
    const JobOutput zero = RunStep<SbVibroseisCorr>(Record(), {{"PilotLength", 1000}});
    const JobOutput minimum =
        RunStep<SbVibroseisCorr>(Record(), {{"PilotLength", 1000}, {"MinPhaseComp", true}});
    // Samples 140 to 197, 58 of them, as many as in the window after the arrival, so that the two
    // sums can be compared. The two samples just before the arrival belong to neither.
    const auto before = [](const JobOutput& output) {
        return Energy(output.Samples(0, 1), Delay - 60, Delay - 2);
    };
    const auto after = [](const JobOutput& output) {
        return Energy(output.Samples(0, 1), Delay, Delay + 58);
    };
    // The later window also holds the peak sample itself, so even a symmetric wavelet has less
    // energy before than after; hence 0.3 and not a ratio near 1.
    EXPECT_GT(before(zero), 0.3 * after(zero)) << "the zero-phase wavelet is symmetric";
    EXPECT_LT(before(minimum), 0.05 * after(minimum));
    // The energy windows see only samples 140 to 257; this finds a NaN or an infinity anywhere in
    // the trace.
    for (const double sample : minimum.Samples(0, 1))
        ASSERT_TRUE(std::isfinite(sample));
}

TEST(VibroseisCorrelation, APilotFromALinkedDataset)
{
    TestJob job;
    SaveDataset(job.Project, "pilot.sgy",
                MakeGathers({.Samples = SweepSamples, .SampleInterval = Interval}, [](auto&, double time) {
                    return Sweep(static_cast<int>(std::lround(time / Interval)));
                }));
    // The linked dataset holds the same sweep as trace 1 of the record, so the result must match a
    // run that takes its pilot from the record.
    job.Input(Record())
        .Then<SbVibroseisCorr>({{"PilotLength", 1000}, {"PilotType", 0}, {"UseAuxiliaryPilot", true}})
        .Link<SbSeismicFile>({{"FileName", "pilot.sgy"}});
    const JobOutput linked = RequireCompleted(job.Run());
    const JobOutput own = RunStep<SbVibroseisCorr>(Record(), {{"PilotLength", 1000}});
    EXPECT_LT(LargestDifference(linked.Samples(0, 1), own.Samples(0, 1)), 1e-3);

    // With no dataset linked, this pilot type finds no pilot and the job says so.
    EXPECT_THAT(TryStep<SbVibroseisCorr>(Record(), {{"PilotLength", 1000}, {"PilotType", 1}}).Console,
                HasSubstr("A problem occurred with the input pilot."));
}

// The default sweep of 10 s fits a field record of 12 s, and leaves 2 s of correlated data.
TEST(VibroseisCorrelation, TheDefaultSweepRunsOnARecordThatHoldsItAndSaysWhatItNeedsOnAShorterOne)
{
    // 6000 samples at 2 ms are 12 s. The sweep in them is only 1 s long, which does not matter, as
    // only the output length is checked: 6000 - 5000 = 1000 samples.
    const TestData field = MakeGathers({.Samples = 6000, .SampleInterval = 2}, [](auto&, double time) {
        return Sweep(static_cast<int>(std::lround(time / 2)));
    });
    EXPECT_EQ(RunStep<SbVibroseisCorr>(field).Description.SamplesPerTrace, 1000);
    EXPECT_THAT(
        TryStep<SbVibroseisCorr>(Record()).Console,
        HasSubstr("Error: Vibroseis Correlation: invalid correlation - number of samples output is less "
                  "than 0, check user parameters: without extended correlation, PilotLength must be "
                  "shorter than the input's traces, 3000 ms, not 10000."));
}

TEST(VibroseisCorrelation, RefusesLengthsThatLeaveNoOutput)
{
    EXPECT_THAT(
        TryStep<SbVibroseisCorr>(Record(), {{"PilotLength", 4000}}).Console,
        HasSubstr("invalid correlation - number of samples output is less than 0, check user parameters: "
                  "without extended correlation, PilotLength must be shorter"));
    // PilotLength stays at its default of 10000 ms, longer than the record, yet the complaint is
    // about the output length, since extended correlation lifts the limit on the pilot.
    EXPECT_THAT(
        TryStep<SbVibroseisCorr>(Record(), {{"ExtendedCorrelation", true}, {"OuputTraceLength", 0}}).Console,
        HasSubstr("Vibroseis Correlation: invalid output trace length specified in user parameters: "
                  "OuputTraceLength must be other than 0, not 0."));
    // A length below one sample names the row that gave it.
    const JobOutput negative = TryStep<SbVibroseisCorr>(
        Record(), {{"PilotLength", 1000}, {"ExtendedCorrelation", true}, {"OuputTraceLength", -1}});
    EXPECT_TRUE(negative.Failed());
    EXPECT_THAT(negative.Console,
                testing::ContainsRegex("OuputTraceLength must be at least [0-9.]+ ms, not -1"));
    // The same settings with a usable length complete, which ties the refusals above to the length
    // alone.
    RequireCompleted(TryStep<SbVibroseisCorr>(
        Record(), {{"PilotLength", 1000}, {"ExtendedCorrelation", true}, {"OuputTraceLength", 600}}));
    // The record has two traces, so a sweep trace of 3 cannot be found in it.
    EXPECT_THAT(TryStep<SbVibroseisCorr>(Record(), {{"PilotLength", 1000}, {"SweepTrace", 3}}).Console,
                HasSubstr("Record 1 does not contain a pilot trace."));
}

// A length whose traces no record can hold is refused naming its rows before any record is correlated,
// where it once ran out of memory in the first.
TEST(VibroseisCorrelation, RefusesLengthsBeyondARecordBeforeAnyWork)
{
    // Each of the two lengths is made huge in turn, 1e9 ms being 500 million samples at 2 ms,
    // while the other stays ordinary.
    for (const Settings& settings :
         {Settings{{"PilotLength", 1000}, {"ExtendedCorrelation", true}, {"OuputTraceLength", 1e9}},
          Settings{{"PilotLength", 1e9}, {"ExtendedCorrelation", true}, {"OuputTraceLength", 600}}}) {
        const JobOutput output = TryStep<SbVibroseisCorr>(Record(), settings);
        EXPECT_TRUE(output.Failed());
        // The missing progress line is the proof that the refusal came before the first record was
        // taken up.
        EXPECT_THAT(output.Console,
                    testing::AllOf(HasSubstr("PilotLength"), HasSubstr("more than one record"),
                                   testing::Not(HasSubstr("Processing record"))));
    }
    // The length is printed with all its digits, not as 1e+09, so that the user recognises the
    // value entered.
    EXPECT_THAT(
        TryStep<SbVibroseisCorr>(
            Record(), {{"PilotLength", 1000}, {"ExtendedCorrelation", true}, {"OuputTraceLength", 1e9}})
            .Console,
        HasSubstr("OuputTraceLength 1000000000 ms"));
}
