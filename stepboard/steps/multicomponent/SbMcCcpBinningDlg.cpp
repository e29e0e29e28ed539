/*
 * Builds the CCP binning dialog from the grid form shared through CcpGrid, with this step's gamma
 * field passed in as an extra control, and opens it from EditParameters.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcCcpBinning.h"

namespace Ui {

Form SbMcCcpBinningUi(SbMcCcpBinning& step)
{
    return CcpGridForm(step.Grid, step,
                       Number("ConstantGamma", "Gamma", step.Gamma).LabelNamed("ConstantGammaTxt"), false);
}

} // namespace Ui

class SbMcCcpBinningDlg : public StepDialog
{
public:
    explicit SbMcCcpBinningDlg(SbMcCcpBinning& step) : StepDialog(step, Ui::SbMcCcpBinningUi(step)) {}
};

void SbMcCcpBinning::EditParameters() { SbMcCcpBinningDlg(*this).exec(); }
