#include "steps/noise/SbStatisticalNoiseEdit.h"
#include "support/flow/TestJob.h"

#include <QFile>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

/// One record; trace k has the offset and a constant sample value of the amplitude, over 50 samples.
TestData Traces(const std::vector<float>& offsets, const std::vector<double>& values)
{
    std::vector<std::vector<double>> traces;
    for (const double value : values)
        traces.push_back(std::vector<double>(50, value));
    TestData data = MakeTraces(traces);
    for (std::size_t trace = 0; trace < offsets.size(); ++trace)
        data.Trace(0, static_cast<int>(trace)).Header.Offset = offsets[trace];
    return data;
}

struct Report
{
    JobOutput Output;
    QByteArray Text;

    /// The numbers of line n, from 0.
    std::vector<double> Line(int line) const
    {
        std::vector<double> numbers;
        for (const QByteArray& item : Text.split('\n').at(line).simplified().split(' '))
            numbers.push_back(item.toDouble());
        return numbers;
    }
};

Report Analyse(TestData input, const Settings& settings = {})
{
    TestJob job;
    job.Input(std::move(input)).Then<SbStatisticalNoiseEdit>(settings);
    Report report{RequireCompleted(job.Run()), {}};
    QFile file(job.Project->GetReportDirectory() + "/Amplitude.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    report.Text = file.readAll();
    return report;
}

} // namespace

TEST(StatisticalNoiseEdit, ReportsATraceFarFromTheMedianOfItsBin)
{
    // The trace at 200 has the bin from 0 to 400: amplitudes 50, 50, 500, 50, 50, median 50, and a mean
    // absolute deviation of 90, five times less than its departure.
    const TestData input = Traces({0, 100, 200, 300, 400, 2000}, {1, 1, 10, 1, 1, -1});
    const Report report = Analyse(input);
    EXPECT_THAT(report.Output.Console,
                HasSubstr("\tField File 1\tChannel 3\tModel RMS Amplitude 50\tTrace RMS "
                          "Amplitude 500\tStandard deviations 90"));
    EXPECT_EQ(std::ranges::count(report.Output.Console, '\t'), 5);
    EXPECT_THAT(report.Line(3), ElementsAre(200, 500, 50, 90));
    EXPECT_THAT(report.Line(1), ElementsAre(0, 50, 50, 150));
    EXPECT_THAT(report.Line(6), ElementsAre(2000, 50, 50, 0));
    EXPECT_EQ(report.Output.Samples(0, 5), input.Samples(0, 5));

    EXPECT_THAT(Analyse(input, {{"StandardDeviationCutoff", 5}}).Output.Console, Not(HasSubstr("Channel 3")));
}

TEST(StatisticalNoiseEdit, TheReportPadsEveryItemToTenCharacters)
{
    // Offsets 0 and 1000 lie in bins of their own. The model fits amplitude against offset on a log scale
    // where there are two offsets: here only one is above zero.
    const Report report = Analyse(Traces({0, 1000}, {1, 10}), {{"BinDimension", 400}});
    const QString blank(10, ' ');
    const QString lineEnd = "\n" + QString(9, ' ');
    EXPECT_EQ(QString(report.Text),
              blank + "1         " + blank + "0.00000   " + blank + "0.00000   " + lineEnd + //
                  blank + "0.00000   " + blank + "50.00000000" + blank + "50.00000000" + blank +
                  "0.00000000" + lineEnd + //
                  blank + "1000.00000" + blank + "500.00000000" + blank + "500.00000000" + blank +
                  "0.00000000" + lineEnd);
    EXPECT_THAT(report.Output.Console, Not(HasSubstr("Channel")));
}

TEST(StatisticalNoiseEdit, TheModelAndTheMoveoutOfTheWindow)
{
    // 500 at 100 and 50 at 1000: a slope of -1 and 50000 at offset 1.
    const Report model = Analyse(Traces({100, 1000}, {10, 1}));
    EXPECT_NEAR(model.Line(0)[1], -1, 1e-5);
    EXPECT_NEAR(model.Line(0)[2], 50000, 0.1);

    // Samples of 1 from 40 ms on. A window of 20 ms that starts at 0 holds none of them; with a moveout
    // of 1000 m/s, at offset 50 m it starts at 50 ms and holds ten; far beyond the trace, none.
    TestData late =
        MakeGathers({.Traces = 3, .Samples = 50}, [](auto&, double time) { return time >= 40 ? 1.0 : 0.0; });
    const float offsets[] = {0, 50, 5000};
    for (int trace = 0; trace < 3; ++trace)
        late.Trace(0, trace).Header.Offset = offsets[trace];
    const Settings window{{"WindowLength", 20}, {"ApplyLMO", true}, {"Velocity", 1000}};
    const Report moved = Analyse(late, window);
    EXPECT_EQ(moved.Line(1)[1], 0);
    EXPECT_EQ(moved.Line(2)[1], 10);
    EXPECT_EQ(moved.Line(3)[1], 0);
    EXPECT_EQ(Analyse(late, {{"WindowLength", 20}, {"StartTime", 44}}).Line(1)[1], 10);
}

// The window stands at its time on the trace's axis: one from part of a sample before the first sample holds
// the zeros of the trace padded in front there, on a trace from -100, 0 or 1500 ms. Sample k holds k + 1.
TEST(StatisticalNoiseEdit, AWindowFromBeforeTheFirstSampleSumsWhatTheTracePaddedInFrontHolds)
{
    struct Row
    {
        float After; ///< The window's start after the first sample, ms.
        double Sum;  ///< Of the window's ten samples of 2 ms.
    };
    // From sample -1: samples 0 to 8; from -2: 0 to 7; from 5: 5 to 14.
    const Row rows[] = {{-1, 45}, {-3, 36}, {11, 105}};
    for (const float delay : {-100.0F, 0.0F, 1500.0F}) {
        const auto trace = [delay](int before) {
            return MakeDelayedGathers({.Samples = 50 + before}, delay - 2.0F * static_cast<float>(before),
                                      [delay](auto&, double time) {
                                          return time < delay ? 0.0 : 1 + std::round((time - delay) / 2);
                                      });
        };
        for (const Row row : rows) {
            SCOPED_TRACE(std::to_string(delay) + " ms, window from " + std::to_string(row.After) + " after");
            const Settings window{{"StartTime", delay + row.After}, {"WindowLength", 20}};
            EXPECT_EQ(Analyse(trace(0), window).Line(1)[1], row.Sum);
            EXPECT_EQ(Analyse(trace(10), window).Line(1)[1], row.Sum);
        }
    }
}

// A window of no length, a moveout of no velocity or a cutoff below no deviation would measure or report
// every trace alike; the moveout's velocity is not read without the moveout.
TEST(StatisticalNoiseEdit, RefusesAWindowAMoveoutAndACutoffThatMeanNothing)
{
    const TestData input = MakeGathers({.Traces = 3}, [](auto&, double time) { return Ricker(time - 300); });
    const std::pair<Settings, const char*> refused[] = {
        {{{"WindowLength", 0}}, "WindowLength must be above 0, not 0"},
        {{{"ApplyLMO", true}, {"Velocity", 0}}, "Velocity must be above 0, not 0"},
        {{{"StandardDeviationCutoff", -1}}, "StandardDeviationCutoff must be at least 0, not -1"},
    };
    for (const auto& [settings, says] : refused) {
        const JobOutput output = TryStep<SbStatisticalNoiseEdit>(input, settings);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    Analyse(input, {{"ApplyLMO", false}, {"Velocity", 0}, {"StandardDeviationCutoff", 0}});
}
