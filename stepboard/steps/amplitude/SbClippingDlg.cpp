/*
 * Builds and runs the dialog for the two clipping limits, whose number fields are tied directly to
 * the step that EditParameters passes in.
 */
#include "steps/amplitude/SbClipping.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbClippingUi(SbClipping& step)
{
    return Column{
        Number("UpperValue", "Clipping upper value", step.UpperValue),
        Number("LowerValue", "Clipping lower value", step.LowerValue),
    };
}

} // namespace Ui

class SbClippingDlg : public StepDialog
{
public:
    explicit SbClippingDlg(SbClipping& step) : StepDialog(step, Ui::SbClippingUi(step)) {}
};

void SbClipping::EditParameters() { SbClippingDlg(*this).exec(); }
