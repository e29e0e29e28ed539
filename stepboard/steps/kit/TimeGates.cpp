/*
 * Builds one weight row per gate by tapering a row of ones on both sides of the gate, then
 * normalizes sample by sample and gives the remainder to the input.
 */
#include "steps/kit/TimeGates.h"

#include "numerics/Tapers.h"

TimeGates::TimeGates(std::span<const TimeWindow> gates, int fadeSamples, int samplesPerTrace)
    : m_weights(samplesPerTrace, gates.size()), m_passThrough(samplesPerTrace)
{
    constexpr auto shape = numerics::WindowShape::Hanning;
    m_weights.fill(1);
    if (gates.size() > 1) {
        for (int index = 0; const TimeWindow& gate : gates) {
            const std::span<float> weights = m_weights[index++];
            numerics::taper_trace(weights, shape, fadeSamples, 0, gate.Start, weights);
            numerics::taper_trace(weights, shape, fadeSamples, gate.End(), samplesPerTrace, weights);
        }
    }
    ShareOverlaps();
}

void TimeGates::ShareOverlaps()
{
    for (int sample = 0; sample < m_passThrough.columns(); ++sample) {
        float sum = 0;
        for (int gate = 0; gate < m_weights.rows(); ++gate)
            sum += m_weights[gate][sample];
        // Only sums above 1 are divided: weights 0.8 and 0.7 become 0.533 and 0.467 with nothing
        // passed through, while a lone 0.6 stays and passes 0.4.
        for (int gate = 0; sum > 1 && gate < m_weights.rows(); ++gate)
            m_weights[gate][sample] /= sum;
        m_passThrough[sample] = std::max(1 - sum, 0.0F);
    }
}
