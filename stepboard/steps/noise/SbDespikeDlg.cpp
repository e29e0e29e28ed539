/*
 * Builds the despike step's parameter form from the step's own fields and runs it as a dialog that
 * blocks until closed. The ReplaceSpikes box is shown but disabled.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbDespike.h"

namespace Ui {

Form SbDespikeUi(SbDespike& step)
{
    return Column{
        Number("VarianceLimit", "Variance limit", step.VarianceLimit),
        Number("WindowLength", "Window length (ms)", step.WindowLength),
        Check("ReplaceSpikes", "Replace spikes with interpolated sample value", step.ReplaceSpikes)
            .Disabled(),
    };
}

} // namespace Ui

class SbDespikeDlg : public StepDialog
{
public:
    explicit SbDespikeDlg(SbDespike& step) : StepDialog(step, Ui::SbDespikeUi(step)) {}
};

void SbDespike::EditParameters() { SbDespikeDlg(*this).exec(); }
