// Applies linear moveout with a velocity for each window of absolute offset. The velocity changes linearly
// across the gap between two windows, and is level before the first and past the last.
#pragma once

#include "steps/velocity/LinearMoveoutStep.h"

class SbOffsetDependentLMO : public LinearMoveoutStep
{
public:
    static const StepInfo Info;

    int NumberOfWindows = 1;
    std::vector<float> OffsetStarts;
    std::vector<float> OffsetStops;
    std::vector<float> Velocities;

    SbOffsetDependentLMO() : LinearMoveoutStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    float VelocityAt(float distance) const;
};
