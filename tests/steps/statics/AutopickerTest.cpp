#include "steps/auxiliary/CardSteps.h"
#include "steps/statics/BreakAttribute.h"
#include "steps/statics/BreakLine.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

namespace {

double Onset(double offset) { return 50 + offset / 4; } // 4000 m/s

/// End-on records of 48 traces at offsets 100 to 2450 m, each a decaying 25 Hz arrival at its onset over
/// noise of 3 % of the arrival.
TestData EndOn(int records = 1)
{
    TestData data = MakeGathers(
        {.Records = records, .Traces = 48, .Samples = 400, .OffsetInterval = 50},
        [](const TraceHeaderValues& header, double time) {
            const double since = time - Onset(header.Offset + 100);
            const double arrival =
                since < 0 ? 0 : std::sin(2 * std::numbers::pi * 25 * since / 1000) * std::exp(-since / 60);
            return arrival + 0.03 * Noise(header.FieldFile, header.Channel, time);
        });
    data.Change([](SeismicTrace& trace) { trace.Header.Offset += 100; });
    return data;
}

/// A 3-D shot as a recorder gives it: four receiver lines of 24 stations 50 m apart, the lines 100 m apart,
/// one after the other, and the source between the middle two, halfway along them; the same arrival as
/// EndOn's.
TestData ThreeDShot()
{
    constexpr int Stations = 24;
    const auto place = [](int channel) {
        const int line = (channel - 1) / Stations, station = (channel - 1) % Stations;
        return std::pair(line + 1, std::hypot(50.0 * station - 575, 100.0 * line - 150));
    };
    TestData data = MakeGathers(
        {.Traces = 4 * Stations, .Samples = 400}, [&](const TraceHeaderValues& header, double time) {
            const double since = time - Onset(place(header.Channel).second);
            const double arrival =
                since < 0 ? 0 : std::sin(2 * std::numbers::pi * 25 * since / 1000) * std::exp(-since / 60);
            return arrival + 0.03 * Noise(header.FieldFile, header.Channel, time);
        });
    data.Change([&](SeismicTrace& trace) {
        const auto [line, offset] = place(trace.Header.Channel);
        trace.Header.ReceiverLine = line;
        trace.Header.Offset = static_cast<float>(offset);
    });
    return data;
}

/// The least-squares slope of the picks against offset, ms/m.
double Slope(const SeismicRecord& record)
{
    double n = 0, sx = 0, st = 0, sxx = 0, sxt = 0;
    for (const SeismicTrace& trace : record) {
        const double x = trace.Header.Offset, t = trace.Header.UserDefined1;
        ++n, sx += x, st += t, sxx += x * x, sxt += x * t;
    }
    return (n * sxt - sx * st) / (n * sxx - sx * sx);
}

} // namespace

TEST(BreakAttribute, TheEnergyRatioTrailsItsWindow)
{
    std::vector<float> samples(12, 0), ratio(12);
    samples[5] = 2;
    BreakAttribute attribute;
    attribute.EnergyRatio(samples, 3, ratio);
    EXPECT_THAT(ratio, ElementsAre(0, 0, 0, 0, 0, testing::FloatEq(1 / 1.2F), testing::FloatEq(1 / 1.2F),
                                   testing::FloatEq(1 / 1.2F), 0, 0, 0, 0));
    attribute.EnergyRatio(samples, 0, ratio);
    EXPECT_THAT(ratio, testing::Each(0));
}

TEST(BreakAttribute, TheSmoothingKeepsAStepSharp)
{
    for (const auto& [length, partial, at] : {std::tuple(5, 0.2F, 50), {6, 1 / 6.0F, 49}}) {
        std::vector<float> step(100, 0);
        std::fill(step.begin() + 50, step.end(), 1.0F);
        BreakAttribute attribute;
        attribute.Smooth(step, length);
        for (int j = 0; j < 100; ++j) {
            const float expected = j < at ? 0 : j == at ? partial : 1;
            EXPECT_NEAR(step[j], expected, 1e-6) << length << " " << j;
        }
    }
}

