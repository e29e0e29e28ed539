/*
 * Computes the grid of half-overlapping windows once, in the constructor, as a first start, a
 * count and one shared bell. The methods derive a window from its index and cut it to the run, and
 * Weights cuts the bell by the same amount.
 */
#include "steps/decon/OverlappingWindows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OverlappingWindows::OverlappingWindows(int runLength, int length, int origin) : m_runLength(runLength)
{
    if (length <= 0 || length >= runLength) {
        m_length = runLength;
        m_bell.assign(runLength, 1);
        return;
    }

    const int half = length / 2;
    m_length = 2 * half;
    // The earliest window that reaches into the run.
    const int offset = ((origin % half) + half) % half;
    // For a run of 10, a length of 4 and origin 1, the starts are -3, -1, 1, 3, 5, 7 and 9: seven
    // windows, the first holding only position 0.
    m_firstStart = offset > 0 ? offset - m_length : -half;
    m_count = (runLength - 1 - m_firstStart) / half + 1;
    for (int position = 0; position < m_length; ++position) {
        // Half a window further on, the sine becomes the cosine, so two overlapping weights sum to
        // 1.
        const double sine = std::sin((2 * position + 1) * std::numbers::pi / (2 * m_length));
        m_bell.push_back(static_cast<float>(sine * sine));
    }
}

TimeWindow OverlappingWindows::Window(int window) const
{
    const int start = WholeStart(window);
    const int first = std::max(start, 0);
    return {first, std::min(start + m_length, m_runLength) - first};
}

TimeWindow OverlappingWindows::AllButLast(int window) const
{
    const int start = WholeStart(window);
    const int first = std::max(start, 0);
    return {first, std::max(std::min(start + m_length - 1, m_runLength) - first, 0)};
}

std::span<const float> OverlappingWindows::Weights(int window) const
{
    const TimeWindow held = Window(window);
    return std::span(m_bell).subspan(static_cast<std::size_t>(held.Start - WholeStart(window)),
                                     static_cast<std::size_t>(held.Length));
}
