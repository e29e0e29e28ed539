#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

/// The frequency of the trace with the largest sample at `sample`.
float PeakFrequencyAt(const JobOutput& output, int sample)
{
    float peak = 0;
    double largest = -1;
    for (const SeismicTrace& trace : output.Records.at(0)) {
        if (trace.Samples()[sample] > largest) {
            largest = trace.Samples()[sample];
            peak = trace.Header.Attribute;
        }
    }
    return peak;
}

const SeismicTrace& TraceAt(const JobOutput& output, float frequency)
{
    for (const SeismicTrace& trace : output.Records.at(0)) {
        if (trace.Header.Attribute == frequency)
            return trace;
    }
    throw std::runtime_error("no trace at that frequency");
}

/// 20 Hz for the first half second, 60 Hz after it.
const TestData TwoTones = MakeGathers(
    {.Samples = 500}, [](auto&, double time) { return time < 500 ? Sine(time, 20) : Sine(time, 60); });

const Settings EveryTwoHertz{
    {"FirstOutputFrequency", 4}, {"LastOutputFrequency", 90}, {"OutputFrequencyIncrement", 2}};

} // namespace

TEST(ShortTimeFourier, EveryTaperPeaksAtOneOnItsCentre)
{
    using enum SbShortTimeFourier::Taper;
    for (const auto shape : {Gaussian, Papoulis, Blackman, Hanning, Hamming, Rectangle}) {
        const std::vector<float> taper = SbShortTimeFourier::TaperValues(shape, 101);
        EXPECT_FLOAT_EQ(taper[50], 1) << static_cast<int>(shape);
        EXPECT_LE(*std::max_element(taper.begin(), taper.end()), 1.0F);
        EXPECT_FLOAT_EQ(taper[40], taper[60]);
    }
    EXPECT_EQ(SbShortTimeFourier::TaperValues(Papoulis, 101).front(), 0);
    EXPECT_NEAR(SbShortTimeFourier::TaperValues(Blackman, 101).front(), 0, 1e-3);
}

TEST(ShortTimeFourier, FindsEachToneAtItsFrequencyAndTime)
{
    for (const int shape : {0, 2, 4}) {
        Settings settings = EveryTwoHertz;
        settings.push_back({"WindowType", shape});
        const JobOutput output = RunStep<SbShortTimeFourier>(TwoTones, settings);
        ASSERT_EQ(output.Trace().SampleCount(), 500);
        EXPECT_EQ(PeakFrequencyAt(output, 120), 20) << shape;
        EXPECT_EQ(PeakFrequencyAt(output, 380), 60) << shape;
    }
}

TEST(ShortTimeFourier, TheTaperSeesTheSamplesAtTheEndOfTheWindow)
{
    const TestData tone = MakeGathers({.Samples = 500}, [](auto&, double time) { return Sine(time, 30); });
    const JobOutput output =
        RunStep<SbShortTimeFourier>(tone, {{"WindowType", 5}, {"LastOutputFrequency", 40}});
    const std::span<const double> voice = TraceAt(output, 30).Samples();
    // Half the taper lies beyond the window's ends, so half the tone is seen there.
    EXPECT_GT(voice.back(), 0.4 * voice[250]);
    EXPECT_GT(voice.front(), 0.4 * voice[250]);
    // A rectangle of 101 samples over a sine of amplitude 1: half its length.
    EXPECT_NEAR(voice[250], 50.5, 3);
}

