// What the two linear moveout steps share: a trace moves up by its offset over a velocity, and down by the
// bulk shift; or, inversely, the other way.
#pragma once

#include "engine/SbProcessingStep.h"
#include "numerics/Phase.h"

class LinearMoveoutStep : public SbProcessingStep
{
public:
    float BulkShift = 0;
    numerics::ShiftMode ApplicationMode = numerics::ShiftMode::Fractional;
    bool ApplyInverse = false;

protected:
    using SbProcessingStep::SbProcessingStep;

    void DescribeShift(ParameterTable& table);
    /// A trace that is moved by its length or more becomes zero, but for the interpolation's tail of its end
    /// samples within `TailSamples` of them, where it moves by a fraction of a sample; nor does the tail of
    /// one end come round into a trace that is moved by nearly its length.
    void Shift(std::span<float> samples, float distance, float velocity) const;

private:
    static constexpr double TailSamples = 64;
    static void ShiftOut(std::span<float> samples, double shift);
};
