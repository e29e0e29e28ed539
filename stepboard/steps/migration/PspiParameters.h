// The settings that the two PSPI migrations hold under one set of names.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "steps/kit/SampledFunction.h"

struct PspiParameters
{
    float MaxTime = 0; ///< ms
    float MaxDepth = 0;
    float DzOut = 0;
    bool TimeMigration = true;
    bool DepthMigration = false; ///< It alone decides the mode.
    bool SpecifyTraceSpacing = false;
    float TraceSpacing = 0;
    int MigrationStep = 10;
    float LowCutFrequency = 0;
    float LowPassFrequency = 5;
    float HighPassFrequency = 50;
    float HighCutFrequency = 75;
    float DampingFactor = 0.5F;
    int Padding = 100;
    AuxiliaryPort VelocityPort = SwitchedOn(SampledFunction::VelocityPort());
    bool UseConstantVelocity = false; ///< A linked card wins.
    float ConstantVelocityValue = 2000;
    float VelocityScalar = 1;
};
