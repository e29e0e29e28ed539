#include "steps/filter/SbTVBandpass.h"
#include "steps/filter/SbTVButterworth.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Seconds in fours, so that every multiple of 0.25 Hz is one bin of the transform.
TestData Tone(double frequency, double amplitude = 1, int seconds = 4)
{
    return MakeGathers({.Samples = 252 * seconds, .SampleInterval = 4000.0F / 1008},
                       [=](auto&, double time) { return amplitude * Sine(time, frequency); });
}

// The trace is filtered as if zeros lay beyond it: on a tone of 12 s, the middle 4 s are the steady tone's,
// to `within`.
template <class Step>
void ExpectGain(double frequency, double gain, const Settings& settings = {}, double within = 2e-3)
{
    const std::vector<double> output = RunStep<Step>(Tone(frequency, 1, 12), settings).Samples();
    EXPECT_LT(LargestDifference({output.begin() + 1008, output.begin() + 2016},
                                Tone(frequency, gain / 2).Samples()),
              within)
        << frequency << " Hz";
}

TestData NoiseTrace()
{
    return MakeGathers({.Samples = 1000}, [](auto&, double time) { return Noise(1, 1, time); });
}

/// The output on noise, and the warnings of the job.
template <class Step>
std::pair<std::vector<double>, QStringList> Warned(const Settings& settings)
{
    TestJob job;
    job.Input(NoiseTrace()).Then<Step>(settings);
    const JobOutput output = RequireCompleted(job.Run());
    return {output.Samples(), job.Console.Warnings()};
}

} // namespace

TEST(TVBandpass, FollowsItsCornersAtHalfAmplitudeWithoutShift)
{
    const double halfway = std::cos(std::numbers::pi / 4);
    for (const auto& [frequency, gain] :
         {std::pair{4.0, 0.0}, {7.5, 1 - halfway}, {30.0, 1.0}, {75.0, halfway}, {91.0, 0.0}})
        ExpectGain<SbTVBandpass>(frequency, gain);

    const Settings lowPassBelowLowCut{{"Filters", 1}, {"Lo1Cut", 30}, {"Lo1Pass", 20}};
    // The band's edge falls over a tenth of a hertz and rings for tens of seconds: what the tone's start and
    // end send through it, a hertz away, still reaches its middle.
    ExpectGain<SbTVBandpass>(29, 0, lowPassBelowLowCut, 4e-3);
    ExpectGain<SbTVBandpass>(31, 1, lowPassBelowLowCut, 4e-3);
}

TEST(TVButterworth, HasHalfPowerAtTheCornersAndTwiceTheRolloff)
{
    const double halfPower = std::sqrt(0.5);
    for (const auto& [frequency, gain] :
         {std::pair{4.5, 1.0 / 64}, {9.0, halfPower}, {25.0, 1.0}, {72.0, halfPower}})
        ExpectGain<SbTVButterworth>(frequency, gain);

    ExpectGain<SbTVButterworth>(0.25, 0, {{"Filters", 1}, {"Hi1Pass", 125}});
    ExpectGain<SbTVButterworth>(1, halfPower, {{"Filters", 1}, {"Lo1Pass", 0}});
    ExpectGain<SbTVButterworth>(30, 1, {{"Filters", 1}, {"Lo1Rolloff", 5000}});
}

TEST(TVFilter, EqualFiltersActAsOneWhereverTheirWindowsMeet)
{
    const std::vector<double> whole =
        RunStep<SbTVBandpass>(NoiseTrace(), {{"Filters", 1}, {"Start1Time", 700}}).Samples();
    for (const int taper : {50, 0, 1, 7, 5000}) {
        for (const auto& [second, third] : {std::pair{1000, 2000}, {10, 30}, {1000, 1000}, {1990, 9000}}) {
            // The first window rises wholly before the trace.
            const Settings settings{{"FilterTaperLength", taper},
                                    {"Start1Time", -2.0 * taper},
                                    {"Start2Time", second},
                                    {"Start3Time", third}};
            EXPECT_LT(LargestDifference(RunStep<SbTVBandpass>(NoiseTrace(), settings).Samples(), whole), 1e-5)
                << taper << " samples at " << second << " and " << third;
        }
    }
}

