#include "steps/kit/SpectralFilter.h"

#include "numerics/Pfa.h"
#include "numerics/Require.h"
#include "numerics/VecComplex.h"

#include <algorithm>
#include <cmath>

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

std::ptrdiff_t FineGridLength(std::ptrdiff_t samples, float interval, double spanMs)
{
    const auto fine = std::max<std::ptrdiff_t>(2 * samples, std::lround(spanMs / interval));
    for (std::ptrdiff_t length = fine; length > 2 * samples; length /= 2)
        if (const std::optional<int> padded = SpectralFilter::PaddedLength(length))
            return *padded;
    return 2 * samples;
}

std::vector<float> GainsOfTheTracesLags(SpectralFilter& fine, std::span<const float> fineGains,
                                        SpectralFilter& transform, std::ptrdiff_t samples)
{
    numerics::require(fine.Length() >= 2 * samples && transform.Length() >= 2 * samples,
                      "a transform is shorter than twice the trace");
    SpectralFilter::Spectrum spectrum(fine.BinCount());
    std::ranges::transform(fineGains, spectrum.begin(), [](float gain) { return complex(gain); });
    std::vector<float> ringing(fine.Length());
    fine.TransformBack(spectrum, ringing);

    std::vector<float> taps(transform.Length(), 0.0F);
    for (std::ptrdiff_t lag = 0; lag < samples; ++lag) {
        taps[lag] = ringing[lag];
        if (lag > 0)
            taps[transform.Length() - lag] = ringing[fine.Length() - lag];
    }
    SpectralFilter::Spectrum response(transform.BinCount());
    transform.Transform(taps, response);
    std::vector<float> gains(transform.BinCount());
    std::ranges::transform(response, gains.begin(), [](complex value) { return value.real(); });
    return gains;
}
