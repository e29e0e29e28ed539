/*
 * Checks the Fairfield input step as a correlator of records handed to it by the flow, and its
 * dialog. The records hold a known sweep and a copy 250 samples late, so the peak lag and height
 * can be computed directly. The pilot comes from the record's own sweep trace or from a linked
 * SEG-Y file that WritePilot creates, and both ways must give the same traces. Other tests cover
 * refused settings, records of a source that is not correlated, and the range of the
 * pre-whitening.
 */
#include "FieldJob.h"
#include "steps/fieldinput/SbFairfieldInput.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/segyio/SegyioFile.h"
#include "support/widgets/Driver.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float Interval = 2;
constexpr int SweepSamples = 2000; // 4 s
constexpr int Samples = 3000;
constexpr int Delay = 250; // 500 ms

/// 10 to 80 Hz over 4 s, with cosine tapers of 200 ms at both ends.
double Sweep(int sample)
{
    // Record asks for samples before and after the sweep, such as -250 at the start of trace 2,
    // and gets silence there.
    if (sample < 0 || sample >= SweepSamples)
        return 0;
    const double time = sample * Interval / 1000, length = SweepSamples * Interval / 1000;
    // The frequency is the derivative of the bracket, 10 + 70 * time / length, so the factor of
    // the square is half of 70.
    const double phase = 2 * std::numbers::pi * (10 * time + 70 / 2.0 * time * time / length);
    // Reaches 1 at 0.2 s, or 100 samples, from either end; between the tapers the sweep has full
    // amplitude.
    const double edge = std::min(time, length - time) / 0.2;
    return std::sin(phase) * (edge < 1 ? 0.5 - 0.5 * std::cos(std::numbers::pi * edge) : 1);
}

/// Trace 1 is the sweep, trace 2 the sweep 500 ms late.
TestData Record(int records = 1)
{
    return MakeGathers({.Records = records, .Traces = 2, .Samples = Samples, .SampleInterval = Interval},
                       [](const TraceHeaderValues& header, double time) {
                           // The generator's time is in milliseconds, so dividing by the 2 ms
                           // interval gives the sample number.
                           const int sample = static_cast<int>(std::lround(time / Interval));
                           return Sweep(header.Channel == 1 ? sample : sample - Delay);
                       });
}

// The height of the sweep's autocorrelation at lag 0, before the halving that the step applies.
double SweepEnergy()
{
    double sum = 0;
    for (int sample = 0; sample < SweepSamples; ++sample)
        sum += Sweep(sample) * Sweep(sample);
    return sum;
}

/// With its index, which a dataset port needs.
void WritePilot(FieldJob& job, int intervalMicroseconds = 2000)
{
    SegyioTrace trace;
    for (int sample = 0; sample < SweepSamples; ++sample)
        trace.Samples.push_back(Sweep(sample));
    // Only the stated interval changes with the argument. The 2000 samples stay the same, which
    // lets a test give a pilot that differs from the data in nothing else.
    SegyioFile{.IntervalMicroseconds = intervalMicroseconds, .Traces = {trace}}.Write(
        job.Project.Path("Seismic/pilot.sgy"));
    // A test calls this twice, and the index of the earlier file must not be left beside the new
    // one.
    QFile::remove(job.Project.Path("Seismic/pilot.indx"));
    // The import is run for the index it leaves; its records are not used.
    job.NewFlow().Then<SbSegyImport>(
        {{"FileName", "pilot.sgy"}, {"PrimarySortKey", TraceHeaderKey::FieldFile}});
    RequireCompleted(job.Collect());
}

JobOutput Correlate(const TestData& input, const Settings& settings)
{
    FieldJob job;
    job.Input(input).Then<SbFairfieldInput>(settings);
    return job.Collect();
}

} // namespace

TEST(FairfieldInput, CorrelatesWithTheSweepTraceOfTheRecord)
{
    const TestData input = Record();
    const JobOutput output = RequireCompleted(Correlate(input, {{"PilotType", 3}, {"PilotLength", 4000}}));
    // 3000 - 2000 = 1000 lags, those at which the whole sweep still lies in the trace.
    EXPECT_EQ(output.Description.SamplesPerTrace, Samples - SweepSamples);
    const std::vector<double> late = output.Samples(0, 1);
    EXPECT_EQ(PeakIndex(late), Delay);
    // Half the direct sum: only the positive frequencies are kept.
    double direct = 0;
    for (int sample = 0; sample < SweepSamples; ++sample)
        direct += Sweep(sample) * input.Samples(0, 1)[sample + Delay];
    EXPECT_NEAR(late[Delay], direct / 2, 1e-3 * direct / 2);
    // The late sweep ends at sample 2249, inside the record, so the direct sum equals the sweep's
    // own energy and the peak can be checked against either.
    EXPECT_NEAR(late[Delay], SweepEnergy() / 2, 1e-3 * SweepEnergy() / 2);
}

