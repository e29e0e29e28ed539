// The settings that the two PSPI migrations hold under one set of names.
#pragma once

#include "engine/ParameterTable.h"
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

    /// The rows of the mode and the trace spacing's switch.
    void DescribeMode(ParameterTable& table)
    {
        table.Add("MaxTime", MaxTime, "ms, the last output time");
        table.Add("MaxDepth", MaxDepth, "the last output depth");
        table.Add("DzOut", DzOut, "output depth interval");
        table.Add("TimeMigration", TimeMigration, "the dialog's time choice");
        table.Add("DepthMigration", DepthMigration, "migrate to depth; otherwise to time");
        table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "take TraceSpacing, not the survey's");
    }
    /// The rows of the step and the band below its high cut.
    void DescribeBand(ParameterTable& table)
    {
        table.Add("MigrationStep", MigrationStep, "output samples in each step, 1 to 50");
        table.Add("LowCutFrequency", LowCutFrequency, "Hz; at or below it nothing is migrated");
        table.Add("LowPassFrequency", LowPassFrequency, "Hz; full weight from here");
        table.Add("HighPassFrequency", HighPassFrequency, "Hz; full weight up to here");
    }
    /// The rows of the velocities.
    void DescribeVelocity(ParameterTable& table)
    {
        table.Add("UseAuxiliaryVelocityField", VelocityPort, "interval velocities from the linked card");
        table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; a linked card wins");
        table.Add("ConstantVelocityValue", ConstantVelocityValue, "velocity without a card");
        table.Add("VelocityScalar", VelocityScalar, "factor on every velocity");
    }
};
