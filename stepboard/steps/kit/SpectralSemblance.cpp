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
    std::ranges::transform(m_transform, magnitudes.begin(), [](std::complex<float> value) { return std::abs(value); });
}

float SpectralSemblance(std::span<const float> first, std::span<const float> second)
{
    double sum = 0, squares = 0;
    const std::size_t half = std::min(first.size(), second.size()) / 2;
    for (std::size_t bin = 0; bin < half; ++bin) {
        const float both = first[bin] + second[bin];
        sum += both * both;
        squares += first[bin] * first[bin] + second[bin] * second[bin];
    }
    return static_cast<float>(sum / (2 * squares));
}
