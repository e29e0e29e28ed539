/*
 * Runs SbDomFreqEdit on synthetic sines of known frequency, so that each expected average can be
 * worked out by hand. Limits builds the settings, Edit runs the job and reads the report file, and
 * TraceTypes lists which traces were killed. Edit insists that the job completes, so the tests of
 * refused settings run a TestJob themselves. The dialog test needs no job and drives the step
 * directly.
 */
#include "steps/noise/SbDomFreqEdit.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;
using Step = SbDomFreqEdit;

namespace {

/// Traces of 720 samples at 2.5 ms, where every multiple of 5 Hz lies on a bin: sines of 20, 30 and 40 Hz
/// at offsets 0, 100 and 200, and a dead trace.
TestData Sines(int records = 1)
{
    // The trace lasts 720 * 2.5 = 1800 ms, which puts the bins 1/1.8 Hz apart: 5 Hz is bin 9 and
    // 20 Hz is bin 36. Another length or interval could move the sines off the bins and upset the
    // exact averages expected below.
    return MakeGathers({.Records = records, .Traces = 4, .Samples = 720, .SampleInterval = 2.5},
                       [](const TraceHeaderValues& header, double time) {
                           return header.Channel == 4 ? 0.0 : Sine(time, 10.0 + 10 * header.Channel);
                       })
        .Change([](SeismicTrace& trace) {
            // The generator above gives only sample values, so the dead flag has to be set on the
            // header afterwards.
            if (trace.Header.Channel == 4)
                trace.Header.TraceType = DeadTraceType;
        });
}

// Settings for one window, with a minimum of two live traces that the three sines meet. The
// entries of `more` go after these, and one that repeats a name takes the place of the earlier
// value, as the tests that change SignalOffsetStart1 or MinLiveTraceForAnalysis rely on.
Settings Limits(float minimum, float maximum, std::initializer_list<Setting> more = {})
{
    Settings settings{{"FileName", "dominant.txt"},  {"SignalWindowStart1", 0},
                      {"SignalWindowEnd1", 1800},    {"SignalOffsetStart1", 0},
                      {"SignalOffsetEnd1", 1000},    {"MinDomFrequency1", minimum},
                      {"MaxDomFrequency1", maximum}, {"OutputHeader1", UserDefinedKey(2)},
                      {"MinLiveTraceForAnalysis", 2}};
    settings.insert(settings.end(), more);
    return settings;
}

struct Edited
{
    JobOutput Output;
    QString Report;
};

// Fails the test if the job does not complete. The report is read here because the job, whose
// project knows the directory, ends with this function. The file name must match FileName in
// Limits; if the file does not open, Report stays empty.
Edited Edit(const TestData& input, const Settings& settings, int threads = 1)
{
    TestJob job;
    job.Input(input).Then<Step>(settings);
    Edited edited{RequireCompleted(job.Run(threads)), {}};
    QFile report(job.Project->GetReportDirectory() + "/dominant.txt");
    if (report.open(QIODevice::ReadOnly))
        edited.Report = report.readAll();
    return edited;
}

std::vector<int> TraceTypes(const JobOutput& output, int record = 0)
{
    std::vector<int> types;
    for (const SeismicTrace& trace : output.Records[record])
        types.push_back(trace.Header.TraceType);
    return types;
}

// The type that the sines carry when the step leaves them alone.
constexpr int Live = 1;
constexpr int Kill = Step::KillTraceType;

} // namespace

