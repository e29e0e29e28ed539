/*
 * Compares the amplitude spectra of synthetic traces with a pilot spectrum and checks the
 * semblance, the good or bad flag, the log and the console messages. CompareWith runs one job,
 * linking a pilot dataset if it is given one, and returns the output together with the log text;
 * Semblance and Flag then read the two results from the trace headers. SignatureType decides where
 * the pilot comes from, and the tests go through a linked dataset, a channel of the record, prior
 * traces and the receiver line. Expected values rest on how the signals are built: shifted copies
 * share an amplitude spectrum, while tones of different frequency hardly overlap.
 */
#include "RecordingHost.h"
#include "steps/quality/SbSpectralCompare.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QDir>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;

namespace {

using Compare = WithCountingAlarm<SbSpectralCompare>;

/// A wavelet of 30 Hz at `delay` ms, or a tone of `frequency` Hz, 500 samples of 2 ms.
double Wavelet(double time, double delay, double amplitude = 1)
{
    // A delay alters only the phases of the spectrum, and an amplitude scales all of its bins
    // alike. As long as the wavelet lies well inside the trace, copies at 300 and 500 ms therefore
    // have the same amplitude spectrum.
    return amplitude * Ricker(time - delay, 30);
}
double Tone(double time, double frequency)
{
    // Time is in milliseconds, hence the division by 1000: at 100 Hz one period is 10 ms, or five
    // samples.
    return std::sin(2 * std::numbers::pi * frequency * time / 1000);
}

std::vector<double> Samples(const std::function<double(double)>& signal)
{
    std::vector<double> samples;
    for (int sample = 0; sample < 500; ++sample)
        samples.push_back(signal(sample * 2.0));
    return samples;
}

// Log stays empty when the run leaves no file that matches the report name pattern.
struct Compared
{
    JobOutput Output;
    QString Log;
};

Compared CompareWith(const TestData& input, const Settings& settings, const TestData* pilots = nullptr,
                     int threads = 1)
{
    TestJob job;
    job.Input(input).Then<Compare>(settings);
    if (pilots) {
        SaveDataset(job.Project, "pilots.sgy", *pilots);
        // The link comes after the step has been added and the dataset saved, so that the pilots
        // are there when the job runs.
        job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
    }
    // The counter is static and keeps its value from earlier runs, so it is reset here for a test
    // to see the requests of its own job alone.
    CountingAlarm::Requests = 0;
    Compared compared{job.Run(threads), {}};
    const QDir reports(job.Project->GetReportDirectory());
    // Part of the file name varies, so the log is found by pattern; if several match, their texts
    // are joined.
    for (const QString& name : reports.entryList({"Line_*_SpectralComparison_UniqueID*.Log"}))
        compared.Log += QString(job.Project.Read("Report/" + name));
    return compared;
}

// The trace comes before the record here, the other way round from Samples(record, trace) of the
// output.
float Semblance(const JobOutput& output, int trace, int record = 0)
{
    return output.Records.at(record)[trace].HeaderValue(TraceHeaderKey::UserDefined1);
}

int Flag(const JobOutput& output, int trace, int record = 0)
{
    return static_cast<int>(output.Records.at(record)[trace].HeaderValue(TraceHeaderKey::UserDefined2));
}

} // namespace

