#include "steps/filter/SbBwFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// Ten seconds, of which the middle four are free of the filter's start and end.
TestData LongSine(double frequency)
{
    return MakeGathers({.Samples = 5000}, [=](auto&, double time) { return Sine(time, frequency); });
}

std::span<const double> Middle(const TestData& data) { return data.Trace().Samples().subspan(1500, 2000); }

} // namespace

TEST(BwFilter, ZeroPhaseHalvesTheCornersAndShiftsNothing)
{
    for (const auto& [frequency, gain] :
         {std::pair{9.0, 0.5}, {72.0, 0.5}, {26.0, 1.0}, {1.0, 0.0}, {220.0, 0.0}}) {
        TestData expected = LongSine(frequency);
        for (double& sample : expected.Trace().Samples())
            sample *= gain;
        const JobOutput output = RunStep<SbBwFilter>(LongSine(frequency));
        EXPECT_LT(LargestDifference(Middle(output), Middle(expected)), 0.004) << frequency << " Hz";
    }
}

// The zero-phase filter's pass back starts from where its pass forward has died away after the trace, so
// that an event near the trace's end comes out as on the trace with zeros appended; with minimum phase
// nothing after the end comes back.
TEST(BwFilter, AnEventAtTheTracesEndIsFilteredAsWithZerosAppended)
{
    const auto late = [](int samples) {
        return MakeGathers({.Traces = 2, .Samples = samples},
                           [](auto&, double time) { return time < 2000 ? Ricker(time - 1990) : 0.0; });
    };
    for (const auto phase : {SbBwFilter::Phase::Zero, SbBwFilter::Phase::Minimum}) {
        const Settings settings{{"PhaseType", phase}};
        const JobOutput own = RunStep<SbBwFilter>(late(1000), settings);
        const JobOutput appended = RunStep<SbBwFilter>(late(3000), settings);
        EXPECT_LT(LargestDifference(own.Trace(0, 1).Samples(), appended.Trace(0, 1).Samples().first(1000)),
                  1e-4)
            << static_cast<int>(phase);
    }
}

// With both cuts at zero phase the low cut's pass back rings before the trace's first sample, which the
// high cut's pass forward takes: an event at the trace's start comes out as on the trace with zeros before
// it, at 8 and at 2 ms, and at each cut alone and with minimum phase too.
TEST(BwFilter, AnEventAtTheTracesStartIsFilteredAsWithZerosBeforeIt)
{
    const auto early = [](float interval, int before) {
        const int samples = static_cast<int>(1000 / interval);
        return MakeDelayedGathers({.Traces = 2, .Samples = samples + before, .SampleInterval = interval},
                                  -interval * static_cast<float>(before), [](auto&, double time) {
                                      return time < -0.5 ? 0.0 : Ricker(time - 8, 30) + Ricker(time - 40, 30);
                                  });
    };
    const Settings bothCuts{{"HighCutFrequency", 20.6}, {"HighCutRolloff", 30}};
    for (const float interval : {8.0F, 2.0F})
        for (const Settings& settings :
             {bothCuts, Settings{{"ApplyLowCut", false}, {"HighCutFrequency", 20.6}},
              Settings{{"ApplyHighCut", false}}, Settings{{"PhaseType", 102}, {"HighCutFrequency", 20.6}}}) {
            const int before = static_cast<int>(1000 / interval);
            const std::vector<double> own = RunStep<SbBwFilter>(early(interval, 0), settings).Samples();
            const std::vector<double> padded =
                RunStep<SbBwFilter>(early(interval, before), settings).Samples();
            const std::span<const double> cut = std::span(padded).subspan(static_cast<std::size_t>(before));
            EXPECT_LT(LargestDifference(own, cut) / std::abs(cut[PeakIndex(cut)]), 1e-4)
                << interval << " ms, " << settings.size() << " settings";
        }
}

TEST(BwFilter, MinimumPhaseIsCausalWithHalfPowerAtTheCorner)
{
    const Settings lowPass{{"PhaseType", SbBwFilter::Phase::Minimum}, {"ApplyLowCut", false}};
    EXPECT_NEAR(Rms(Middle(RunStep<SbBwFilter>(LongSine(72), lowPass))), 0.5, 1e-3);

    const std::vector<double> response =
        RunStep<SbBwFilter>(MakeTraces({{0, 0, 1, 0, 0, 0}}), lowPass).Samples();
    EXPECT_EQ(response[1], 0);
    EXPECT_GT(response[2], 0);
}

TEST(BwFilter, ASideThatIsOffOrHasNoPoleIsLeftAlone)
{
    const Settings neither{{"ApplyLowCut", false}, {"LowCutFrequency", -1}, {"HighCutRolloff", 2.9}};
    const JobOutput output = RunStep<SbBwFilter>(LongSine(100), neither, 4);
    EXPECT_EQ(output.Trace(), LongSine(100).Trace());
    // The side that is on but has no pole says so, once; the one that is off says nothing.
    EXPECT_EQ(QString::fromStdString(output.Console)
                  .count("HighCutRolloff of 2.9 dB per octave is too gentle for one pole, 6 dB per octave: "
                         "the high cut is not applied."),
              1)
        << output.Console;
    EXPECT_THAT(output.Console, Not(HasSubstr("LowCutRolloff")));
}

