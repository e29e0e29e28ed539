/*
 * Shows a form of a single number, the exponent, when the step's parameters are edited.
 */
#include "steps/filter/SbCoherenceEnhancement.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbCoherenceEnhancementUi(SbCoherenceEnhancement& step)
{
    // The range of 1 to 1.5 is advice: no limit is set on the field here, and the step's parameter
    // table admits any value.
    return Number("CoherenceExponent", "Coherence exponent", step.CoherenceExponent)
        .Tip("Enter the coherency filter exponent. Values of 1 to 1.5 are usually used. A value of 1 does "
             "nothing. A value of 1.5 significantly increases coherency. The exponent is applied to the data "
             "in the FK domain.");
}

} // namespace Ui

class SbCoherenceEnhancementDlg : public StepDialog
{
public:
    explicit SbCoherenceEnhancementDlg(SbCoherenceEnhancement& step)
        : StepDialog(step, Ui::SbCoherenceEnhancementUi(step))
    {}
};

void SbCoherenceEnhancement::EditParameters() { SbCoherenceEnhancementDlg(*this).exec(); }