// The first values agree with the squared sum of the two spectra over twice the sum of their
// squares: equal peaks in one bin give 4 / 4 = 1, and peaks in different bins give 2 / 4 = 0.5.
// With -48 as the last argument the pair without a common bin drops to 0, while like spectra stay
// at 1.
TEST(SpectralCompare, SemblanceOfLikeAndUnlikeSpectra)
{
    std::vector<float> first(64, 0.0F), second(64, 0.0F), doubled(64, 0.0F);
    first[5] = 1;
    second[9] = 1;
    for (int bin = 0; bin < 64; ++bin)
        doubled[bin] = 2 * first[bin];
    EXPECT_FLOAT_EQ(SbSpectralCompare::Semblance(first, first, 32, std::nullopt), 1);
    EXPECT_FLOAT_EQ(SbSpectralCompare::Semblance(first, second, 32, std::nullopt), 0.5);
    EXPECT_FLOAT_EQ(SbSpectralCompare::Semblance(first, second, 32, -48), 0);
    EXPECT_FLOAT_EQ(SbSpectralCompare::Semblance(first, first, 32, -48), 1);
    // Two empty spectra would make such a ratio 0 / 0; the expected result is 0, and a NaN would
    // fail these comparisons.
    const std::vector<float> zeros(64, 0.0F);
    EXPECT_EQ(SbSpectralCompare::Semblance(zeros, zeros, 32, std::nullopt), 0);
    EXPECT_EQ(SbSpectralCompare::Semblance(zeros, zeros, 32, -48), 0);
}

TEST(SpectralCompare, ScaledAndShiftedCopiesOfThePilotAreGoodAndOtherTonesBad)
{
    const TestData pilots = MakeTraces({Samples([](double time) { return Wavelet(time, 300); })});
    // The first trace is five times the pilot and the second is the pilot 200 ms later. Levels of
    // 1 and 5 put straight into the ratio would give 36 / 52, about 0.69, so the expected 1 with
    // UseScaleSpectra off means that a difference in level must not count.
    TestData input = MakeTraces({Samples([](double time) { return Wavelet(time, 300, 5); }),
                                 Samples([](double time) { return Wavelet(time, 500); }),
                                 Samples([](double time) { return Tone(time, 100); }),
                                 Samples([](double time) { return Tone(time, 10); })});
    input.Trace(0, 3).Header.Kill();
    const Compared compared = CompareWith(input, {{"UseScaleSpectra", 0}}, &pilots);
    ASSERT_TRUE(compared.Output.Completed()) << compared.Output.Console;
    EXPECT_NEAR(Semblance(compared.Output, 0), 1, 1e-5);
    EXPECT_NEAR(Semblance(compared.Output, 1), 1, 1e-5);
    EXPECT_EQ(Flag(compared.Output, 0), 0);
    EXPECT_LT(Semblance(compared.Output, 2), 0.7);
    EXPECT_EQ(Flag(compared.Output, 2), 1);
    EXPECT_EQ(Semblance(compared.Output, 3), 0); // dead: not compared
    // Only the 100 Hz tone is flagged among the live traces, and it alone asks for the alarm.
    EXPECT_EQ(CountingAlarm::Requests, 1);
    EXPECT_EQ(compared.Output.Samples(0, 2), input.Samples(0, 2));

    EXPECT_THAT(
        compared.Log.toStdString(),
        HasSubstr(
            "Spectral semblance using a single auxiliary signature from seismic file.\nFFID CHAN_GROUP"));
    EXPECT_THAT(compared.Log.toStdString(), HasSubstr("1 1 0 0 0 0 0 1.000000 Good_Trace 0\n"));
    // The tone's semblance is not fixed by the test, so the start and the end of its row are
    // looked for separately, around the number.
    EXPECT_THAT(compared.Log.toStdString(), HasSubstr("1 3 0 0 0 0 0 "));
    EXPECT_THAT(compared.Log.toStdString(), HasSubstr(" Bad_Trace 1\n"));
}