TEST(TVFilter, EachFilterActsInItsWindowAndFadesAboutItsStart)
{
    const TestData input =
        MakeGathers({.Samples = 1500}, [](auto&, double time) { return Sine(time + 10, 25); });
    const Settings settings{{"Start1Time", 400},
                            {"Start2Time", 1200},
                            {"Lo2Cut", 50},
                            {"Lo2Pass", 55},
                            {"FilterTaperLength", 160}};
    const std::vector<double> output = RunStep<SbTVBandpass>(input, settings).Samples();
    const double quarterWay = 0.5 - 0.5 * std::cos(std::numbers::pi / 4);
    for (const auto& [crest, weight] :
         {std::pair{60, 0.0}, {160, quarterWay}, {200, 0.5}, {400, 1.0}, {600, 0.5}, {800, 0.0}, {1200, 1.0}})
        EXPECT_NEAR(output[crest], weight / 2, 2e-3) << crest;
}

TEST(TVFilter, AnEarlyMuteIsRestored)
{
    TestData muted = NoiseTrace();
    muted.Trace().Header.EarlyMuteTime = 100;
    const std::vector<double> plain = RunStep<SbTVButterworth>(NoiseTrace()).Samples();
    const std::vector<double> output = RunStep<SbTVButterworth>(muted).Samples();
    EXPECT_EQ(Rms(std::span(output).first(89)), 0);
    EXPECT_NEAR(output[94], plain[94] / 2, 1e-6);
    EXPECT_EQ(output[100], plain[100]);
}

// The job goes on, so the words are a warning, not an error.
TEST(TVFilter, ACornerBeyondNyquistIsWarnedOfOnceAndLowered)
{
    TestJob job;
    job.Input(MakeGathers({.Records = 4}, [](auto&, double time) { return Noise(1, 1, time); }))
        .Then<SbTVBandpass>({{"Hi1Cut", 300}});
    const JobOutput output = RequireCompleted(job.Run(4));
    EXPECT_THAT(job.Console.Warnings(),
                ElementsAre("High cut frequency is beyond Nyquist: 300", " resetting to Nyquist: 250 Hz"));
    EXPECT_THAT(job.Console.Errors(), testing::IsEmpty());
    EXPECT_EQ(output.Samples(), RunStep<SbTVBandpass>(job.InputData, {{"Hi1Cut", 250}}).Samples());
}

// A corner below the one before it is read as 0.1 Hz above that one (1 Hz for the Butterworth's high pass),
// and a negative roll-off as 0.1 dB per octave: each runs as the corners that it is read as, and says so.
TEST(TVFilter, ACornerBelowTheOneBeforeItIsReadAsJustAboveItWithAWarning)
{
    const auto [crossed, crossedWarnings] = Warned<SbTVBandpass>(
        {{"Filters", 1}, {"Lo1Cut", 50}, {"Lo1Pass", 40}, {"Hi1Pass", 30}, {"Hi1Cut", 20}});
    EXPECT_THAT(crossedWarnings,
                ElementsAre("Lo1Pass of 40 lies below Lo1Cut, at 50 Hz: it is read as 50.1",
                            "Hi1Pass of 30 lies below Lo1Pass, at 50.1 Hz: it is read as 50.2",
                            "Hi1Cut of 20 lies below Hi1Pass, at 50.2 Hz: it is read as 50.3"));
    EXPECT_LT(
        LargestDifference(
            crossed,
            Warned<SbTVBandpass>(
                {{"Filters", 1}, {"Lo1Cut", 50}, {"Lo1Pass", 50.1}, {"Hi1Pass", 50.2}, {"Hi1Cut", 50.3}})
                .first),
        1e-4);
    EXPECT_THAT(Warned<SbTVBandpass>({{"Filters", 1}}).second, testing::IsEmpty());

    const auto [butterworth, butterworthWarnings] =
        Warned<SbTVButterworth>({{"Filters", 1}, {"Lo1Pass", 40}, {"Hi1Pass", 30}, {"Hi1Rolloff", -3}});
    EXPECT_THAT(butterworthWarnings,
                ElementsAre("Hi1Pass of 30 lies below Lo1Pass, at 40 Hz: it is read as 41",
                            "Hi1Rolloff of -3 lies below 0 dB per octave: it is read as 0.1"));
    EXPECT_EQ(butterworth,
              Warned<SbTVButterworth>({{"Filters", 1}, {"Lo1Pass", 40}, {"Hi1Pass", 41}, {"Hi1Rolloff", 0.1}})
                  .first);
}

