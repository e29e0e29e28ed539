// Convolves traces with one filter through the frequency domain, in double precision and padded so far that
// nothing wraps around. The filter may be longer than the traces.
#pragma once

#include "numerics/Complex.h"

#include <span>
#include <vector>

class LinearConvolver
{
public:
    /// `zeroLag` is the position among the `taps` that delays nothing; it may lie outside them. Throws if
    /// trace and filter together are too long for a transform.
    void SetFilter(std::span<const double> taps, std::ptrdiff_t zeroLag, double gain, int samplesPerTrace);

    /// result[t] = gain * sum of taps[k] * samples[t + zeroLag - k]. The result has any length, and may be
    /// the samples themselves.
    void Apply(std::span<const double> samples, std::span<double> result);

private:
    void Transform(std::span<const double> samples, std::vector<numerics::dcomplex>& spectrum);

    std::ptrdiff_t m_zeroLag = 0;
    std::ptrdiff_t m_fullLength = 0; ///< Of the whole convolution.
    std::vector<double> m_padded;
    std::vector<numerics::dcomplex> m_response, m_spectrum;
};
