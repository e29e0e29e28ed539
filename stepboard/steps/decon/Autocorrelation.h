// The first lags of the one-sided autocorrelation of a design window, or of the sum over several.
#pragma once

#include "numerics/WorkArray.h"

#include <span>

class Autocorrelation
{
public:
    Autocorrelation() = default;
    Autocorrelation(int lagCount, int longestWindow) : m_sum(lagCount), m_ofWindow(longestWindow) {}

    void Clear() { m_sum.fill(0); }
    /// A window adds nothing to the lags from its own length on, and its energy at lag 0.
    void Add(std::span<const float> window);

    std::span<const float> Lags() const { return m_sum; }

private:
    numerics::WorkArray<float> m_sum, m_ofWindow;
};