TEST(DominantFrequency, TheRecordAverageDecidesWithItsLimitsIncluded)
{
    // The average is (20 + 30 + 40) / 3 = 30 Hz, below 35, so all three live traces are killed,
    // even the one of 40 Hz that would pass by itself.
    const Edited failing = Edit(Sines(), Limits(35, 100));
    EXPECT_THAT(TraceTypes(failing.Output), testing::ElementsAre(Kill, Kill, Kill, DeadTraceType));
    // The dead trace adds nothing to the average but still receives the record's value in its
    // header.
    EXPECT_EQ(failing.Output.Trace(0, 3).Header.UserDefined2, 30);
    EXPECT_EQ(failing.Output.Trace(0, 0).Header.UserDefined6, Kill);
    EXPECT_THAT(failing.Output.Console, HasSubstr(" Window # 1, Dominant Freq 30 - "));
    EXPECT_THAT(failing.Report.toStdString(), HasSubstr("Fail"));

    // An average on a limit passes, and the report says so.
    const Edited onLimit = Edit(Sines(), Limits(30, 40));
    EXPECT_THAT(TraceTypes(onLimit.Output), testing::ElementsAre(Live, Live, Live, DeadTraceType));
    EXPECT_EQ(onLimit.Report.count("Pass"), 2); // the title and the record

    // The whole trace, without the offset range.
    EXPECT_EQ(Edit(Sines(), Limits(0, 100, {{"SignalWindowType", Step::WindowSource::Table}}))
                  .Output.Trace()
                  .Header.UserDefined2,
              30);
    // Offsets from 50 leave out the 20 Hz trace at offset 0, so the average is (30 + 40) / 2 = 35.
    EXPECT_EQ(
        Edit(Sines(),
             Limits(0, 100, {{"SignalWindowType", Step::WindowSource::Table}, {"SignalOffsetStart1", 50}}))
            .Output.Trace()
            .Header.UserDefined2,
        35);
}

TEST(DominantFrequency, TraceByTraceEachTraceHasItsOwn)
{
    // Only 30 Hz lies between 25 and 35. The minimum of nine live traces, more than the record
    // has, does not hold back this method.
    const Edited edited = Edit(Sines(), Limits(25, 35,
                                               {{"CalculationMethod", Step::Calculation::TraceByTrace},
                                                {"MinLiveTraceForAnalysis", 9}}));
    EXPECT_THAT(TraceTypes(edited.Output), testing::ElementsAre(Kill, Live, Kill, DeadTraceType));
    for (int trace = 0; trace < 3; ++trace)
        EXPECT_FLOAT_EQ(edited.Output.Trace(0, trace).Header.UserDefined2, 20.0F + 10 * trace);
    // Here the dead trace has no frequency of its own and gets 0, unlike the record average, which
    // is written to it too.
    EXPECT_EQ(edited.Output.Trace(0, 3).Header.UserDefined2, 0);
    EXPECT_THAT(edited.Output.Console, Not(HasSubstr("Dominant Freq")));
}

TEST(DominantFrequency, AWindowCountsOnceWhateverItsLimits)
{
    // The first window's limits cross, so that it fails below and above; the second passes.
    const Settings crossed = Limits(50, 10,
                                    {{"NumberOfWindows", 2},
                                     {"SignalWindowStart2", 0},
                                     {"SignalWindowEnd2", 1800},
                                     {"SignalOffsetStart2", 0},
                                     {"SignalOffsetEnd2", 1000},
                                     {"MinDomFrequency2", 0},
                                     {"MaxDomFrequency2", 100},
                                     {"OutputHeader2", UserDefinedKey(3)}});
    // By default one passing window keeps the record. The average of 30 is both below 50 and above
    // 10; counted twice, that single window would make two failures out of two windows and kill
    // the traces.
    EXPECT_THAT(TraceTypes(Edit(Sines(), crossed).Output),
                testing::ElementsAre(Live, Live, Live, DeadTraceType));
    Settings any = crossed;
    any.push_back({"ItsEditCriteria", Step::EditCriteria::AnyWindow});
    EXPECT_THAT(TraceTypes(Edit(Sines(), any).Output), testing::ElementsAre(Kill, Kill, Kill, DeadTraceType));
    Settings analysis = crossed;
    analysis.push_back({"ItsEditCriteria", Step::EditCriteria::AnalysisOnly});
    EXPECT_THAT(TraceTypes(Edit(Sines(), analysis).Output),
                testing::ElementsAre(Live, Live, Live, DeadTraceType));

    // Three live traces are fewer than four, so the record is not judged and stays live, although
    // its 30 Hz lies below the minimum of 35 that killed it in the first test.
    const Edited few = Edit(Sines(), Limits(35, 100, {{"MinLiveTraceForAnalysis", 4}}));
    EXPECT_THAT(TraceTypes(few.Output), testing::ElementsAre(Live, Live, Live, DeadTraceType));
    EXPECT_THAT(few.Report.toStdString(), HasSubstr("Too few traces in signal window "));
}

