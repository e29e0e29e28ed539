// The samples of a delayed trace on the grid of the same interval that starts at 0 ms: what the
// migrations whose image times count from 0 ms (Stolt, phase shift, PSPI) work on. A trace that starts
// after 0 ms is treated as if it had zeros from 0 ms to its first sample, so that the transforms account
// for them; the samples of a trace that starts before 0 ms lie above the surface and are not migrated.
// The image is read back at the times of the trace's own axis, with zeros before 0 ms.
#pragma once

#include "steps/kit/TraceAxis.h"

#include <span>

class TimeZeroGrid
{
public:
    explicit TimeZeroGrid(const TraceAxis& axis);

    /// The grid's sample count: from 0 ms to the trace's last sample, and where the trace's samples lie
    /// between the grid's, as far past it as the interpolation back to them reaches; 0 when the trace ends
    /// before 0 ms.
    int Samples() const { return m_samples; }
    /// Whether the trace starts at 0 ms.
    bool FromZero() const { return m_aligned && m_lead == 0; }
    /// Whether the grid can be held: a delay and a length that give at most MostSamples samples from
    /// 0 ms either way.
    bool Fits() const { return m_fits; }
    /// What a step says of traces whose grid does not fit.
    QString FitFault() const;

    static constexpr double MostSamples = 1 << 24;

    /// `grid` (of Samples() values) at 0 ms + k intervals, from the trace's samples: zero before the
    /// first, and sinc-interpolated where the delay is no whole number of intervals.
    void ToGrid(std::span<const float> trace, std::span<float> grid) const;
    /// The trace's samples (as many as `trace` holds) at the times of its own axis, from `grid`; zero
    /// before 0 ms.
    void FromGrid(std::span<const float> grid, std::span<float> trace) const;

private:
    TraceAxis m_axis;
    int m_samples = 0;
    bool m_aligned = true;
    bool m_fits = false;
    /// Where the delay is a whole number of intervals: the grid sample of the trace's first.
    int m_lead = 0;
};
