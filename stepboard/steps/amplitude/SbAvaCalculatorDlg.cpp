/*
 * Builds and runs the dialog that picks the attribute made from intercept and gradient. One radio
 * group covers the eight choices and is tied to the step's AttributeType, with the rotation angle
 * as an extra field inside it.
 */
#include "steps/amplitude/SbAvaCalculator.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbAvaCalculatorUi(SbAvaCalculator& step)
{
    using enum SbAvaCalculator::Attribute;
    // The angle can be edited only while "AB_Rotation" is chosen, as no other attribute uses it.
    // EnabledBy finds the button by that name, so the two strings must stay the same.
    return RadioGroup{"AVA Attribute",
                      step.AttributeType,
                      Radio("Intercept", "Intercept (A)", Intercept),
                      Radio("Gradient", "Gradient  (B)", Gradient),
                      Radio("Product", "A * B", Product),
                      Radio("Quotient", "B / A", Quotient),
                      Radio("SignedGradient", "B * sgn(A)", SignedGradient),
                      Radio("HalfSum", "(A + B) / 2", HalfSum),
                      Radio("HalfDifference", "(A - B) / 2", HalfDifference),
                      Radio("AB_Rotation", "AB Rotation", Rotation),
                      Number("RotationAngle", "Phase rotation angle (degrees)", step.RotationAngleInDegrees)
                          .EnabledBy("AB_Rotation")};
}

} // namespace Ui

class SbAvaCalculatorDlg : public StepDialog
{
public:
    explicit SbAvaCalculatorDlg(SbAvaCalculator& step) : StepDialog(step, Ui::SbAvaCalculatorUi(step)) {}
};

void SbAvaCalculator::EditParameters() { SbAvaCalculatorDlg(*this).exec(); }