// The last values take their windows from the last whole window of the values, so that near the end a
// plateau that a longer trace smooths away stays: the smoothing follows where the trace ends.
TEST(BreakAttribute, TheSmoothingsLastValuesTakeTheLastWholeWindow)
{
    for (const auto& [count, tail] : {std::pair(30, 0.6F), {60, 0.0F}}) {
        std::vector<float> values(count, 0);
        std::fill(values.begin() + 18, values.begin() + 25, 1.0F);
        BreakAttribute attribute;
        attribute.Smooth(values, 5);
        EXPECT_NEAR(values[24], 1, 1e-6) << count;
        EXPECT_NEAR(values[25], 0.8, 1e-6) << count;
        for (int j = 26; j < 30; ++j)
            EXPECT_NEAR(values[j], tail, 1e-6) << count << " " << j;
    }
}

TEST(BreakLine, ASplitSpreadIsSignedAtItsSmallestOffset)
{
    EXPECT_THAT(SpreadSigns(std::vector<float>{300, 200, 100, 50, 100, 200}),
                ElementsAre(-1, -1, -1, -1, 1, 1));
    EXPECT_THAT(SpreadSigns(std::vector<float>{300, 200, 100, 0, 100, 200}), ElementsAre(1, 1, 1, 1, 1, 1));
    EXPECT_THAT(SpreadSigns(std::vector<float>{50, 100, 150}), ElementsAre(1, 1, 1));
    // No line fits picks at one offset.
    const auto predictions = LocalLineFit(std::vector<float>(6, 100), std::vector<float>(6, 40), 5);
    EXPECT_FALSE(predictions[2].has_value());
}

TEST(FirstBreakAutopicker, PicksJustAfterEachOnsetAlongTheRefractor)
{
    const JobOutput output = RunStep<SbFirstBreakAutopicker>(EndOn(), {{"OutputPicksFile", false}});
    const SeismicRecord& record = output.Records.at(0);
    for (const SeismicTrace& trace : record) {
        const double late = trace.Header.UserDefined1 - Onset(trace.Header.Offset);
        EXPECT_GE(late, 0) << trace.Header.Offset;
        EXPECT_LE(late, 10) << trace.Header.Offset;
        EXPECT_EQ(trace.Header.TraceType, LiveTraceType);
    }
    EXPECT_NEAR(Slope(record), 0.25, 0.0025);
}

// Along the record a 3-D shot's offsets fall and rise on every line, and the smallest lies halfway along a
// middle line: a line fitted across the record's order would take the near picks of both sides of it for
// one line that jumps between them. The check runs along the offsets instead, so that the defaults keep
// every pick where it was found, as without the check.
TEST(FirstBreakAutopicker, ChecksTheBreaksOfAShotOnSeveralReceiverLinesAlongTheirOffsets)
{
    for (const bool corrects : {true, false}) {
        SCOPED_TRACE(corrects);
        const JobOutput output = RunStep<SbFirstBreakAutopicker>(
            ThreeDShot(), {{"OutputPicksFile", false}, {"CorrectBadPicks", corrects}});
        ASSERT_TRUE(output.Completed()) << output.Console;
        for (const SeismicTrace& trace : output.Records.at(0)) {
            const double late = trace.Header.UserDefined1 - Onset(trace.Header.Offset);
            EXPECT_GE(late, 0) << trace.Header.ReceiverLine << " " << trace.Header.Offset;
            EXPECT_LE(late, 10) << trace.Header.ReceiverLine << " " << trace.Header.Offset;
        }
    }
}

TEST(FirstBreakAutopicker, OneAndFourWorkersWriteTheSameCard)
{
    std::vector<QByteArray> cards;
    for (const int threads : {1, 4}) {
        TestJob job;
        job.Input(EndOn(6)).Then<SbFirstBreakAutopicker>();
        job.Flow.Link<SbFirstBreakTimes>({{"FileName", job.Project.Path("Auxiliary/breaks.txt")}});
        const JobOutput output = job.Run(threads);
        ASSERT_TRUE(output.Completed()) << output.Console;
        cards.push_back(job.Project.Read("Auxiliary/breaks.txt"));
    }
    EXPECT_EQ(cards[0], cards[1]);
    EXPECT_THAT(cards[0].toStdString(), HasSubstr("First Break"));
    EXPECT_GT(cards[0].count('\n'), 6 * 48);
}

