/*
 * Designs a prediction-error filter by scaling an autocorrelation to a zero lag of 1 and solving a
 * symmetric Toeplitz system for the prediction part.
 */
#include "steps/kit/PredictionErrorFilter.h"

#include "numerics/LinearSolvers.h"
#include "numerics/Require.h"

#include <cmath>
#include <functional>

PredictionErrorFilter::PredictionErrorFilter(int lag, int length, float prewhitening)
    : m_lag(lag), m_prewhitening(prewhitening), m_lags(std::ptrdiff_t{lag} + length), m_scratch(length),
      m_coefficients(m_lags.size())
{
    numerics::require(lag >= 1 && length >= 1, "a prediction-error filter needs a lag and a length");
    // Set once: Design writes only from index `lag` on, which is at least 1.
    m_coefficients[0] = 1;
}

bool PredictionErrorFilter::Design(std::span<const float> autocorrelation)
{
    const auto given = autocorrelation.first(std::min(autocorrelation.size(), m_lags.size()));
    // With 1 percent, a zero lag of 200 becomes 202, and a lag of 101 is then scaled to 0.5.
    const float zeroLag = given.empty() ? 0 : given[0] * (1 + m_prewhitening / 100);
    if (!(zeroLag > 0) || !std::isfinite(zeroLag))
        return false;

    m_lags.fill(0);
    std::ranges::transform(given, m_lags.begin(), [zeroLag](float value) { return value / zeroLag; });
    m_lags[0] = 1;

    const std::span<float> prediction = m_coefficients.span().subspan(m_lag);
    numerics::toeplitz_symmetric(m_lags, m_lags.span().subspan(m_lag), prediction, m_scratch);
    std::ranges::transform(prediction, prediction.begin(), std::negate());
    // A failed solve shows as non-finite values; the previous design is already overwritten by
    // then.
    return std::ranges::all_of(prediction, [](float value) { return std::isfinite(value); });
}
