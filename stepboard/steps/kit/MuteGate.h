// Zeroes a zone of a trace, with a ramp at either edge. The ramps lie inside the zone:
//
//      1 ____                ____
//            \______________/
//           top          bottom
//
// An edge has no ramp when it lies within a ramp's length of its end of the trace, so an early mute is the
// zone from 0, and a tail mute the zone to the sample count. Where the two ramps overlap, the lower one
// holds.
#pragma once

#include "numerics/Tapers.h"

#include <optional>
#include <span>
#include <vector>

class MuteGate
{
public:
    /// Where the lower ramp reaches 1.
    enum class RampEnd {
        AfterBottom, ///< As the mute steps have it.
        AtBottom,    ///< As the moveout steps have it.
    };

    /// Hard edges.
    MuteGate() = default;
    /// `length` is that of one ramp, in samples. In a shorter zone the lower ramp is steeper, so as to fit.
    MuteGate(numerics::WindowShape shape, int length, RampEnd rampEnd = RampEnd::AfterBottom);

    /// Mutes the samples from `top` up to `bottom`, both held to the trace. An empty zone changes nothing.
    void Apply(std::span<float> samples, int top, int bottom) const;
    void Apply(std::span<double> samples, int top, int bottom) const;
    /// The same, with the lower ramp fitted to the zone from `rampRoomStart`, which may lie outside the
    /// trace: for a mute from 0 ms, that sample, so that a trace that starts later or earlier has the ramp
    /// at the same times.
    void Apply(std::span<float> samples, int top, int bottom, int rampRoomStart) const;
    void Apply(std::span<double> samples, int top, int bottom, int rampRoomStart) const;

private:
    template <class Sample>
    void Mute(std::span<Sample> samples, int top, int bottom, std::optional<int> rampRoomStart = {}) const;
    double Weight(int distance, int rampLength) const;

    numerics::WindowShape m_shape = numerics::WindowShape::Hanning;
    int m_length = 0;
    RampEnd m_rampEnd = RampEnd::AfterBottom;
    std::vector<double> m_weights; ///< Of a ramp of the full length, by distance from where it is 1.
};
