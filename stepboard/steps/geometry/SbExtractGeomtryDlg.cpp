/*
 * Builds the step's parameter dialog from a form bound to the step's own fields, and runs it from
 * EditParameters.
 */
#include "steps/geometry/SbExtractGeomtry.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbExtractGeomtryUi(SbExtractGeomtry& step)
{
    // The source, receiver and P1/90 boxes switch their port's InUse flag; the crossreference box
    // is bound to no field and stays disabled.
    return Column{
        Check("OutputSourceSPS", "Output source SPS file", step.SourcePort.InUse),
        Check("OutputReceiverSPS", "Output receiver RPS file", step.ReceiverPort.InUse),
        Check("OutputSourceSPS_3", "Output crossreference (Ob notes) XPS file").Disabled(),
        Check("OutputP190", "Output marine P1/90 file", step.NavigationPort.InUse),
        Check("WarningNonUTM", "Warning for non-UTM range of coordintes", step.WarningNonUTM),
    };
}

} // namespace Ui

class SbExtractGeomtryDlg : public StepDialog
{
public:
    explicit SbExtractGeomtryDlg(SbExtractGeomtry& step) : StepDialog(step, Ui::SbExtractGeomtryUi(step)) {}
};

void SbExtractGeomtry::EditParameters() { SbExtractGeomtryDlg(*this).exec(); }
