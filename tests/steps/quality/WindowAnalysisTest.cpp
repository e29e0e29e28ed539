/*
 * Checks two steps that measure a window of a trace and put the number into a trace header word,
 * one step for amplitudes and one for frequencies. Synthetic traces are built whose measures can
 * be worked out by hand, a job runs over them, and the header words, the console or the report
 * file are compared with the expected values. Cosines and Tones choose lengths that hold whole
 * periods, because a part period would shift those values. Header reads a result back from the
 * first record of the output.
 */
#include "steps/quality/SbAmpAnalysis.h"
#include "steps/quality/SbFreqAnalysis.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QFile>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::HasSubstr;

namespace {

constexpr auto User1 = TraceHeaderKey::UserDefined1;
constexpr auto User2 = TraceHeaderKey::UserDefined2;

/// Cosines of 10 Hz, 500 samples of 2 ms: ten whole periods in the first second.
TestData Cosines(const std::vector<double>& amplitudes)
{
    std::vector<std::vector<double>> traces;
    for (const double amplitude : amplitudes) {
        std::vector<double>& trace = traces.emplace_back();
        for (int sample = 0; sample < 500; ++sample)
            trace.push_back(amplitude * std::cos(2 * std::numbers::pi * 10 * sample * 0.002));
    }
    return MakeTraces(traces);
}

double Header(const JobOutput& output, int trace, TraceHeaderKey key = User1)
{
    return output.Records.at(0)[trace].HeaderValueDouble(key);
}

struct Reported
{
    JobOutput Output;
    QString Report;
};

// Settings come by value because the two report settings are appended to this copy, so a caller
// can pass one list again with another thread count. The file is read after the run; a report that
// cannot be opened leaves Report empty, and the caller's checks of its content then fail.
Reported WithReport(const TestData& input, Settings settings, int threads = 1)
{
    TestJob job;
    settings.push_back({"OutputReport", 1});
    settings.push_back({"FileName", "amplitudes.txt"});
    job.Input(input).Then<SbAmpAnalysis>(settings);
    Reported reported{job.Run(threads), {}};
    QFile report(job.Project->GetReportDirectory() + "/amplitudes.txt");
    if (report.open(QIODevice::ReadOnly))
        reported.Report = report.readAll();
    return reported;
}

} // namespace

TEST(AmplitudeAnalysis, TheMeasuresOfCosinesOverWholePeriods)
{
    const double amplitude = 3;
    // Over whole periods the mean square of a cosine is half its squared amplitude: 4.5 for an
    // amplitude of 3, so the RMS is 2.1213 and the energy of 500 samples 2250. The peak falls on
    // sample 0, where the cosine is 1, so both maxima are 3.
    const struct
    {
        SbAmpAnalysis::Measure Measure;
        double Expected;
    } cases[] = {
        {SbAmpAnalysis::Measure::RmsAmplitude, amplitude / std::sqrt(2.0)},
        {SbAmpAnalysis::Measure::Energy, 500 * amplitude * amplitude / 2},
        {SbAmpAnalysis::Measure::MaximumAmplitude, amplitude},
        {SbAmpAnalysis::Measure::MaximumMagnitude, amplitude},
    };
    for (const auto& next : cases) {
        const JobOutput output =
            RunStep<SbAmpAnalysis>(Cosines({amplitude}), {{"AttributeType", static_cast<int>(next.Measure)}});
        // The tolerance is relative: 2.25e-4 on the energy of 2250.
        EXPECT_NEAR(Header(output, 0), next.Expected, 1e-7 * next.Expected) << static_cast<int>(next.Measure);
        // Measuring must leave the samples exactly as they came in.
        EXPECT_EQ(output.Samples(), Cosines({amplitude}).Samples());
    }
}

TEST(AmplitudeAnalysis, MediansAndMagnitudesOfShortWindows)
{
    using enum SbAmpAnalysis::Measure;
    // The median is taken of the signed values: odd sorts to -2, 1, 2 and gives 1, where
    // magnitudes would give 2; even sorts to -3, -2, 1, 2 and gives the mean of the middle pair,
    // -0.5. The maximum magnitude of even is 3, from -3, while its maximum amplitude is 2.
    const std::vector<double> odd{1, -2, 2}, even{1, -2, 2, -3};
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(Energy, odd), 9);
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(RmsAmplitude, odd), std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(AverageMagnitude, odd), 5.0 / 3);
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(MedianMagnitude, odd), 1);
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(MedianMagnitude, even), -0.5);
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(MaximumMagnitude, even), 3);
    EXPECT_DOUBLE_EQ(SbAmpAnalysis::Measured(MaximumAmplitude, even), 2);
    // An empty window gives 0, not the NaN of a division by no samples.
    EXPECT_EQ(SbAmpAnalysis::Measured(RmsAmplitude, {}), 0);
}

