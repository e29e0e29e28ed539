#include "steps/spectral/BandEnhancement.h"

#include "steps/spectral/SbWaveletRecomposition.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

/// A 30 Hz Ricker wavelet at 400 ms in a second of 2 ms samples.
const TestData Wavelet =
    MakeGathers({.Traces = 2, .Samples = 500}, [](auto&, double time) { return Ricker(time - 400, 30); });

/// The share of a trace's energy above a frequency, from a direct Fourier sum.
double EnergyAbove(std::span<const double> samples, double hertz, double intervalMs = 2)
{
    double above = 0;
    double total = 0;
    const int count = std::ssize(samples);
    for (int bin = 1; bin < count / 2; ++bin) {
        std::complex<double> sum;
        for (int k = 0; k < count; ++k)
            sum += samples[k] * std::polar(1.0, -2 * std::numbers::pi * bin * k / count);
        const double energy = std::norm(sum);
        total += energy;
        if (bin * 1000.0 / (count * intervalMs) > hertz)
            above += energy;
    }
    return above / total;
}

/// The frequency of the largest bin of a direct Fourier sum.
double PeakFrequency(std::span<const double> samples, double intervalMs = 2)
{
    const int count = std::ssize(samples);
    double best = -1;
    int peak = 0;
    for (int bin = 1; bin < count / 2; ++bin) {
        std::complex<double> sum;
        for (int k = 0; k < count; ++k)
            sum += samples[k] * std::polar(1.0, -2 * std::numbers::pi * bin * k / count);
        if (std::norm(sum) > best) {
            best = std::norm(sum);
            peak = bin;
        }
    }
    return peak * 1000.0 / (count * intervalMs);
}

} // namespace

TEST(BandEnhancement, WithoutHarmonicsTheWindowComesBack)
{
    // The wavelet lies well within the scales, whatever their number, width and top.
    const std::vector<double> input = Wavelet.Samples();
    for (const Settings& scales :
         {Settings{}, Settings{{"NumberOfTones", 6}}, Settings{{"GaussianFactor", 2}},
          Settings{{"MotherWaveletFrequency", 100}, {"NumberOfOctaves", 4}}}) {
        Settings settings = scales;
        settings.push_back({"NumberOfHarmonics", 0});
        for (const JobOutput& output :
             {RunStep<SbBandAid>(Wavelet, settings), RunStep<SbBandwidthEnhancement>(Wavelet, settings)}) {
            const std::vector<double> rebuilt = output.Samples(0, 1);
            ASSERT_EQ(rebuilt.size(), 500U);
            for (int sample = 0; sample < 500; ++sample)
                ASSERT_NEAR(rebuilt[sample], input[sample], 0.03) << sample;
        }
    }
}

TEST(BandEnhancement, HarmonicsAddEnergyAboveTheBand)
{
    const double before = EnergyAbove(Wavelet.Samples(), 60);
    EXPECT_LT(before, 0.01);
    EXPECT_GT(EnergyAbove(RunStep<SbBandAid>(Wavelet).Samples(), 60), 10 * before);
    EXPECT_GT(EnergyAbove(RunStep<SbBandwidthEnhancement>(Wavelet).Samples(), 60), 4 * before);
    EXPECT_GT(EnergyAbove(RunStep<SbBandwidthEnhancement>(Wavelet, {{"NumberOfHarmonics", 2}}).Samples(), 60),
              EnergyAbove(RunStep<SbBandwidthEnhancement>(Wavelet).Samples(), 60));
}

// A decay of -1000 dB an order is a gain of 1e50, beyond a float. Every sample of the two traces is lost.
TEST(BandEnhancement, AGainBeyondASampleGivesZerosAndAWarningWithTheirCount)
{
    const auto expectZeros = [&](const JobOutput& output, const char* title) {
        EXPECT_THAT(output.Samples(0, 1), testing::Each(0));
        EXPECT_THAT(output.Console,
                    testing::HasSubstr(QString("%1: %2 samples were beyond what a sample can hold")
                                           .arg(title)
                                           .arg(2 * output.Samples().size())
                                           .toStdString()));
    };
    expectZeros(RunStep<SbBandwidthEnhancement>(Wavelet, {{"HarmonicDecayFactor", -1000}}),
                SbBandwidthEnhancement::Info.Title);
}

