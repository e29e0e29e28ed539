#include "steps/kit/StepDialog.h"
#include "steps/migration/PspiSettings.h"
#include "steps/migration/SbPSPIMigration.h"

namespace Ui {

Form SbPSPIMigrationUi(SbPSPIMigration& step)
{
    return Column{
        PspiModeGroup(step),
        Group{"Migration velocity field", PspiVelocityControls(step),
              Check("OutputVelocityField", "Output velocity field only", step.OutputVelocityField)
                  .Tip("Link a velocity card with picked velocities")}
            .Named("velocityBox"),
        PspiAliasGroup(step, "Spatial padding width (traces)"),
        PspiFrequencyGroup(step),
        Group{"Migration step size",
              Number("MigrationStep", "Number of output samples", step.MigrationStep)
                  .Tip("Specify the migration step (and vertical velocity sampling) as a number of output "
                       "samples. Range 1 to 10")}
            .Named("migrationStepGroup"),
        Group{
            "Override trace spacing",
            Check("SpecifyTraceSpacing", "Specify trace spacing", step.SpecifyTraceSpacing)
                .Tip("If the geometry is not correctly set tick this box to specify the correct trace "
                     "spacing."),
            Number("TraceSpacing", "", step.TraceSpacing)
                .Digits(6)
                .EnabledBy("SpecifyTraceSpacing")
                .Tip("Manually set the trace spacing if not set correctly by the geometry."),
            Check("SpecifyLineSpacing", "Specify line spacing (3D)", step.SpecifyLineSpacing)
                .Tip("If the geometry is not correctly set tick this box to specify the correct line spacing "
                     "(for 3D fields)."),
            Number("LineSpacing", "", step.LineSpacing)
                .Digits(6)
                .EnabledBy("SpecifyLineSpacing")
                .Tip("Manually set the line spacing (3D fields)  if not set correctly by the geometry.")}
            .Named("traceSpacingBox"),
    };
}

} // namespace Ui

class SbPSPIMigrationDlg : public StepDialog
{
public:
    explicit SbPSPIMigrationDlg(SbPSPIMigration& step) : StepDialog(step, Ui::SbPSPIMigrationUi(step)) {}

private:
    bool CheckValues() override
    {
        const bool depth = IsOn("DepthMigration");
        if (IsOn("OutputVelocityField"))
            NoneApplies({{true, "Only the migration velocity field will be output!\n"}});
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
            {IsOn("SpecifyLineSpacing") && Value("LineSpacing") <= 0,
             "The specified Line spacing must be greater than zero.\n"},
        });
    }
};

void SbPSPIMigration::EditParameters() { SbPSPIMigrationDlg(*this).exec(); }
