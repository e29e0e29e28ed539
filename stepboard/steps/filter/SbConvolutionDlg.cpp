#include "steps/filter/SbConvolution.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// The filter always comes from the linked dataset, so there is nothing to store.
Form SbConvolutionUi()
{
    return Group{"Filter location", FlagRadio("SeismicFormat", "Seismic file", Initially(true)),
                 FlagRadio("TextFormat", "Text file", Initially(false)).Disabled()}
        .Named("FilterFormatGroup");
}

} // namespace Ui

class SbConvolutionDlg : public StepDialog
{
public:
    explicit SbConvolutionDlg(SbConvolution& step) : StepDialog(step, Ui::SbConvolutionUi()) {}
};

void SbConvolution::EditParameters() { SbConvolutionDlg(*this).exec(); }
