/*
 * Builds the parameter form of the autocorrelation step and runs it as a dialog over the step. The
 * fields are given the step's own members, so the step must outlive the dialog. EditParameters
 * meets this by making the dialog a temporary over *this that lives for the exec call.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbAutoCorrelation.h"

namespace Ui {

Form SbAutoCorrelationUi(SbAutoCorrelation& step)
{
    const char* const lengthTip =
        "Enter the length in milliseconds for computing the trace autocorrelation.  The "
        "autocorrelation function will be generated from data samples between the start "
        "time and the start time + window length.";
    // EnabledBy finds the check box by its name string, so a new name for UseVelocity has to be
    // given in both places, or the velocity field loses the box that governs it.
    return Column{
        Number("StartTime", "Autocorrelation window start (ms)", step.StartTime)
            .LabelNamed("startTx")
            .Tip("Enter the start time in milliseconds for computing the trace autocorrelation."),
        Number("WindowLength", "Autocorrelation window length (ms)", step.WindowLength)
            .LabelNamed("lengthTx")
            .Tip(lengthTip),
        Check("UseVelocity", "Apply LMO to autocorrelation window start time", step.UseVelocity)
            .Tip(
                "If checked, the autocorrelation window start time will be a function of offset: Start time = "
                "(source-receiver offset/ velocity) + Autocorrelation window start time."),
        Number("LmoVelocity", "Linear moveout velocity", step.LmoVelocity)
            .LabelNamed("LmoVelocityTxt")
            .Tip("Enter the linear moveout velocity.")
            .EnabledBy("UseVelocity"),
    };
}

} // namespace Ui

class SbAutoCorrelationDlg : public StepDialog
{
public:
    explicit SbAutoCorrelationDlg(SbAutoCorrelation& step) : StepDialog(step, Ui::SbAutoCorrelationUi(step))
    {}
};

void SbAutoCorrelation::EditParameters() { SbAutoCorrelationDlg(*this).exec(); }