TEST(DominantFrequency, TheReportHoldsTheRecordsInOrder)
{
    // Eight threads may finish the records in any order, yet the report must list them as 1, 2, 3.
    const Edited edited = Edit(Sines(3), Limits(0, 100), 8);
    const QString& report = edited.Report;
    EXPECT_TRUE(report.startsWith("Time stamp at start of reporting: \t"));
    EXPECT_TRUE(
        report.contains("Using record based method for calculating for dominant frequency estimates.\n"));
    const qsizetype lines = report.indexOf("Begin reporting");
    // The search starts at the heading so that numbers above it cannot match. A missing text gives
    // -1, which breaks the chain of comparisons below.
    const qsizetype first = report.indexOf("       1        ", lines),
                    second = report.indexOf("       2        ", lines),
                    third = report.indexOf("       3        ", lines);
    EXPECT_TRUE(lines > 0 && first > lines && first < second && second < third);
    EXPECT_EQ(report.count("30.000000"), 3);
}

TEST(DominantFrequency, TheDialogLocksTheWindowsThatItDoesNotUse)
{
    Step step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // With the step's own window the table's time cells are locked, while the
                      // cells of the frequency limits stay open.
                      EXPECT_FALSE(dialog.IsEnabled("AddWindow"));
                      EXPECT_FALSE(dialog.Find<QWidget>("Table_0_1").isEnabled());
                      EXPECT_TRUE(dialog.Find<QWidget>("Table_0_5").isEnabled());
                      // This has to come before AddWindow, which is disabled until the windows are
                      // defined by hand.
                      dialog.Click("ManualSignalDefinition");
                      dialog.Click("AddWindow");
                      dialog.Type("Table_1_6", "80");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.SignalWindowType, Step::WindowSource::Table);
    EXPECT_EQ(step.NumberOfWindows, 2);
    // Column 6 of the second row is that window's maximum frequency; the first keeps its 0.
    EXPECT_THAT(step.MaxDomFrequency, testing::ElementsAre(0, 80));

    // The dialog opens again on the same step, so it starts from the two table windows accepted
    // above. Importing the definition locks the second row and brings the count back to one.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("ImportSignalDefinition");
                      EXPECT_FALSE(dialog.Find<QWidget>("Table_1_6").isEnabled());
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.NumberOfWindows, 1);
    EXPECT_TRUE(step.SignalPort.InUse);
}

// The row of the header that receives a window's frequency takes the codes of keys.
// A table window that starts at or past the traces' end measures nothing; one from before their first sample
// or from their last runs, and the whole trace, the step's own window, reads no table.
TEST(DominantFrequency, AWindowStartingAtOrPastTheTracesEndIsRefused)
{
    // Selects the table as source, since the window's times are not checked otherwise.
    const auto table = [](double start, double end) {
        return Limits(10, 60,
                      {{"SignalWindowType", Step::WindowSource::Table},
                       {"SignalWindowStart1", start},
                       {"SignalWindowEnd1", end}});
    };
    TestJob job;
    // The last sample is at 719 * 2.5 = 1797.5 ms and the end one interval later, at 1800. A start
    // on the end itself is already refused.
    job.Input(Sines()).Then<Step>(table(1800, 2000));
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(
        job.Console.ErrorText(),
        HasSubstr("SignalWindowStart1 must be a time before the end of the trace, at 1800 ms, of traces "
                  "from 0 to 1797.5 ms"));
    // Edit checks that these jobs complete: one window starts before the first sample, the other
    // exactly on the last.
    for (const auto& [start, end] : {std::pair{-100.0, 1800.0}, {1797.5, 2000.0}})
        Edit(Sines(), table(start, end));
    // Without the table source, a start far past the end does no harm.
    Edit(Sines(), Limits(10, 60, {{"SignalWindowStart1", 5000}, {"SignalWindowEnd1", 6000}}));
}

TEST(DominantFrequency, AnOutputHeaderThatIsNoKeyIsRefused)
{
    // One code above the range of keys and one below it.
    for (const int code : {999, -1}) {
        TestJob job;
        job.Input(Sines()).Then<Step>(Limits(10, 60, {{"OutputHeader1", code}}));
        EXPECT_TRUE(job.Run().Failed()) << code;
        EXPECT_THAT(job.Console.ErrorText(),
                    HasSubstr(QString("OutputHeader1 must be the code of a header key, from 0 to 74, not %1")
                                  .arg(code)
                                  .toStdString()));
    }
    Edit(Sines(), Limits(10, 60, {{"OutputHeader1", UserDefinedKey(12)}}));
}
