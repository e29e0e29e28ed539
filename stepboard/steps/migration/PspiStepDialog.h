// The dialog of either PSPI migration, with the checks of the settings that both hold.
#pragma once

#include "steps/kit/StepDialog.h"

// Adds to the general step dialog one check over the settings that both migrations hold: it reads
// the controls by name, pairs each failing condition with its message and passes the whole list on
// in one call. It changes no setting, and a derived dialog can call it beside its own checks.
class PspiStepDialog : public StepDialog
{
public:
    using StepDialog::StepDialog;

protected:
    /// Warns of each common setting that is out of order; true when none is.
    bool CommonValuesHold() const
    {
        // The sampling step and maximum depth count only with this switch on, so values left in
        // them cannot block a time migration.
        const bool depth = IsOn("DepthMigration");
        // Each condition is true when its setting is wrong. With a MigrationStep of 10 and a DzOut
        // of 4, one step is 40 thick, so a MaxDepth of 40 is turned down and 44 passes.
        return NoneApplies({
            {Value("MigrationStep") < 1 || Value("MigrationStep") > 50,
             "The specified Migration Step size is invalid (Outside the range 1 - 50).\n"},
            {depth && Value("DzOut") <= 0, "The specified Output depth sampling step is invalid.\n"},
            {depth && Value("MigrationStep") * Value("DzOut") >= Value("MaxDepth"),
             "The specified Output Maximum Depth is invalid.\n"},
            {IsOn("TimeMigration") && Value("MaxTime") <= 0,
             "The specified Output Maximum Time is invalid.\n"},
            {IsOn("UseConstantVelocity") && Value("ConstantVelocityValue") <= 0,
             "The specified Constant migration velocity is invalid.\n"},
            {Value("LowCutFrequency") < 0, "The specified Low Cut Frequency is invalid.\n"},
            {Value("LowCutFrequency") > Value("LowPassFrequency"),
             "The specified Low Pass Frequency must exceed the Low Cut Frequency.\n"},
            {Value("LowPassFrequency") > Value("HighPassFrequency"),
             "The specified High Pass Frequency must exceed the Low Pass Frequency.\n"},
            {Value("HighPassFrequency") > Value("HighCutFrequency"),
             "The specified High Cut Frequency must exceed the High Pass Frequency.\n"},
            {Value("DampingFactor") <= 0 || Value("DampingFactor") > 1,
             "The specified Damping factor must be greater than 0 and not exceed 1\n"},
            {IsOn("SpecifyTraceSpacing") && Value("TraceSpacing") <= 0,
             "The specified Trace spacing must be greater than zero.\n"},
        });
    }
};
