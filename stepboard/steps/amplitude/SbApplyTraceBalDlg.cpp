/*
 * Shows a dialog with only a heading and a Close button, as the step has nothing to set.
 */
#include "steps/amplitude/SbApplyTraceBal.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbApplyTraceBalUi()
{
    return Column{Heading("Apply Trace Balance").Named("Title"), Buttons{Button("Close", "Close")}};
}

} // namespace Ui

class SbApplyTraceBalDlg : public StepDialog
{
public:
    explicit SbApplyTraceBalDlg(SbApplyTraceBal& step) : StepDialog(step, Ui::SbApplyTraceBalUi())
    {
        // Replaces whatever title the base dialog has.
        setWindowTitle("Process");
    }
};

void SbApplyTraceBal::EditParameters() { SbApplyTraceBalDlg(*this).exec(); }
