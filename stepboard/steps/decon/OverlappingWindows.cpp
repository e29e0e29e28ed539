#include "steps/decon/OverlappingWindows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OverlappingWindows::OverlappingWindows(int runLength, int length) : m_runLength(runLength)
{
    if (length <= 0 || length >= runLength) {
        m_length = runLength;
        m_first.assign(runLength, 1);
        return;
    }

    const int half = length / 2;
    m_length = 2 * half;
    m_count = (runLength - 1) / half;
    for (int position = 0; position < m_length; ++position) {
        const double sine = std::sin((2 * position + 1) * std::numbers::pi / (2 * m_length));
        m_middle.push_back(static_cast<float>(sine * sine));
    }
    m_first = m_last = m_middle;
    std::fill_n(m_first.begin(), half, 1.0F);
    std::fill_n(m_last.rbegin(), half, 1.0F);
}

TimeWindow OverlappingWindows::Window(int window) const
{
    return TimeWindow::CutToTrace(window * (m_length / 2), m_length, m_runLength);
}

std::span<const float> OverlappingWindows::Weights(int window) const
{
    const std::vector<float>& weights = window == 0 ? m_first : window == m_count - 1 ? m_last : m_middle;
    return std::span(weights).first(Window(window).Length);
}
