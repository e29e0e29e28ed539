#include "steps/decon/Autocorrelation.h"

#include "numerics/Correlation.h"

void Autocorrelation::Add(std::span<const float> window)
{
    if (window.empty())
        return;
    numerics::fft_autocorrelation(window, m_ofWindow, true);
    // The transform leaves its lags scaled by its own length, which follows the window's: held to the
    // window's energy at lag 0, a window cut short by the trace's end weighs in the sum as the same samples
    // with zeros after them do.
    double energy = 0;
    for (const float sample : window)
        energy += double{sample} * sample;
    if (!(m_ofWindow[0] > 0))
        return;
    const auto scale = static_cast<float>(energy / m_ofWindow[0]);
    for (size_t lag = 0; lag < std::min(window.size(), m_sum.size()); ++lag)
        m_sum[lag] += scale * m_ofWindow[lag];
}
