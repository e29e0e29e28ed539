#include "numerics/MoveoutTimes.h"

#include "numerics/Require.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numerics {
namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float square(float value) { return value * value; }

} // namespace

MoveoutTimes::MoveoutTimes(int sampleCount, float intervalMs, float startMs)
    : m_intervalMs(intervalMs), m_startMs(startMs), m_seconds(sampleCount), m_squaredSlownesses(sampleCount),
      m_squaredPaths(sampleCount), m_table(sampleCount)
{
    const float interval = intervalMs / 1000;
    const float start = startMs / 1000;
    m_squaredRate = 1 / square(interval);
    m_startSamples = startMs / intervalMs;
    m_undefined = std::min(-1.0F, -m_startSamples);
    for (int sample = 0; sample < sampleCount; ++sample)
        m_seconds[sample] = start + static_cast<float>(sample) * interval;
}

bool MoveoutTimes::restart(float startMs)
{
    if (startMs == m_startMs)
        return false;
    *this = MoveoutTimes(static_cast<int>(m_table.size()), m_intervalMs, startMs);
    return true;
}

void MoveoutTimes::set_velocities(std::span<const float> velocities)
{
    require(velocities.size() >= m_table.size(), "the velocity function is shorter than the trace");
    for (std::size_t sample = 0; sample < m_table.size(); ++sample) {
        m_squaredSlownesses[sample] = 1 / square(velocities[sample]);
        m_squaredPaths[sample] = square(velocities[sample] * m_seconds[sample]);
    }
}

// A negative square has no time; one that is not finite keeps it, or it would look like stretch.
template <class SquaredTime>
std::span<const float> MoveoutTimes::tabulate(SquaredTime squared_time)
{
    const float squaredRate = m_squaredRate;
    for (std::size_t sample = 0; sample < m_table.size(); ++sample) {
        const float squared = squared_time(sample, square(m_seconds[sample])) * squaredRate;
        const bool defined = m_seconds[sample] >= 0 && !(squared < 0 && squared > -Infinity);
        m_table[sample] = defined ? std::sqrt(squared) - m_startSamples : m_undefined;
    }
    return m_table;
}

std::span<const float> MoveoutTimes::hyperbolic(float offset, float velocity)
{
    const float moveout = square(offset) / square(velocity);
    return tabulate([moveout](std::size_t, float vertical) { return vertical + moveout; });
}

std::span<const float> MoveoutTimes::hyperbolic(float offset, Direction direction)
{
    const float squaredOffset = direction == Direction::Forward ? square(offset) : -square(offset);
    return tabulate([this, squaredOffset](std::size_t sample, float vertical) {
        return vertical + squaredOffset * m_squaredSlownesses[sample];
    });
}

template <class Eta>
std::span<const float> MoveoutTimes::with_eta(float offset, Eta eta_at)
{
    const float squaredOffset = square(offset);
    return tabulate([this, squaredOffset, eta_at](std::size_t sample, float vertical) {
        const float squaredSlowness =
            m_squaredSlownesses[sample] < Infinity ? m_squaredSlownesses[sample] : 0;
        const float twiceEta = 2 * eta_at(sample);
        const float numerator = squaredSlowness * (twiceEta * square(squaredOffset));
        const float denominator = m_squaredPaths[sample] + (1 + twiceEta) * squaredOffset;
        const float hyperbola = vertical + squaredOffset * squaredSlowness;
        return hyperbola - (denominator != 0 ? numerator / denominator : 0);
    });
}

std::span<const float> MoveoutTimes::nonhyperbolic(float offset, std::span<const float> etas)
{
    require(etas.size() >= m_table.size(), "the eta function is shorter than the trace");
    return with_eta(offset, [etas](std::size_t sample) { return etas[sample]; });
}

std::span<const float> MoveoutTimes::nonhyperbolic(float offset, float eta)
{
    return with_eta(offset, [eta](std::size_t) { return eta; });
}

} // namespace numerics
