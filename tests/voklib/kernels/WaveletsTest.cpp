/*
 * Tests the wavelet transform, its inverse and the measures that turn a column of scales into one
 * scale index. A real trace is widened to complex, decomposed into one row per scale and either
 * rebuilt or searched for its strongest scale. Scale s stands for the frequency 160 * 2^(-s / 12),
 * and the expected indexes invert that formula.
 */
#include "voklib/kernels/Wavelets.h"

#include "numerics/WorkArray.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using numerics::complex;
using numerics::WorkArray;
using std::numbers::pi;

namespace {

constexpr int Length = 504;
// Sixty scales at 12 per octave cover five octaves, from 160 Hz down to about 5.3 Hz.
constexpr int ScaleCount = 60;
constexpr kaj::WaveletScales Scales{
    .VoicesPerOctave = 12, .TopFrequency = 160, .BandwidthFactor = 2, .IntervalMs = 2};

// A burst of 30 Hz.
float Burst(int sample, int centre)
{
    // The factor of 0.002 s must agree with IntervalMs in Scales, or the burst is no longer at 30
    // Hz.
    const double time = (sample - centre) * 0.002;
    return float(std::cos(2 * pi * 30 * time) * std::exp(-time * time / 0.002));
}

WorkArray<complex, 2> Decompose(const std::vector<float>& trace)
{
    std::vector<complex> values(trace.begin(), trace.end());
    // The row length comes first and the number of rows second, while indexing is by row:
    // rows[scale][sample].
    WorkArray<complex, 2> rows(Length, ScaleCount);
    kaj::waveletTransform(values, rows, Scales);
    return rows;
}

std::vector<float> ScaleFrequencies()
{
    std::vector<float> frequencies;
    for (int scale = 0; scale < ScaleCount; ++scale)
        frequencies.push_back(float(160 * std::pow(2.0, -scale / 12.0)));
    return frequencies;
}

} // namespace

TEST(Wavelets, TheMotherWaveletIsAnAnalyticGaussianOfUnitEnergy)
{
    std::vector<float> weights(8);
    kaj::analyticWeights(weights);
    EXPECT_THAT(weights, testing::ElementsAre(1, 2, 2, 2, 1, 0, 0, 0));

    // The bins are 10 Hz apart.
    std::vector<complex> plain(8), mother(8);
    kaj::plainMotherWavelet(20, 0.1F, 12.5F, plain);
    kaj::motherWavelet(20, 0.1F, 12.5F, mother);
    // Bin 2 is the centre of 20 Hz, where the Gaussian is 1 and only the scaling is left.
    EXPECT_NEAR(plain[2].real(), std::sqrt(4.53236014) / 20, 1e-7);
    // Bin 3 is 10 Hz off a centre of 20 Hz; the square of that half is the 1/4 in the exponent.
    EXPECT_NEAR(plain[3].real() / plain[2].real(), std::exp(-0.1 * pi * pi / 4 / std::log(2)), 1e-6);

    double energy = 0;
    double sum = 0;
    for (int bin = 0; bin < 8; ++bin) {
        // Dividing by bin 0 removes the different scaling of the two wavelets.
        EXPECT_NEAR(std::abs(mother[bin] / mother[0] - weights[bin] * plain[bin] / plain[0]), 0, 1e-5);
        energy += std::norm(mother[bin]);
        sum += std::abs(mother[bin]);
    }
    EXPECT_NEAR(energy, 1, 1e-6);
    EXPECT_NEAR(kaj::waveletScaleFactor(20, 0.1F, 8, 12.5F), 2.7182817 * sum, 1e-5);

    // The Gaussian is so narrow that it vanishes at all bins. The bin nearest to 13 Hz, the one at
    // 10 Hz, then carries the whole energy.
    kaj::motherWavelet(13, 1e5F, 12.5F, mother);
    EXPECT_THAT(mother, testing::ElementsAre(0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F));
}

TEST(Wavelets, TheRoundTripRestoresTheTraceUpToItsGainFromTheFirstSample)
{
    std::vector<float> trace(Length);
    // The transform is circular. The second burst, one length later, supplies at the trace's end
    // the half that the first loses before sample zero.
    for (int sample = 0; sample < Length; ++sample)
        trace[sample] = Burst(sample, 3) + Burst(sample, 3 + Length) - 0.5F * Burst(sample, 200);

    // The output is shorter than the trace, and the 99 would expose samples left unwritten.
    std::vector<float> rebuilt(400, 99);
    kaj::waveletInverse(Decompose(trace), rebuilt, Scales);
    const float gain = rebuilt[3] / trace[3];
    for (int sample = 0; sample < 400; ++sample)
        ASSERT_NEAR(rebuilt[sample] / gain, trace[sample], 2e-3) << sample;

    // Each scale's unit energy, weighted by its scale, spread over the bins between it and the next.
    const double topBin = 160 * 0.002 * Length;
    // topBin is 161.28, so the gain is 252 * 12 / (0.693 * 161.28), about 27.
    EXPECT_NEAR(gain, Length / 2.0 * 12 / (std::log(2) * topBin), 0.03 * gain);
}

TEST(Wavelets, TheRowsRunBackwardsInTimeAndPeakAtTheFrequencyOfTheSignal)
{
    std::vector<float> trace(Length);
    for (int sample = 0; sample < Length; ++sample)
        trace[sample] = Burst(sample, 100);
    const WorkArray<complex, 2> rows = Decompose(trace);

    // 12 * log2(160 / 30) = 28.98.
    const int scaleOf30Hz = 29;
    const auto row = rows[scaleOf30Hz];
    const auto peak = std::ranges::max_element(row, {}, [](complex value) { return std::abs(value); });
    // Time runs backwards and wraps: sample 100 peaks in column 504 - 100 = 404.
    EXPECT_EQ(peak - row.begin(), Length - 100);
    for (const auto statistic : {kaj::meanScaleIndex, kaj::peakScaleIndex, kaj::rmsScaleIndex})
        EXPECT_NEAR(statistic(rows, ScaleFrequencies(), 160, 12, Length - 100), scaleOf30Hz, 1);
}

TEST(Wavelets, ScaleIndexes)
{
    // The extra last column stays zero, and a column without amplitude gives index 0.
    WorkArray<complex, 2> lone(ScaleCount + 1, ScaleCount);
    for (int scale = 0; scale < ScaleCount; ++scale) {
        lone[scale][scale] = {0, 3};
        EXPECT_EQ(kaj::peakScaleIndex(lone, ScaleFrequencies(), 160, 12, scale), scale);
    }
    EXPECT_EQ(kaj::meanScaleIndex(lone, ScaleFrequencies(), 160, 12, ScaleCount), 0);

    // A mean of 16, a peak at 8 and a root mean square of 21.2.
    const complex amplitudes[] = {{0, 1}, {-3, 0}};
    const auto rows = numerics::matrix_view(amplitudes, 2, 1);
    const float values[] = {40, 8};
    EXPECT_EQ(kaj::meanScaleIndex(rows, values, 32, 12, 0), 12);
    EXPECT_EQ(kaj::peakScaleIndex(rows, values, 32, 12, 0), 24);
    EXPECT_EQ(kaj::rmsScaleIndex(rows, values, 32, 12, 0), 7);
    // A mean above the top frequency gives a negative index: -12.2 becomes -12.
    EXPECT_EQ(kaj::meanScaleIndex(rows, values, 7.9F, 12, 0), -12);
}
