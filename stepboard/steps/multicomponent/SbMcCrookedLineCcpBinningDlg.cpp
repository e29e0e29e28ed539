/*
 * Builds the dialog of the crooked line binning step, with the gamma field between the shared
 * controls for the line's spacing and those for its choices, and runs it modally when the
 * parameters are edited.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcCrookedLineCcpBinning.h"

namespace Ui {

Form SbMcCrookedLineCcpBinningUi(SbMcCrookedLineCcpBinning& step)
{
    return Column{
        CrookedLineSpacing(step.Line),
        Number("ConstantGamma", "Gamma", step.ConstantGamma).LabelNamed("ConstantGammaTxt"),
        CrookedLineChoices(step.Line),
    };
}

} // namespace Ui

class SbMcCrookedLineCcpBinningDlg : public StepDialog
{
public:
    explicit SbMcCrookedLineCcpBinningDlg(SbMcCrookedLineCcpBinning& step)
        : StepDialog(step, Ui::SbMcCrookedLineCcpBinningUi(step))
    {}
};

void SbMcCrookedLineCcpBinning::EditParameters() { SbMcCrookedLineCcpBinningDlg(*this).exec(); }