// The DC window lies on each trace's own axis, and a trace that starts inside it takes its level from the
// window's end alone: a trace that holds the pilot's samples from 20 ms on has the pilot's spectrum.
TEST(SpectralCompare, ADcWindowOnATraceThatStartsInsideItEndsAtTheWindowsEnd)
{
    // A level of 4, and a tone from 40 ms on, at the times of each trace's own axis.
    const auto trace = [](double start) {
        std::vector<double> samples;
        for (int sample = 0; sample < 500; ++sample) {
            // Sample 0 lies at the trace's own start, so sample 10 of a trace from 20 ms holds the
            // same value as sample 20 of one from 0 ms, both at 40 ms.
            const double time = start + sample * 2.0;
            samples.push_back(4 + (time < 40 ? 0 : 100 * Tone(time, 10)));
        }
        return samples;
    };
    TestData input = MakeTraces({trace(0), trace(20)});
    // Without this start time the window from 0 to 30 ms would fall on samples that belong to 20
    // to 50 ms. It would then take in the tone, already about 59 at 40 ms, and the level would no
    // longer be 4.
    input.Trace(0, 1).Header.StartTime = 20;
    // Channel 1 is the pilot. The DC window ends at 30 ms, before the tone begins at 40 ms, so it
    // measures the level of 4 alone; on the second trace only 20 to 30 ms of it holds samples. The
    // spectra are taken from 40 ms on, where both traces carry the same signal.
    const Settings settings{{"SignatureType", 102}, {"SignatureChannelNumber", 1},
                            {"UseScaleSpectra", 0}, {"StartTime", 40},
                            {"EndTime", 400},       {"UseRemoveDCBias", 1},
                            {"DCCalcDCWindow", 1},  {"DCBiasType", 1},
                            {"DCMinTime", 0},       {"DCMaxTime", 30}};
    const Compared compared = CompareWith(input, settings);
    ASSERT_TRUE(compared.Output.Completed()) << compared.Output.Console;
    EXPECT_NEAR(Semblance(compared.Output, 1), 1, 1e-5);
    EXPECT_THAT(compared.Output.Console, testing::Not(HasSubstr("holds no sample of the DC window")));

    // A trace that starts after the window holds none of it: its level is 0, which the console says.
    input.Trace(0, 1).Header.StartTime = 40;
    // The samples are replaced along with the start time, so that the signal still fits its axis.
    // The last of the 500 samples is then at 40 + 499 * 2 = 1038 ms, the end named in the message.
    std::ranges::copy(trace(40), input.Trace(0, 1).Samples().begin());
    const Compared after = CompareWith(input, settings);
    ASSERT_TRUE(after.Output.Completed()) << after.Output.Console;
    EXPECT_THAT(
        after.Output.Console,
        HasSubstr("the trace of channel 2 in record 1, from 40 to 1038 ms, holds no sample of the DC window "
                  "from DCMinTime 0 ms to DCMaxTime 30 ms: its level is taken as 0"));
}

TEST(SpectralCompare, ThePilotDatasetMustBeLinkedAndSampledAsTheInput)
{
    const TestData input = MakeTraces({Samples([](double time) { return Wavelet(time, 300); })});
    // No SignatureType is set here, and the default one needs a linked pilot dataset.
    EXPECT_THAT(CompareWith(input, {}).Output.Console,
                HasSubstr("Seismic Pilot File file name is unassigned or invalid.  Correct and resubmit."));
    const TestData coarser = MakeTraces({Samples([](double time) { return Wavelet(time, 300); })}, 4);
    EXPECT_THAT(CompareWith(input, {}, &coarser).Output.Console,
                HasSubstr("\"Seismic Pilot File\" port: sample interval 4 ms, the input's 2 ms"));
    // Type 103 takes its pilots from the input, so no dataset has to be linked for the check of
    // the filter settings to be reached.
    EXPECT_THAT(CompareWith(input, {{"SignatureType", 103}, {"ApplyHighCut", 1}, {"HighCutFrequency", 0}})
                    .Output.Console,
                HasSubstr("HighCutFrequency"));
    // At 2 ms the Nyquist frequency is 1000 / (2 * 2) = 250 Hz, which 300 Hz exceeds.
    EXPECT_THAT(CompareWith(input, {{"SignatureType", 103}, {"ApplyHighCut", 1}, {"HighCutFrequency", 300}})
                    .Output.Console,
                HasSubstr("High-cut frequency exceeds Nyquist frequency."));
}

