/*
 * Builds the form for the five receiver statics parameters, each field tied to its member of the
 * step, and shows it when the step is asked to edit them.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"

namespace Ui {

Form SbMcReceiverStaticsUi(SbMcReceiverStatics& step)
{
    // The control NumberOfTraces edits TracesInWindow; the other controls carry the names of their
    // members.
    return Column{
        Number("StartTime", "Window start time (ms)", step.StartTime).LabelNamed("shiftTx"),
        Number("EndTime", "Window end time (ms)", step.EndTime).LabelNamed("startTx"),
        Number("NumberOfTraces", "Number of traces in analysis window", step.TracesInWindow)
            .LabelNamed("startTx_2"),
        Number("Sigma", "Inversion stability factor", step.Sigma).LabelNamed("startTx_3"),
        Number("MaxStatic", "Maximum allowable static", step.MaxStatic).LabelNamed("startTx_4"),
    };
}

} // namespace Ui

class SbMcReceiverStaticsDlg : public StepDialog
{
public:
    explicit SbMcReceiverStaticsDlg(SbMcReceiverStatics& step)
        : StepDialog(step, Ui::SbMcReceiverStaticsUi(step))
    {}
};

// The dialog is a temporary that lives until exec() returns.
void SbMcReceiverStatics::EditParameters() { SbMcReceiverStaticsDlg(*this).exec(); }
