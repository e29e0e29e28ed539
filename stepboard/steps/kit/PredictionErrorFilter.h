// The Wiener filter that takes from a trace what can be predicted from `length` samples lying `lag` or
// more samples earlier. Its coefficients are 1, lag - 1 zeros, and the negated prediction filter; with a
// lag of 1 it is the spiking filter.
#pragma once

#include "numerics/WorkArray.h"

#include <span>

class PredictionErrorFilter
{
public:
    PredictionErrorFilter() = default;
    /// Both counts are at least 1. `prewhitening` is in percent of the zero lag.
    PredictionErrorFilter(int lag, int length, float prewhitening);

    /// The number of coefficients, which is also that of the lags that the design reads.
    int Size() const { return static_cast<int>(m_coefficients.size()); }

    /// From a one-sided autocorrelation of any scale; lags that it lacks count as 0. False when there is
    /// no such filter: the data have no energy, or the system is singular.
    [[nodiscard]] bool Design(std::span<const float> autocorrelation);
    /// Of the last design, if it succeeded.
    std::span<const float> Coefficients() const { return m_coefficients; }

private:
    int m_lag = 1;
    float m_prewhitening = 0;
    numerics::WorkArray<float> m_lags, m_scratch, m_coefficients;
};
