#include "steps/noise/SbAutoTrace.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using Method = SbAutoTrace::Method;

namespace {

/// Traces 0 to 3 hold a wavelet at 100 ms, which decays; trace 4 a sine at 60 Hz, which neither decays
/// nor has the others' spectrum; trace 5 the wavelet late, at 900 ms; trace 6 is dead. Its times are counted
/// from its first sample, at `delay` ms.
TestData Record(float delay = 0)
{
    return MakeDelayedGathers({.Traces = 7, .Samples = 500}, delay,
                              [delay](const TraceHeaderValues& header, double time) {
                                  const double own = time - delay;
                                  switch (header.Channel) {
                                  case 5: return Sine(own, 60);
                                  case 6: return Ricker(own - 900);
                                  default: return Ricker(own - 100);
                                  }
                              })
        .Change([](SeismicTrace& trace) {
            if (trace.Header.Channel == 7)
                trace.Header.TraceType = DeadTraceType;
        });
}

std::vector<int> TraceTypes(const JobOutput& output)
{
    std::vector<int> types;
    for (const SeismicTrace& trace : output.Records[0]) {
        types.push_back(trace.Header.TraceType);
        EXPECT_EQ(trace.Header.UserDefined6, static_cast<float>(trace.Header.TraceType));
    }
    return types;
}

} // namespace

TEST(AutoTrace, EachMethodGivesItsEditCodes)
{
    const struct
    {
        Method Chosen;
        int Sine, Late;
    } cases[] = {
        {Method::SpectralSemblance, 162, 1},
        {Method::PowerRatio, 290, 290},
        {Method::Both, 418, 1},
        {Method::Either, 162, 290},
    };
    const TestData input = Record();
    for (const auto& next : cases) {
        const JobOutput output = RunStep<SbAutoTrace>(input, {{"TraceMethod", next.Chosen}});
        EXPECT_THAT(TraceTypes(output), ElementsAre(1, 1, 1, 1, next.Sine, next.Late, DeadTraceType))
            << static_cast<int>(next.Chosen);
        EXPECT_EQ(output.Samples(0, 4), input.Samples(0, 4));
    }
}

TEST(AutoTrace, TracesOfOneSpectrumPassEveryCutoff)
{
    const TestData alike =
        MakeGathers({.Traces = 2, .Samples = 500}, [](auto&, double time) { return Ricker(time - 300); });
    EXPECT_THAT(TraceTypes(RunStep<SbAutoTrace>(alike, {{"SpectralSemblanceCutoff", 100}})),
                ElementsAre(1, 1));

    // Windows that leave the wavelet out of the spectra, or put it in the bottom window.
    EXPECT_THAT(TraceTypes(RunStep<SbAutoTrace>(Record(), {{"TraceMethod", Method::PowerRatio},
                                                           {"DefineTopPowerWindow", true},
                                                           {"StartTimeTop", 0},
                                                           {"EndTimeTop", 200},
                                                           {"DefineBottomPowerWindow", true},
                                                           {"StartTimeBottom", 20},
                                                           {"EndTimeBottom", 2000}})),
                ElementsAre(290, 290, 290, 290, 290, 290, DeadTraceType));
}

TEST(AutoTrace, TheLinearMoveoutMovesThePowerWindows)
{
    // At offset 800 m and 1000 m/s the top window from 0 to 200 ms moves to 800 to 1000 ms, where the
    // late wavelet lies; the bottom window is the first 400 ms.
    TestData input = Record().Change([](SeismicTrace& trace) { trace.Header.Offset = 800; });
    const Settings moved{{"TraceMethod", Method::PowerRatio},
                         {"DefineTopPowerWindow", true},
                         {"StartTimeTop", 0},
                         {"EndTimeTop", 200},
                         {"UseMoveoutTop", true},
                         {"MoveVelocityTop", 1000},
                         {"DefineBottomPowerWindow", true},
                         {"StartTimeBottom", 0},
                         {"EndTimeBottom", 400}};
    EXPECT_THAT(TraceTypes(RunStep<SbAutoTrace>(input, moved)),
                ElementsAre(290, 290, 290, 290, 290, 1, DeadTraceType));
}

