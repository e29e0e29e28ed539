#include "steps/kit/SpectralSemblance.h"

#include "numerics/Pfa.h"
#include "numerics/Reductions.h"

#include <algorithm>

void PeakNormalizedSpectrum::Compute(std::span<const float> window, std::span<float> magnitudes)
{
    std::ranges::fill(m_transform, 0.0F);
    const float peak = numerics::vec_max_abs(window);
    const float scale = peak > 0 ? 1 / peak : 1;
    std::ranges::transform(window, m_transform.begin(), [scale](float sample) { return sample * scale; });
    numerics::pfa_complex(1, m_transform);
    numerics::pfa_scale(m_transform);
    const auto bins = std::span(m_transform).first(std::min(magnitudes.size(), m_transform.size()));
    std::ranges::transform(bins, magnitudes.begin(),
                           [](std::complex<float> value) { return std::abs(value); });
}

float SpectralSemblance(std::span<const float> first, std::span<const float> second)
{
    double sum = 0, squares = 0;
    for (std::size_t bin = 0; bin < std::min(first.size(), second.size()); ++bin) {
        const float both = first[bin] + second[bin];
        sum += both * both;
        squares += first[bin] * first[bin] + second[bin] * second[bin];
    }
    return static_cast<float>(sum / (2 * squares));
}
