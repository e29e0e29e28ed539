// The steps that balance traces in time windows.
#include "AmplitudeTestData.h"
#include "steps/amplitude/SbAmpEqual.h"
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/SbWindowedAGC.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Two seconds at 4 ms, in four steps of half a second.
TestData Staircase(std::array<double, 4> levels)
{
    return MakeGathers({.SampleInterval = 4},
                       [=](auto&, double time) { return levels.at(size_t(time / 500)); });
}

} // namespace

TEST(WindowedAgc, TheGainRunsLinearlyBetweenTheCentresInAnyOrder)
{
    const TestData input = Staircase({2, -2, 1, -1});
    for (const int first : {0, 1000}) {
        Settings settings{{"NumberOfWindows", 2},
                          {"Window1Start", first},
                          {"Window2Start", 1000 - first},
                          {"Window2Length", 1000}};
        EXPECT_EQ(RunStep<SbWindowedAGC>(input, settings).Samples()[499], -2);

        settings.push_back({"OutputGainFunctions", true});
        const std::vector<double> gain = RunStep<SbWindowedAGC>(input, settings).Samples();
        EXPECT_THAT((std::array{gain[0], gain[125], gain[250], gain[375], gain[499]}),
                    ElementsAre(1, 1, 1.5, 2, 2));
    }
}

TEST(WindowedAgc, AWindowOutsideTheTraceEndsTheListAndNoWindowMeansNoGain)
{
    const Settings settings{{"NumberOfWindows", 3}, {"OutputGainFunctions", true}, {"Window1Start", 3000},
                            {"Window2Start", 0},    {"Window2Length", 500},        {"Window3Start", 500},
                            {"Window3Length", 500}};
    EXPECT_THAT(RunStep<SbWindowedAGC>(Staircase({1, 2, 3, 4}), settings).Samples(), Each(1));
    EXPECT_THAT(RunStep<SbWindowedAGC>(Staircase({0, 0, 3, 4})).Samples(), Each(0));
    EXPECT_THAT(TryStep<SbWindowedAGC>(Ones(), {{"NumberOfWindows", 2}}).Console,
                HasSubstr("NumberOfWindows is 2"));
}

// A window of nothing but the tails of wavelets would take a gain of 1e37, and one of a weak event 5000;
// no gain is above 20, and none is given to a window of zeros. A window a tenth as strong keeps its own.
TEST(WindowedAgc, RaisesNoWindowMoreThanTwentyTimes)
{
    const Settings windows{{"NumberOfWindows", 2},  {"OutputGainFunctions", true}, {"Window1Start", 0},
                           {"Window1Length", 1000}, {"Window2Start", 1000},        {"Window2Length", 1000}};
    const auto gains = [&](float weaker) {
        const std::vector<double> gain =
            RunStep<SbWindowedAGC>(Staircase({1, 1, weaker, weaker}), windows).Samples();
        return std::array{gain[0], gain[125], gain[250], gain[375], gain[499]};
    };
    EXPECT_THAT(gains(4e-38F), ElementsAre(1, 1, 10.5, 20, 20));
    EXPECT_THAT(gains(2e-4F), ElementsAre(1, 1, 10.5, 20, 20));
    EXPECT_THAT(gains(0), ElementsAre(1, 1, 0.5, 0, 0));
    EXPECT_THAT(gains(0.1F), ElementsAre(1, 1, 5.5, 10, 10));
}

TEST(AmplitudeEqualization, EachTraceOrTheRecordReachesTheLevel)
{
    TestData input = Levels({.Traces = 3}, [](auto& header) { return header.Channel == 1 ? 1 : -3; });
    input.Trace(0, 2).Header.TraceType = DeadTraceType;

    const JobOutput byTrace = RunStep<SbAmpEqual>(input);
    EXPECT_THAT(byTrace.Samples(0, 1), Each(DoubleNear(-20000, 0.01)));
    EXPECT_THAT(byTrace.Samples(0, 2), Each(0));

    const JobOutput byRecord = RunStep<SbAmpEqual>(input, {{"Method", 1}, {"Clipping", 25000}});
    EXPECT_THAT(byRecord.Samples(0, 0), Each(DoubleNear(20000 / std::sqrt(5), 0.01)));
    EXPECT_THAT(byRecord.Samples(0, 1), Each(-25000));
    EXPECT_THAT(byRecord.Samples(0, 2), Each(0));
}

