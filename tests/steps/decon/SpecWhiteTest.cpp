#include "DeconTestData.h"
#include "steps/decon/SbSpecWhite.h"
#include "support/widgets/Driver.h"

using testing::Each, testing::ElementsAre, testing::FloatNear, testing::Pointwise;

namespace {

// One tone in each default band. The 997 samples are padded for the transform.
TestData Tones()
{
    return MakeGathers({.Samples = 997}, [](auto&, double time) {
        return 1000 * Sine(time, 20) + 300 * Sine(time, 45) + 100 * Sine(time, 75);
    });
}

double AmplitudeAt(const JobOutput& output, double frequency)
{
    double sum = 0;
    for (int sample = 200; sample < 800; ++sample)
        sum += output.Trace().Samples()[sample] * Sine(2.0 * sample, frequency);
    return sum / 300;
}

} // namespace

// The input's RMS more than half a window (of 1000 ms) inside the trace.
TEST(SpecWhite, BandsComeOutInTheRatioOfTheirWeightsAtTheInputsRms)
{
    const JobOutput output = RunStep<SbSpecWhite>(Tones(), {{"Weights1", 2}, {"HighCut3", 1e6}});
    EXPECT_NEAR(AmplitudeAt(output, 20) / AmplitudeAt(output, 45), 2, 0.1);
    EXPECT_NEAR(AmplitudeAt(output, 75) / AmplitudeAt(output, 45), 1, 0.05);
    const auto inside = [](std::span<const double> samples) { return samples.subspan(250, 497); };
    EXPECT_NEAR(Rms(inside(output.Samples())), Rms(inside(Tones().Samples())), 1e-3 * Rms(Tones().Samples()));
}

TEST(SpecWhite, TheEarlyMuteIsRestored)
{
    TestData input = Tones();
    input.Trace().Header.EarlyMuteTime = 100;
    const Samples output = RunStep<SbSpecWhite>(input).Samples();
    EXPECT_THAT(Part(output, 0, 89), Each(0));
    EXPECT_NE(output[89], 0);
}

TEST(SpecWhite, RefusesBandsThatGiveNothing)
{
    ExpectRefusal(TryStep<SbSpecWhite>(Tones(), {{"Weights1", -2}}), "sum to 0");
    ExpectRefusal(TryStep<SbSpecWhite>(Tones(), {{"AGCLength", 3}}), "AGCLength must be at least 4");
}

// A band's corners rise, and its high cut lies above its low cut; the default layout runs from its start
// up to its end. A band whose corners meet in its flat pass still passes, as do bands that share a flank.
TEST(SpecWhite, RefusesCrossedCornersAndAReversedLayout)
{
    const std::pair<Settings, const char*> refused[] = {
        {{{"LowCut1", 50}, {"LowPass1", 40}, {"HighPass1", 30}, {"HighCut1", 20}},
         "LowPass1 must be at least LowCut1, at 50, not 40"},
        {{{"LowCut1", 4}, {"LowPass1", 5}, {"HighPass1", 30.5}, {"HighCut1", 30}},
         "HighCut1 must be at least HighPass1, at 30.5, and above LowCut1, at 4, not 30"},
        {{{"HighCut2", 40}, {"LowCut2", 40}, {"LowPass2", 40}, {"HighPass2", 40}},
         "HighCut2 must be at least HighPass2, at 40, and above LowCut2, at 40, not 40"},
        {{{"LowCut3", -1}}, "LowCut3 must be at least 0, not -1"},
        {{{"StartFrequency", 80}, {"EndFrequency", 20}},
         "StartFrequency must be from 1 to 1000, and below EndFrequency, at 20, not 80"},
        {{{"StartFrequency", 20}, {"EndFrequency", 20}},
         "StartFrequency must be from 1 to 1000, and below EndFrequency, at 20, not 20"},
        {{{"EndFrequency", 1001}}, "EndFrequency must be at most 1000, not 1001"},
    };
    for (const auto& [settings, says] : refused)
        ExpectRefusal(TryStep<SbSpecWhite>(Tones(), settings), says);
    for (const Settings& sound :
         {Settings{{"LowCut1", 4}, {"LowPass1", 10}, {"HighPass1", 10}, {"HighCut1", 30}},
          Settings{{"StartFrequency", 20}, {"EndFrequency", 21}}})
        RequireCompleted(TryStep<SbSpecWhite>(Tones(), sound));
}

