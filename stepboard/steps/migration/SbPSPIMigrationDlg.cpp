/*
 * Lays out the parameter form of the migration step and checks what the user enters in it. The
 * form function builds the controls from the step's fields, and the dialog class passes that form
 * to its base and adds the checks that belong to this step alone. Form and checks meet only
 * through the control names, so a name changed in one must change in the other.
 */
#include "project/KajProject.h"
#include "steps/migration/PspiSettings.h"
#include "steps/migration/PspiStepDialog.h"
#include "steps/migration/SbPSPIMigration.h"

namespace Ui {

Form SbPSPIMigrationUi(SbPSPIMigration& step)
{
    // The line spacing controls appear whatever the survey's dimension; only the check of their
    // value depends on it.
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
                .EnabledBy("SpecifyTraceSpacing")
                .Tip("Manually set the trace spacing if not set correctly by the geometry."),
            Check("SpecifyLineSpacing", "Specify line spacing (3D)", step.SpecifyLineSpacing)
                .Tip("If the geometry is not correctly set tick this box to specify the correct line spacing "
                     "(for 3D fields)."),
            Number("LineSpacing", "", step.LineSpacing)
                .EnabledBy("SpecifyLineSpacing")
                .Tip("Manually set the line spacing (3D fields)  if not set correctly by the geometry.")}
            .Named("traceSpacingBox"),
    };
}

} // namespace Ui

class SbPSPIMigrationDlg : public PspiStepDialog
{
public:
    // A step without a project counts as one that may have lines, and the null test must come
    // first because the survey's dimension is read through the project.
    explicit SbPSPIMigrationDlg(SbPSPIMigration& step)
        : PspiStepDialog(step, Ui::SbPSPIMigrationUi(step)),
          m_lines(!step.Project() || step.Project()->SurveyDimension != SurveyType::TwoD)
    {}

private:
    // A line spacing is judged only where a survey may have lines, as the job reads it only in 3-D.
    bool CheckValues() override
    {
        // The result is dropped, so this message alone does not make the check fail.
        if (IsOn("OutputVelocityField"))
            NoneApplies({{true, "Only the migration velocity field will be output!\n"}});
        // Both groups are evaluated before they are combined, so a failure among the common values
        // does not skip the line spacing check.
        const bool common = CommonValuesHold();
        const bool own = NoneApplies({
            {m_lines && IsOn("SpecifyLineSpacing") && Value("LineSpacing") <= 0,
             "The specified Line spacing must be greater than zero.\n"},
        });
        return common && own;
    }

    // With SpecifyLineSpacing on and LineSpacing 0, a TwoD project passes the step's own check,
    // while any other survey type fails it.
    const bool m_lines;
};

void SbPSPIMigration::EditParameters() { SbPSPIMigrationDlg(*this).exec(); }
