/*
 * Builds the dialog for the moveout's two parameters, checks what was entered, and opens it from
 * EditParameters.
 */
#include "steps/kit/StepDialog.h"
#include "steps/migration/SbFKDMO.h"

namespace Ui {

Form SbFKDMOUi(SbFKDMO& step)
{
    return Column{
        Number("DMO_Velocity", "DMO Velocity", step.DMO_Velocity)
            .LabelNamed("DMO_VelocityTxt")
            .Tip("<html>Enter DMO Velocity</html>"),
        Number("FirstTime", "Start time (ms.)", step.FirstTime)
            .LabelNamed("FirstTimeTxt")
            .Tip("<html>Enter first time to process in ms.</html>"),
    };
}

} // namespace Ui

class SbFKDMODlg : public StepDialog
{
public:
    explicit SbFKDMODlg(SbFKDMO& step) : StepDialog(step, Ui::SbFKDMOUi(step)) {}

private:
    bool CheckValues() override
    {
        // The names must be those given in the form. A velocity of 0 is refused, also one that is
        // not a number, while a start time of 0 passes.
        return NoneApplies({
            {!(Value("DMO_Velocity") > 0), "DMO Velocity must be specified greater than zero.\n"},
            {Value("FirstTime") < 0, "Initial Processing time must not be negative.\n"},
        });
    }
};

void SbFKDMO::EditParameters() { SbFKDMODlg(*this).exec(); }
