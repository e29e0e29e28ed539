/*
 * Convolves by multiplying spectra. SetFilter fixes the padded length and keeps the filter's
 * scaled spectrum; Apply then transforms a trace at that length, multiplies and transforms back.
 * SetFilter must run first, and both overwrite m_padded.
 */
#include "steps/filter/LinearConvolver.h"

#include "numerics/Pfa.h"
#include "numerics/Require.h"

#include <algorithm>

namespace {

constexpr int Forward = 1, Inverse = -1;

} // namespace

void LinearConvolver::SetFilter(std::span<const double> taps, std::ptrdiff_t zeroLag, double gain,
                                int samplesPerTrace)
{
    m_zeroLag = zeroLag;
    // For example, 100 samples and 21 taps give 120 values.
    m_fullLength = samplesPerTrace + std::ssize(taps) - 1;
    numerics::require(m_fullLength <= numerics::LongestPfaLength,
                      "trace and filter together are too long for a prime-factor transform");
    m_padded.resize(numerics::pfa_valid_length_even(static_cast<int>(m_fullLength)));
    Transform(taps, m_response);
    for (numerics::dcomplex& bin : m_response)
        bin *= gain;
}

void LinearConvolver::Apply(std::span<const double> samples, std::span<double> result)
{
    Transform(samples, m_spectrum);
    std::ranges::transform(m_spectrum, m_response, m_spectrum.begin(), numerics::dcomplex_multiply);
    numerics::pfa_c2r_d(Inverse, m_spectrum, m_padded, true);

    // With a zeroLag of 10, result[0] is m_padded[10]. Positions outside the convolution, as with
    // a negative zeroLag, give zero.
    for (std::ptrdiff_t position = m_zeroLag; double& sample : result) {
        sample = position >= 0 && position < m_fullLength ? m_padded[position] : 0;
        ++position;
    }
}

void LinearConvolver::Transform(std::span<const double> samples, std::vector<numerics::dcomplex>& spectrum)
{
    numerics::require(samples.size() <= m_padded.size(), "a trace is longer than its transform");
    // The buffer still holds the previous call's values, so the tail must be cleared.
    std::fill(std::ranges::copy(samples, m_padded.begin()).out, m_padded.end(), 0.0);
    spectrum.resize(m_padded.size() / 2 + 1);
    numerics::pfa_r2c_d(Forward, m_padded, spectrum);
}