TEST(FirstBreakAutopicker, ATraceWithoutAPickTakesTheLineOrDies)
{
    TestData input = EndOn();
    input.Trace(0, 20).ZeroSamples();
    input.Trace(0, 30).Header.TraceType = DeadTraceType;
    const JobOutput interpolated = RunStep<SbFirstBreakAutopicker>(input, {{"OutputPicksFile", false}});
    EXPECT_NEAR(interpolated.Trace(0, 20).Header.UserDefined1, Onset(interpolated.Trace(0, 20).Header.Offset),
                10);
    EXPECT_EQ(interpolated.Trace(0, 20).Header.TraceType, LiveTraceType);
    EXPECT_EQ(interpolated.Trace(0, 30).Header.TraceType, DeadTraceType);

    const JobOutput dead =
        RunStep<SbFirstBreakAutopicker>(input, {{"OutputPicksFile", false}, {"InterpolateMissing", false}});
    EXPECT_EQ(dead.Trace(0, 20).Header.TraceType, DeadTraceType);
    EXPECT_EQ(dead.Trace(0, 20).Header.UserDefined1, 0);

    // Without the correction the missing pick still takes the line of the first window.
    const JobOutput uncorrected =
        RunStep<SbFirstBreakAutopicker>(input, {{"OutputPicksFile", false}, {"CorrectBadPicks", false}});
    EXPECT_NEAR(uncorrected.Trace(0, 20).Header.UserDefined1, Onset(uncorrected.Trace(0, 20).Header.Offset),
                10);
}

TEST(FirstBreakAutopicker, MarksThePickForInspection)
{
    const JobOutput output = RunStep<SbFirstBreakAutopicker>(
        EndOn(), {{"OutputPicksFile", false}, {"AddPicksToData", true}, {"OutputEnergyTrace", true}});
    double largest = 0;
    const TestData input = EndOn();
    for (const SeismicTrace& trace : input.Records[0])
        largest = std::max(largest, std::abs(trace.Samples()[PeakIndex(trace.Samples())]));
    const std::vector<double> samples = output.Samples(0, 10);
    const int pick = static_cast<int>(output.Trace(0, 10).Header.UserDefined1 / 2);
    EXPECT_FLOAT_EQ(samples[pick], largest);
    // The energy trace rises from 0 to the smoothed ratio.
    EXPECT_EQ(samples[0], 0);
    EXPECT_GT(samples[pick + 5], 0.5);
}

TEST(FirstBreakAutopicker, RefusesSmoothingThatDoesNotFitTheTrace)
{
    EXPECT_TRUE(TryStep<SbFirstBreakAutopicker>(EndOn(), {{"SmoothingLength", 1}}).Failed());
    EXPECT_TRUE(TryStep<SbFirstBreakAutopicker>(EndOn(), {{"SmoothingLength", 600}}).Failed());
}

// At 50 ms sampling the default energy window of 40 ms holds no sample, and every trace would lose its pick.
TEST(FirstBreakAutopicker, RefusesAnEnergyWindowShorterThanASample)
{
    TestData coarse = MakeGathers({.Traces = 24, .Samples = 60, .SampleInterval = 50, .OffsetInterval = 50},
                                  [](const TraceHeaderValues& header, double time) {
                                      return time < 400 + header.Offset / 4 ? 0.0 : 1.0;
                                  });
    const JobOutput refused = TryStep<SbFirstBreakAutopicker>(coarse, {{"SmoothingLength", 150}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("EnergyWindowLength must be at least one sample interval, 50 ms, not 40"));

    const JobOutput picked =
        RunStep<SbFirstBreakAutopicker>(coarse, {{"SmoothingLength", 150}, {"EnergyWindowLength", 100}});
    ASSERT_EQ(picked.Records.size(), 1U);
    EXPECT_EQ(picked.Records[0].TraceCount(), 24);
}

TEST(FirstBreakAutopickerDialog, RefusesLengthsOutOfRange)
{
    SbFirstBreakAutopicker step;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(dialog.Text("EnergyWindowLength"), "40");
                                  EXPECT_FALSE(dialog.IsEnabled("EndTimeGroup"));
                                  dialog.Type("EnergyWindowLength", "200.5");
                                  const ScriptedPrompts prompts;
                                  dialog.Click("Ok");
                                  EXPECT_THAT(prompts.ShownText(),
                                              HasSubstr("Energy Window Length is invalid"));
                                  dialog.Type("EnergyWindowLength", "200");
                                  dialog.Type("StraightnessPcent", "100");
                                  dialog.Click("Ok");
                              }));
    EXPECT_EQ(step.EnergyWindowLength, 200);
    EXPECT_EQ(step.StraightnessPcent, 100);
}

