/*
 * Builds the parameter form of the linear moveout step and runs it as a dialog. The form's
 * controls are bound to the step's own fields, so the form holds no second copy of the settings.
 * Two radio groups choose the velocity source and the shift mode, and shared builders add the bulk
 * shift and the inverse switch.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/LinearMoveoutForms.h"
#include "steps/velocity/SbApplyLMO.h"

namespace Ui {

Form SbApplyLMOUi(SbApplyLMO& step)
{
    using enum numerics::ShiftMode;
    // One choice drives two flags. Choosing the card sets InUse to true and UsingConstantVelocity
    // to false, and choosing the constant does the reverse. The state shown is read from InUse
    // alone, so a step whose flags disagree appears by its port. Both lambdas hold the step by
    // reference, so it must outlive the form.
    const NumberBinding usingCard{[&step] { return step.VelocityPort.InUse; },
                                  [&step](bool on) {
                                      step.VelocityPort.InUse = on;
                                      step.UsingConstantVelocity = !on;
                                  }};
    // EnabledBy refers to a radio button by its name string, so renaming that button means
    // changing both places.
    return Column{
        RadioGroup{"Input velocities", usingCard,
                   Radio("UsingLinearVelocityCard", "Use Linear velocity card", true)
                       .Tip("using a Linear velocity function (velocity vs. offset) for each record"),
                   Radio("UsingConstantVelocity", "Use constant velocity", false)
                       .Tip("using a constant velocity for the entire dataset"),
                   Number("LinearMoveoutVelocity", "Correction velocity", step.LinearMoveoutVelocity)
                       .LabelNamed("velocityTx")
                       .EnabledBy("UsingConstantVelocity")
                       .Tip("Enter the constant moveout velocity,")}
            .Named("applyMode_2"),
        Group{"Static shift", BulkShiftField("Constant static shift (ms)", step)}.Named("applyMode_3"),
        RadioGroup{"Application mode", step.ApplicationMode,
                   Radio("Coarse", "Coarse grain", WholeSamples)
                       .Tip("Statics shifts are applied to the nearest discrete sample position. "),
                   Radio("Fine", "Fine grain", Fractional)
                       .Tip("Statics shifts are applied as a precise phase shift operator in the Fourier "
                            "domain. ")}
            .Named("applyMode")
            .Tip("Select the statics application mode."),
        InverseSwitch(step),
    };
}

} // namespace Ui

class SbApplyLMODlg : public StepDialog
{
public:
    explicit SbApplyLMODlg(SbApplyLMO& step) : StepDialog(step, Ui::SbApplyLMOUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, well within the life of the step it
// refers to.
void SbApplyLMO::EditParameters() { SbApplyLMODlg(*this).exec(); }