TEST(BandAid, TheHarmonicAloneLiesAnOctaveUp)
{
    const JobOutput harmonic = RunStep<SbBandAid>(Wavelet, {{"OutputTrace", false},
                                                            {"OutputHarmonic", true},
                                                            {"ApplyLoCutTaper", false},
                                                            {"ApplyHiCutTaper", false}});
    const double input = PeakFrequency(Wavelet.Samples());
    EXPECT_NEAR(PeakFrequency(harmonic.Samples()), 2 * input, 0.25 * input);
}

TEST(BandAid, TheMaximumFrequencyTaperCutsTheHarmonicAboveIt)
{
    const Settings harmonicOnly{{"OutputTrace", false},
                                {"OutputHarmonic", true},
                                {"ApplyLoCutTaper", false},
                                {"ApplyHiCutTaper", false},
                                {"HiEndFrequency", 40}};
    Settings limited = harmonicOnly;
    limited.push_back({"LimitHiEndFrequency", true});
    const double open = EnergyAbove(RunStep<SbBandAid>(Wavelet, harmonicOnly).Samples(), 48);
    const double cut = EnergyAbove(RunStep<SbBandAid>(Wavelet, limited).Samples(), 48);
    EXPECT_GT(open, 0.5);
    EXPECT_LT(cut, 0.05 * open);
}