TEST(FairfieldInput, TakesOnePilotForTheDatasetFromALinkedFile)
{
    FieldJob job;
    WritePilot(job);
    // Kept as a lambda because the same flow runs again after the pilot file has been replaced.
    // Three records show that the one pilot record serves them all.
    const auto linkedFlow = [&] {
        job.Input(Record(3))
            .Then<SbFairfieldInput>(
                {{"PilotLength", 4000}, {"UseAuxiliaryPilot", true}, {"MinPhaseComp", true}})
            .Link<SbSeismicFile>({{"FileName", "pilot.sgy"}});
        return job.Collect();
    };
    const JobOutput linked = RequireCompleted(linkedFlow());
    // The reference run takes its pilot from trace 1 of each record, the same sweep as in the
    // file.
    const JobOutput own = RequireCompleted(
        Correlate(Record(3), {{"PilotType", 3}, {"PilotLength", 4000}, {"MinPhaseComp", true}}));
    ASSERT_EQ(linked.Records.size(), 3U);
    for (int record = 0; record < 3; ++record)
        EXPECT_LT(LargestDifference(linked.Samples(record, 1), own.Samples(record, 1)), 1e-3);
    // Minimum phase: the energy comes after the arrival.
    const std::vector<double> late = linked.Samples(2, 1);
    double before = 0, after = 0;
    // Samples 210 to 247 against 250 to 287, 38 each. The two samples next to the arrival are left
    // out of the earlier window.
    for (int lag = Delay - 40; lag < Delay - 2; ++lag)
        before += late[lag] * late[lag];
    for (int lag = Delay; lag < Delay + 38; ++lag)
        after += late[lag] * late[lag];
    EXPECT_LT(before, 0.05 * after);

    // A pilot at 1 ms against data at 2 ms would be a sweep of another length and other
    // frequencies, so it has to be refused, with both intervals in the message.
    WritePilot(job, 1000);
    const std::string refused = linkedFlow().Console;
    EXPECT_THAT(refused, HasSubstr("the pilot dataset's sample interval is not the data's: record 1 of "));
    EXPECT_THAT(refused,
                HasSubstr("pilot.sgy, linked to its \"Seismic Pilot File\" port: sample interval 1 ms, "
                          "the data's 2 ms"));
}

TEST(FairfieldInput, RefusesWhatCannotGiveARecord)
{
    // Each row is a set of settings and a text its refusal must contain. The pilot types other
    // than 3 fail here because no dataset is linked. A PilotLength of 6000 ms is exactly the
    // record's length and leaves 0 samples, which is refused as well. Only the row with extended
    // correlation reads OutputTraceLength.
    for (
        const auto& [settings, text] : std::vector<std::pair<Settings, const char*>>{
            {{{"PilotLength", 1}}, "PilotLength must be at least one sample interval, 2 ms, not 1"},
            {{{"PilotType", 3}, {"PilotLength", 4000}, {"SweepTrace", 0}},
             "SweepTrace must be at least 1, not 0"},
            {{{"PilotType", 2}}, "A problem occurred with the input pilot."},
            {{{"PilotType", 4}}, "A problem occurred with the input pilot."},
            {{{"PilotType", 0}, {"PilotLength", 4000}}, "A problem occurred with the input pilot."},
            {{{"PilotType", 1}, {"PilotLength", 4000}}, "A problem occurred with the input pilot."},
            {{{"PilotType", 3}, {"PilotLength", 6000}}, "number of samples output is less than 0"},
            {{{"PilotType", 3},
              {"PilotLength", 4000},
              {"ExtendedCorrelation", true},
              {"OutputTraceLength", 0}},
             "invalid output trace length specified in user parameters: OutputTraceLength must be other than 0"},
        }) {
        const JobOutput output = Correlate(Record(), settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, HasSubstr(text));
    }
    // The step stands first in this flow, so there are no records for it to correlate.
    TestJob job;
    job.NewFlow().Then<SbFairfieldInput>({{"PilotType", 3}});
    EXPECT_THAT(job.Run().Console, HasSubstr("needs input records, but no step before it gives any"));
}

