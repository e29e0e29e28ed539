// Covers a run of samples or traces with windows that overlap by half. Their weights are sine-squared
// bells, flat towards both ends of the run, and sum to 1 at every position.
#pragma once

#include "steps/kit/TimeWindow.h"

#include <vector>

class OverlappingWindows
{
public:
    OverlappingWindows() = default;
    /// An odd `length` loses one, and must not be 1. If it is 0 or less, or covers the run, there is one
    /// window of the run's length.
    OverlappingWindows(int runLength, int length);

    int Count() const { return m_count; }
    /// Of every window but perhaps the last, which ends with the run.
    int Length() const { return m_length; }
    TimeWindow Window(int window) const;
    /// One for each position in the window.
    std::span<const float> Weights(int window) const;

private:
    int m_runLength = 0, m_length = 0, m_count = 1;
    std::vector<float> m_first, m_middle, m_last;
};
