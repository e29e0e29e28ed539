#include "steps/multicomponent/ConvertedWaveTimes.h"

#include <algorithm>
#include <cmath>

ConvertedWaveTimes::ConvertedWaveTimes(int sampleCount, float intervalMs,
                                       numerics::MoveoutInterpolation interpolation, float startMs)
    : m_interpolation(interpolation), m_intervalMs(intervalMs), m_interval(intervalMs / 1000),
      m_startMs(startMs), m_startSamples(startMs / intervalMs), m_undefined(std::min(-1.0F, -m_startSamples)),
      m_gammas(sampleCount), m_squaredDepths(sampleCount), m_conversionPoints(sampleCount),
      m_table(sampleCount), m_fromZero(sampleCount)
{
    // The P-P time of a PS time t is 2t / (1 + gamma): earlier than t where gamma is above 1, later where it
    // is below, and earlier than 2t for every gamma, so that velocities through twice the last output time
    // serve them all.
    constexpr double rounding = 1e-4;
    const double lastPosition = m_startSamples + std::max(sampleCount - 1, 0);
    m_velocitySamples = std::max(static_cast<int>(std::ceil(2 * lastPosition - rounding)) + 1, 1);
    const std::size_t length = std::max<std::size_t>(sampleCount, m_velocitySamples);
    m_velocities.assign(length + 1, 0);
    m_positions.assign(length, 0);
    m_pVelocities.assign(length, 0);
}

bool ConvertedWaveTimes::Restart(float startMs)
{
    if (startMs == m_startMs)
        return false;
    *this = ConvertedWaveTimes(static_cast<int>(m_table.size()), m_intervalMs, m_interpolation, startMs);
    return true;
}

void ConvertedWaveTimes::SetVelocities(std::span<const float> velocities)
{
    const std::size_t count = std::min(velocities.size(), static_cast<std::size_t>(m_velocitySamples));
    std::copy_n(velocities.begin(), count, m_velocities.begin());
    m_prepared = false;
}

void ConvertedWaveTimes::SetGammas(std::span<const float> gammas)
{
    const std::size_t count = std::min(gammas.size(), m_gammas.size());
    std::copy_n(gammas.begin(), count, m_gammas.begin());
    m_prepared = false;
}

void ConvertedWaveTimes::SetGamma(float gamma)
{
    if (m_prepared && std::ranges::all_of(m_gammas, [gamma](float held) { return held == gamma; }))
        return;
    std::ranges::fill(m_gammas, gamma);
    m_prepared = false;
}

// What does not depend on the offset: the P velocity and the squared depth of each conversion.
void ConvertedWaveTimes::PrepareDepths()
{
    const std::size_t count = m_table.size();
    for (std::size_t sample = 0; sample < count; ++sample) {
        const float downShare = 1 / (1 + m_gammas[sample]);
        // The P-P time in samples from 0 ms; before 0 ms it takes no velocity.
        m_positions[sample] = (static_cast<float>(2 * sample) + 2 * m_startSamples) * downShare;
    }
    // A P-P time past the last velocity takes none. The velocities run from 0 ms through twice the last
    // output time, which lies far past the trace's length where the trace starts late.
    std::ranges::fill(m_pVelocities, 0.0F);
    const std::size_t known = static_cast<std::size_t>(m_velocitySamples) + 1;
    numerics::nmo_interpolate(m_interpolation, m_positions, std::span(m_velocities).first(known),
                              m_pVelocities);
    for (std::size_t sample = 0; sample < count; ++sample) {
        const float downShare = 1 / (1 + m_gammas[sample]);
        // From the sample's place on the axis from 0 ms, so that a time is the same whichever trace's
        // sample stands there.
        const auto seconds = static_cast<float>((static_cast<double>(sample) + m_startSamples) *
                                                static_cast<double>(m_interval));
        const float depth = m_pVelocities[sample] * seconds * downShare;
        m_squaredDepths[sample] = depth * depth;
    }
    m_prepared = true;
}

std::span<const float> ConvertedWaveTimes::Times(float offset)
{
    if (!m_prepared)
        PrepareDepths();
    const std::size_t count = m_table.size();
    // At zero depth the least time is that of a conversion at the receiver where the S leg is the slower,
    // the limit that the iteration reaches from the least depth: its starting point would hold there alone.
    for (std::size_t sample = 0; sample < count; ++sample)
        m_conversionPoints[sample] = m_squaredDepths[sample] == 0 && m_gammas[sample] > 1
                                         ? offset
                                         : offset * m_gammas[sample] / (1 + m_gammas[sample]);
    numerics::converted_wave_iterate(m_gammas, m_squaredDepths, m_conversionPoints, offset);

    for (std::size_t sample = 0; sample < count; ++sample) {
        const float toConversion = m_conversionPoints[sample];
        const float fromConversion = offset - toConversion;
        const float pLeg = std::sqrt(toConversion * toConversion + m_squaredDepths[sample]);
        const float sLeg = std::sqrt(fromConversion * fromConversion + m_squaredDepths[sample]);
        const float time = (pLeg + m_gammas[sample] * sLeg) / m_pVelocities[sample] / m_interval;
        const bool defined = m_pVelocities[sample] != 0 && std::isfinite(time);
        m_fromZero[sample] = defined ? time : m_undefined + m_startSamples;
        m_table[sample] = defined ? time - m_startSamples : m_undefined;
    }
    return m_table;
}

double ConversionDistance(double halfOffset, double psTime, double pVelocity, double gamma)
{
    constexpr double twoThirdsOfPi = 2.0943951023931953;
    const double squaredGamma = gamma * gamma;
    const double squaredVelocity = pVelocity * pVelocity;
    const double squaredTime = psTime * psTime;
    const double squaredHalf = halfOffset * halfOffset;
    const double a = (squaredGamma + 1) * 4 * squaredHalf + squaredTime * squaredVelocity;
    const double cubed = a * a * a;
    const double root = 2 * std::cos(std::acos((cubed - squaredGamma * 864 * squaredHalf * squaredHalf *
                                                            squaredVelocity * squaredTime) /
                                               cubed) /
                                         3 +
                                     2 * twoThirdsOfPi);
    return ((squaredGamma + 1) * 12 * squaredHalf - (root + 1) * a) / ((squaredGamma - 1) * 12 * halfOffset);
}
