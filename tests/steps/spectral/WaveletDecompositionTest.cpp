/*
 * Runs SbWaveletTransform on signals whose answer is known, a 20 Hz cosine and Ricker wavelets,
 * and checks its magnitudes, phases, real parts and wavelets, the limits of its scales and its
 * refusals. TraceAt and PeakFrequencyAt search the first record of an output by the frequency in
 * Header.Attribute. Cosine20 and Band are constants shared between tests, and With adds a setting
 * to a copy, so one test cannot change the settings of the next.
 */
#include "steps/spectral/WaveletDecompositions.h"
#include "support/flow/TestJob.h"
#include "voklib/seismic/SeismicData.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// The frequency is compared exactly, which suits the whole Hz values asked for here; a missing one
// throws and so fails the test. The reference points into `output`, which must outlive it and the
// spans taken from it.
const SeismicTrace& TraceAt(const JobOutput& output, float frequency)
{
    for (const SeismicTrace& trace : output.Records.at(0)) {
        if (trace.Header.Attribute == frequency)
            return trace;
    }
    throw std::runtime_error("no trace at that frequency");
}

float PeakFrequencyAt(const JobOutput& output, int sample)
{
    float peak = 0;
    // Starts below 0 so that a magnitude of 0 still counts. Between equal samples the first trace
    // stays, as only a larger one replaces it.
    double largest = -1;
    for (const SeismicTrace& trace : output.Records.at(0)) {
        if (trace.Samples()[sample] > largest) {
            largest = trace.Samples()[sample];
            peak = trace.Header.Attribute;
        }
    }
    return peak;
}

// `time` is in ms, hence the 1000: a period is 50 ms, or 25 samples at 2 ms.
const TestData Cosine20 =
    MakeGathers({.Samples = 500}, [](auto&, double time) { return std::cos(2 * Pi * 20 * time / 1000); });
const Settings Band{
    {"FirstOutputFrequency", 5}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 1}};

Settings With(Settings settings, const Setting& extra)
{
    settings.push_back(extra);
    return settings;
}

} // namespace

TEST(WaveletTransform, ACosineShowsAtItsFrequencyWithAPhaseThatRises)
{
    const JobOutput magnitudes = RunStep<SbWaveletTransform>(Cosine20, Band);
    // 5 to 60 Hz by 1 Hz, both ends included, makes 56 traces.
    EXPECT_EQ(magnitudes.Records[0].TraceCount(), 56);
    for (const int sample : {100, 250, 400})
        EXPECT_EQ(PeakFrequencyAt(magnitudes, sample), 20) << sample;
    // The first sample is a coefficient like the others.
    EXPECT_GT(TraceAt(magnitudes, 20).Samples()[0], 0.3 * TraceAt(magnitudes, 20).Samples()[250]);

    const JobOutput phases = RunStep<SbWaveletTransform>(Cosine20, With(Band, {"OutputType", 1}));
    const JobOutput reals = RunStep<SbWaveletTransform>(Cosine20, With(Band, {"OutputType", 2}));
    const std::span<const double> phase = TraceAt(phases, 20).Samples();
    // The phase that the cosine gains over one sample of 2 ms, about 0.251 radians.
    const double perSample = 2 * Pi * 20 * 0.002;
    // Steps of 37 samples against a period of 25 make the checks fall at different points of the
    // cosine.
    for (int sample = 100; sample < 400; sample += 37) {
        // std::remainder folds the difference into -pi to pi, so a phase that wraps by a full turn
        // still counts as rising evenly.
        EXPECT_NEAR(std::remainder(phase[sample + 1] - phase[sample] - perSample, 2 * Pi), 0, 1e-3) << sample;
        const double magnitude = TraceAt(magnitudes, 20).Samples()[sample];
        // Ties three output types together: the real part is the magnitude times the cosine of the
        // phase.
        EXPECT_NEAR(TraceAt(reals, 20).Samples()[sample], magnitude * std::cos(phase[sample]),
                    1e-3 * magnitude);
        // The cosine's own phase, up to a constant.
        EXPECT_NEAR(std::remainder(phase[sample] - phase[100] - perSample * (sample - 100), 2 * Pi), 0, 1e-3);
    }
}

TEST(WaveletTransform, TheWaveletsAreCentredOnTheMiddleOfTheTransform)
{
    // 500 samples are transformed as 504.
    const JobOutput output = RunStep<SbWaveletTransform>(Cosine20, With(Band, {"OutputType", 3}));
    for (const float frequency : {10.0F, 30.0F, 60.0F}) {
        const std::span<const double> wavelet = TraceAt(output, frequency).Samples();
        // The middle is 504 / 2 = 252. The sign is checked apart from the place, so a trough there
        // fails.
        EXPECT_EQ(PeakIndex(wavelet), 252) << frequency;
        EXPECT_GT(wavelet[252], 0);
    }
}