TEST(FairfieldInputDialog, ChangesThePilotPortOnlyOnOk)
{
    SbFairfieldInput step;
    RecordingConsole console;
    step.SetDefaults(&console, {});
    // Set by hand so that the test can tell whether a dialog run changed the port: Cancel must
    // leave it true and Ok must clear it.
    step.PilotPort.InUse = true;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Window().windowTitle(), "Fairfiled Nodal Input");
                                  EXPECT_TRUE(dialog.IsChecked("OneAuxPilotPerDatasetType"));
                                  EXPECT_FALSE(dialog.IsEnabled("SweepTrace"));
                                  dialog.Click("OneDataPilotType");
                                  // The sweep trace number has a meaning only when the pilot is
                                  // taken from the record, so the choice of pilot switches the
                                  // field on.
                                  EXPECT_TRUE(dialog.IsEnabled("SweepTrace"));
                                  dialog.Click("StartAtFile");
                                  EXPECT_EQ(dialog.Text("Browse"), "First input file...");
                                  dialog.Click("DoVibCorrelation");
                                  // The click turned the correlation off, and the minimum-phase
                                  // option depends on it.
                                  EXPECT_FALSE(dialog.IsEnabled("MinPhaseComp"));
                                  dialog.Click("Cancel");
                              }));
    // All the clicks above were made before Cancel, so neither the port nor the pilot type may
    // show them.
    EXPECT_TRUE(step.PilotPort.InUse);
    EXPECT_EQ(step.PilotType, SbFairfieldInput::Pilot::PerDataset);

    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [&](const Driver& dialog) {
                                  dialog.Click("OneDataPilotType");
                                  dialog.Type("SweepTrace", "2");
                                  // An emptied number field is accepted and read as 0, as the last
                                  // check shows.
                                  dialog.Type("PilotLength", "");
                                  dialog.Click("Ok");
                              }));
    // A pilot from the record needs no linked dataset, so Ok takes the port out of use.
    EXPECT_FALSE(step.PilotPort.InUse);
    EXPECT_EQ(step.PilotType, SbFairfieldInput::Pilot::FromRecord);
    EXPECT_EQ(step.SweepTrace, 2);
    EXPECT_EQ(step.PilotLength, 0);
}

TEST(FairfieldInput, RecordsOfAnotherSourcePassUncorrelated)
{
    TestData input = Record(2);
    // With this format the source type of each record decides. Record 1 is marked as vibroseis and
    // record 0 keeps the type it was made with; in the first test neither is set and the record is
    // correlated.
    input.Description.FormatKind = DataFormatKind::AutoSeis;
    input.Records[1].Source = SourceType::Vibroseis;
    const JobOutput output = RequireCompleted(Correlate(input, {{"PilotType", 3}, {"PilotLength", 4000}}));
    ASSERT_EQ(output.Records.size(), 2U);
    const std::vector<double> passed = output.Samples(0, 1);
    const std::vector<double> late = input.Samples(0, 1);
    // A record that passes is still cut to the output length of 1000 samples, as all records of a
    // dataset share one length, but its values are unchanged.
    EXPECT_EQ(passed, std::vector(late.begin(), late.begin() + (Samples - SweepSamples)));
    EXPECT_EQ(output.Records[0][1].Header.Channel, 2);
    // The vibroseis record in the same job is correlated as usual, with its peak at lag 250.
    EXPECT_EQ(PeakIndex(output.Samples(1, 1)), Delay);
}

// Noise taken away from the pilot's spectrum is no pre-whitening: a negative share is refused where the
// minimum-phase operator reads it, and 0 runs.
TEST(FairfieldInput, ANegativePrewhiteningIsRefusedWhereTheMinimumPhaseOperatorReadsIt)
{
    const Settings own{{"PilotType", 3}, {"PilotLength", 4000}};
    // Adds the given settings to a pilot from the record, so the three runs differ only in the
    // phase option and the whitening.
    const auto with = [&](const Settings& more) {
        Settings settings = own;
        settings.insert(settings.end(), more.begin(), more.end());
        return Correlate(Record(), settings);
    };
    const JobOutput refused = with({{"MinPhaseComp", true}, {"PercentWhitening", -50}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr("PercentWhitening must be at least 0, not -50."));
    // The refusal comes before any output, so no record with a bad operator gets through.
    EXPECT_TRUE(refused.Records.empty());
    EXPECT_TRUE(with({{"MinPhaseComp", true}, {"PercentWhitening", 0}}).Completed());
    // Without the minimum-phase operator the value is not read, so even -50 does not stop the job.
    EXPECT_TRUE(with({{"MinPhaseComp", false}, {"PercentWhitening", -50}}).Completed());
}
