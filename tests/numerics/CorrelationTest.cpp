/*
 * Checks correlation, convolution, peak picking and a Hilbert filter against directly computed
 * sums or small worked cases. The correlation tests share one sign convention: a positive lag
 * pairs a later sample of the first trace with an earlier one of the second. FFT results are
 * compared without normalization, so the expected sums carry the transform length as a factor.
 */
#include "numerics/Correlation.h"

#include "Signals.h"
#include "numerics/Convolution.h"
#include "numerics/Peaks.h"
#include "numerics/Radix2Fft.h"

using namespace numerics;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::FloatNear;

namespace {

double LagSum(const Floats& first, const Floats& second, int lag)
{
    double sum = 0;
    // Starting at -lag keeps the index into first from going negative. A lag beyond the overlap
    // gives an empty loop and a sum of 0, which the circular case relies on.
    for (int sample = std::max(0, -lag); sample < std::ssize(second) && sample + lag < std::ssize(first);
         ++sample)
        sum += first[sample + lag] * second[sample];
    return sum;
}

Floats Wavelet(int count, double peak)
{
    return Sampled(count, [&](int k) { return Ricker(k - peak, 16); });
}

} // namespace

TEST(FftCorrelation, GivesTheSumsTimesTheTransformLength)
{
    // 34 samples are transformed over 70 when padded, and over 36 when circular.
    const auto first = Noise(34, 1);
    const auto second = Noise(34, 2);
    Floats lags(34);
    fft_autocorrelation(first, lags, true);
    EXPECT_TRUE(IsClose(lags, Sampled(34, [&](int k) { return 70 * LagSum(first, first, k); })));
    fft_autocorrelation(first, lags, false);
    // Without the flag, zero lag sits in the middle, at index 17, instead of at index 0.
    EXPECT_TRUE(IsClose(lags, Sampled(34, [&](int k) { return 70 * LagSum(first, first, k - 17); })));

    // Correlating with the reversed trace is convolution: at lag k - 33 the paired indices of
    // first and second add up to k.
    const Floats mirrored(second.rbegin(), second.rend());
    fft_convolve(first, second, lags);
    EXPECT_TRUE(IsClose(lags, Sampled(34, [&](int k) { return 70 * LagSum(first, mirrored, k - 33); })));

    // Over 36 points, lags that differ by 36 fall together. Index 0 holds lag -17 plus lag 19, and
    // index 33 holds lag 16 plus lag -20.
    const auto circular = Sampled(34, [&](int k) {
        return 36 * (LagSum(first, second, k - 17) + LagSum(first, second, k - 53) +
                     LagSum(first, second, k + 19));
    });
    fft_crosscorrelation(first, second, lags);
    EXPECT_TRUE(IsClose(lags, circular));
    Doubles doubleLags(34);
    fft_crosscorrelation_d(Noise<double>(34, 1), Noise<double>(34, 2), doubleLags);
    EXPECT_TRUE(IsClose(doubleLags, circular));
}

TEST(NormalizedCorrelation, DividesTheSumsByTheEnergies)
{
    CorrelationBuffers buffers;
    // The lag count is the smaller of the trace length and maxLag, so 5 samples with maxLag 9 give
    // lags -4 to 4. One set of buffers serves all three lengths.
    for (const auto& [count, maxLag, lagCount] : {std::tuple(50, 9, 9), {5, 9, 5}, {1, 1, 1}}) {
        const auto first = Noise(count, 1);
        const auto second = Noise(count, 2);
        const double scale = std::sqrt(LagSum(first, first, 0) * LagSum(second, second, 0));
        Floats lags(2 * lagCount - 1);
        normalized_crosscorrelation(first, second, lags, maxLag, CorrelationInput::Samples, buffers);
        EXPECT_TRUE(IsClose(lags, Sampled(lags.size(), [&](int k) {
                                return LagSum(first, second, k + 1 - lagCount) / scale;
                            })));
    }
    // The means are removed first: -1, 0, 1 against 2, 0, -2 gives -4 / sqrt(2 * 8) = -1.
    EXPECT_FLOAT_EQ(correlation_coefficient(Floats{1, 2, 3}, Floats{9, 7, 5}), -1);
    EXPECT_FLOAT_EQ(correlation_coefficient(Floats{1, 2, 3}, Floats{1, 3, 2}), 0.5);
}

