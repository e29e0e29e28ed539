/*
 * Checks convolution and cross-correlation with a linked pilot dataset against sums worked out
 * directly in the time domain. Both steps take their second input from a file, so a shared helper
 * saves the pilots into the job's project, links that file to the step and returns the output
 * whether or not the job succeeded; tests that need a result require completion themselves. The
 * later tests give pilots that are missing, too few, shifted by a record, or sampled or started
 * otherwise than the input, and look for the refusal in the console.
 */
#include "steps/filter/SbConvolution.h"
#include "steps/filter/SbCrossCorrelation.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Whole numbers, which a file holds exactly.
TestData Noisy(int records, int samples, int seed)
{
    // The field file number is added to the seed, so records differ from each other, while two
    // calls with one seed agree record by record however many records each makes.
    return MakeGathers({.Records = records, .Traces = 2, .Samples = samples},
                       [=](const TraceHeaderValues& header, double time) {
                           return std::round(10 * Noise(seed + header.FieldFile, header.Channel, time));
                       });
}

double SampleOrZero(const std::vector<double>& samples, int position)
{
    // Beyond its ends a trace counts as zeros, so an expected sum shows up a transform that wraps
    // around. Negative positions are allowed.
    return position >= 0 && position < std::ssize(samples) ? samples[position] : 0;
}

template <class Step>
JobOutput WithPilots(const TestData& input, const TestData& pilots, const Settings& settings = {},
                     int threads = 1)
{
    TestJob job;
    SaveDataset(job.Project, "pilots.sgy", pilots);
    // The file must be saved under the name that the link gives. `template` is needed before Link
    // because the result of Then depends on Step.
    job.Input(input).Then<Step>(settings).template Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
    return job.Run(threads);
}

} // namespace

TEST(Convolution, IsTheDirectSumAboutTheFiltersPeakTimesTheTransformLength)
{
    TestData input = Noisy(1, 50, 0);
    // Only the header is marked dead; the sum below is still expected of this trace, so a dead
    // trace is convolved like a live one.
    input.Trace(0, 1).Header.Kill();
    const std::vector<double> trace = input.Samples(0, 1);

    for (const auto& [length, peak] : {std::pair{1, 0}, {9, 0}, {9, 4}, {9, 8}, {170, 90}}) {
        TestData filters = Noisy(2, length, 7);
        // Makes this the filter's peak. Being negative, it also shows that the peak is chosen by
        // magnitude, not by the largest value.
        filters.Trace().Samples()[peak] = -99;
        std::vector<double> expected(50);
        // With 9 taps and the peak at 4, output sample 0 takes taps 0 to 4 from trace samples 4
        // down to 0, and taps 5 to 8 fall before the trace and add nothing. The factor 104 is the
        // same for all filter lengths, even the 170 taps that outlast the 50-sample trace.
        for (int sample = 0; sample < 50; ++sample) {
            for (int tap = 0; tap < length; ++tap)
                expected[sample] +=
                    104 * filters.Trace().Samples()[tap] * SampleOrZero(trace, sample + peak - tap);
        }
        const JobOutput output = RequireCompleted(WithPilots<SbConvolution>(input, filters));
        EXPECT_LT(LargestDifference(output.Samples(0, 1), expected), 1e-6) << length << ", " << peak;
    }
}

