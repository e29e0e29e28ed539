/*
 * Shows the quadrature filter's two window times for editing. The entries are named StartTime and
 * EndTime in the form, while the parameter table knows the same fields as ProcessingStartTime and
 * ProcessingEndTime.
 */
#include "steps/filter/SbQuadratureFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbQuadratureFilterUi(SbQuadratureFilter& step)
{
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime).LabelNamed("shiftTx"),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime).LabelNamed("startTx"),
    };
}

} // namespace Ui

class SbQuadratureFilterDlg : public StepDialog
{
public:
    explicit SbQuadratureFilterDlg(SbQuadratureFilter& step)
        : StepDialog(step, Ui::SbQuadratureFilterUi(step))
    {}
};

void SbQuadratureFilter::EditParameters() { SbQuadratureFilterDlg(*this).exec(); }
