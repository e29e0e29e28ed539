// Covers a run of samples or traces with windows that overlap by half, laid on a grid of half windows from
// a given origin, as they would lie on a longer run with the same origin. Their weights are sine-squared
// bells, cut where the run cuts the windows, and sum to 1 at every position.
#pragma once

#include "steps/kit/TimeWindow.h"

#include <vector>

class OverlappingWindows
{
public:
    OverlappingWindows() = default;
    /// An odd `length` loses one, and must not be 1. If it is 0 or less, or covers the run, there is one
    /// window of the run's length. Otherwise a window starts at `origin`, which may lie outside the run,
    /// and the others every half window before and after it.
    OverlappingWindows(int runLength, int length, int origin = 0);

    int Count() const { return m_count; }
    /// Of a whole window; the run cuts those at its ends.
    int Length() const { return m_length; }
    /// The positions of the run that the window holds.
    TimeWindow Window(int window) const;
    /// Those of the whole window but its last position, held to the run.
    TimeWindow AllButLast(int window) const;
    /// One for each position that the window holds.
    std::span<const float> Weights(int window) const;

private:
    /// Where the whole window would start, which may lie outside the run.
    int WholeStart(int window) const { return m_firstStart + window * (m_length / 2); }

    int m_runLength = 0, m_length = 0, m_count = 1, m_firstStart = 0;
    std::vector<float> m_bell;
};
