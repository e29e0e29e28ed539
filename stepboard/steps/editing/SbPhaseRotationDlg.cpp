/*
 * Runs the dialog for the phase rotation step. The form fills its controls from the step's fields
 * and links check boxes to the controls that depend on them, StepDialog receives the form, and
 * EditParameters runs the dialog.
 */
#include "steps/editing/SbPhaseRotation.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbPhaseRotationUi(SbPhaseRotation& step)
{
    // The constant angle and the header angle exclude each other: RotateUsingHeaderValue disables
    // the one and enables the other. The condition row hangs on RotateBasedOnHeader alone, so it
    // combines with either source.
    return Column{
        Number("RotationAngle", "Phase rotation angle (degrees)", step.RotationAngle)
            .LabelNamed("RotationAngleTxt")
            .DisabledBy("RotateUsingHeaderValue"),
        Check("RotateBasedOnHeader", "Rotate based on header value", step.RotateBasedOnHeader),
        Row{Label("If       Component trace header").Named("ComponentHeaderTxt"),
            Combo("ComponentHeader", "", step.ComponentHeader, HeaderKeys()),
            Combo("IfRelation", "", step.IfRelation, RelationItems()),
            Number("HeaderConstant", "", step.HeaderConstant)}
            .EnabledBy("RotateBasedOnHeader"),
        Check("RotateUsingHeaderValue", "Rotate by angle stored in trace header value",
              step.RotateUsingHeaderValue),
        Combo("RotationHeader", "Rotation angle in trace header", step.RotationHeader, HeaderKeys())
            .LabelNamed("RotationHeaderTxt")
            .EnabledBy("RotateUsingHeaderValue"),
    };
}
} // namespace Ui

class SbPhaseRotationDlg : public StepDialog
{
public:
    explicit SbPhaseRotationDlg(SbPhaseRotation& step) : StepDialog(step, Ui::SbPhaseRotationUi(step)) {}
};

void SbPhaseRotation::EditParameters() { SbPhaseRotationDlg(*this).exec(); }
