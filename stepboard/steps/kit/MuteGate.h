// Zeroes a zone of a trace, with a ramp at either edge. The ramps lie inside the zone:
//
//      1 ____                ____
//            \______________/
//           top          bottom
//
// An edge has no ramp when it lies within a ramp's length of its end of the trace, so an early mute is the
// zone from 0, and a tail mute the zone to the sample count; a mute from 0 ms has its lower ramp wherever
// its zone ends inside the trace. Where the two ramps overlap, the lower one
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
    /// A window of the trace's own axis, as a surgical mute outlines it: `top` and `bottom` may lie outside
    /// the trace, which holds what of the zone and its ramps falls in it, and the top has a ramp only where
    /// it lies more than a ramp's length after `zeroSample`, the sample of 0 ms, so that a zone from near
    /// 0 ms is muted whole from its top, whatever the trace's delay.
    void ApplyWindow(std::span<float> samples, int top, int bottom, int zeroSample) const;
    void ApplyWindow(std::span<double> samples, int top, int bottom, int zeroSample) const;

private:
    template <class Sample>
    void Mute(std::span<Sample> samples, int top, int bottom, std::optional<int> rampRoomStart = {}) const;
    template <class Sample>
    void MuteWindow(std::span<Sample> samples, int top, int bottom, int zeroSample) const;
    double Weight(int distance, int rampLength) const;

    numerics::WindowShape m_shape = numerics::WindowShape::Hanning;
    int m_length = 0;
    RampEnd m_rampEnd = RampEnd::AfterBottom;
    std::vector<double> m_weights; ///< Of a ramp of the full length, by distance from where it is 1.
};
