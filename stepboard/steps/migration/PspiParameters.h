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
        // Neither mode has a default extent: a flow gives the one of its mode.
        table.Add("MaxTime", MaxTime, "ms, the last output time; must be given to migrate to time")
            .Above(0)
            .Samples()
            .Needs("at least a sample interval, so that the output holds 2 samples")
            .CheckedIf(!DepthMigration, "with DepthMigration off")
            .Otherwise(MaxTime > 0
                           ? QString()
                           : QString("MaxTime must be given, as the last output time in ms, above 0, to "
                                     "migrate to time, not %1")
                                 .arg(MaxTime));
        table.Add("MaxDepth", MaxDepth, "the last output depth; above MigrationStep times DzOut")
            .Needs("above MigrationStep times DzOut, to migrate to depth");
        table.Add("DzOut", DzOut, "output depth interval; must be given to migrate to depth")
            .Above(0)
            .CheckedIf(DepthMigration, "with DepthMigration on")
            .Otherwise(
                QString(
                    "DzOut must be given, as the output depth interval, above 0, to migrate to depth, not %1")
                    .arg(DzOut));
        table.Add("TimeMigration", TimeMigration, "the dialog's time choice");
        table.Add("DepthMigration", DepthMigration, "migrate to depth; otherwise to time");
        table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "take TraceSpacing, not the survey's");
    }
    /// The rows of the step and the band below its high cut.
    void DescribeBand(ParameterTable& table)
    {
        table.Add("MigrationStep", MigrationStep, "output samples in each step, 1 to 50").Between(1, 50);
        table.Add("LowCutFrequency", LowCutFrequency, "Hz; at or below it nothing is migrated").AtLeast(0);
        table.Add("LowPassFrequency", LowPassFrequency, "Hz; full weight from here");
        table.Add("HighPassFrequency", HighPassFrequency, "Hz; full weight up to here");
    }
    /// After the band's high cut: the band's corners rise, and the rows that follow it.
    void DescribeBandEnd(ParameterTable& table)
    {
        table.Rising({"LowCutFrequency", "LowPassFrequency", "HighPassFrequency", "HighCutFrequency"});
        table.Add("DampingFactor", DampingFactor, "damping of evanescent energy, above 0 and at most 1")
            .Above(0)
            .AtMost(1);
    }
    /// The rows of the velocities.
    /// `hasCard`: a card is linked to the velocity port in use, which the constant then does not stand for.
    void DescribeVelocity(ParameterTable& table, bool hasCard)
    {
        table.Add("UseAuxiliaryVelocityField", VelocityPort, "interval velocities from the linked card");
        table.Add("UseConstantVelocity", UseConstantVelocity, "the dialog's choice; a linked card wins");
        table
            .Add("ConstantVelocityValue", ConstantVelocityValue,
                 "velocity without a card, offset units per second")
            .Above(0)
            .CheckedIf(!hasCard, "without a linked velocity card");
        table.Add("VelocityScalar", VelocityScalar, "factor on every velocity").Above(0);
    }
};
