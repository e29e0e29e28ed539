/*
 * Builds the parameter form of the damped least squares step and runs it when EditParameters is
 * called on the step. The form is tied to the step's own members, and the StepDialog base does the
 * work of showing it. The spatial pass, the temporal pass and the window each have a check box,
 * which enables the fields that matter only while it is ticked.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/Sb2DDampedLeastSquares.h"

namespace Ui {

// The first argument of a field is also the key that EnabledBy looks up, so renaming
// ApplySpatially, ApplyTemporally or OnWindow here means changing the matching EnabledBy too.
Form Sb2DDampedLeastSquaresUi(Sb2DDampedLeastSquares& step)
{
    return Column{
        Check("ApplySpatially", "Apply spatially", step.ApplySpatially)
            .Tip(
                "Apply spatially (In-line, Cross-line or offset axis depending on the input data sort keys)"),
        Number("XOperator", "Spatial smoothing operator", step.XOperator)
            .LabelNamed("InLineOperatorTx")
            .Tip("Smoothing parameter in the X direction")
            .EnabledBy("ApplySpatially"),
        Check("ApplyTemporally", "Apply temporally (or in depth)", step.ApplyTemporally)
            .Tip("Apply on time/depth axis"),
        Number("ZOperator", "Temporal smoothing operator", step.ZOperator)
            .LabelNamed("DepthOperatorTx")
            .Tip("Smoothing parameter in the Z direction")
            .EnabledBy("ApplyTemporally"),
        Group{
            "",
            Check("OnWindow", "Define a window", step.OnWindow).Tip("Smooth only within a specified window."),
            Column{Number("WindowSmoothing", "Window smoothing parameter", step.WindowSmoothing)
                       .Tip("Smoothing parameter for window function."),
                   Number("FirstTrace", "First trace", step.FirstTrace)
                       .Tip("Number of first trace to smooth  (X direction)."),
                   Number("LastTrace", "Last trace", step.LastTrace)
                       .Tip("Number of last trace to smooth  (X direction)."),
                   Number("FirstDepth", "First sample", step.FirstDepth)
                       .Tip("Number of first sample to smooth  (Y direction)."),
                   Number("LastDepth", "Last sample", step.LastDepth)
                       .Tip("Number of last sample to smooth  (Y direction).")}
                .EnabledBy("OnWindow")}
            .Named("groupBox"),
    };
}

} // namespace Ui

class Sb2DDampedLeastSquaresDlg : public StepDialog
{
public:
    explicit Sb2DDampedLeastSquaresDlg(Sb2DDampedLeastSquares& step)
        : StepDialog(step, Ui::Sb2DDampedLeastSquaresUi(step))
    {}
};

// The dialog is a temporary that lasts until exec returns, so the step it refers to outlives it.
void Sb2DDampedLeastSquares::EditParameters() { Sb2DDampedLeastSquaresDlg(*this).exec(); }
