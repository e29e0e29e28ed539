/*
 * Lays out the parameter form of the 2-D pre-stack PSPI step and runs it. The controls are bound
 * to the step that EditParameters passes in, and the mode, velocity, alias and frequency groups
 * come from shared helpers, so only the sampling choice, the step size and the CMP spacing are
 * laid out here. The sampling choice governs the step size: picking CMP and offset sets it to one
 * sample.
 */
#include "steps/migration/PspiSettings.h"
#include "steps/migration/PspiStepDialog.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"

namespace Ui {

namespace {

enum class Sampling { Cmp, CmpAndOffset };

// Presents the flag UseCMPVelocity as a choice of two values, one for each radio button. Both
// lambdas hold a reference to the step, so the step must outlive the form.
NumberBinding ChosenSampling(Sb2DPreStackPSPIMigration& step)
{
    return {[&step] { return step.UseCMPVelocity ? Sampling::Cmp : Sampling::CmpAndOffset; },
            [&step](Sampling sampling) { step.UseCMPVelocity = sampling == Sampling::Cmp; }};
}

} // namespace

// Sampling by CMP and offset takes one output sample a step.
Form Sb2DPreStackPSPIMigrationUi(Sb2DPreStackPSPIMigration& step)
{
    // Controls refer to each other by their name strings, so a renamed control needs its
    // conditions and the click handler changed too. With depth migration on, constant velocity off
    // and CMP and offset sampling chosen, the step size box is disabled; turning constant velocity
    // on enables it again.
    return Column{
        PspiModeGroup(step),
        Group{"Migration velocity field", PspiVelocityControls(step),
              RadioGroup{
                  "Velocity sampling", ChosenSampling(step),
                  Radio("UseCMPVelocity", "Use CMP velocity", Sampling::Cmp)
                      .Tip("Use a consistent velocity for each CMP.  Most suited to Time migration.  Allows "
                           "a multiple sample migration step to reduce execution time."),
                  Radio("UseCMPOffsetVelocity", "Use velocity from CMP and offset", Sampling::CmpAndOffset)
                      .Tip("Use velocity that varies with both CMP and Offset.  Suited to Depth Migration.  "
                           "Requires a single output sample per migration step.")
                      .OnClick([](Controls& controls) { controls.SetValue("MigrationStep", 1); })}
                  .Named("velocitySamplingGroup")
                  .EnabledBy(AllOf({"DepthMigration", Not("UseConstantVelocity")}))}
            .Named("velocityBox"),
        PspiAliasGroup(step, "Spatial padding width (CMPs)"),
        PspiFrequencyGroup(step),
        Group{"Migration step size",
              Number("MigrationStep", "Number of output samples", step.MigrationStep)
                  .Tip("Specify the migration step (and vertical velocity sampling) as a number of output "
                       "samples. Range 1 to 10")}
            .Named("migrationStepGroup")
            .EnabledBy(Not(AllOf({"DepthMigration", Not("UseConstantVelocity"), "UseCMPOffsetVelocity"}))),
        Group{"Override CMP spacing",
              Check("SpecifyTraceSpacing", "Specify CMP spacing", step.SpecifyTraceSpacing)
                  .Tip("If the geometry is not correctly set tick this box to specify the correct trace "
                       "spacing."),
              Number("TraceSpacing", "", step.TraceSpacing)
                  .EnabledBy("SpecifyTraceSpacing")
                  .Tip("Manually set the trace spacing if not set correctly by the geometry.")}
            .Named("traceSpacingBox"),
    };
}

} // namespace Ui

class Sb2DPreStackPSPIMigrationDlg : public PspiStepDialog
{
public:
    explicit Sb2DPreStackPSPIMigrationDlg(Sb2DPreStackPSPIMigration& step)
        : PspiStepDialog(step, Ui::Sb2DPreStackPSPIMigrationUi(step))
    {}

private:
    bool CheckValues() override { return CommonValuesHold(); }
};

void Sb2DPreStackPSPIMigration::EditParameters() { Sb2DPreStackPSPIMigrationDlg(*this).exec(); }