TEST(AmplitudeEqualization, TheWindowFollowsOffsetAndStartTimeAndStaysInTheTrace)
{
    struct Case
    {
        float Offset, StartTime;
        double MeasuredLevel;
    };
    for (const auto& [offset, startTime, level] :
         {Case{0, 0, 2}, {3500, 0, 4}, {-7000, 0, 1}, {70000, 0, 0}, {3500, 1000, 1}}) {
        TestData input = Staircase({1, 2, 4, 0});
        input.Trace().Header.Offset = offset;
        input.Trace().Header.StartTime = startTime;
        const JobOutput output =
            RunStep<SbAmpEqual>(input, {{"WindowStart", 500}, {"WindowLength", 500}, {"RmsLevel", 8}});
        EXPECT_EQ(output.Samples()[0], level == 0 ? 8 : 8 / level) << offset;
    }
    EXPECT_THAT(TryStep<SbAmpEqual>(Ones(), {{"WindowLength", 1}}).Console, HasSubstr("holds no samples"));
    EXPECT_THAT(TryStep<SbAmpEqual>(Ones(), {{"MoveoutVelocity", 0}}).Console, HasSubstr("must be above 0"));
}

// Without moveout a window that holds none of the traces is measured at their nearer end, and the job says
// where; a window that holds some of them says nothing.
TEST(AmplitudeEqualization, AWindowBeyondTheTracesIsMeasuredAtTheirEndWithAWarning)
{
    const Settings beyond{
        {"ApplyMoveout", false}, {"WindowStart", 5000}, {"WindowLength", 500}, {"RmsLevel", 8}};
    const JobOutput output = RunStep<SbAmpEqual>(Staircase({1, 2, 4, 2}), beyond);
    EXPECT_EQ(output.Samples()[0], 4);
    EXPECT_THAT(output.Console,
                HasSubstr("the window from WindowStart 5000 ms, of WindowLength 500 ms, holds "
                          "none of the traces"));
    EXPECT_THAT(output.Console, HasSubstr("it is measured from 1500 to 2000 ms"));

    const JobOutput inside = RunStep<SbAmpEqual>(
        Staircase({1, 2, 4, 2}), {{"ApplyMoveout", false}, {"WindowStart", 1800}, {"WindowLength", 500}});
    EXPECT_THAT(inside.Console, Not(HasSubstr("holds none of the traces")));
}

// With moveout, a window that the moveout takes out of a trace is measured at its nearer end, and the job
// says so once; one that the moveout leaves in the traces says nothing.
TEST(AmplitudeEqualization, AWindowThatTheMoveoutTakesOutOfTheTracesIsMeasuredAtTheirEndWithAWarning)
{
    const JobOutput beyond =
        RunStep<SbAmpEqual>(Staircase({1, 2, 4, 2}), {{"WindowStart", 2000}, {"WindowLength", 100}});
    EXPECT_THAT(beyond.Console,
                HasSubstr("the window from WindowStart 2000 ms, of WindowLength 100 ms, moved "
                          "by the moveout of offset"));
    EXPECT_THAT(beyond.Console, HasSubstr("holds none of the trace; it is measured from 1900 to 2000 ms"));
    const std::string console = beyond.Console;
    EXPECT_EQ(console.find("moved by the moveout"), console.rfind("moved by the moveout"));

    for (const double start : {0.0, 1500.0}) {
        const JobOutput inside =
            RunStep<SbAmpEqual>(Staircase({1, 2, 4, 2}), {{"WindowStart", start}, {"WindowLength", 100}});
        EXPECT_THAT(inside.Console, Not(HasSubstr("holds none of the trace"))) << start;
    }
}

// A text that is no number is a typing fault, refused before the job starts; an empty value, as flows of
// other programs hold, is read as 0 with one warning.
TEST(AmplitudeEqualization, AWindowStartThatIsNoNumberIsRefusedAndAnEmptyOneIsReadAsZeroWithOneWarning)
{
    const TestData input = Staircase({2, -2, 1, -1});
    const auto job = [&](const QString& start, TestJob& job) {
        job.Input(input).Then<SbAmpEqual>({{"WindowStart", start}, {"WindowLength", 500}});
        return job.Run(2);
    };
    TestJob typed, empty, zero, later;
    const JobOutput refused = job("abc", typed);
    EXPECT_TRUE(refused.Failed());
    EXPECT_TRUE(refused.Records.empty());
    EXPECT_THAT(
        typed.Console.Errors(),
        testing::Contains("Amplitude Equalization: WindowStart holds \"abc\", which is not a number.  "
                          "Correct and resubmit."));

    const std::vector<double> atZero = RequireCompleted(job("0", zero)).Samples();
    EXPECT_EQ(RequireCompleted(job("", empty)).Samples(), atZero);
    EXPECT_NE(RequireCompleted(job("1000", later)).Samples(), atZero);
    EXPECT_THAT(empty.Console.Warnings(),
                ElementsAre("step 'Amplitude Equalization': parameter WindowStart holds \"\", which is not a "
                            "number; it is read as 0."));
    EXPECT_THAT(zero.Console.Warnings(), testing::IsEmpty());
}

