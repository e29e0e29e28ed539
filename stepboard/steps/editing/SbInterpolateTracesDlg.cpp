/*
 * Shows a dialog, at least 300 pixels wide, that holds only a line of text, because this step has
 * no parameters to edit.
 */
#include "steps/editing/SbInterpolateTraces.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbInterpolateTracesUi() { return Column{Label("No Input Parameters Required").Named("InfoTxt")}; }
} // namespace Ui

class SbInterpolateTracesDlg : public StepDialog
{
public:
    explicit SbInterpolateTracesDlg(SbInterpolateTraces& step) : StepDialog(step, Ui::SbInterpolateTracesUi())
    {
        setMinimumWidth(300);
    }
};

void SbInterpolateTraces::EditParameters() { SbInterpolateTracesDlg(*this).exec(); }
