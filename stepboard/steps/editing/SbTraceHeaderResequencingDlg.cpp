/*
 * Edits the two header keys and the two numbers of a SbTraceHeaderResequencing step, each control
 * being given one field of the step.
 */
#include "steps/editing/SbTraceHeaderResequencing.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbTraceHeaderResequencingUi(SbTraceHeaderResequencing& step)
{
    return Column{Combo("ModifiedHeader", "Trace header to modify", step.ModifiedHeader, HeaderKeys()),
                  Combo("MonitorHeader", "Trace header to monitor", step.MonitorHeader, HeaderKeys()),
                  Number("RestartValue", "Restart value", step.RestartValue),
                  Number("IncrementValue", "Increment value", step.Increment)};
}
} // namespace Ui

class SbTraceHeaderResequencingDlg : public StepDialog
{
public:
    explicit SbTraceHeaderResequencingDlg(SbTraceHeaderResequencing& step)
        : StepDialog(step, Ui::SbTraceHeaderResequencingUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so it cannot outlast the step it refers
// to.
void SbTraceHeaderResequencing::EditParameters() { SbTraceHeaderResequencingDlg(*this).exec(); }