// The windows' times are on the trace's own axis: the record recorded 500 ms later, with the windows moved
// as far, gives the same edits.
TEST(AutoTrace, TheWindowsAreTimesOnTheTracesAxis)
{
    const auto edits = [](float delay) {
        return TraceTypes(RunStep<SbAutoTrace>(Record(delay), {{"TraceMethod", Method::Either},
                                                               {"UseTimeWindow", true},
                                                               {"WindowStartTime", delay + 50},
                                                               {"WindowEndTime", delay + 990},
                                                               {"DefineTopPowerWindow", true},
                                                               {"StartTimeTop", delay + 800},
                                                               {"EndTimeTop", delay + 1000},
                                                               {"DefineBottomPowerWindow", true},
                                                               {"StartTimeBottom", delay},
                                                               {"EndTimeBottom", delay + 400}}));
    };
    // The late wavelet alone grows into the top window; the sine's spectrum is not the others'.
    const std::vector<int> undelayed = edits(0);
    EXPECT_THAT(undelayed, ElementsAre(290, 290, 290, 290, 162, 1, DeadTraceType));
    EXPECT_EQ(edits(500), undelayed);
}

// Refused as a value of the row, not as a warning before a failed start.
TEST(AutoTrace, CornersAboveNyquistAreRefused)
{
    for (const auto& [settings, says] : std::initializer_list<std::pair<Settings, const char*>>{
             {{{"ApplyLowCut", true}, {"LowCutFrequency", 251}},
              "Automatic Trace Edit: LowCutFrequency must be at most the input's Nyquist frequency, 250 Hz, "
              "not 251.  Lo-cut frequency exceeds Nyquist frequency.\n  Correct and re-submit.\n"},
             {{{"ApplyLowCut", true}, {"LowCutFrequency", 1e9}},
              "LowCutFrequency must be at most the input's Nyquist frequency, 250 Hz, not 1e+09."},
             {{{"ApplyHighCut", true}, {"HighCutFrequency", 300}},
              "HighCutFrequency must be at most the input's Nyquist frequency, 250 Hz, not 300.  High-cut "
              "frequency exceeds Nyquist frequency."}}) {
        const JobOutput output = TryStep<SbAutoTrace>(Record(), settings);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
        EXPECT_THAT(output.Console, Not(HasSubstr("Warning")));
    }
    // A high cut at 40 Hz takes most of the sine out of the measured copy, which then passes;
    // a corner at Nyquist is accepted.
    const JobOutput filtered = RunStep<SbAutoTrace>(
        Record(), {{"ApplyHighCut", true}, {"HighCutFrequency", 40}, {"HighCutRolloff", 48}});
    EXPECT_THAT(TraceTypes(filtered), ElementsAre(1, 1, 1, 1, 1, 1, DeadTraceType));
    EXPECT_TRUE(
        TryStep<SbAutoTrace>(Record(), {{"ApplyLowCut", true}, {"LowCutFrequency", 250}}).Completed());
}