TEST(CrossCorrelation, IsTheDirectSumAtEveryLagWithoutWrapAround)
{
    struct Case
    {
        int PilotSamples, ZeroLagTime, ZeroLagSample, OutputSamples;
    };
    const TestData input = Noisy(2, 51, 0);
    const std::vector<double> trace = input.Samples(1, 1);

    // At 2 ms, 41 ms falls between samples and goes to 20. 500 ms lies past the end of the 400 ms
    // output, and zero lag then stands at 25, half the 51 input samples rounded down. At -10 ms
    // zero lag lies before the output, whose first sample is lag 5.
    for (const Case& one : {Case{51, 41, 20, 51}, {10, 500, 25, 200}, {130, 0, 0, 30}, {20, -10, -5, 60}}) {
        const TestData pilots = Noisy(2, one.PilotSamples, 7);
        std::vector<double> expected(one.OutputSamples);
        for (int sample = 0; sample < one.OutputSamples; ++sample) {
            // A sample's lag is its distance from ZeroLagSample: with that at 20, sample 23 pairs
            // pilot sample 0 with trace sample 3. The pilot is the first trace of the first record
            // although the input is from the second record, since by default one pilot serves all
            // records.
            for (int tap = 0; tap < one.PilotSamples; ++tap)
                expected[sample] += 52.0 / 51 * pilots.Trace().Samples()[tap] *
                                    SampleOrZero(trace, tap + sample - one.ZeroLagSample);
        }
        const JobOutput output = RequireCompleted(WithPilots<SbCrossCorrelation>(
            input, pilots, {{"ZeroLagTime", one.ZeroLagTime}, {"OutputLength", 2 * one.OutputSamples}}));
        EXPECT_LT(LargestDifference(output.Samples(1, 1), expected), 1e-8) << one.PilotSamples;
        EXPECT_EQ(output.Description.SamplesPerTrace, one.OutputSamples);
        EXPECT_EQ(output.Trace(1, 1).Header.Offset, 100);
    }
}

// On input delayed by 100 ms, zero lag still stands at ZeroLagTime on the output's own axis.
TEST(CrossCorrelation, ZeroLagStandsAtItsTimeWhateverTheInputsStart)
{
    TestData sweeps = Noisy(1, 240, 0);
    sweeps.Change([](SeismicTrace& trace) { trace.Header.StartTime = 100; });
    TestJob job;
    SaveDataset(job.Project, "pilots.sgy", sweeps);
    SaveDataset(job.Project, "delayed.sgy", sweeps);
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "delayed.sgy"}})
        .Then<SbCrossCorrelation>({{"ZeroLagTime", 100}, {"OutputLength", 400}})
        .Link<SbSeismicFile>({{"FileName", "pilots.sgy"}})
        .Then<SbSeismicFile>({{"FileName", "correlated.sgy"}});
    RequireCompleted(job.Run());
    const TestData written = ReadDataset(job.Project, "correlated.sgy");
    const SeismicTrace& trace = written.Trace();
    // The input's delay must not be carried over: with a start of 100 ms kept, the peak at sample
    // 50 would read 200 ms.
    EXPECT_EQ(trace.Header.StartTime, 0);
    const auto samples = trace.Samples();
    const auto peak = std::ranges::max_element(samples) - samples.begin();
    // 2 ms samples: zero lag, the autocorrelation's peak, at 100 ms.
    EXPECT_EQ(static_cast<double>(peak) * written.Description.SampleInterval + trace.Header.StartTime, 100);
}

TEST(CrossCorrelation, EachRecordMeetsItsOwnPilotOnAnyWorker)
{
    const TestData sweeps = Noisy(24, 240, 0);
    const Settings perRecord{{"AuxiliaryInputType", SbCrossCorrelation::Pilots::PerRecord},
                             {"ZeroLagTime", 100}};
    const JobOutput output = RequireCompleted(WithPilots<SbCrossCorrelation>(sweeps, sweeps, perRecord, 8));
    // Sample 50 is 100 ms, zero lag, where a trace correlated with itself gives its sum of
    // squares, 240 times the squared RMS. A pilot from another record would give a different sum,
    // so a mix-up between the eight workers shows.
    for (int record = 0; record < 24; ++record)
        EXPECT_NEAR(output.Samples(record)[50], 240 * std::pow(Rms(sweeps.Samples(record)), 2), 1e-6);

    const JobOutput tooFew = WithPilots<SbCrossCorrelation>(sweeps, Noisy(3, 240, 0), perRecord);
    EXPECT_TRUE(tooFew.Failed());
    EXPECT_THAT(tooFew.Console, HasSubstr("record 4 is needed"));

    // Pilots that lack the first shot would pair each record with the next shot's.
    TestData later = Noisy(25, 240, 0);
    // Of 25 records 24 remain, as many as the input has, so the count cannot give the shift away;
    // only the records' locations can.
    later.Records.erase(later.Records.begin());
    later.UpdateDescription();
    const JobOutput shifted = WithPilots<SbCrossCorrelation>(sweeps, later, perRecord);
    EXPECT_TRUE(shifted.Failed());
    EXPECT_THAT(shifted.Console,
                HasSubstr("record 1 of the dataset linked to its \"Seismic File\" port lies "
                          "at CMP location 2 against the input's 1; the pilots are paired with "
                          "the records by their number"));
}