TEST(TVFilter, UnusableParametersAreRefused)
{
    const std::pair<Setting, const char*> cases[] = {
        {{"Filters", 11}, "Filters must be from 1 to 10"},
        {{"FilterTaperLength", -1}, "FilterTaperLength must be from 0 to 16777216,"},
        {{"Lo3Pass", -1}, "Lo3Pass must be at least 0, not -1"},
        // Each window ends where the next starts: one that starts before the window above has none.
        {{"Start2Time", -1}, "Start2Time must be at least Start1Time, at 0, not -1"},
        {{"Start3Time", 999}, "Start3Time must be at least Start2Time, at 1000, not 999"},
    };
    for (const auto& [setting, says] : cases) {
        EXPECT_THAT(TryStep<SbTVBandpass>(NoiseTrace(), {setting}).Console, HasSubstr(says));
        EXPECT_THAT(TryStep<SbTVButterworth>(NoiseTrace(), {setting}).Console, HasSubstr(says));
    }
}

// Rows are taken in their order: a flow that gives Lo2Cut alone gives the first filter's low cut, and a
// refusal names the row as the flow gave it, and what it was read as.
TEST(TVFilter, ARowGivenUnderAnotherNumberIsRefusedByTheFlowsName)
{
    const auto objection = [](const StepParameterList& parameters) {
        SbTVBandpass step;
        step.SetParameters(parameters);
        return step.ParameterObjection(nullptr).toStdString();
    };
    EXPECT_EQ(objection({{"Lo2Cut", "-1"}}),
              "Lo2Cut must be at least 0, not -1: the flow's Lo2Cut is read as "
              "Lo1Cut, its rows being taken in their order");
    EXPECT_EQ(objection({{"Lo1Cut", "3"}, {"Lo1Pass", "-1"}}), "Lo1Pass must be at least 0, not -1");
    EXPECT_EQ(objection({{"Lo2Cut", "3"}}), "");
    EXPECT_EQ(objection({{"Lo1Cut", "0"}}), "");
}

TEST(TVFilter, FiltersThatAFlowLeavesOutTakeTheDefaultsAndStartOnTheirOwnSecond)
{
    const TestData noise = MakeGathers({.Samples = 1008, .SampleInterval = 4000.0F / 1008},
                                       [](auto&, double time) { return Noise(1, 1, time); });
    const auto filtered = [&](const Settings& settings) {
        return RunStep<SbTVBandpass>(noise, settings).Samples();
    };
    const std::vector<double> filled = filtered({{"Filters", 4}});
    EXPECT_EQ(filled, filtered({{"Filters", 4},
                                {"Lo4Cut", 5},
                                {"Lo4Pass", 10},
                                {"Hi4Pass", 60},
                                {"Hi4Cut", 90},
                                {"Start4Time", 3000}}));
    EXPECT_NE(filled, filtered({}));
}

TEST(TVFilterDialog, AddedFiltersStartOnTheirOwnSecond)
{
    SbTVButterworth step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("Table_2_5", "1500");
                      dialog.Type("Filters", "5");
                      dialog.Type("Table_3_3", "24");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.Filters, 5);
    EXPECT_THAT(step.StartTimes, ElementsAre(0, 1000, 1500, 3000, 4000));
    EXPECT_THAT(step.HighPasses, ElementsAre(72, 72, 72, 90, 90));
    EXPECT_THAT(step.LowRolloffs, ElementsAre(18, 18, 18, 24, 18));
}

