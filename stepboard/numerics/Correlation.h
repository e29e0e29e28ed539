// Correlation and convolution of traces of one length n, by Fourier transform. Lag l of a correlation
// is the sum of first[p + l] second[p].
#pragma once

#include "numerics/WorkArray.h"

#include <span>

namespace numerics {

// The next four give n values, which are unscaled: the sums times the length of the transform. That is
// pfa_valid_length_even(2 n), but for the cross-correlation, which is circular over
// pfa_valid_length_even(n). A two-sided result has lag 0 at n/2; for odd n its last value is not written.

void fft_autocorrelation(std::span<const float> samples, std::span<float> lags, bool oneSided);
void fft_convolve(std::span<const float> first, std::span<const float> second, std::span<float> result);
void fft_crosscorrelation(std::span<const float> first, std::span<const float> second, std::span<float> lags);
void fft_crosscorrelation_d(std::span<const double> first, std::span<const double> second,
                            std::span<double> lags);

/// Pearson's coefficient; NaN if a trace is constant.
float correlation_coefficient(std::span<const float> first, std::span<const float> second);

/// What the normalised correlations are given.
enum class CorrelationInput { Samples, PackedSpectra };

/// The work space of the normalised correlations. It grows as needed; keep one from call to call.
struct CorrelationBuffers
{
    WorkArray<float> First;
    WorkArray<float> Second;
    WorkArray<float> Lags;
};

/// The 2 L - 1 lags from 1 - L to L - 1, with L = min(maxLag, n), divided by the root of the product
/// of the energies unless that is zero.
void normalized_crosscorrelation(std::span<const float> first, std::span<const float> second,
                                 std::span<float> lags, int maxLag, CorrelationInput input,
                                 CorrelationBuffers& buffers);

struct CorrelationPeak
{
    float Lag = 0; ///< the delay, in samples, that aligns the second trace with the first
    float Value = 0;
};

/// The largest normalised correlation from lag -negativeLags to positiveLags. A peak at either limit is
/// no true peak, and gets lag 0.
CorrelationPeak xcor_peak_lag(std::span<const float> first, std::span<const float> second, int negativeLags,
                              int positiveLags, bool refine, CorrelationInput input,
                              CorrelationBuffers& buffers);

} // namespace numerics