TEST(ShortTimeFourier, RefusesATaperThatIsTooShortOrOfNoShape)
{
    const std::vector<std::pair<Settings, const char*>> cases{
        {{{"WindowLength", 4}}, "WindowLength"},
        {{{"WindowType", 6}}, "WindowType"},
    };
    for (const auto& [settings, text] : cases) {
        const JobOutput output = TryStep<SbShortTimeFourier>(TwoTones, settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
}

TEST(Stockwell, ATuneHasAVoiceOfItsAmplitudeAndPhaseAtItsFrequency)
{
    // 512 samples of 2 ms, transformed over 1024 with the zeros that keep the voices from seeing across
    // the window's ends: bins 0.48828125 Hz apart, between which 40 Hz lies. A voice is demodulated at its
    // own frequency, so a tone's voice keeps the phase that the tone has at time 0: x - iH[x] of
    // cos(wt + p) is exp(-i(wt + p)), and its voice at w is exp(-ip). So it is, away from the window's ends,
    // where the voices see the tone begin and end.
    constexpr double frequency = 40;
    const Settings band{
        {"FirstOutputFrequency", 20}, {"LastOutputFrequency", 40}, {"OutputFrequencyIncrement", 20}};
    Settings phaseBand = band;
    phaseBand.push_back({"OutputType", 1});

    for (const double shift : {0.0, 0.5 * std::numbers::pi}) {
        const TestData tone = MakeGathers({.Samples = 512}, [=](auto&, double time) {
            return 2 * std::cos(2 * std::numbers::pi * frequency * time / 1000 + shift);
        });
        const auto inside = [](const SeismicTrace& trace) {
            return std::vector<double>(trace.Samples().begin() + 128, trace.Samples().end() - 128);
        };
        const JobOutput magnitudes = RunStep<SbStockwell>(tone, band);
        for (const double sample : inside(TraceAt(magnitudes, 40)))
            EXPECT_NEAR(sample, 2, 1e-4);
        for (const double sample : inside(TraceAt(magnitudes, 20)))
            EXPECT_NEAR(sample, 0, 1e-4);
        const JobOutput phases = RunStep<SbStockwell>(tone, phaseBand);
        for (const double sample : inside(TraceAt(phases, 40)))
            EXPECT_NEAR(sample, -shift, 1e-4);
    }
}

TEST(Stockwell, FindsEachToneAtItsFrequencyAndTime)
{
    for (const double k : {0.5, 1.0, 2.0}) {
        Settings settings = EveryTwoHertz;
        settings.push_back({"KValue", k});
        const JobOutput output = RunStep<SbStockwell>(TwoTones, settings);
        EXPECT_EQ(PeakFrequencyAt(output, 120), 20) << k;
        EXPECT_EQ(PeakFrequencyAt(output, 380), 60) << k;
    }
}

TEST(Stockwell, RefusesAKValueOfZero)
{
    const JobOutput output = TryStep<SbStockwell>(TwoTones, {{"KValue", 0}});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("KValue"));
}

// A Gaussian that reaches over millions of samples is run over the zeros that a transform holds, and the job
// says so.
TEST(Stockwell, AKValueWhoseGaussianOutreachesTheZerosRunsWithAWarning)
{
    const JobOutput output = TryStep<SbStockwell>(
        TwoTones, {{"KValue", 1000}, {"FirstOutputFrequency", 1}, {"LastOutputFrequency", 2}});
    ASSERT_FALSE(output.Failed()) << output.Console;
    EXPECT_EQ(output.Records.at(0).TraceCount(), 2);
    EXPECT_THAT(output.Console, testing::HasSubstr("KValue is 1000"));
    EXPECT_THAT(output.Console, testing::HasSubstr("zeros after the processing window are held to"));
}

// A voice sees the trace through a Gaussian that reaches beyond the window's ends: Rickers at 8, 40 and
// 1990 ms on a 2 s trace give the voices of the same trace padded by hand with 500 ms of zeros either side.
TEST(Stockwell, EventsAtTheWindowsEndsGiveTheVoicesOfTheTracePaddedByHand)
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const Settings band{{"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 5}};
    Settings padded = band;
    padded.insert(padded.end(), {{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}});
    const JobOutput output = RunStep<SbStockwell>(MakeGathers({.Samples = 1000}, events), band);
    const JobOutput reference =
        RunStep<SbStockwell>(MakeDelayedGathers({.Samples = 1500}, -500, events), padded);
    ASSERT_EQ(output.Records.at(0).TraceCount(), reference.Records.at(0).TraceCount());
    for (int trace = 0; trace < output.Records[0].TraceCount(); ++trace) {
        const std::vector<double> voice = reference.Samples(0, trace);
        EXPECT_LT(LargestDifference(output.Samples(0, trace), {voice.begin() + 250, voice.begin() + 1250}),
                  0.01)
            << trace;
    }
}

// A window that the trace's start or end cuts to a few samples holds the samples that the window on the
// trace padded with zeros holds there, and its voices are theirs, over a transform of another length. A small
// K widens the Gaussian in frequency over 0 Hz, where the analytic spectrum ends, and what it keeps of the
// trace beyond that end falls off more slowly than the Gaussian in time.
TEST(Stockwell, AWindowThatTheTracesEndsCutShortGivesTheVoicesOfTheTracePaddedByHand)
{
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 4) + Ricker(time - 40) + Ricker(time - 1990);
    };
    struct Case
    {
        float Start, End, K;
        int First;
        double Within = 1e-5;
    };
    for (const Case& c : {Case{-1000, 16.5, 1, 10}, Case{-1000, 4, 1, 10}, Case{-1000, 60, 3.5, 3},
                          Case{-1000, 10, 0.25, 30, 1e-4}, Case{-1000, 10, 0.06, 1, 0.02},
                          Case{1960.5, 3000, 1, 10}, Case{1993, 3000, 2, 7}}) {
        const Settings settings{
            {"ProcessingStartTime", c.Start},  {"ProcessingEndTime", c.End}, {"KValue", c.K},
            {"FirstOutputFrequency", c.First}, {"LastOutputFrequency", 80},  {"OutputFrequencyIncrement", 7}};
        const JobOutput output = RunStep<SbStockwell>(MakeGathers({.Samples = 1000}, events), settings);
        const JobOutput reference =
            RunStep<SbStockwell>(MakeDelayedGathers({.Samples = 2500}, -1000, events), settings);
        ASSERT_EQ(output.Records.at(0).TraceCount(), reference.Records.at(0).TraceCount());
        double peak = 0, largest = 0;
        for (int trace = 0; trace < output.Records[0].TraceCount(); ++trace) {
            const std::vector<double> voice = reference.Samples(0, trace), own = output.Samples(0, trace);
            const auto from = std::lround(
                (output.Records[0][trace].Header.StartTime - reference.Records[0][trace].Header.StartTime) /
                2);
            for (const double sample : voice)
                peak = std::max(peak, std::abs(sample));
            largest = std::max(largest, LargestDifference(own, {voice.begin() + from,
                                                                voice.begin() + from + std::ssize(own)}));
        }
        EXPECT_LT(largest, c.Within * peak) << c.Start << " to " << c.End << " at K " << c.K;
    }
}
