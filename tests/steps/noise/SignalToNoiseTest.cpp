/*
 * Runs the signal to noise step on small synthetic records and checks the ratio it writes to the
 * trace headers, the records it kills, its console and report text, and its dialog. Records()
 * makes the traces, Window() the settings that fit them, and Edit() runs the two through a job of
 * their own and reads back the report; Killed() then judges a record. The amplitudes are constant
 * within a window, so the expected ratios can be worked out by hand. The tests of window cards,
 * exclusion zones and a repeated run build their job themselves, because they link further steps
 * or run twice.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/noise/SbSignal2NoiseRecord.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Step = SbSignal2NoiseRecord;

namespace {

/// Records of four traces at 2 ms over 400 ms: the amplitude `signal(record, trace)` before 100 ms and
/// 0.5 from 200 ms on. Trace 3 of each record is dead.
TestData Records(int records, const std::function<double(int record, int trace)>& signal)
{
    // The field file counts from 1, while the trace passed to the signal is the channel less one,
    // from 0. A test on the record number therefore means 2 for the record that the output holds
    // at index 1.
    return MakeGathers(
               {.Records = records, .Traces = 4, .Samples = 200},
               [&](const TraceHeaderValues& header, double time) {
                   // Between 100 and 200 ms the trace is zero, which gives a test a place for a
                   // noise window without energy.
                   return time < 100 ? signal(header.FieldFile, header.Channel - 1) : time >= 200 ? 0.5 : 0;
               })
        .Change([](SeismicTrace& trace) {
            // Channel 4 is trace 3, so a record has three live traces, the number that Window()
            // sets as the least for an analysis.
            if (trace.Header.Channel == 4)
                trace.Header.TraceType = DeadTraceType;
        });
}

/// A window from 0 to 100 ms of signal and one from 200 to 300 ms of noise, at every offset.
Settings Window(float minimum, std::initializer_list<Setting> more = {})
{
    // The noise is 0.5 throughout its window, so an RMS or absolute signal of 2 gives a ratio of
    // 4, and the minimum decides alone: 3 passes it, 5 fails it.
    Settings settings{{"FileName", "sn.txt"},
                      {"SignalWindowStart1", 0},
                      {"SignalWindowEnd1", 100},
                      {"SignalOffsetStart1", 0},
                      {"SignalOffsetEnd1", 1e6},
                      {"NoiseWindowStart1", 200},
                      {"NoiseWindowEnd1", 300},
                      {"NoiseOffsetStart1", 0},
                      {"NoiseOffsetEnd1", 1e6},
                      {"SNRatioMinimum1", minimum},
                      {"OutputHeader1", UserDefinedKey(2)},
                      {"MinLiveTraceForAnalysis", 3}};
    // The additions go last and may repeat a name from the list above, as a second
    // MinLiveTraceForAnalysis does; the tests rely on the later value taking effect.
    settings.insert(settings.end(), more);
    return settings;
}

// The job's output together with the text of its report, which stays empty when the file cannot be
// opened.
struct Edited
{
    JobOutput Output;
    QByteArray Report;
};

// Does not require the run to complete, so that the tests of refused settings can read the console
// of a failed job. A test that needs a completed run has to check that itself.
Edited Edit(const TestData& input, const Settings& settings, int threads = 1)
{
    TestJob job;
    job.Input(input).Then<Step>(settings);
    Edited run{job.Run(threads), {}};
    QFile report(job.Project->GetReportDirectory() + "/sn.txt");
    if (report.open(QIODevice::ReadOnly))
        run.Report = report.readAll();
    return run;
}

// Looks at trace 0, which is live in the input; trace 3 is dead before the step runs and keeps its
// own type. A kill must show in both the trace type and User defined 6.
bool Killed(const JobOutput& output, int record)
{
    const SeismicTrace& trace = output.Trace(record, 0);
    return trace.Header.TraceType == Step::KillTraceType && trace.Header.UserDefined6 == Step::KillTraceType;
}

} // namespace

TEST(SignalToNoise, MeasuresEachAmplitudeAndKillsTheRecordsBelowTheMinimum)
{
    // Three live traces: the RMS is 2 against 0.5; the power sums 150 samples of 4 against 150 of 0.25,
    // a window ending before the sample at its end time; the absolute amplitude is 2 against 0.5.
    const TestData input = Records(1, [](int, int) { return 2.0; });
    const struct
    {
        Step::Amplitude Type;
        double Ratio;
    } cases[] = {{Step::Amplitude::AverageRms, 4},
                 {Step::Amplitude::AveragePower, 16},
                 {Step::Amplitude::AverageAbsolute, 4}};
    // With a minimum of 0 none of these ratios fails. For the power, 150 samples of 4 make 600 and
    // 150 of 0.25 make 37.5, hence 16. The ratio is expected on all four traces, the dead one too,
    // although that one adds nothing to the sums.
    for (const auto& next : cases) {
        const Edited run = Edit(input, Window(0, {{"AmplitudeType", next.Type}}));
        ASSERT_TRUE(run.Output.Completed()) << run.Output.Console;
        for (int trace = 0; trace < 4; ++trace)
            EXPECT_FLOAT_EQ(run.Output.Trace(0, trace).Header.UserDefined2, next.Ratio) << trace;
    }

    // The ratio of 4 lies below 5, so the record is killed; the last check of this test repeats
    // the run with a minimum of 3, which the same ratio passes.
    const Edited killed = Edit(input, Window(5, {{"AmplitudeType", Step::Amplitude::AverageRms}}));
    EXPECT_TRUE(Killed(killed.Output, 0));
    EXPECT_EQ(killed.Output.Trace(0, 3).Header.TraceType, DeadTraceType);
    EXPECT_EQ(killed.Output.Records[0].Status, RecordStatus::Killed);
    // A kill marks the headers and the record's status and leaves the samples as they were.
    EXPECT_EQ(killed.Output.Samples(0, 1), input.Samples(0, 1));
    EXPECT_THAT(killed.Output.Console,
                HasSubstr(" Window # 1, Signal value 2, Noise value 0.5 S/N value 4 - "));
    EXPECT_THAT(killed.Output.Console, HasSubstr("    All traces in record have been flagged as dead."));
    EXPECT_FALSE(Killed(Edit(input, Window(3, {{"AmplitudeType", Step::Amplitude::AverageRms}})).Output, 0));
}

TEST(SignalToNoise, TheWindowsAreTimesOnTheTracesAxis)
{
    // The records of Records() recorded 500 ms later, to 900 ms, past their length of 400 ms, with the
    // windows moved as far.
    const TestData delayed = MakeDelayedGathers({.Records = 1, .Traces = 4, .Samples = 200}, 500,
                                                [](const TraceHeaderValues&, double time) {
                                                    // The time given here already includes the delay:
                                                    // 600 and 700 ms are the 100 and 200 ms of
                                                    // Records().
                                                    return time < 600 ? 2.0 : time >= 700 ? 0.5 : 0.0;
                                                });
    Settings settings = Window(0, {{"AmplitudeType", Step::Amplitude::AverageRms}});
    // Moves both ends of the signal and the noise window, to 500 to 600 ms and 700 to 800 ms. The
    // offset limits have other names and stay. If the windows were counted from the first sample
    // instead, they would lie past the 400 ms of data.
    for (Setting& setting : settings)
        if (setting.Name.contains("WindowStart") || setting.Name.contains("WindowEnd"))
            setting.Value = setting.Value.toDouble() + 500;
    const Edited run = Edit(delayed, settings);
    ASSERT_TRUE(run.Output.Completed()) << run.Output.Console;
    for (int trace = 0; trace < 4; ++trace)
        EXPECT_FLOAT_EQ(run.Output.Trace(0, trace).Header.UserDefined2, 4) << trace;
}

TEST(SignalToNoise, TheTraceByTraceMethodAveragesTheTracesRatios)
{
    // Amplitudes 1, 3 and 5 over 100 ms: the record's RMS is the root of 35 / 3, the traces' mean RMS 3.
    const TestData input = Records(1, [](int, int trace) { return 1.0 + 2 * trace; });
    // All samples are pooled before the root is taken: (1 + 9 + 25) / 3 is 35 / 3, whose root of
    // about 3.42 over 0.5 gives about 6.83.
    EXPECT_FLOAT_EQ(Edit(input, Window(0, {{"AmplitudeType", Step::Amplitude::AverageRms}}))
                        .Output.Trace()
                        .Header.UserDefined2,
                    static_cast<float>(std::sqrt(35.0 / 3) / 0.5));
    // Trace by trace, the ratios are 2, 6 and 10, with a mean of 6. The mean RMS of 3 over the
    // common noise of 0.5 gives the same, since the noise does not vary between traces.
    EXPECT_FLOAT_EQ(Edit(input, Window(0, {{"AmplitudeType", Step::Amplitude::AverageRms},
                                           {"CalculationMethod", Step::Calculation::TraceByTrace}}))
                        .Output.Trace()
                        .Header.UserDefined2,
                    6);
}

TEST(SignalToNoise, TheCriteriaWeighTheWindows)
{
    // The first window fails, with a ratio of 4; the second, of noise over noise, has the ratio 1 and a
    // minimum of 0.5.
    const TestData input = Records(1, [](int, int) { return 2.0; });
    // Only the criterion changes between the runs, so a different outcome can come from nothing
    // else. The second signal and noise windows overlap in the constant 0.5, hence the ratio of 1.
    const auto twoWindows = [](Step::EditCriteria criteria) {
        return Window(5, {{"NumberOfWindows", 2},
                          {"AmplitudeType", Step::Amplitude::AverageRms},
                          {"SignalWindowStart2", 200},
                          {"SignalWindowEnd2", 300},
                          {"SignalOffsetStart2", 0},
                          {"SignalOffsetEnd2", 1e6},
                          {"NoiseWindowStart2", 250},
                          {"NoiseWindowEnd2", 350},
                          {"NoiseOffsetStart2", 0},
                          {"NoiseOffsetEnd2", 1e6},
                          {"SNRatioMinimum2", 0.5},
                          {"OutputHeader2", UserDefinedKey(3)},
                          {"ItsEditCriteria", criteria}});
    };
    // One window of the two fails: too few for AllWindows, which needs both to fail, and enough
    // for AnyWindow.
    EXPECT_FALSE(Killed(Edit(input, twoWindows(Step::EditCriteria::AllWindows)).Output, 0));
    EXPECT_TRUE(Killed(Edit(input, twoWindows(Step::EditCriteria::AnyWindow)).Output, 0));
    // The failing window does not kill the record here, yet the ratio of the second window still
    // reaches its header.
    const Edited analysis = Edit(input, twoWindows(Step::EditCriteria::AnalysisOnly));
    EXPECT_FALSE(Killed(analysis.Output, 0));
    EXPECT_FLOAT_EQ(analysis.Output.Trace().Header.UserDefined3, 1);

    // Fewer traces than the least, and a window without noise, do not fail.
    const Edited few = Edit(input, Window(5, {{"MinLiveTraceForAnalysis", 4}}));
    // Three live traces against a least of 4 give no ratio to hold against the minimum, so the
    // record is kept and the report says why.
    EXPECT_FALSE(Killed(few.Output, 0));
    EXPECT_THAT(few.Report.toStdString(), HasSubstr("Too few traces in signal window "));
    // This noise window lies wholly in the zeros between signal and noise, so there is nothing to
    // divide by.
    const Edited quiet = Edit(input, Window(5, {{"NoiseWindowStart1", 100}, {"NoiseWindowEnd1", 198}}));
    EXPECT_FALSE(Killed(quiet.Output, 0));
    EXPECT_THAT(quiet.Report.toStdString(), HasSubstr("No estimate"));
    // With no windows at all there is nothing to fail: the job completes and the record is kept.
    EXPECT_TRUE(Edit(input, Window(5, {{"NumberOfWindows", 0}})).Output.Completed());
    EXPECT_FALSE(Killed(Edit(input, Window(5, {{"NumberOfWindows", 0}})).Output, 0));
}

TEST(SignalToNoise, TheReportHoldsEveryRecordInOrder)
{
    // Record 2 fails.
    const TestData input = Records(3, [](int record, int) { return record == 2 ? 0.6 : 2.0; });
    // Eight threads may finish the records in another order than one does; the report must read
    // the same either way. Record 2 has a ratio of 0.6 / 0.5, or 1.2, below the 3 that the others
    // pass with 4.
    for (const int threads : {1, 8}) {
        const Edited run = Edit(input, Window(3, {{"AmplitudeType", Step::Amplitude::AverageRms}}), threads);
        ASSERT_TRUE(run.Output.Completed()) << run.Output.Console;
        EXPECT_TRUE(Killed(run.Output, 1));
        EXPECT_FALSE(Killed(run.Output, 0) || Killed(run.Output, 2));
        const QString report = run.Report;
        EXPECT_TRUE(report.contains("Using average RMS amplitude for signal and noise estimates. \n"));
        EXPECT_TRUE(report.contains("Signal to noise threshold for window 1: 3.\n"));
        EXPECT_TRUE(report.endsWith(
            " Total number of records processed is 3   Total number of records killed is 1\n\n"));
        // The search starts at the record lines, so that a number in the settings printed before
        // them is not taken for a record.
        const qsizetype lines = report.indexOf("Begin reporting");
        const qsizetype first = report.indexOf("       1        ", lines),
                        second = report.indexOf("       2        ", lines),
                        third = report.indexOf("       3        ", lines);
        // A record that is not found gives -1, which breaks the chain of comparisons, so this
        // checks that all three are present as well as their order.
        EXPECT_TRUE(first > 0 && first < second && second < third) << threads;
        EXPECT_EQ(report.count("Fail"), 2) << threads; // the title and record 2
    }

    // A second run appends after a line of dashes.
    TestJob job;
    // Both runs belong to one job and so share its report directory, where the second finds the
    // file of the first. Edit() would start a new job for each run.
    job.Input(input).Then<Step>(Window(3));
    RequireCompleted(job.Run());
    RequireCompleted(job.Run());
    QFile report(job.Project->GetReportDirectory() + "/sn.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        report.readAll().contains("\n\n" + QByteArray(120, '-') + "\nTime stamp at start of reporting: \t"));
}

TEST(SignalToNoise, RefusesWhatItCannotRun)
{
    const TestData input = Records(1, [](int, int) { return 2.0; });
    // Each of these settings lacks one thing: first the file name, then the lists that describe
    // the one window, then the step that a card window is read from.
    EXPECT_THAT(Edit(input, {{"NumberOfWindows", 1}}).Output.Console,
                HasSubstr("the report file name is empty"));
    EXPECT_THAT(Edit(input, {{"FileName", "sn.txt"}}).Output.Console,
                HasSubstr("NumberOfWindows is 1, but the flow gives fewer"));
    EXPECT_THAT(Edit(input, Window(1, {{"SignalWindowType", Step::WindowSource::Card}})).Output.Console,
                HasSubstr("none is linked"));
    // A table window that starts at or past the traces' end measures nothing; one from before their first
    // sample or from their last is measured.
    for (const char* start : {"SignalWindowStart1", "NoiseWindowStart1"}) {
        // Names the end that belongs to the start, as SignalWindowEnd1 for SignalWindowStart1, so
        // that both windows go through the same checks.
        const QString end = QString(start).replace("Start", "End");
        // 200 samples at 2 ms make a length of 400 ms with the last sample at 398 ms, so a start
        // at 400 is the first that holds no sample.
        const Edited late = Edit(input, Window(1, {{start, 400}, {end, 500}}));
        EXPECT_TRUE(late.Output.Failed()) << start;
        EXPECT_THAT(
            late.Output.Console,
            HasSubstr(QString("%1 must be a time before the end of the trace, at 400 ms, of traces from 0 "
                              "to 398 ms")
                          .arg(start)
                          .toStdString()));
        // The first window begins before the trace and still covers its first 100 ms; the second
        // holds the last sample alone. Both must run.
        for (const auto& [from, to] : {std::pair{-100, 100}, {398, 500}})
            EXPECT_TRUE(Edit(input, Window(1, {{start, from}, {end, to}})).Output.Completed())
                << start << from;
    }
}

TEST(SignalToNoise, TheDialogStoresTheWindowsOfItsTable)
{
    Step step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // The step opens with one row, and this adds the second; rows and columns
                      // count from 0, so Table_1_2 is the signal window's end in the new row.
                      dialog.Click("AddWindow");
                      dialog.Type("Table_1_2", "250");
                      dialog.Click("ReferenceExclusionZones");
                      dialog.Click("ApplyInclusively");
                      EXPECT_FALSE(dialog.IsChecked("ApplyExclusively"));
                      // Importing either definition locks the table's size. Going back to the
                      // manual one before Ok must leave the noise port out of use, as checked
                      // below.
                      dialog.Click("ImportNoiseDefinition");
                      EXPECT_FALSE(dialog.IsEnabled("AddWindow"));
                      dialog.Click("ManualNoiseDefinition");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.NumberOfWindows, 2);
    // The untouched first row is stored along with the second, and each list gets one value for
    // each window.
    EXPECT_THAT(step.SignalWindowEnd, ElementsAre(0, 250));
    EXPECT_THAT(step.OutputHeader, ElementsAre(0, 0));
    EXPECT_TRUE(step.IsInclusive);
    EXPECT_FALSE(step.IsExclusive);
    EXPECT_FALSE(step.NoisePort.InUse);
    EXPECT_TRUE(step.ExclusionPort.InUse);

    // The same step is opened again with its two windows. Importing the signal definition disables
    // the second row, and Ok then stores a single window.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("ImportSignalDefinition");
                      EXPECT_FALSE(dialog.Find<QWidget>("Table_1_9").isEnabled());
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.NumberOfWindows, 1);
    EXPECT_EQ(step.SignalWindowType, Step::WindowSource::Card);
    EXPECT_TRUE(step.SignalPort.InUse);
}

namespace {

/// One rectangle at CMP 1 of line 1, over all offsets.
QByteArray WindowCard(const char* top, const char* bottom)
{
    // The four points go round the outline: along the top to the far offset, then back along the
    // bottom. Top and bottom must come padded to six characters to keep the columns in place.
    return CardHead("24 KAJ 3.0 Window Definition File", "CMP") + "1\n" +
           "Rectangle     4     1         1         0.00      0.00     \n" + top +
           "    0.00                0         0        \n" + top +
           "    9000.00             0         0        \n" + bottom +
           "    9000.00             0         0        \n" + bottom +
           "    0.00                0         0        \n";
}

} // namespace

TEST(SignalToNoise, TwoWindowCardsServeTheirOwnPorts)
{
    TestJob job;
    WriteFileBytes(job.Project.Path("signal.txt"), WindowCard("0.00  ", "100.00"));
    WriteFileBytes(job.Project.Path("noise.txt"), WindowCard("200.00", "300.00"));
    // The noise card is linked before the signal card, so the names, not the order, have to bring
    // each to its port. Exchanged windows would give 0.5 / 2, or 0.25, instead of 4.
    job.Input(Records(1, [](int, int) { return 2.0; }))
        .Then<Step>(Window(5, {{"AmplitudeType", Step::Amplitude::AverageRms},
                               {"SignalWindowType", Step::WindowSource::Card},
                               {"NoiseWindowType", Step::WindowSource::Card},
                               {"UseSignalWindow", true},
                               {"UseNoiseWindow", true},
                               {"MinLiveTraceForAnalysis", 1}}))
        .Link<SbWindowDefinition>({{"FileName", job.Project.Path("noise.txt")}})
        .Named("Noise Window")
        .Link<SbWindowDefinition>({{"FileName", job.Project.Path("signal.txt")}})
        .Named("Signal Window");
    const JobOutput output = RequireCompleted(job.Run());
    EXPECT_FLOAT_EQ(output.Trace().Header.UserDefined2, 4);
    EXPECT_TRUE(Killed(output, 0));
}

TEST(SignalToNoise, ExclusionZonesChooseTheTraces)
{
    // A circle of 100 m around the receiver of trace 0, whose signal is 10 where the others' is 2.
    const QByteArray zones = "32 KAJ 3.0 Exclusion Zone File\n1\n"
                             "1         1         0         1         100.0\n"
                             "1000.7    2000.2\n";
    TestData input =
        Records(1, [](int, int trace) { return trace == 0 ? 10.0 : 2.0; }).Change([](SeismicTrace& trace) {
            // Trace 0 stands less than 1 m from the circle's centre at 1000.7, 2000.2; the others
            // are about 4000 m away, far outside it.
            trace.Header.ReceiverEasting = trace.Header.Channel == 1 ? 1000 : 5000;
            trace.Header.ReceiverNorthing = 2000;
        });
    const auto ratio = [&](std::initializer_list<Setting> choice) {
        TestJob job;
        WriteFileBytes(job.Project.Path("zones.txt"), zones);
        // The zones leave one live trace when applied inclusively and two when exclusively, fewer
        // than the 3 that Window() asks for, so the least is lowered to 1.
        Settings settings = Window(0, {{"AmplitudeType", Step::Amplitude::AverageRms},
                                       {"UseExclusionZones", true},
                                       {"MinLiveTraceForAnalysis", 1}});
        settings.insert(settings.end(), choice);
        job.Input(input).Then<Step>(settings).Link<SbExclusion>(
            {{"FileName", job.Project.Path("zones.txt")}, {"FormatType", ExclusionZone::Format::Kaj}});
        return RequireCompleted(job.Run()).Trace().Header.UserDefined2;
    };
    // Without a choice the zones exclude: traces 1 and 2 remain, and 2 / 0.5 is 4.
    EXPECT_FLOAT_EQ(ratio({}), 4);
    // Only trace 0 is kept, and 10 / 0.5 is 20.
    EXPECT_FLOAT_EQ(ratio({{"IsExclusive", false}, {"IsInclusive", true}}), 20);
    // With both set, exclusion prevails and the result is that of the first case.
    EXPECT_FLOAT_EQ(ratio({{"IsExclusive", true}, {"IsInclusive", true}}), 4);
    // With neither set, the zones choose nothing and the three live traces count: the root of (100
    // + 4 + 4) / 3 is 6, over 0.5 gives 12.
    EXPECT_FLOAT_EQ(ratio({{"IsExclusive", false}}), 12);
}
