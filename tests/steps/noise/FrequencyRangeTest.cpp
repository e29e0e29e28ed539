#include "steps/noise/SbFrequencyEdit.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;
using Step = SbFrequencyEdit;

namespace {

/// One live trace of 720 samples at 2.5 ms, where every multiple of 5 Hz lies on a bin, and a dead one.
TestData Traces(const Signal& signal)
{
    return MakeGathers({.Traces = 2, .Samples = 720, .SampleInterval = 2.5}, signal)
        .Change([](SeismicTrace& trace) {
            if (trace.Header.Channel == 2)
                trace.Header.TraceType = DeadTraceType;
        });
}

/// Sines of 20 and 40 Hz of one amplitude: a mean of 30 Hz and a root mean square of the root of 1000, so
/// half the spread is 5 Hz.
const TestData TwoSines = Traces([](auto&, double time) { return Sine(time, 20) + Sine(time, 40); });

Settings Limits(float minimum, float maximum, std::initializer_list<Setting> more = {})
{
    Settings settings{{"FileName", "range.txt"},
                      {"SignalWindowStart1", 0},
                      {"SignalWindowEnd1", 1800},
                      {"SignalOffsetStart1", 0},
                      {"SignalOffsetEnd1", 1e6},
                      {"MinFrequency1", minimum},
                      {"MaxFrequency1", maximum},
                      {"MinOutputHeader1", UserDefinedKey(2)},
                      {"MaxOutputHeader1", UserDefinedKey(3)},
                      {"MinLiveTraceForAnalysis", 1}};
    settings.insert(settings.end(), more);
    return settings;
}

struct Edited
{
    JobOutput Output;
    QString Report;
};

Edited Edit(const TestData& input, const Settings& settings)
{
    TestJob job;
    job.Input(input).Then<Step>(settings);
    Edited edited{RequireCompleted(job.Run()), {}};
    QFile report(job.Project->GetReportDirectory() + "/range.txt");
    if (report.open(QIODevice::ReadOnly))
        edited.Report = report.readAll();
    return edited;
}

} // namespace

TEST(FrequencyRange, TheRangeIsTheMeanFrequencyLessAndPlusHalfTheSpread)
{
    const Edited passing = Edit(TwoSines, Limits(24.9F, 35.1F));
    for (int trace = 0; trace < 2; ++trace) {
        EXPECT_NEAR(passing.Output.Trace(0, trace).Header.UserDefined2, 25, 1e-3) << trace;
        EXPECT_NEAR(passing.Output.Trace(0, trace).Header.UserDefined3, 35, 1e-3) << trace;
    }
    EXPECT_EQ(passing.Output.Trace(0, 0).Header.TraceType, 1);
    EXPECT_EQ(passing.Report.count("Pass"), 2); // the title and the record

    const Edited failing = Edit(TwoSines, Limits(26, 100));
    EXPECT_EQ(failing.Output.Trace(0, 0).Header.TraceType, Step::KillTraceType);
    EXPECT_EQ(failing.Output.Trace(0, 1).Header.TraceType, DeadTraceType);
    EXPECT_EQ(failing.Output.Samples(0, 0), TwoSines.Samples(0, 0));
    EXPECT_THAT(failing.Output.Console, HasSubstr(" Window # 1, Min Freq 25, Max Freq 35 - "));
    EXPECT_EQ(Edit(TwoSines, Limits(26, 100, {{"ItsEditCriteria", Step::EditCriteria::AnalysisOnly}}))
                  .Output.Trace()
                  .Header.TraceType,
              1);
}

// The window is on the trace's own axis: a trace recorded 500 ms later, to 2300 ms, past its length of
// 1800 ms, with the window moved as far, gives the same range, of the sine that its last 500 ms hold too.
TEST(FrequencyRange, TheWindowIsOnTheTracesAxis)
{
    const auto edited = [](float delay) {
        const TestData input = MakeDelayedGathers(
            {.Traces = 1, .Samples = 720, .SampleInterval = 2.5}, delay, [delay](auto&, double time) {
                const double own = time - delay;
                return Sine(own, 20) + (own >= 1300 ? 3 * Sine(own, 40) : 0);
            });
        const TraceHeaderValues header =
            Edit(input, Limits(0, 100, {{"SignalWindowStart1", delay}, {"SignalWindowEnd1", delay + 1800}}))
                .Output.Trace()
                .Header;
        return std::pair{header.UserDefined2, header.UserDefined3};
    };
    const auto [least, most] = edited(0);
    const auto [delayedLeast, delayedMost] = edited(500);
    EXPECT_NEAR(delayedLeast, least, 1e-3);
    EXPECT_NEAR(delayedMost, most, 1e-3);
}

TEST(FrequencyRange, AWindowWithoutEnergyHasNoRange)
{
    // The whole-trace window leaves out the last sample, the only one that is not zero.
    const TestData last = Traces([](auto&, double time) { return time == 719 * 2.5 ? 1.0 : 0.0; });
    const Edited edited = Edit(last, Limits(26, 100, {{"SignalWindowType", Step::WindowSource::WholeTrace}}));
    EXPECT_EQ(edited.Output.Trace().Header.UserDefined2, 0);
    EXPECT_EQ(edited.Output.Trace().Header.TraceType, 1);
    EXPECT_THAT(edited.Report.toStdString(), HasSubstr("No estimate"));
    EXPECT_THAT(edited.Report.toStdString(), Not(HasSubstr("nan")));

    const Edited byTrace =
        Edit(TwoSines, Limits(26, 100, {{"CalculationMethod", Step::Calculation::TraceByTrace}}));
    EXPECT_EQ(byTrace.Output.Trace().Header.TraceType, 1);
    EXPECT_THAT(byTrace.Report.toStdString(), HasSubstr("Too few traces in signal window "));
    EXPECT_THAT(byTrace.Report.toStdString(),
                HasSubstr("Using trace by trace calculation then averaging method for calculating for signal "
                          "frequency estimates.\n"));
}

TEST(FrequencyRange, TheDialogHasNoAnalysisOnly)
{
    Step step;
    step.ItsEditCriteria = Step::EditCriteria::AnalysisOnly;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_TRUE(dialog.IsChecked("AllWindows"));
                      EXPECT_FALSE(dialog.IsEnabled("DisplayReportWindow"));
                      dialog.Click("NoWindow");
                      EXPECT_TRUE(dialog.IsEnabled("AddWindow"));
                      dialog.Click("ImportSignalDefinition");
                      EXPECT_FALSE(dialog.IsEnabled("AddWindow"));
                      EXPECT_FALSE(dialog.Find<QWidget>("Table_0_1").isEnabled());
                      dialog.Click("Ok");
                  });
    // A choice that the dialog cannot show is kept until the user makes another.
    EXPECT_EQ(step.ItsEditCriteria, Step::EditCriteria::AnalysisOnly);
    EXPECT_EQ(step.SignalWindowType, Step::WindowSource::Card);
    EXPECT_TRUE(step.SignalPort.InUse);
}
