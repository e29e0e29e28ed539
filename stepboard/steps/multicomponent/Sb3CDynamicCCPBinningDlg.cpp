/*
 * Builds the parameter form of the dynamic binning step, which is the shared conversion-point grid
 * form with the offset bin size as its extra field, and shows it from EditParameters.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/Sb3CDynamicCCPBinning.h"

namespace Ui {

Form Sb3CDynamicCcpBinningUi(Sb3CDynamicCCPBinning& step)
{
    return CcpGridForm(step.Grid, step,
                       Number("OffsetBinSize", "Offset bin size", step.OffsetBinSize)
                           .LabelNamed("OffsetBinSizeTxt")
                           .Tip("<html><head/><body><p>Enter the offset bin size.</p></body></html>"),
                       true);
}

} // namespace Ui

class Sb3CDynamicCCPBinningDlg : public StepDialog
{
public:
    explicit Sb3CDynamicCCPBinningDlg(Sb3CDynamicCCPBinning& step)
        : StepDialog(step, Ui::Sb3CDynamicCcpBinningUi(step))
    {}
};

// The dialog is a temporary, gone once exec returns.
void Sb3CDynamicCCPBinning::EditParameters() { Sb3CDynamicCCPBinningDlg(*this).exec(); }
