// The samples of a trace that a step measures or designs from, and how they follow the offset. Times and
// sample intervals are in milliseconds, velocities in offset units per second.
#pragma once

#include <span>

struct TimeWindow
{
    int Start = 0;
    int Length = 0;

    /// From the sample at or before `startTime` up to, not including, that at or before `stopTime`. What
    /// lies outside the trace is cut off, which may leave nothing.
    static TimeWindow Between(float startTime, float stopTime, float sampleInterval, int samplesPerTrace);
    /// Likewise, in samples.
    static TimeWindow CutToTrace(int start, int length, int samplesPerTrace);
    /// Keeps its length, as far as the trace has it, and is moved to lie within the trace.
    static TimeWindow MovedIntoTrace(int start, int length, int samplesPerTrace);

    int End() const { return Start + Length; }
    /// The time of the window's first sample on the axis of a trace whose first sample lies at
    /// `traceStart`: what a trace cut down to the window writes as its start time.
    float StartTime(float traceStart, float sampleInterval) const
    {
        return static_cast<float>(traceStart + static_cast<double>(Start) * sampleInterval);
    }
    bool IsEmpty() const { return Length == 0; }

    template <class Sample>
    std::span<Sample> Of(std::span<Sample> samples) const
    {
        return samples.subspan(Start, Length);
    }

    bool operator==(const TimeWindow&) const = default;
};

/// The delay of a linear event, in milliseconds and with the offset's sign.
inline float LinearMoveoutTime(float offset, float velocity) { return 1000 * offset / velocity; }

/// The sample at which a hyperbola arrives at this offset.
int HyperbolicMoveoutSample(int zeroOffsetSample, float offset, float velocity, float sampleInterval);