// A corner at no frequency, a window that ends where it starts and a moveout of no velocity are refused
// where their switches are on, and not read where they are off.
TEST(AutoTrace, RefusesCornersWindowsAndMoveoutsThatMeanNothing)
{
    const std::pair<Settings, const char*> refused[] = {
        {{{"ApplyLowCut", true}, {"LowCutFrequency", 0}}, "LowCutFrequency must be above 0, not 0"},
        {{{"ApplyHighCut", true}, {"HighCutFrequency", -5}}, "HighCutFrequency must be above 0, not -5"},
        {{{"UseTimeWindow", true}, {"WindowStartTime", 500}, {"WindowEndTime", 400}},
         "WindowEndTime must be above WindowStartTime, at 500, not 400"},
        {{{"DefineTopPowerWindow", true}, {"EndTimeTop", 0}},
         "EndTimeTop must be above StartTimeTop, at 0, not 0"},
        {{{"DefineBottomPowerWindow", true}, {"StartTimeBottom", 900}, {"EndTimeBottom", 800}},
         "EndTimeBottom must be above StartTimeBottom, at 900, not 800"},
        {{{"UseMoveoutTop", true}, {"MoveVelocityTop", 0}}, "MoveVelocityTop must be above 0, not 0"},
        {{{"UseMoveoutBottom", true}, {"MoveVelocityBottom", -1500}},
         "MoveVelocityBottom must be above 0, not -1500"},
        {{{"SpectralSemblanceCutoff", 1000000000}},
         "SpectralSemblanceCutoff must be from 0 to 100, not 1e+09"},
        {{{"TraceMethod", Method::Either}, {"SpectralSemblanceCutoff", -1}},
         "SpectralSemblanceCutoff must be from 0 to 100, not -1"},
        // A power window that starts at the traces' end or past it measures nothing.
        {{{"TraceMethod", Method::PowerRatio},
          {"DefineTopPowerWindow", true},
          {"StartTimeTop", 1000},
          {"EndTimeTop", 1200}},
         "StartTimeTop must be a time before the end of the trace, at 1000 ms, of traces from 0 to 998 ms"},
        {{{"TraceMethod", Method::Both},
          {"DefineBottomPowerWindow", true},
          {"StartTimeBottom", 1500},
          {"EndTimeBottom", 1600}},
         "StartTimeBottom must be a time before the end of the trace, at 1000 ms"},
    };
    for (const auto& [settings, says] : refused) {
        const JobOutput output = TryStep<SbAutoTrace>(Record(), settings);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    RequireCompleted(TryStep<SbAutoTrace>(Record(), {{"LowCutFrequency", 0},
                                                     {"WindowEndTime", -1},
                                                     {"EndTimeTop", -1},
                                                     {"MoveVelocityTop", 0},
                                                     {"MoveVelocityBottom", 0}}));
    // Its ends, and any value where only the power ratio is measured.
    RequireCompleted(TryStep<SbAutoTrace>(Record(), {{"SpectralSemblanceCutoff", 0}}));
    RequireCompleted(TryStep<SbAutoTrace>(Record(), {{"SpectralSemblanceCutoff", 100}}));
    RequireCompleted(TryStep<SbAutoTrace>(
        Record(), {{"TraceMethod", Method::PowerRatio}, {"SpectralSemblanceCutoff", 1000000000}}));
    // Power windows from the last sample and from before the first; one moved by the moveout, which starts
    // at the first sample where it would start past the traces; one that only the semblance leaves unread.
    const Settings sound[] = {
        {{"TraceMethod", Method::PowerRatio},
         {"DefineTopPowerWindow", true},
         {"StartTimeTop", 998},
         {"EndTimeTop", 1200}},
        {{"TraceMethod", Method::PowerRatio},
         {"DefineBottomPowerWindow", true},
         {"StartTimeBottom", -100},
         {"EndTimeBottom", 500}},
        {{"TraceMethod", Method::PowerRatio},
         {"DefineTopPowerWindow", true},
         {"UseMoveoutTop", true},
         {"MoveVelocityTop", 1500},
         {"StartTimeTop", 1000},
         {"EndTimeTop", 1200}},
        {{"DefineTopPowerWindow", true}, {"StartTimeTop", 5000}, {"EndTimeTop", 6000}},
    };
    for (const Settings& settings : sound)
        RequireCompleted(TryStep<SbAutoTrace>(Record(), settings));
}

TEST(AutoTrace, TheDialogFollowsTheMethod)
{
    SbAutoTrace step;
    step.TraceMethod = Method::PowerRatio;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("SpectralSembCutoff"));
                      EXPECT_FALSE(dialog.IsEnabled("FilterBox"));
                      EXPECT_TRUE(dialog.IsEnabled("PowerRatioCutoff"));
                      EXPECT_FALSE(dialog.IsEnabled("OutputTraceEdits"));
                      dialog.Click("BothMethod");
                      EXPECT_TRUE(dialog.IsEnabled("SpectralSembCutoff"));
                      dialog.Type("PowerRatioCutoff", "13");
                      dialog.Type("SpectralSembCutoff", "0");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.TraceMethod, Method::Both);
    EXPECT_EQ(step.PowerRatioCutoff, 13); // whole dB, as a flow holds it
    EXPECT_EQ(step.SpectralSemblanceCutoff, 0);
}
