#include "steps/amplitude/SbClipping.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbClippingUi(SbClipping& step)
{
    return Column{
        Number("UpperValue", "Clipping upper value", step.UpperValue).Decimals(1),
        Number("LowerValue", "Clipping lower value", step.LowerValue).Decimals(1),
    };
}

} // namespace Ui

class SbClippingDlg : public StepDialog
{
public:
    explicit SbClippingDlg(SbClipping& step) : StepDialog(step, Ui::SbClippingUi(step)) {}
};

void SbClipping::EditParameters() { SbClippingDlg(*this).exec(); }
