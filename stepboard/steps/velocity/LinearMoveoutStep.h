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
    /// A trace that is moved by its length or more becomes zero.
    void Shift(std::span<float> samples, float distance, float velocity) const;
};