TEST(BandAid, RefusesNoPassesAndAnEmptyWindow)
{
    const std::vector<std::pair<Settings, const char*>> cases{
        {{{"NumberOfIterations", 0}}, "Band Aid: NumberOfIterations must be from 1 to 10, not 0."},
        {{{"NumberOfIterations", 11}}, "Band Aid: NumberOfIterations must be from 1 to 10, not 11."},
        {{{"ProcessingStartTime", 800}, {"ProcessingEndTime", 700}},
         "ProcessingEndTime must be above ProcessingStartTime, at 800,"},
        {{{"NumberOfTones", 0}}, "NumberOfTones must be above 0, not 0."},
        {{{"NumberOfOctaves", -1}},
         "NumberOfOctaves must be above 0, and one that leaves a scale below the Nyquist frequency of the input, "
         "not -1."},
        {{{"MotherWaveletFrequency", 0}}, "MotherWaveletFrequency must be above 0, and at most the input's"},
        {{{"GaussianFactor", 0}}, "GaussianFactor must be above 0, and one whose lowest wavelet"},
        // A wavelet of 2 Hz so wide that it reaches 1.2e5 s beyond the window.
        {{{"GaussianFactor", 1e9}},
         "Band Aid: the lowest wavelet, of 2 Hz with GaussianFactor 1e+09, spreads the window over 1.155e+05 s "
         "beyond its end, more samples than a transform holds"},
        {{{"NumberOfHarmonics", -1}}, "NumberOfHarmonics must be from 0 to 16, not -1."},
        {{{"NumberOfHarmonics", 16777216}}, "NumberOfHarmonics must be from 0 to 16, not 16777216."},
        {{{"LimitHiEndFrequency", true}, {"HiEndFrequency", 0}}, "HiEndFrequency must be above 0, not 0."},
        {{{"HiCutRolloff", -18}}, "HiCutRolloff must be at least 0, not -18."},
        {{{"LoCutRolloff", -36}}, "LoCutRolloff must be at least 0, not -36."},
        {{{"HarmonicGainFactor", 1000}}, "HarmonicGainFactor must be at most 200, not 1000."},
        {{{"HarmonicGainFactor", 1e9}}, "HarmonicGainFactor must be at most 200, not 1e+09."},
    };
    for (const auto& [settings, text] : cases) {
        const JobOutput output = TryStep<SbBandAid>(Wavelet, settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
    // A roll-off of 0 is no taper, and one of a taper that is off is not read.
    // Nor does a harmonic of no gain. The most passes and harmonics run.
    for (const Settings& sound : std::vector<Settings>{{{"HiCutRolloff", 0}, {"LoCutRolloff", 0}},
                                                       {{"NumberOfIterations", 10}},
                                                       {{"GaussianFactor", 8}},
                                                       {{"NumberOfHarmonics", 16}},
                                                       {{"HarmonicGainFactor", -1e9}},
                                                       {{"ApplyHiCutTaper", false}, {"HiCutRolloff", -18}},
                                                       {{"ApplyLoCutTaper", false}, {"LoCutRolloff", -36}}}) {
        const JobOutput output = TryStep<SbBandAid>(Wavelet, sound);
        EXPECT_TRUE(output.Completed()) << output.Console;
        const std::vector<double> samples = output.Samples();
        EXPECT_LT(std::ranges::max(samples, {}, [](double value) { return std::abs(value); }), 1e3);
    }
}

TEST(BandAid, TheMotherWaveletIsHeldBelowNyquistAndTheOutputToTheWindow)
{
    const JobOutput output = RunStep<SbBandAid>(
        Wavelet, {{"MotherWaveletFrequency", 300}, {"ProcessingStartTime", 100}, {"ProcessingEndTime", 900}});
    EXPECT_THAT(output.Console,
                testing::HasSubstr("Mother Frequency has been reduced to less than Nyquist."));
    EXPECT_EQ(output.Trace().SampleCount(), 400);
    EXPECT_EQ(output.Description.SamplesPerTrace, 400);
}

// A harmonic count beyond the most harmonics is refused before a trace is decomposed, beside the most,
// which runs.
TEST(BandwidthEnhancement, RefusesHarmonicCountsBeyondTheMost)
{
    for (const auto& [settings, text] : std::vector<std::pair<Settings, const char*>>{
             {{{"NumberOfHarmonics", 1e9}}, "NumberOfHarmonics must be from 0 to 16, not 1000000000."},
             {{{"NumberOfHarmonics", 17}}, "NumberOfHarmonics must be from 0 to 16, not 17."},
             {{{"NumberOfSubHarmonics", 16777216}},
              "NumberOfSubHarmonics must be from 0 to 16, not 16777216."},
             {{{"NumberOfHarmonics", -1}}, "NumberOfHarmonics must be from 0 to 16, not -1."}}) {
        const JobOutput output = TryStep<SbBandwidthEnhancement>(Wavelet, settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
    const JobOutput recomposed = TryStep<SbWaveletRecomposition>(Wavelet, {{"NumberOfHarmonics", 16777216}});
    EXPECT_TRUE(recomposed.Failed());
    EXPECT_THAT(recomposed.Console,
                testing::HasSubstr("NumberOfHarmonics must be from 0 to 16, not 16777216."));
    EXPECT_TRUE(
        TryStep<SbBandwidthEnhancement>(Wavelet, {{"NumberOfHarmonics", 2}, {"NumberOfSubHarmonics", 1}})
            .Completed());
    EXPECT_TRUE(
        TryStep<SbBandwidthEnhancement>(Wavelet, {{"NumberOfHarmonics", 16}, {"NumberOfSubHarmonics", 16}})
            .Completed());
    EXPECT_TRUE(TryStep<SbWaveletRecomposition>(Wavelet, {{"NumberOfHarmonics", 16}}).Completed());
}

TEST(BandwidthEnhancement, TheSumIsSharedAmongTheTraceAndItsHarmonics)
{
    // A harmonic that decays by 300 dB adds nothing, but still counts in the share.
    const JobOutput plain = RunStep<SbBandwidthEnhancement>(Wavelet, {{"NumberOfHarmonics", 0}});
    const JobOutput shared =
        RunStep<SbBandwidthEnhancement>(Wavelet, {{"NumberOfHarmonics", 2}, {"HarmonicDecayFactor", 300}});
    const std::vector<double> whole = plain.Samples();
    const std::vector<double> third = shared.Samples();
    for (int sample = 0; sample < 500; sample += 7)
        EXPECT_NEAR(third[sample], whole[sample] / 3, 1e-5) << sample;
}

namespace {

/// Rickers at 8, 40 and 1990 ms on a 2 s trace of 2 ms, and nothing outside it.
double EventsAtTheEnds(double time)
{
    return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
}

/// Rickers of 4 Hz at 1800 and 1990 ms, cut at the trace's end, whose energy lies in the lowest scales.
double LowEventsAtTheEnd(double time)
{
    return time < 0 || time > 1998 ? 0.0 : Ricker(time - 1800, 4) + Ricker(time - 1990, 4);
}

/// How far the output of a window from `start` ms to the trace's end lies from that of the trace padded by
/// hand with 500 ms of zeros either side, over the window and its padding after, cut back, as a share of
/// the padded output's peak there; from 0 ms the padded window takes the padding before too.
template <class Step>
double OffThePaddedTrace(Settings settings, double start = 0, double (*events)(double) = EventsAtTheEnds)
{
    const TestData record =
        MakeGathers({.Samples = 1000}, [events](auto&, double time) { return events(time); });
    const TestData padded =
        MakeDelayedGathers({.Samples = 1500}, -500, [events](auto&, double time) { return events(time); });
    Settings window = settings;
    window.insert(window.end(),
                  {{"ProcessingStartTime", start == 0 ? -500 : start}, {"ProcessingEndTime", 2500}});
    settings.push_back({"ProcessingStartTime", start});
    const std::vector<double> output = RunStep<Step>(record, settings).Samples();
    const std::vector<double> reference = RunStep<Step>(padded, window).Samples();
    const auto first = reference.begin() + (start == 0 ? 250 : 0);
    if (std::ssize(output) != std::lround(1000 - start / 2) || reference.end() - first < std::ssize(output))
        return INFINITY;
    const std::span<const double> cut(first, first + std::ssize(output));
    const double peak = std::ranges::max(cut, {}, [](double value) { return std::abs(value); });
    return LargestDifference(output, cut) / std::abs(peak);
}

} // namespace

// Each scale's wavelet spreads an event near one end of the window beyond it; that must not come back at
// the other end, and the gain must not depend on the window's length: the output is that of the trace
// padded by hand with 500 ms of zeros either side, cut back.
TEST(BandEnhancement, EventsAtTheWindowsEndsComeOutAsFromTheTracePaddedByHand)
{
    EXPECT_LT(OffThePaddedTrace<SbBandwidthEnhancement>({}), 0.03);
    EXPECT_LT(OffThePaddedTrace<SbBandwidthEnhancement>({{"NumberOfSubHarmonics", 1}}), 0.03);
    EXPECT_LT(OffThePaddedTrace<SbBandAid>({}), 0.03);
    EXPECT_LT(OffThePaddedTrace<SbWaveletRecomposition>({}), 0.03);
}

// Without harmonics the decomposition and its inverse give back events that the window holds whole, at
// their own height, whatever the window's length.
TEST(BandEnhancement, WithoutHarmonicsEventsNearTheWindowsEndsComeBackAtAnyLength)
{
    for (const int samples : {1000, 1250}) {
        SCOPED_TRACE(samples);
        const double last = 2.0 * samples - 60;
        const TestData record = MakeGathers({.Samples = samples}, [last](auto&, double time) {
            return Ricker(time - 60) + Ricker(time - last);
        });
        const JobOutput output = RunStep<SbBandwidthEnhancement>(
            record, {{"NumberOfHarmonics", 0}, {"ProcessingEndTime", 2.0 * samples}});
        EXPECT_LT(LargestDifference(output.Samples(), record.Samples()), 0.03);
    }
}

// The lowest scale's wavelet spreads an event far beyond a short window, 3.7 s there and back at 2 Hz and
// 5.8 s at 1.26 Hz, two octaves below 5.04 Hz: none of it comes back at the window's other end, however
// short the window. Where the zeros after the window were held to four windows, low events came out up to
// 0.15 of their peak off.
TEST(BandEnhancement, AShortWindowAtTheTracesEndComesOutAsFromTheTracePaddedByHand)
{
    const Settings low{{"MotherWaveletFrequency", 5.04}, {"NumberOfOctaves", 2}};
    for (const double start : {1800.0, 1960.0}) {
        SCOPED_TRACE(start);
        for (const auto events : {EventsAtTheEnds, LowEventsAtTheEnd}) {
            EXPECT_LT(OffThePaddedTrace<SbBandwidthEnhancement>({}, start, events), 0.005);
            EXPECT_LT(OffThePaddedTrace<SbBandwidthEnhancement>(low, start, events), 0.005);
            EXPECT_LT(OffThePaddedTrace<SbBandAid>({}, start, events), 0.005);
            EXPECT_LT(OffThePaddedTrace<SbBandAid>(low, start, events), 0.005);
            EXPECT_LT(OffThePaddedTrace<SbWaveletRecomposition>(low, start, events), 0.005);
        }
    }
}

namespace {

/// A reflectivity of a spike every 4 ms of random strength through a 30 Hz Ricker wavelet, on a 2 s trace of
/// 2 ms, and nothing outside it.
double Reflectivity(double time)
{
    static const std::vector<double> spikes = [] {
        std::mt19937 random(3);
        std::uniform_real_distribution<double> strength(-1, 1);
        std::vector<double> drawn(500);
        for (double& spike : drawn)
            spike = strength(random);
        return drawn;
    }();
    if (time < 0 || time > 1998)
        return 0;
    double sum = 0;
    for (int spike = 0; spike < std::ssize(spikes); ++spike)
        if (const double lag = time - 4 * spike; std::abs(lag) < 80)
            sum += spikes[spike] * Ricker(lag, 30);
    return sum;
}

/// The same reflectivity, each sample changed by up to one part in a million.
double ReflectivityChanged(double time)
{
    const int sample = static_cast<int>(std::lround(time / 2));
    return Reflectivity(time) * (1 + 1e-6 * (sample * 7919 % 13 - 6) / 6.0);
}

/// How far the output of the changed reflectivity lies from that of the reflectivity, as a share of its peak.
double MovedByAChangeOfAPartInAMillion(const Settings& settings)
{
    const auto output = [&](double (*events)(double)) {
        return RunStep<SbBandAid>(
                   MakeGathers({.Samples = 1000}, [events](auto&, double time) { return events(time); }),
                   settings)
            .Samples();
    };
    const std::vector<double> trace = output(Reflectivity);
    const double peak = std::ranges::max(trace, {}, [](double value) { return std::abs(value); });
    return LargestDifference(output(ReflectivityChanged), trace) / std::abs(peak);
}

} // namespace

// Each pass tapers every harmonic around the scale at which it is strongest at each time, a choice that the
// least change can tip to the next scale, and the next pass takes harmonics of that sum again: at many
// harmonics over several passes a change of a part in a million, or zeros beyond the trace, which give its
// transform another length, comes out in the output. At one pass, or at two harmonics, neither does.
TEST(BandAid, ManyHarmonicsOverSeveralPassesFollowTheLeastChangeOfTheTrace)
{
    const Settings many{{"NumberOfHarmonics", 9}, {"NumberOfIterations", 4}};
    EXPECT_GT(MovedByAChangeOfAPartInAMillion(many), 0.02);
    EXPECT_GT(OffThePaddedTrace<SbBandAid>(many, 0, Reflectivity), 0.05);
    for (const Settings& fewer : {Settings{{"NumberOfHarmonics", 9}},
                                  Settings{{"NumberOfHarmonics", 2}, {"NumberOfIterations", 4}}}) {
        EXPECT_LT(MovedByAChangeOfAPartInAMillion(fewer), 0.001);
        EXPECT_LT(OffThePaddedTrace<SbBandAid>(fewer, 0, Reflectivity), 0.001);
    }
}
