/*
 * Builds the median stack's dialog from the shared stack forms and the percentage field. The
 * offset range can be edited here, but it does not select traces in this step.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbStackMedian.h"
#include "steps/stack/StackForms.h"

namespace Ui {

Form SbStackMedianUi(SbStackMedian& step)
{
    return Column{
        OffsetRangeGroup(step.Offsets),
        StackAmplitudeGroup(step.Options),
        Number("TracePercent", "Percent of traces to stack", step.TracePercent),
        StackOptionControls(step.Options),
    };
}

} // namespace Ui

class SbStackMedianDlg : public StepDialog
{
public:
    explicit SbStackMedianDlg(SbStackMedian& step) : StepDialog(step, Ui::SbStackMedianUi(step)) {}
};

void SbStackMedian::EditParameters() { SbStackMedianDlg(*this).exec(); }