TEST(AmplitudeAnalysis, MultiChannelGivesEveryTraceTheValueOfTheJoinedWindows)
{
    TestData input = Cosines({1, 2, 5});
    // The killed trace must not count: the mean squares 0.5 and 2 of the live ones average 1.25,
    // an RMS of 1.118, where the amplitude of 5 would raise it to 2.236. It still receives the
    // joined value, as the loop below checks.
    input.Trace(0, 2).Header.Kill();
    const JobOutput output = RunStep<SbAmpAnalysis>(input, {{"AnalysisType", 1}});
    const double joined = std::sqrt((1.0 + 4.0) / 2 / 2);
    for (int trace = 0; trace < 3; ++trace)
        EXPECT_NEAR(Header(output, trace), joined, 1e-7) << trace;
}

TEST(AmplitudeAnalysis, TheMoveoutIsInMillisecondsAndOffsetsLimitTheTraces)
{
    // 1 from 1500 ms on, of 2000 ms; offset 3000 at 2000 m/s delays a window by 1500 ms.
    TestData input = MakeGathers({.Traces = 2, .Samples = 500, .SampleInterval = 4, .OffsetInterval = 3000},
                                 [](auto&, double time) { return time >= 1500 ? 1.0 : 0.0; });
    const Settings window{{"AttributeType", 4}, {"StartTime-1", 0}, {"WindowLength-1", 100}};
    // The two lists differ in the moveout alone, so the change from 0 to 1 on the far trace comes
    // from the shifted window.
    Settings moved = window;
    moved.push_back({"ApplyLMO-1", 1});
    EXPECT_EQ(Header(RunStep<SbAmpAnalysis>(input, window), 1), 0);
    EXPECT_EQ(Header(RunStep<SbAmpAnalysis>(input, moved), 1), 1);

    // The near trace is out of range and keeps what it had.
    input.Trace(0, 0).SetHeaderValueDouble(User1, 77);
    // The 77 is a value that no window of these zeros and ones gives here, so finding it
    // afterwards shows that the word was not written, not even with 0.
    Settings limited = moved;
    limited.insert(limited.end(), {{"LimitOffset-1", 1}, {"MinOffset-1", 1000}, {"MaxOffset-1", 5000}});
    const JobOutput output = RunStep<SbAmpAnalysis>(input, limited);
    EXPECT_EQ(Header(output, 0), 77);
    EXPECT_EQ(Header(output, 1), 1);

    // The moveout is offset over velocity, so a velocity of 0 has no delay to give and is refused
    // by name.
    EXPECT_THAT(TryStep<SbAmpAnalysis>(input, {{"ApplyLMO-1", 1}, {"Velocity-1", 0}}).Console,
                HasSubstr("Velocity-1 must be above 0, not 0"));
    EXPECT_THAT(TryStep<SbAmpAnalysis>(input, {{"AnalysisType", 2}}).Console,
                HasSubstr("AnalysisType must be one of 0, 1, not 2"));
}

TEST(AmplitudeAnalysis, AWindowBeforeOrAfterTheTraceIsCutToIt)
{
    // The trace lasts 1000 ms, so 250 samples remain of the first window: five whole periods of
    // mean square 2, an energy of 500.
    const TestData input = Cosines({2});
    // From -1000 ms to 500 ms: the first half second.
    EXPECT_NEAR(Header(RunStep<SbAmpAnalysis>(
                           input, {{"StartTime-1", -1000}, {"WindowLength-1", 1500}, {"AttributeType", 1}}),
                       0),
                250 * 4 / 2.0, 1e-9);
    // A window past the end, or shorter than a sample, would measure nothing on any trace.
    EXPECT_TRUE(TryStep<SbAmpAnalysis>(input, {{"StartTime-1", 1200}}).Failed());
    EXPECT_TRUE(TryStep<SbAmpAnalysis>(input, {{"WindowLength-1", 1}}).Failed());
}