TEST(PeakLag, IsTheDelayThatAlignsTheSecondTrace)
{
    CorrelationBuffers buffers;
    const auto peak = [&](double delay, int negativeLags, int positiveLags) {
        return xcor_peak_lag(Wavelet(64, 30), Wavelet(64, 30 + delay), negativeLags, positiveLags, true,
                             CorrelationInput::Samples, buffers);
    };
    // A second trace that is 3.3 samples late yields lag -3.3, the shift that brings it back.
    EXPECT_THAT(peak(3.3, 10, 10), FieldsAre(FloatNear(-3.3, 0.02), FloatNear(1, 0.01)));
    EXPECT_NEAR(peak(-3.3, 0, 10).Lag, 3.3, 0.02);
    EXPECT_NEAR(peak(3.3, 10, 0).Lag, -3.3, 0.02);
    EXPECT_NEAR(peak(3.3, 50, 500).Lag, -3.3, 0.02) << "a search longer than the trace";
    // A best lag equal to the search limit, on either side, is reported as 0.
    EXPECT_EQ(peak(3, 3, 3).Lag, 0);
    EXPECT_EQ(peak(-3, 3, 3).Lag, 0);
    // Traces without energy must give zeros, not the NaN of 0 / 0.
    EXPECT_THAT(xcor_peak_lag(Floats(8), Floats(8), 2, 2, true, CorrelationInput::Samples, buffers),
                FieldsAre(0, 0));

    auto first = Wavelet(64, 30);
    auto second = Wavelet(64, 28);
    // The transforms overwrite the wavelets, so the call below receives spectra; the lag is 30 -
    // 28 = 2.
    fft_real_radix2(first, 1);
    fft_real_radix2(second, 1);
    EXPECT_EQ(xcor_peak_lag(first, second, 5, 5, false, CorrelationInput::PackedSpectra, buffers).Lag, 2);
}

TEST(Peaks, AreCountedFromOneAndRefinedInside)
{
    const auto parabola = Sampled<double>(6, [](int k) { return 7 - (k - 2.25) * (k - 2.25); });
    // The vertex at index 2.25 is position 3.25 when counting from one.
    EXPECT_THAT(peak_refine_d(parabola, true, Extremum::Maximum), FieldsAre(3.25, 7));
    // A maximum on the last sample has no right neighbour, so it stays unrefined.
    EXPECT_THAT(peak_refine(Floats{0, 1, 2}, true, Extremum::Maximum), FieldsAre(3, 2));
    // Of two adjacent equal minima the later is taken here; in the next case, where they stand
    // apart, the first is.
    EXPECT_THAT(peak_refine(Floats{3, 1, 1, 2}, false, Extremum::Minimum), FieldsAre(3, 1));
    EXPECT_THAT(peak_refine(Floats{1, 3, 1, 2}, false, Extremum::Minimum), FieldsAre(1, 1));
    EXPECT_THAT(parabola_vertex(Floats{1, 2, 3}, 1), FieldsAre(1, 2));
    // After the leading 0 come the upward crossings, 0.25 and 3; the fall from 3 to -1 adds none.
    EXPECT_THAT(zero_crossings(Floats{-1, 3, -1, 0, 2}), ElementsAre(0, 0.25, 3));
}

TEST(Convolution, HonoursFirstIndicesWhicheverSequenceIsLonger)
{
    const Floats shorter{1, 10};
    const Floats longer{1, 2, 3};
    Floats result(6, 9);
    // The products 1, 12, 23, 30 start at index -1 + 3 = 2, one after the result's first index.
    // The initial nines show that unused places are zeroed.
    convolve(shorter, -1, longer, 3, result, 1);
    EXPECT_THAT(result, ElementsAre(0, 1, 12, 23, 30, 0));
    convolve(longer, 3, shorter, -1, result, 3);
    EXPECT_THAT(result, ElementsAre(12, 23, 30, 0, 0, 0));

    const Complexes x{{0, 1}, {2, 0}};
    const Complexes y{{1, 1}, {0, 3}};
    Complexes z(4, 9);
    complex_window_convolve(x, 0, y, 0, z, 0);
    EXPECT_EQ(z, (Complexes{{-1, 1}, {-1, 2}, {0, 6}, {0, 0}}));
    // The x factor is conjugated: at lag 1, -i(1 + i) + 2 * 3i = 1 + 5i.
    complex_lag_correlate(x, 1, y, 0, z, -1);
    EXPECT_EQ(z, (Complexes{{0, 0}, {3, 0}, {1, 5}, {2, 2}}));
}

TEST(Convolution, TheHilbertFilterMakesMinusASineOfACosine)
{
    Floats result(100);
    hilbert_fir(Sampled(100, [](int k) { return std::cos(0.9 * k); }), result);
    // Only the middle 40 samples are compared, because near the ends the filter runs out of input.
    EXPECT_TRUE(IsClose(std::span(result).subspan(30, 40),
                        Sampled(40, [](int k) { return -std::sin(0.9 * (k + 30)); }), 5e-3));
}
