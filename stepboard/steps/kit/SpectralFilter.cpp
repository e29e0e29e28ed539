#include "steps/kit/SpectralFilter.h"

#include "numerics/Pfa.h"
#include "numerics/Require.h"
#include "numerics/VecComplex.h"

using numerics::complex;

namespace {

constexpr int Forward = 1, Inverse = -1;

int TransformLength(std::ptrdiff_t minimumLength)
{
    numerics::require(minimumLength <= numerics::LongestPfaLength,
                      "the traces are too long for a prime-factor transform");
    return numerics::pfa_valid_length_even(static_cast<int>(minimumLength));
}

} // namespace

std::optional<int> SpectralFilter::PaddedLength(std::ptrdiff_t minimumLength)
{
    if (minimumLength > numerics::LongestPfaLength)
        return std::nullopt;
    return TransformLength(minimumLength);
}

SpectralFilter::SpectralFilter(std::ptrdiff_t minimumLength)
    : m_padded(TransformLength(minimumLength)), m_loaded(BinCount()), m_product(BinCount())
{}

void SpectralFilter::Transform(std::span<const float> samples, std::span<complex> spectrum)
{
    numerics::require(samples.size() <= m_padded.size(), "a trace is longer than its transform");
    std::fill(std::ranges::copy(samples, m_padded.begin()).out, m_padded.end(), 0.0F);
    numerics::pfa_r2c(Forward, m_padded, spectrum);
}

void SpectralFilter::TransformBack(std::span<const complex> spectrum, std::span<float> result)
{
    numerics::pfa_c2r(Inverse, spectrum, m_padded, true);
    std::copy_n(m_padded.begin(), std::min(result.size(), m_padded.size()), result.begin());
}

std::span<const complex> SpectralFilter::Load(std::span<const float> samples)
{
    Transform(samples, m_loaded);
    return m_loaded;
}

void SpectralFilter::Filter(std::span<const float> gains, std::span<float> result)
{
    numerics::vec_cmul_real(m_loaded, gains, m_product);
    TransformBack(m_product, result);
}

void SpectralFilter::Filter(std::span<const complex> response, std::span<float> result)
{
    numerics::vec_cmul(m_loaded, response, m_product, numerics::SecondFactor::Plain);
    TransformBack(m_product, result);
}

void PassPositiveFrequenciesOnly(std::span<float> gains)
{
    for (size_t bin = 1; bin + 1 < gains.size(); ++bin)
        gains[bin] /= 2;
}