// Events at 8, 40 and 1990 ms of a 2 s trace come out as from the same trace with 500 ms of zeros appended
// by hand: what a filter carries beyond either end is cut, not brought round to the other. In parts of the
// peak.
template <class Step>
double OffTheTraceWithZerosAppended()
{
    const auto events = [](auto&, double time) {
        return time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const std::vector<double> output = RunStep<Step>(MakeGathers({.Samples = 1000}, events)).Samples();
    const std::vector<double> padded = RunStep<Step>(MakeGathers({.Samples = 1250}, events)).Samples();
    return LargestDifference(output, {padded.begin(), padded.begin() + 1000}) /
           std::abs(padded[PeakIndex(padded)]);
}

TEST(TVFilter, EventsAtTheTracesEndsComeOutAsFromTheTraceWithZerosAppended)
{
    EXPECT_LT(OffTheTraceWithZerosAppended<SbTVBandpass>(), 0.01);
    EXPECT_LT(OffTheTraceWithZerosAppended<SbTVButterworth>(), 0.01);
}

// The windows and their rises lie on the trace's own axis: a trace from 0 ms, or from -100 ms, comes out as
// the same trace with zeros before it, cut back, wherever the first window starts; and moving that start
// by a sample moves the output by about what a sample of the rise weighs, not by a jump. In parts of the
// peak; the padded trace's longer transform lays the gain curves on other bins, a few thousandths off.
namespace {

/// Noise on 500 samples of 8 ms from `start`, with `before` samples of zeros before it, through two filters
/// that meet at 500 ms; the output from `start` on.
template <class Step>
std::vector<double> TwoWindowsFrom(float start, int before, float firstStart, int filters = 2)
{
    const Settings settings{
        {"Filters", filters}, {"Start1Time", firstStart}, {"Start2Time", 500}, {"FilterTaperLength", 50}};
    const TestData input = MakeDelayedGathers(
        {.Samples = 500 + before, .SampleInterval = 8}, start - 8.0F * static_cast<float>(before),
        [&](auto&, double time) { return time < start - 1 ? 0.0 : Noise(1, 1, time - start); });
    const std::vector<double> samples = RunStep<Step>(input, settings).Samples();
    return {samples.begin() + before, samples.end()};
}

template <class Step>
void ExpectTheFirstWindowOnTheTracesAxis()
{
    for (const float start : {0.0F, -100.0F})
        for (const float firstStart : {-8.0F, 0.0F, 8.0F, 96.0F}) {
            const std::vector<double> padded = TwoWindowsFrom<Step>(start, 40, firstStart);
            EXPECT_LT(LargestDifference(TwoWindowsFrom<Step>(start, 0, firstStart), padded) /
                          std::abs(padded[PeakIndex(padded)]),
                      0.01)
                << "from " << start << " ms, Start1Time " << firstStart;
        }
    const std::vector<double> atZero = TwoWindowsFrom<Step>(0, 0, 0);
    const double peak = std::abs(atZero[PeakIndex(atZero)]);
    for (const float moved : {-8.0F, 8.0F})
        EXPECT_LT(LargestDifference(TwoWindowsFrom<Step>(0, 0, moved), atZero) / peak, 0.1) << moved;
    // Half way up at its start, whole from half a taper on.
    const std::vector<double> whole = TwoWindowsFrom<Step>(0, 0, 0, 1);
    EXPECT_NEAR(atZero[0], whole[0] / 2, 0.05 * peak);
    EXPECT_NEAR(atZero[40], whole[40], 0.01 * peak);
}

} // namespace

TEST(TVFilter, TheFirstWindowRisesAcrossItsStartOnTheTracesAxisWhereverTheTraceBegins)
{
    ExpectTheFirstWindowOnTheTracesAxis<SbTVBandpass>();
    ExpectTheFirstWindowOnTheTracesAxis<SbTVButterworth>();
}

// A band of a few hertz, or an edge that falls over a tenth of a hertz, rings for longer than twice the
// trace: Rickers at the trace's ends come out as from the trace padded by hand with 1 s of zeros either
// side, and what rings past one end does not come round to the other.
TEST(TVBandpass, ANarrowBandOrASteepEdgeRingsPastTheTracesEndsAsOverZeros)
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const auto band = [](double lowCut, double lowPass, double highPass, double highCut) {
        return Settings{{"Filters", 1},        {"Lo1Cut", lowCut},  {"Lo1Pass", lowPass},
                        {"Hi1Pass", highPass}, {"Hi1Cut", highCut}, {"Start1Time", 0}};
    };
    for (const Settings& settings : {band(0, 0.1, 0.24, 2.2), band(0, 0.1, 3.551, 3.762),
                                     band(5, 13.1, 24.9, 0.993), band(5, 10, 30, 30)}) {
        SCOPED_TRACE(testing::PrintToString(settings[4].Value.toDouble()) + " Hz high cut");
        const std::vector<double> output =
            RunStep<SbTVBandpass>(MakeGathers({.Samples = 1000}, events), settings).Samples();
        const std::vector<double> padded =
            RunStep<SbTVBandpass>(MakeDelayedGathers({.Samples = 2000}, -1000, events), settings).Samples();
        const std::vector<double> cut(padded.begin() + 500, padded.begin() + 1500);
        EXPECT_LT(LargestDifference(output, cut) / std::abs(cut[PeakIndex(cut)]), 0.01);
    }
}