TEST(WindowedTraceBalance, EachCentreGetsItsWindowsGain)
{
    const std::vector<double> output =
        RunStep<SbWinTrace>(Staircase({1, -2, 0, 3}), {{"Reference2Level", 1000}}).Samples();
    EXPECT_THAT((std::array{output[0], output[62], output[187], output[499]}),
                ElementsAre(5000, 5000, -1000, 3));
    EXPECT_NEAR(output[87], 5000 - 4500 * 25 / 125, 1e-9);

    const TestData spike = MakeTraces({{4, 0, 0, 0}});
    EXPECT_EQ(RunStep<SbWinTrace>(spike).Samples()[0], 10000);
    EXPECT_EQ(RunStep<SbWinTrace>(spike, {{"ReferenceType", 1}, {"Window1Start", -50}}).Samples()[0], 20000);
    const JobOutput unlisted = RunStep<SbWinTrace>(spike, {{"ReferenceType", 2}});
    EXPECT_EQ(unlisted.Samples()[0], 4);
    EXPECT_THAT(unlisted.Console,
                testing::HasSubstr("ReferenceType 2 is no measure's code: the traces are left as they are"));
}

TEST(WindowedTraceBalance, WindowsOfNoLengthAreLeftOut)
{
    const TestData oneSecond = Ones({.Samples = 500, .SampleInterval = 2});
    // The third window of the defaults starts at the end of a trace of a second, and says so once.
    const JobOutput defaults = RunStep<SbWinTrace>(oneSecond, {}, 4);
    EXPECT_THAT(defaults.Samples(), Each(DoubleNear(5000, 1e-9)));
    EXPECT_EQ(
        QString::fromStdString(defaults.Console)
            .count("window 3, from Window3Start 1000 ms, of Window3Length 500 ms, holds none of the trace"),
        1)
        << defaults.Console;
    const JobOutput empty = RunStep<SbWinTrace>(oneSecond, {{"Windows", 1}, {"Window1Length", 0}});
    EXPECT_THAT(empty.Samples(), Each(1));
    EXPECT_THAT(empty.Console,
                HasSubstr("window 1, from Window1Start 0 ms, of Window1Length 0 ms, holds none of "
                          "the trace"));
    EXPECT_THAT(RunStep<SbWinTrace>(Ones({.Samples = 1000, .SampleInterval = 2})).Console,
                Not(HasSubstr("holds none of the trace")));
    EXPECT_THAT(TryStep<SbWinTrace>(oneSecond, {{"Windows", 4}}).Console, HasSubstr("Windows is 4"));
}

TEST(WindowedTraceBalanceDialog, AnAddedWindowFollowsTheLast)
{
    SbWinTrace step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("Windows", "4");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(step.WindowStarts, ElementsAre(0, 500, 1000, 1500));
    EXPECT_THAT(step.ReferenceLevels, ElementsAre(5000, 5000, 5000, 5000));
}

// With one factor for each record the record's RMS amplitude is the mean power over its live traces, silent
// ones too: the same record with 32 silent traces beside its 257 is scaled sqrt(289 / 257), about 1.06
// times, as strongly, as its page says.
TEST(AmplitudeEqualization, SilentTracesBesideARecordScaleItAsItsPageSays)
{
    const auto record = [](int traces) {
        return Levels({.Traces = traces},
                      [](auto& header) { return header.Channel > 257 ? 0 : 1 + header.Channel % 7; });
    };
    const Settings byRecord{{"Method", 1}, {"Clipping", 1e9}};
    const JobOutput alone = RunStep<SbAmpEqual>(record(257), byRecord);
    const JobOutput beside = RunStep<SbAmpEqual>(record(289), byRecord);
    for (const int trace : {0, 100, 256}) {
        const double ratio = beside.Samples(0, trace)[10] / alone.Samples(0, trace)[10];
        EXPECT_NEAR(ratio, std::sqrt(289.0 / 257), 1e-4) << trace;
        EXPECT_NEAR(ratio, 1.06, 0.005) << trace;
    }
    EXPECT_THAT(beside.Samples(0, 288), Each(0));
}

// A window is cut to the trace: at the defaults, windows of 500 ms from 0, 500 and 1000 ms on a trace from
// -100 to 900 ms, the second is measured over its first 400 ms, which the trace holds, and the third, which
// holds none of it, is left out, as the page says. Measured with the zeros after the trace to 1000 ms, the
// second window's samples would come out sqrt(5 / 4) times as strong.
TEST(WindowedTraceBalance, AWindowIsMeasuredOverThePartOfItThatTheTraceHolds)
{
    const TestData trace = MakeDelayedGathers({.Samples = 251, .SampleInterval = 4}, -100,
                                              [](auto&, double time) { return time < 500 ? 1.0 : 3.0; });
    const JobOutput output = RunStep<SbWinTrace>(trace);
    const std::vector<double> samples = output.Samples();
    for (std::size_t j = 226; j < samples.size(); ++j) // from 800 ms, past the second window's centre
        EXPECT_NEAR(samples[j], 5000, 1e-3) << j;
    EXPECT_THAT(output.Console,
                HasSubstr("window 3, from Window3Start 1000 ms, of Window3Length 500 ms, holds "
                          "none of the trace"));
}
