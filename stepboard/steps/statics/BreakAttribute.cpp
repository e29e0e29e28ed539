#include "steps/statics/BreakAttribute.h"

#include <algorithm>
#include <cmath>

void BreakAttribute::EnergyRatio(std::span<const float> samples, int window, std::span<float> ratio)
{
    const int count = static_cast<int>(samples.size());
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    const double scale = peak > 0 ? 1.0 / (static_cast<double>(peak) * peak) : 1;
    m_sums.resize(count + 1);
    m_sums[0] = 0;
    for (int i = 0; i < count; ++i)
        m_sums[i + 1] = m_sums[i] + static_cast<double>(samples[i]) * samples[i] * scale;
    for (int i = 0; i < count; ++i) {
        const double sofar = m_sums[i + 1];
        const double trailing = i - window >= 0 ? sofar - m_sums[i - window + 1] : sofar;
        ratio[i] = static_cast<float>(trailing / (sofar + Stabilisation));
    }
}

// The means average windows that start one sample after those of the spreads in the middle of the
// trace; near either end both keep the window at that end. Of the candidate windows of a value, those
// from h - 1 before it to h2 after it, the first of the least spread wins.
void BreakAttribute::Smooth(std::span<float> values, int length)
{
    const int count = static_cast<int>(values.size());
    const int h = (length + 1) / 2, h2 = length - h;
    if (length < 1 || count < length + h)
        return;

    m_sums.resize(count + 1);
    m_squares.resize(count + 1);
    m_sums[0] = m_squares[0] = 0;
    for (int j = 0; j < count; ++j) {
        m_sums[j + 1] = m_sums[j] + values[j];
        m_squares[j + 1] = m_squares[j] + static_cast<double>(values[j]) * values[j];
    }
    const auto sum = [&](const std::vector<double>& sums, int first) {
        return sums[first + length] - sums[first];
    };

    m_means.resize(count);
    m_variances.resize(count);
    const int lastMeanStart = std::max(count - 2 * h, 0);
    for (int i = 0; i < count; ++i) {
        const bool isMiddle = i >= h && i < count - h;
        const int meanStart = i < h ? 0 : isMiddle ? i - h + 1 : lastMeanStart;
        const int spreadStart = i < h ? 0 : isMiddle ? i - h : count - h - length;
        const double mean = sum(m_sums, meanStart) / length;
        m_means[i] = mean;
        m_variances[i] =
            sum(m_squares, spreadStart) - 2 * mean * sum(m_sums, spreadStart) + length * mean * mean;
    }

    // A queue of candidates whose spreads rise, so that its head is the first of the least.
    m_queue.resize(count);
    int head = 0, tail = 0;
    const auto push = [&](int candidate) {
        while (tail > head && m_variances[m_queue[tail - 1]] > m_variances[candidate])
            --tail;
        m_queue[tail++] = candidate;
    };
    for (int candidate = 0; candidate < length; ++candidate)
        push(candidate);
    for (int i = 0; i < count; ++i) {
        if (i >= h && i < count - h) {
            push(i + h2);
            while (m_queue[head] < i - h + 1)
                ++head;
        }
        values[i] = static_cast<float>(m_means[m_queue[head]]);
    }
}
