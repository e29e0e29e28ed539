/*
 * Builds the form that edits the step's own parameters, and opens it when EditParameters is
 * called.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbTraceMixing.h"

namespace Ui {

Form SbTraceMixingUi(SbTraceMixing& step)
{
    // The table finds its row count through the name NumberOfTraces, so the spin box and CountedBy
    // must keep the same name.
    return Column{
        Spin("NumberOfTraces", "Number of traces to mix", step.NumberOfTraces).LabelNamed("label"),
        Table{"Table", RowNumbers("Trace"), NumberColumn("Weight", step.Weights).Decimals(4).NewRows(1)}
            .CountedBy("NumberOfTraces"),
        Check("NormalizeWeights", "Normalize weights prior to application", step.NormalizeWeights),
    };
}

} // namespace Ui

class SbTraceMixingDlg : public StepDialog
{
public:
    explicit SbTraceMixingDlg(SbTraceMixing& step) : StepDialog(step, Ui::SbTraceMixingUi(step)) {}
};

void SbTraceMixing::EditParameters() { SbTraceMixingDlg(*this).exec(); }
