#include "steps/display/SbDisplayProcessing.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbDisplayProcessingUi() { return Column{Label("Processing output for display only").Named("label")}; }

} // namespace Ui

class SbDisplayProcessingDlg : public StepDialog
{
public:
    explicit SbDisplayProcessingDlg(SbDisplayProcessing& step) : StepDialog(step, Ui::SbDisplayProcessingUi())
    {}
};

void SbDisplayProcessing::EditParameters() { SbDisplayProcessingDlg(*this).exec(); }