TEST(WaveletTransform, TheScalesStayBelowNyquistAndTheOutputWithinTheScales)
{
    // 4 ms data: the mother wavelet of 128 Hz drops an octave to 64 Hz, and the output stops there.
    const TestData coarse = MakeGathers({.Samples = 500, .SampleInterval = 4}, [](auto&, double time) {
        return std::cos(2 * Pi * 20 * time / 1000);
    });
    // Nyquist at 4 ms is 1000 / (2 * 4) = 125 Hz, which 128 Hz exceeds and 64 Hz does not.
    const JobOutput output = RunStep<SbWaveletTransform>(coarse);
    EXPECT_EQ(output.Records[0].TraceCount(), 60);
    EXPECT_EQ(output.Description.LastFrequency(), 64);
    EXPECT_THAT(output.Console, testing::HasSubstr("Mother Frequency has been reduced to 64 Hz."));
    EXPECT_THAT(output.Console, testing::HasSubstr("Last output frequency has been set equal to 64 Hz"));

    // The lowest scale of 64 Hz over 7 octaves lies at 0.5 Hz; no output frequency lies below 1 Hz.
    const JobOutput low = RunStep<SbWaveletTransform>(Cosine20, {{"MotherWaveletFrequency", 64},
                                                                 {"NumberOfOctaves", 7},
                                                                 {"FirstOutputFrequency", 0},
                                                                 {"LastOutputFrequency", 40}});
    EXPECT_EQ(low.Trace().Header.Attribute, 1);
    EXPECT_EQ(PeakFrequencyAt(low, 250), 20);

    const JobOutput raised = RunStep<SbWaveletTransform>(
        Cosine20,
        {{"MotherWaveletFrequency", 100}, {"FirstOutputFrequency", 0}, {"LastOutputFrequency", 40}});
    // 100 Hz halved six times is 1.5625 Hz, while the first trace carries the whole number 1.
    EXPECT_THAT(raised.Console, testing::HasSubstr("First output frequency will be set equal to 1.5625 Hz"));
    EXPECT_EQ(raised.Trace().Header.Attribute, 1);
}

TEST(WaveletTransform, DeclaresTheCmpLocationOf2DDataToo)
{
    using enum TraceHeaderKey;
    const JobOutput output = RunStep<SbWaveletTransform>(Cosine20, Band);
    const std::vector<TraceHeaderKey>& added = output.Description.HeaderKeys.AddedKeys();
    const std::vector<TraceHeaderKey> expected{CmpLine, CmpLocation, Cmp, Attribute};
    // std::search asks for the four keys side by side in this order, not just for their presence.
    EXPECT_TRUE(std::search(added.begin(), added.end(), expected.begin(), expected.end()) != added.end());
}

TEST(WaveletTransform, RefusesScalesThatCannotBeInterpolated)
{
    // Only the first pair spells out its type; the bare braces after it take that type over.
    for (const auto& [name, text] : {std::pair("NumberOfTones", "NumberOfTones"),
                                     {"NumberOfOctaves", "NumberOfOctaves"},
                                     {"GaussianFactor", "GaussianFactor"}}) {
        const JobOutput output = TryStep<SbWaveletTransform>(Cosine20, {{name, 0}});
        EXPECT_TRUE(output.Failed()) << name;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
}

TEST(MatchingPursuit, RefusesTheJobRatherThanGiveBlankTraces)
{
    // The input is one that the wavelet transform accepts, so the refusal does not come from odd
    // data.
    const JobOutput output = TryStep<SbMatchingPursuit>(Cosine20);
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, testing::HasSubstr("matching pursuit decomposition is not computed"));
}

// A coefficient sees the trace through its daughter wavelet, which reaches beyond the window's ends, at a
// level that does not depend on the transform's length: Rickers at 8, 40 and 1990 ms on a 2 s trace give
// the coefficients of the same trace padded by hand with 500 ms of zeros either side.
TEST(WaveletTransform, EventsAtTheWindowsEndsGiveTheCoefficientsOfTheTracePaddedByHand)
{
    // The last of 1000 samples at 2 ms stands at 1998 ms. Cutting the events off outside 0 to 1998
    // ms makes the padding exact zeros, so both runs see the same signal.
    const auto events = [](auto&, double time) {
        return time < 0 || time > 1998 ? 0.0 : Ricker(time - 8) + Ricker(time - 40) + Ricker(time - 1990);
    };
    const Settings band{
        {"FirstOutputFrequency", 10}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 10}};
    for (const int type : {0, 2}) {
        const Settings own = With(band, {"OutputType", type});
        Settings padded = own;
        padded.insert(padded.end(), {{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}});
        const JobOutput output = RunStep<SbWaveletTransform>(MakeGathers({.Samples = 1000}, events), own);
        const JobOutput reference =
            RunStep<SbWaveletTransform>(MakeDelayedGathers({.Samples = 1500}, -500, events), padded);
        ASSERT_EQ(output.Records.at(0).TraceCount(), reference.Records.at(0).TraceCount());
        double peak = 0;
        for (int trace = 0; trace < reference.Records[0].TraceCount(); ++trace)
            for (const double sample : reference.Samples(0, trace))
                peak = std::max(peak, std::abs(sample));
        // The tolerance below is a share of this peak, so a reference close to zero would make the
        // comparison say nothing.
        ASSERT_GT(peak, 0.1);
        for (int trace = 0; trace < output.Records[0].TraceCount(); ++trace) {
            // 500 ms of padding is 250 samples, so samples 250 to 1249 of the reference stand at
            // the times of the 1000 output samples.
            const std::vector<double> voice = reference.Samples(0, trace);
            EXPECT_LT(
                LargestDifference(output.Samples(0, trace), {voice.begin() + 250, voice.begin() + 1250}),
                0.01 * peak)
                << type << ", trace " << trace;
        }
    }
}
