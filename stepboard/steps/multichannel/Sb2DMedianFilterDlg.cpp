/*
 * Shows the median filter's single parameter in a modal dialog; one length serves for both samples
 * and traces, and a negative entry is handled by the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/Sb2DMedianFilter.h"

namespace Ui {

Form Sb2DMedianFilterUi(Sb2DMedianFilter& step)
{
    return Number("WindowSamples", "Window length in samples", step.WindowSamples)
        .Tip("Median window length specified in samples.");
}

} // namespace Ui

class Sb2DMedianFilterDlg : public StepDialog
{
public:
    explicit Sb2DMedianFilterDlg(Sb2DMedianFilter& step) : StepDialog(step, Ui::Sb2DMedianFilterUi(step)) {}
};

void Sb2DMedianFilter::EditParameters() { Sb2DMedianFilterDlg(*this).exec(); }