TEST(PilotTraceSteps, FailWithoutTheirDataset)
{
    const JobOutput convolution = TryStep<SbConvolution>(Noisy(1, 50, 0));
    EXPECT_TRUE(convolution.Failed());
    EXPECT_THAT(convolution.Console,
                HasSubstr("Convolution: the filter trace comes from a dataset linked to its "
                          "\"Seismic File\" port, but none is linked."));
    const JobOutput correlation = TryStep<SbCrossCorrelation>(Noisy(1, 50, 0));
    EXPECT_TRUE(correlation.Failed());
    EXPECT_THAT(correlation.Console, HasSubstr("the pilot trace comes from a dataset linked to its \"Seismic "
                                               "File\" port, but none is linked"));

    TestJob job;
    // Here a dataset is linked, but no file of that name was saved in the project, so the
    // complaint is about the file name, not the link.
    job.Input(Noisy(1, 50, 0)).Then<SbConvolution>().Link<SbSeismicFile>({{"FileName", "missing.sgy"}});
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("file name is unassigned or invalid."));
}

// Lags count samples from the first of each trace: an input and a pilot that start at different times are
// refused before anything is written, at the job's start or at the record whose trace starts elsewhere.
TEST(CrossCorrelation, RefusesAnInputAndAPilotThatStartAtDifferentTimes)
{
    const TestData pilots = Noisy(1, 240, 7);
    TestData delayed = Noisy(2, 240, 0);
    // The description and the headers both say 100 ms, so the mismatch is known at the job's start
    // and no record comes out.
    delayed.Description.StartValue = 100;
    delayed.Change([](SeismicTrace& trace) { trace.Header.StartTime = 100; });
    const JobOutput refused = WithPilots<SbCrossCorrelation>(delayed, pilots);
    EXPECT_TRUE(refused.Failed());
    EXPECT_TRUE(refused.Records.empty());
    EXPECT_THAT(refused.Console,
                HasSubstr("Its lags are counted from the first sample of each, so that every "
                          "lag would be off by 100 ms: trace 1 of record 1 of "));
    EXPECT_THAT(refused.Console, HasSubstr("\"Seismic File\" port: start time 0 ms, the input's 100 ms; give "
                                           "the input and the pilot the same start time"));

    TestData oneTrace = Noisy(2, 240, 0);
    // The description still agrees with the pilots, so this job starts and is refused only at the
    // second record, whose second trace differs.
    oneTrace.Trace(1, 1).Header.StartTime = -20;
    const JobOutput atRecord = WithPilots<SbCrossCorrelation>(oneTrace, pilots);
    EXPECT_TRUE(atRecord.Failed());
    EXPECT_THAT(atRecord.Console,
                HasSubstr("port: start time 0 ms, record 2, channel 2 of the input's -20 ms"));
}

// A pilot is applied sample by sample: one sampled at another interval is refused, naming both.
TEST(PilotTraceSteps, RefuseAPilotSampledAtAnotherInterval)
{
    TestData pilots = Noisy(2, 120, 7);
    // 120 samples of 4 ms last as long as the input's 240 of 2 ms, so the interval is at fault
    // here, not the length in time.
    pilots.Description.SampleInterval = 4;
    const TestData input = Noisy(2, 240, 0);
    const JobOutput convolved = WithPilots<SbConvolution>(input, pilots);
    EXPECT_TRUE(convolved.Failed());
    EXPECT_TRUE(convolved.Records.empty());
    EXPECT_THAT(convolved.Console,
                HasSubstr("Convolution: the filter trace is sampled otherwise than the input: record 1 of "));
    EXPECT_THAT(convolved.Console,
                HasSubstr("\"Seismic File\" port: sample interval 4 ms, the input's 2 ms"));
    const JobOutput correlated = WithPilots<SbCrossCorrelation>(input, pilots);
    EXPECT_TRUE(correlated.Failed());
    EXPECT_THAT(
        correlated.Console,
        HasSubstr("Cross Correlation: the pilot trace is sampled otherwise than the input: record 1 of "));
    EXPECT_THAT(correlated.Console,
                HasSubstr("\"Seismic File\" port: sample interval 4 ms, the input's 2 ms"));
}
