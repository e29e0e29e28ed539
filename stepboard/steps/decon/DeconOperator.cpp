/*
 * Turns a prediction-error filter's coefficients into a frequency response and matches the energy
 * of filtered data. Design lays the coefficients, and their reverse if it has an amplitude, on one
 * circular array and transforms it. ScaleToEnergy is for the output of that filtering.
 */
#include "steps/decon/DeconOperator.h"

#include "engine/SbProcessingStep.h"
#include "numerics/Reductions.h"

#include <cmath>

DeconOperator::DeconOperator(PredictionErrorFilter filter, Reverse reverse, const SpectralFilter& transform)
    : m_filter(std::move(filter)), m_reverse(reverse), m_taps(transform.Length()),
      m_response(transform.BinCount())
{}

bool DeconOperator::Design(std::span<const float> autocorrelation, SpectralFilter& transform)
{
    m_isDesigned = m_filter.Design(autocorrelation);
    // The response keeps its earlier values after a failure, so IsDesigned() must be asked before
    // Response() is used.
    if (!m_isDesigned)
        return false;

    // The filtering is circular, so negative lags lie at the end.
    const int period = transform.Length();
    m_taps.fill(0);
    for (int lag = 0; const float coefficient : m_filter.Coefficients()) {
        // With a period of 8 and a delay of 3, lag 1 lands at 2, while lag 5 gives -2 and wraps to
        // 6.
        const int reversedLag = (m_reverse.Delay - lag) % period;
        m_taps[lag++] += coefficient;
        m_taps[reversedLag < 0 ? reversedLag + period : reversedLag] -= m_reverse.Amplitude * coefficient;
    }
    transform.Transform(m_taps, m_response);
    return true;
}

bool ScaleToEnergy(std::span<float> samples, float energy)
{
    const float present = numerics::vec_sum_squares(samples);
    // Silent samples make the factor infinite or NaN, which is refused before any sample changes.
    const float factor = std::sqrt(energy) / std::sqrt(present);
    if (!std::isfinite(factor) || !std::isfinite(present))
        return false;
    for (float& sample : samples)
        sample *= factor;
    return true;
}

void WarnOfMissingOperator(SbProcessingStep& step)
{
    step.WarnOnce(QString("%1: some data give no operator, because their design window is silent or its "
                          "system is singular.  They pass unfiltered.")
                      .arg(step.GetName()));
}
