/*
 * Lays out the form of the header arithmetic step, a choice of header key and of operation bound
 * to the step's TraceHeader and Method, and opens it as a dialog.
 */
#include "steps/amplitude/SbTrHeadAmp.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbTrHeadAmpUi(SbTrHeadAmp& step)
{
    using enum SbTrHeadAmp::Operation;
    // The control HeaderField sets the parameter that Describe calls TraceHeader; the shared field
    // connects the two.
    return Column{
        Combo("HeaderField", "Header field", step.TraceHeader, HeaderKeys())
            .Tip("Select the trace header field that will modify the seismic amplitude values."),
        RadioGroup{"Operation", step.Method, Radio("AddHeader", "Add header to", Add),
                   Radio("SubtractHeader", "Subtract header from", Subtract),
                   Radio("MultiplyByHeader", "Multiply by header", Multiply),
                   Radio("DivideByHeader", "Divide by header", Divide),
                   Radio("PowerOfHeader", "Power of header", Power)},
    };
}

} // namespace Ui

class SbTrHeadAmpDlg : public StepDialog
{
public:
    explicit SbTrHeadAmpDlg(SbTrHeadAmp& step) : StepDialog(step, Ui::SbTrHeadAmpUi(step)) {}
};

void SbTrHeadAmp::EditParameters() { SbTrHeadAmpDlg(*this).exec(); }