TEST(SpecWhite, TheDialogLaysTheBandsOutAgain)
{
    SbSpecWhite step;
    EXPECT_THAT(step.LowCuts, ElementsAre(4, 30.5, 60.25));
    EXPECT_THAT(step.HighCuts, ElementsAre(34.75, 64.5, 94.25));

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("Table_0_5", "7");
                      dialog.Type("EndFrequency", "125");
                      dialog.Type("NumberOfBands", "4");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(step.LowPasses, Pointwise(FloatNear(0.01F), {5, 36, 67, 98}));
    EXPECT_THAT(step.HighPasses, Pointwise(FloatNear(0.01F), {32, 63, 94, 125}));
    EXPECT_THAT(step.Weights, ElementsAre(1, 1, 1, 1));
}

// A flow may hold more bands than the dialog lays out: the job refuses them, and the dialog, asked for a new
// layout, lays out as many bands as it shows.
TEST(SpecWhite, AFlowOfMoreBandsThanTheDialogShowsIsRefusedAndLaidOutAgainInTheDialog)
{
    SbSpecWhite step;
    step.NumberOfBands = 12;
    step.LowCuts = step.LowPasses = step.HighPasses = step.HighCuts = step.Weights =
        std::vector<float>(12, 1);
    EXPECT_EQ(step.Parameters().Objection(nullptr), "NumberOfBands must be from 1 to 10, not 12");

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("NumberOfBands"), "10");
                      dialog.Type("StartFrequency", "30");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.NumberOfBands, 10);
    EXPECT_EQ(step.StartFrequency, 30);
    EXPECT_EQ(step.LowPasses.size(), 10U);
    EXPECT_FLOAT_EQ(step.LowPasses.front(), 30);
    EXPECT_TRUE(step.Parameters().Objection(nullptr).isEmpty());
}

// A trace from 0 ms comes out, more than half a window from either end, as the same trace with zeros before
// and after it, cut back: what a band rings beyond the trace's ends is not brought round to the other end,
// and the zeros a trace is given are not balanced into output of their own. In parts of the trace's peak;
// the padded trace's longer transform lays the bands' flanks on other bins, about a hundredth off.
namespace {

TestData Reflectivity(int before, int after, float interval)
{
    const int samples = static_cast<int>(1000 / interval);
    return MakeDelayedGathers({.Samples = samples + before + after, .SampleInterval = interval},
                              -interval * static_cast<float>(before), [&](auto&, double time) {
                                  if (time < -0.5 || time > 1000 - interval + 0.5)
                                      return 0.0;
                                  double sum =
                                      3 * Ricker(time - 20, 30) + 0.1 * Noise(3, 1, std::round(time * 8));
                                  for (int spike = 0; spike < 250; ++spike)
                                      sum += Noise(4, 1, spike) * 0.3 * Ricker(time - 4 * spike, 30);
                                  return sum;
                              });
}

} // namespace

TEST(SpecWhite, InsideHalfAWindowOfItsEndsATraceComesOutAsWithZerosAroundIt)
{
    for (const float interval : {8.0F, 2.0F})
        for (const Settings& settings :
             {Settings{{"AGCLength", 300}}, Settings{{"AGCLength", 300}, {"NumberOfBands", 5}}}) {
            const int pad = static_cast<int>(250 / interval);
            const std::vector<double> own =
                RunStep<SbSpecWhite>(Reflectivity(0, 0, interval), settings).Samples();
            const std::vector<double> padded =
                RunStep<SbSpecWhite>(Reflectivity(pad, pad, interval), settings).Samples();
            const std::span<const double> cut =
                std::span(padded).subspan(static_cast<std::size_t>(pad), own.size());
            // Half a window and a sample.
            const auto half = static_cast<std::size_t>(150 / interval) + 1;
            double largest = 0;
            std::size_t where = 0;
            for (std::size_t sample = half; sample + half < own.size(); ++sample)
                if (std::abs(own[sample] - cut[sample]) > largest) {
                    largest = std::abs(own[sample] - cut[sample]);
                    where = sample;
                }
            EXPECT_LT(largest / std::abs(own[PeakIndex(own)]), 0.02)
                << interval << " ms, " << settings.size() << " rows, at "
                << static_cast<double>(where) * interval << " ms";
        }
}
