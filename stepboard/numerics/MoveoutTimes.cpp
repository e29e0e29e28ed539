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
      m_squaredPaths(sampleCount), m_table(sampleCount), m_fromZero(sampleCount)
{
    const float interval = intervalMs / 1000;
    m_squaredRate = 1 / square(interval);
    m_startSamples = startMs / intervalMs;
    m_undefined = std::min(-1.0F, -m_startSamples);
    for (int sample = 0; sample < sampleCount; ++sample)
        m_seconds[sample] = static_cast<float>((static_cast<double>(sample) + m_startSamples) *
                                               static_cast<double>(interval));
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
        const float fromZero = std::sqrt(squared);
        m_fromZero[sample] = defined ? fromZero : m_undefined + m_startSamples;
        m_table[sample] = defined ? fromZero - m_startSamples : m_undefined;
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
    const float squaredOffset = square(offset);
    tabulate([this, squaredOffset](std::size_t sample, float vertical) {
        return vertical + squaredOffset * m_squaredSlownesses[sample];
    });
    if (direction == Direction::Inverse) {
        // Where the trace starts after 0 ms, the time an interval before its first sample moves out too, by
        // the first sample's velocity: a moved time before the first sample's reads its part of that sample.
        float earlier = -Infinity;
        const float before = m_seconds.empty() ? -1 : m_seconds[0] - m_intervalMs / 1000;
        if (before >= 0) {
            const float squared = (square(before) + squaredOffset * m_squaredSlownesses[0]) * m_squaredRate;
            if (squared >= 0 && squared < Infinity)
                earlier = std::sqrt(squared) - m_startSamples;
        }
        invert(earlier);
        for (std::size_t sample = 0; sample < m_table.size(); ++sample)
            m_fromZero[sample] = static_cast<float>(static_cast<double>(m_table[sample]) +
                                                    static_cast<double>(m_startSamples));
    }
    return m_table;
}

// The forward table gives, for each zero-offset time, the time that it moves out to; the inverse table
// gives, for each moved time, the zero-offset time that moves out to it, by the same velocities. Where the
// forward times fall back, as a velocity that rises fast can make them at long offsets, the later zero-offset
// time has the moved time. A moved time before that of 0 ms has no zero-offset time, and one after the last
// that a velocity reaches has none either. One between `earlier`, the moved time of the sample before the
// trace's first, and the first's own comes from between the two, from -1 to 0.
void MoveoutTimes::invert(float earlier)
{
    const std::size_t count = m_table.size();
    const auto first = static_cast<std::size_t>(
        std::ranges::find_if(m_seconds, [](float seconds) { return seconds >= 0; }) - m_seconds.begin());
    m_forward.resize(count);
    float reached = -Infinity;
    for (std::size_t sample = first; sample < count; ++sample) {
        reached = std::max(reached, std::isnan(m_table[sample]) ? Infinity : m_table[sample]);
        m_forward[sample] = reached;
    }
    std::size_t lower = first;
    for (std::size_t sample = 0; sample < count; ++sample) {
        const auto moved = static_cast<float>(sample);
        if (sample < first || first == count || !(moved >= m_forward[first])) {
            const bool leadsIn = first == 0 && count > 0 && earlier > -Infinity && moved >= earlier &&
                                 earlier < m_forward[0] && m_forward[0] < Infinity;
            m_table[sample] = leadsIn ? -1 + (moved - earlier) / (m_forward[0] - earlier) : m_undefined;
            continue;
        }
        while (lower + 1 < count && m_forward[lower + 1] < moved)
            ++lower;
        const float below = m_forward[lower];
        if (lower + 1 < count && m_forward[lower + 1] == Infinity) {
            m_table[sample] = Infinity; // Beyond the last velocity.
        } else if (lower + 1 < count) {
            const float step = m_forward[lower + 1] - below;
            m_table[sample] = static_cast<float>(lower) + (step > 0 ? (moved - below) / step : 0);
        } else {
            // Past the table's last moved time, along its last step.
            const float step = lower > first ? below - m_forward[lower - 1] : 0;
            m_table[sample] =
                step > 0 ? static_cast<float>(lower) + (moved - below) / step : static_cast<float>(count);
        }
    }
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
