#include "steps/decon/Autocorrelation.h"

#include "numerics/Correlation.h"

void Autocorrelation::Add(std::span<const float> window)
{
    if (window.empty())
        return;
    numerics::fft_autocorrelation(window, m_ofWindow, true);
    for (size_t lag = 0; lag < std::min(window.size(), m_sum.size()); ++lag)
        m_sum[lag] += m_ofWindow[lag];
}