TEST(FirstBreakAutopicker, WritesThePicksOfDelayedDataOnTheTracesAxisAndRefusesMixedDelays)
{
    // EndOn's arrivals 500 ms later, on 1400 ms from the delay on.
    const auto onset = [](double offset) { return 500 + Onset(offset); };
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        TestData input = MakeGathers({.Traces = 48, .Samples = 700, .OffsetInterval = 50},
                                     [](auto&, double) { return 0; });
        input.Description.StartValue = delay;
        input.Change([delay, onset](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.StartTime = delay;
            header.Offset += 100;
            for (int index = 0; double& sample : trace.Samples()) {
                const double time = delay + 2.0 * index++;
                const double since = time - onset(header.Offset);
                const double arrival =
                    since < 0 ? 0
                              : std::sin(2 * std::numbers::pi * 25 * since / 1000) * std::exp(-since / 60);
                sample = arrival + 0.03 * Noise(header.FieldFile, header.Channel, time);
            }
        });
        TestJob job;
        job.Input(input).Then<SbFirstBreakAutopicker>({{"SetStartTime", true}, {"StartTime", 540}});
        const QString file = job.Project.Path("Auxiliary/breaks.txt");
        job.Flow.Link<SbFirstBreakTimes>({{"FileName", file}});
        const JobOutput output = RequireCompleted(job.Run());

        RecordingConsole console;
        FirstBreakTimes card(&console, file);
        ASSERT_TRUE(card.Load());
        std::vector<double> picks, carded;
        for (const SeismicTrace& trace : output.Records[0]) {
            const double late = trace.Header.UserDefined1 - onset(trace.Header.Offset);
            EXPECT_GE(late, 0) << delay << " " << trace.Header.Offset;
            EXPECT_LE(late, 10) << delay << " " << trace.Header.Offset;
            picks.push_back(trace.Header.UserDefined1);
        }
        for (const SeismicPick& pick : card.GetPicks())
            carded.push_back(pick.Time);
        std::ranges::sort(picks);
        std::ranges::sort(carded);
        EXPECT_THAT(carded, Pointwise(DoubleNear(0.01), picks)) << delay;
    }

    TestData mixed = EndOn();
    mixed.Trace(0, 5).Header.StartTime = 20;
    TestJob job;
    job.Input(mixed).Then<SbFirstBreakAutopicker>({{"OutputPicksFile", false}});
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("record 1 holds traces that start at different times, from 0 to 20 ms"));
}

// The help pages give the pick's lead on a zero-phase wavelet's peak at the defaults: 30 Hz Ricker wavelets
// along a straight line of arrivals, whose peaks fall at every tenth of a millisecond of a 2 ms sample, on 1
// and 2 ms samples. On 2 ms samples the lead runs from 14.3 to 16.2 ms.
TEST(FirstBreakAutopicker, PicksAZeroPhaseWaveletsOnsetFourteenToSeventeenMillisecondsBeforeItsPeak)
{
    for (const float interval : {1.0F, 2.0F}) {
        const auto peak = [](const TraceHeaderValues& header) { return 80.0 + 7.3 * header.Channel; };
        const TestData data = MakeGathers(
            {.Traces = 24, .Samples = static_cast<int>(500 / interval), .SampleInterval = interval},
            [&](const TraceHeaderValues& header, double time) { return Ricker(time - peak(header), 30); });
        const JobOutput output = RunStep<SbFirstBreakAutopicker>(data, {{"OutputPicksFile", false}});
        double least = 1e9, most = -1e9;
        for (const SeismicTrace& trace : output.Records.at(0)) {
            const double lead = peak(trace.Header) - trace.Header.UserDefined1;
            least = std::min(least, lead);
            most = std::max(most, lead);
        }
        // The pages' range, 16 to 17 ms and 14 to 16 ms, is the least and the most that it rounds.
        EXPECT_NEAR(least, interval == 1 ? 16 : 14, 0.5) << interval;
        EXPECT_NEAR(most, interval == 1 ? 17 : 16, 0.5) << interval;
    }
}