TEST(AmplitudeAnalysis, TheReportHasOneHeadAndTheTracesOfEachRecordInOrder)
{
    // Each sample is its record's field file number, so the RMS of a live trace in record 3 is 3
    // and a line in the wrong place shows by its value.
    TestData input = MakeGathers({.Records = 6, .Traces = 3, .Samples = 500},
                                 [](const TraceHeaderValues& header, double) { return header.FieldFile; });
    input.Trace(2, 1).Header.Kill();
    // Window one is in use without being asked for, and window two stays out, so the head goes
    // from #1 to #3.
    const Settings settings{{"UseWindowThree", 1}, {"StartTime-3", 0}, {"OutputHeaderField-3", 42}};
    const Reported one = WithReport(input, settings, 1);
    const Reported eight = WithReport(input, settings, 8);
    ASSERT_TRUE(one.Output.Completed()) << one.Output.Console;
    EXPECT_EQ(one.Report.count(" Amplitude Analysis Report "), 1);
    EXPECT_THAT(one.Report.toStdString(), HasSubstr("    Window #1 attribute     Window #3 attribute  )"));
    EXPECT_THAT(one.Report.toStdString(), HasSubstr("  RMS Amplitude \n"));
    EXPECT_EQ(Header(one.Output, 0, TraceHeaderKey::UserDefined3), 1);

    // Each line: the time, field file, channel, source and two values.
    const QStringList lines = one.Report.split('\n');
    // Trace lines are told from the head by the two colons of their clock time and by a whole
    // number printed with twelve decimals. Dropping the first 32 characters removes the time;
    // simplified() then leaves single spaces, so that split gives one item a column.
    QStringList traceLines;
    for (const QString& line : lines)
        if (line.count(':') == 2 && line.contains("000000000000"))
            traceLines << line.mid(32).simplified();
    // Six records of three traces. Index 7 is the killed second trace of record 3: it keeps its
    // line, with zeros. Index 8 is its live neighbour, with 3 in both windows.
    ASSERT_EQ(traceLines.size(), 18);
    EXPECT_EQ(traceLines[0].split(' ').mid(0, 2), QStringList({"1", "1"}));
    EXPECT_EQ(traceLines[17].split(' ').mid(0, 2), QStringList({"6", "3"}));
    EXPECT_EQ(traceLines[7].split(' ').mid(6), QStringList({"0.000000000000", "0.000000000000"}));
    EXPECT_EQ(traceLines[8].split(' ').mid(6), QStringList({"3.000000000000", "3.000000000000"}));

    // Two runs differ in their clock times, which are cut out before comparing; what remains must
    // be the same with one thread and with eight. The text is taken by value because replace edits
    // it in place.
    const auto withoutTimes = [](QString text) {
        return text.replace(QRegularExpression("[A-Z][a-z]+ [A-Z][a-z]+ \\d+ \\d+ \\d\\d:\\d\\d:\\d\\d"), "");
    };
    EXPECT_EQ(withoutTimes(eight.Report), withoutTimes(one.Report));
}

TEST(AmplitudeAnalysis, AReportThatCannotBeWrittenFailsTheJobNamingTheFile)
{
    const JobOutput output = TryStep<SbAmpAnalysis>(
        Cosines({1}), {{"OutputReport", 1}, {"FileName", "/nonexistent/folder/amplitudes.txt"}});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("failed to open report file: /nonexistent/folder/amplitudes.txt"));
    // An empty name gets words of its own, since the message would otherwise end without saying
    // what is wrong.
    const JobOutput unnamed = TryStep<SbAmpAnalysis>(Cosines({1}), {{"OutputReport", 1}, {"FileName", ""}});
    EXPECT_TRUE(unnamed.Failed());
    EXPECT_THAT(unnamed.Console, HasSubstr("failed to open report file: FileName is empty"));
}

namespace {

/// 240 samples of 4 ms, a transform length of its own: bin k is at k / 0.96 Hz.
TestData Tones(const std::vector<int>& bins, float amplitude = 1)
{
    std::vector<double> trace(240, 0.0);
    for (int sample = 0; sample < 240; ++sample)
        for (const int bin : bins)
            trace[sample] += amplitude * std::cos(2 * std::numbers::pi * bin * sample / 240);
    return MakeTraces({trace}, 4);
}

// The window of 960 ms takes in the 240 samples whole, so each tone falls on one bin and does not
// leak into its neighbours.
double Frequency(const std::vector<int>& bins, SbFreqAnalysis::Measure measure)
{
    return Header(RunStep<SbFreqAnalysis>(
                      Tones(bins), {{"AttributeType", static_cast<int>(measure)}, {"WindowLength-1", 960}}),
                  0);
}

} // namespace

