// The weights that blend a trace from several versions of it, each made for one time gate. A gate's weight
// is 1 inside it and fades out on both sides; where gates overlap they share, and where none reaches, the
// input passes through. At every sample the weights sum to 1.
#pragma once

#include "numerics/WorkArray.h"
#include "steps/kit/TimeWindow.h"

class TimeGates
{
public:
    TimeGates() = default;
    /// The fades are half cosines of `fadeSamples`, of which the first is the gate's edge. A single gate
    /// takes the whole trace.
    TimeGates(std::span<const TimeWindow> gates, int fadeSamples, int samplesPerTrace);

    std::span<const float> Weights(int gate) const { return m_weights[gate]; }
    std::span<const float> PassThroughWeights() const { return m_passThrough; }

private:
    void ShareOverlaps();

    numerics::WorkArray<float, 2> m_weights;
    numerics::WorkArray<float> m_passThrough;
};