// Beyond the most poles that a filter has, a roll-off filters as those poles do.
TEST(BwFilter, ASteeperRolloffThanTheMostPolesIsReadAsThem)
{
    const JobOutput steep = RunStep<SbBwFilter>(LongSine(30), {{"LowCutRolloff", 1e9}});
    EXPECT_THAT(steep.Console, HasSubstr("LowCutRolloff of 1e+09 dB per octave is read as 30 poles, 180 dB "
                                         "per octave, the most that the low cut has."));
    EXPECT_EQ(steep.Trace(), RunStep<SbBwFilter>(LongSine(30), {{"LowCutRolloff", 180}}).Trace());
    EXPECT_THAT(RunStep<SbBwFilter>(LongSine(30), {{"LowCutRolloff", 180}}).Console, Not(HasSubstr("poles")));
}

TEST(BwFilter, CornersMustLieBetweenZeroAndNyquist)
{
    const std::pair<Setting, const char*> cases[] = {
        {{"LowCutFrequency", 251},
         "Error: Butterworth Filtering: Lo-cut frequency exceeds Nyquist frequency. LowCutFrequency must be at "
         "most 250 Hz, the input's Nyquist frequency, not 251."},
        {{"HighCutFrequency", 251.5},
         "Error: Butterworth Filtering: High-cut frequency exceeds Nyquist frequency. HighCutFrequency must be "
         "at most 250 Hz, the input's Nyquist frequency, not 251.5."},
        {{"HighCutFrequency", -1},
         "HighCutFrequency must be at least 0, and at most the input's Nyquist frequency, not -1"},
        {{"HighCutFrequency", 250}, "Processing complete"},
    };
    for (const auto& [setting, says] : cases)
        EXPECT_THAT(TryStep<SbBwFilter>(LongSine(10), {setting}).Console, HasSubstr(says));
}

// Crossed corners and an unknown phase still run, as the filter's rules allow, but not without a word.
TEST(BwFilter, CrossedCornersAndAnUnknownPhaseRunWithAWarning)
{
    const JobOutput crossed =
        TryStep<SbBwFilter>(LongSine(30), {{"LowCutFrequency", 60}, {"HighCutFrequency", 10}}, 4);
    EXPECT_TRUE(crossed.Completed());
    const QString console = QString::fromStdString(crossed.Console);
    EXPECT_EQ(console.count("the low cut at 60 Hz lies above the high cut at 10 Hz"), 1) << crossed.Console;

    const JobOutput oneSide = TryStep<SbBwFilter>(
        LongSine(30), {{"LowCutFrequency", 60}, {"HighCutFrequency", 10}, {"ApplyHighCut", false}});
    EXPECT_THAT(oneSide.Console, Not(HasSubstr("lies above the high cut")));

    // A corner that leaves nothing, at 2 ms with a Nyquist frequency of 250 Hz.
    for (const auto& [corner, says] : std::initializer_list<std::pair<Settings, const char*>>{
             {{{"HighCutFrequency", 0}}, "the high cut at 0 Hz leaves nothing of any frequency"},
             {{{"LowCutFrequency", 250}, {"ApplyHighCut", false}},
              "the low cut at 250 Hz, the Nyquist frequency, leaves nothing of any frequency"}}) {
        const JobOutput output = TryStep<SbBwFilter>(LongSine(30), corner, 4);
        EXPECT_TRUE(output.Completed()) << says;
        EXPECT_EQ(QString::fromStdString(output.Console).count(says), 1) << output.Console;
        EXPECT_THAT(output.Console, Not(HasSubstr("lies above the high cut")));
        for (const double sample : Middle(output))
            ASSERT_LT(std::abs(sample), 1e-3) << says;
    }

    const JobOutput unknown = TryStep<SbBwFilter>(LongSine(30), {{"PhaseType", 103}});
    EXPECT_TRUE(unknown.Completed());
    EXPECT_THAT(unknown.Console,
                HasSubstr("PhaseType 103 is neither 101 (zero phase) nor 102 (minimum phase)"));
    EXPECT_EQ(unknown.Trace(), RunStep<SbBwFilter>(LongSine(30), {{"PhaseType", 102}}).Trace());
    EXPECT_THAT(TryStep<SbBwFilter>(LongSine(30)).Console, Not(HasSubstr("Hz lies above")));
}

TEST(BwFilter, AMisspeltParameterIsNamedOnceAndTheDefaultHolds)
{
    const JobOutput output = TryStep<SbBwFilter>(LongSine(30), {{"HighCutFrequncy", 20}}, 4);
    const QString console = QString::fromStdString(output.Console);
    EXPECT_EQ(
        console.count("step 'Butterworth Filtering': there is no parameter HighCutFrequncy; it is ignored."),
        1)
        << output.Console;
    EXPECT_EQ(output.Trace(), RunStep<SbBwFilter>(LongSine(30)).Trace());
}
