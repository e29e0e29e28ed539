/*
 * Shows the Ricker filter's single setting for editing. The Nyquist limit depends on the input, so
 * it is tested in SbRickerFilter::InputObjection and not in this dialog.
 */
#include "steps/filter/SbRickerFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbRickerFilterUi(SbRickerFilter& step)
{
    return Column{Number("CenterFrequency", "Center frequency of Ricker wavelet (Hz)", step.CenterFrequency)
                      .LabelNamed("CenterFrequencyTxt")};
}

} // namespace Ui

class SbRickerFilterDlg : public StepDialog
{
public:
    explicit SbRickerFilterDlg(SbRickerFilter& step) : StepDialog(step, Ui::SbRickerFilterUi(step)) {}
};

void SbRickerFilter::EditParameters() { SbRickerFilterDlg(*this).exec(); }