// The pilots of a channel, of prior traces, of the receiver line and of a range of channels are the input's
// own: a pilot dataset linked to the step is then warned of as not used.
TEST(SpectralCompare, APilotDatasetIsWarnedOfWhereTheSignatureTypeTakesThePilotFromTheInput)
{
    const TestData input = MakeTraces({Samples([](double time) { return Wavelet(time, 300); })});
    for (const int type : {101, 102, 103, 104, 105, 106}) {
        SCOPED_TRACE(type);
        TestJob job;
        job.Input(input).Then<Compare>({{"SignatureType", type}});
        SaveDataset(job.Project, "pilots.sgy", input);
        job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
        // The outcome of the run is left unchecked on purpose of this test's scope: only the
        // warnings on the console are compared.
        job.Run();
        const std::string warnings = job.Console.WarningText();
        // Types 101 and 106 read the linked dataset and must not warn; the four types between them
        // must name their own number in the warning.
        if (type == 101 || type == 106)
            EXPECT_THAT(warnings, testing::Not(HasSubstr("is not used")));
        else
            EXPECT_THAT(warnings,
                        HasSubstr(QString("is linked to the Seismic Pilot File input, but SignatureType "
                                          "is %1.  The dataset is not used.")
                                      .arg(type)
                                      .toStdString()));
    }
}

TEST(SpectralCompare, TheSignatureChannelFollowsShorterRecordsFromItsSavedValue)
{
    // 100 traces, then two records of 90: channel 95 becomes 85 for both; each trace is its own wavelet.
    TestData input = MakeGathers(
        {.Records = 3, .Traces = 100, .Samples = 500},
        [](const TraceHeaderValues& header, double time) { return Wavelet(time, 100 + 3 * header.Channel); });
    // The second and third records are equally long, so the channel must be 85 in both. Taking ten
    // off again from the already lowered 85 would give 75 in the third.
    for (int record = 1; record < 3; ++record)
        input.Records[record].Resize(90);
    const Compared compared =
        CompareWith(input, {{"SignatureType", 102}, {"SignatureChannelNumber", 95}, {"OutputReport", 0}});
    ASSERT_TRUE(compared.Output.Completed()) << compared.Output.Console;
    // Trace indices count from zero: channel 95 is index 94, and channel 85 is index 84.
    EXPECT_NEAR(Semblance(compared.Output, 94, 0), 1, 1e-6);
    EXPECT_NEAR(Semblance(compared.Output, 84, 1), 1, 1e-6);
    EXPECT_NEAR(Semblance(compared.Output, 84, 2), 1, 1e-6);

    // One more than the 100 traces of the first record, the smallest channel number that has to be
    // refused.
    const Compared beyond = CompareWith(input, {{"SignatureType", 102}, {"SignatureChannelNumber", 101}});
    EXPECT_THAT(beyond.Output.Console,
                HasSubstr("the requested Signature Channel Number (101) is larger then"));
}