TEST(FrequencyAnalysis, TheMomentsOfTwoEqualTones)
{
    using enum SbFreqAnalysis::Measure;
    // The tones are at 20.833 and 52.083 Hz: their mean is 36.458, their root mean square 39.666,
    // and the bandwidth is the spread about the mean, 15.625, half the distance between them.
    const double first = 20 / 0.96, second = 50 / 0.96;
    EXPECT_NEAR(Frequency({20, 50}, CenterFrequency), (first + second) / 2, 1e-3);
    EXPECT_NEAR(Frequency({20, 50}, AverageFrequency), (first + second) / 2, 1e-3);
    EXPECT_NEAR(Frequency({20, 50}, RmsFrequency), std::sqrt((first * first + second * second) / 2), 1e-3);
    EXPECT_NEAR(Frequency({20, 50}, Bandwidth), (second - first) / 2, 2e-2);
    EXPECT_NEAR(Frequency({20}, DominantFrequency), first, 1e-4);
    // A cosine of amplitude 1 gives half the sample count in its bin, 240 / 2, so the spectrum is
    // not scaled by the length.
    EXPECT_NEAR(Frequency({20}, PeakAmplitude), 120, 1e-3);
    // A silent trace has no spectrum to weight by, and a weighted mean would be 0 / 0; each
    // measure must give exactly 0, which a NaN would fail.
    for (const auto measure :
         {DominantFrequency, PeakAmplitude, Bandwidth, AverageFrequency, CenterFrequency, RmsFrequency})
        EXPECT_EQ(
            Header(RunStep<SbFreqAnalysis>(Tones({}), {{"AttributeType", static_cast<int>(measure)}}), 0), 0)
            << static_cast<int>(measure);
}

TEST(FrequencyAnalysis, MultiChannelTakesEachWindowsOwnLargestOrMean)
{
    // The first half second holds bin 20 of a 125-sample window, the second bin 40.
    TestData input = MakeTraces({std::vector<double>(240, 0.0), std::vector<double>(240, 0.0)}, 4);
    // Each half is 120 samples, 480 ms, so k cycles in it are k / 0.48 Hz. The first half has 10
    // cycles on one trace and 11 on the other, 20.83 and 22.92 Hz; the second has 30 on both, 62.5
    // Hz.
    for (int trace = 0; trace < 2; ++trace)
        for (int sample = 0; sample < 240; ++sample)
            input.Trace(0, trace).Samples()[sample] =
                std::cos(2 * std::numbers::pi * (sample < 120 ? 10 + trace : 30) * sample / 120);
    const Settings windows{{"AnalysisType", 1},     {"UseWindowTwo", 1},  {"StartTime-1", 0},
                           {"WindowLength-1", 480}, {"StartTime-2", 480}, {"WindowLength-2", 480},
                           {"AttributeType", 4}};
    // Both traces get the larger of the two first-window values, 22.92 Hz, and the second window
    // keeps its own result in its own word.
    const JobOutput centre = RunStep<SbFreqAnalysis>(input, windows);
    for (int trace = 0; trace < 2; ++trace) {
        EXPECT_NEAR(Header(centre, trace, User1), 11 / 0.48, 1e-3);
        EXPECT_NEAR(Header(centre, trace, User2), 30 / 0.48, 1e-3);
    }
    Settings dominant = windows;
    // This replaces the last setting, so AttributeType must stay at the end of the list above. The
    // result is now the mean of the traces, 10.5 / 0.48 = 21.875 Hz.
    dominant.back() = {"AttributeType", 0};
    EXPECT_NEAR(Header(RunStep<SbFreqAnalysis>(input, dominant), 0, User1), 10.5 / 0.48, 1e-3);
}

// The energy of counts is beyond the integer word of VSP measured depth: the word is left as the trace
// brought it, with a warning naming it, and the record is written; a value that the word holds goes in.
TEST(AmplitudeAnalysis, AMeasureThatItsIntegerWordCannotHoldLeavesTheWordWithAWarning)
{
    // The energies are 500 * 1 / 2 = 250, which fits, and 500 * 1e14 / 2 = 2.5e16, far above the
    // 2147483647 that a signed 4-byte word can hold. The file is written and read back so that the
    // word itself is checked; the message counts traces and records from 1.
    TestJob job;
    job.Input(Cosines({1, 1e7}))
        .Then<SbAmpAnalysis>({{"AttributeType", 1}, {"OutputHeaderField-1", 56}})
        .Then<SbSeismicFile>({{"FileName", "measured.sgy"}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(
        output.Console,
        HasSubstr("Amplitude Analysis: the energy of trace 2 of record 1, 2.5e+16, is beyond what the "
                  "4-byte integer word of \"VSP measured depth\" at byte 171 holds: \"VSP measured "
                  "depth\" is left as the trace brought it"));
    const TestData written = ReadDataset(job.Project, "measured.sgy");
    EXPECT_EQ(written.Trace(0, 0).Header.VspMeasuredDepth, 250);
    EXPECT_EQ(written.Trace(0, 1).Header.VspMeasuredDepth, 0);
}