// The DC window's times are on the trace's own axis: traces recorded 500 ms later, with the windows moved as
// far, give the same semblances.
TEST(SpectralCompare, TheDCWindowIsOnTheTracesAxis)
{
    // A wavelet on a level of the channel's number in the first 200 ms, which the window measures.
    const auto recorded = [](float delay) {
        return MakeDelayedGathers({.Traces = 4, .Samples = 500}, delay,
                                  [delay](const TraceHeaderValues& header, double time) {
                                      const double own = time - delay;
                                      // The DC window, 20 to 120 ms on this own time, lies inside
                                      // the first 200 ms and well before the wavelet at 300 ms, so
                                      // it measures the channel's number. Taking that off leaves
                                      // channel 4 at 0 up to 200 ms and at -4 after it, apart from
                                      // the wavelet.
                                      return Wavelet(own, 300) + (own < 200 ? header.Channel : 0);
                                  });
    };
    const auto semblances = [&](float delay) {
        // Both the spectral window and the DC window move with the delay, so each run measures the
        // same samples.
        const Compared compared = CompareWith(recorded(delay), {{"SignatureType", 102},
                                                                {"OutputReport", 0},
                                                                {"StartTime", delay},
                                                                {"EndTime", delay + 1000},
                                                                {"UseRemoveDCBias", true},
                                                                {"DCCalcDCWindow", 1},
                                                                {"DCBiasType", 1},
                                                                {"DCMinTime", delay + 20},
                                                                {"DCMaxTime", delay + 120}});
        // EXPECT_TRUE is needed here because ASSERT_TRUE returns without a value, which a lambda
        // that returns a vector cannot do.
        EXPECT_TRUE(compared.Output.Completed()) << compared.Output.Console;
        std::vector<float> values;
        for (int trace = 0; trace < 4; ++trace)
            values.push_back(Semblance(compared.Output, trace));
        return values;
    };
    // If all semblances were 1 wherever the window lay, the match between the two runs would prove
    // nothing, so channel 4 must first differ clearly from the pilot.
    const std::vector<float> undelayed = semblances(0);
    // The level that each trace keeps after 200 ms makes its spectrum its own.
    EXPECT_LT(undelayed[3], 0.99);
    EXPECT_THAT(semblances(500), testing::Pointwise(testing::FloatNear(1e-5), undelayed));
}

TEST(SpectralCompare, PriorTracesAndReceiverLinesGiveMeanPilots)
{
    // Four tones; a window of three: the first trace is its own pilot.
    const TestData input = MakeTraces({Samples([](double time) { return Tone(time, 50); }),
                                       Samples([](double time) { return Tone(time, 50); }),
                                       Samples([](double time) { return Tone(time, 150); }),
                                       Samples([](double time) { return Tone(time, 150); })});
    const Compared prior = CompareWith(
        input, {{"SignatureType", 103}, {"NumberOfPriorTracesInWindow", 3}, {"UseScaleSpectra", 0}});
    ASSERT_TRUE(prior.Output.Completed()) << prior.Output.Console;
    EXPECT_NEAR(Semblance(prior.Output, 0), 1, 1e-6);
    EXPECT_NEAR(Semblance(prior.Output, 1), 1, 1e-6);
    // The third trace is the first at 150 Hz and has only 50 Hz before it. The fourth already has
    // a 150 Hz trace before it, so its mean pilot holds more of its own tone and it must score
    // higher.
    EXPECT_LT(Semblance(prior.Output, 2), Semblance(prior.Output, 3));

    // On one short receiver line every trace meets the record's mean, which is alike for all four.
    const Compared lines = CompareWith(input, {{"SignatureType", 104}, {"UseScaleSpectra", 0}});
    // The mean of two 50 Hz and two 150 Hz traces holds both tones in equal parts, so each trace
    // shares half of it and the scores agree; the first serves as the reference.
    for (int trace = 1; trace < 4; ++trace)
        EXPECT_NEAR(Semblance(lines.Output, trace), Semblance(lines.Output, 0), 1e-3) << trace;
}

TEST(SpectralCompare, ReportWindowSignalsReachAHost)
{
    TestJob job;
    const TestData input = MakeGathers({.Records = 3, .Traces = 2, .Samples = 500},
                                       [](auto&, double time) { return Wavelet(time, 300); });
    // OutputReport is off, which shows that the window gets its lines without the log.
    job.Input(input).Then<Compare>({{"SignatureType", 102}, {"DisplayReportWindow", 1}, {"OutputReport", 0}});
    RecordingHost host;
    RequireCompleted(job.Run(4, &host));
    EXPECT_EQ(host.Posted, 1);
    // The lines must come in record order although four threads work on the three records.
    EXPECT_EQ(host.Lines,
              QStringList({"\tField File 1\tPilot spectrum taken\n", "\tField File 2\tPilot spectrum taken\n",
                           "\tField File 3\tPilot spectrum taken\n"}));
    EXPECT_EQ(host.Cleared, 1);
    EXPECT_EQ(host.Closed, 1);
}
