/*
 * Builds a dialog of three controls bound to the signal-to-noise step's fields, and EditParameters
 * runs it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/quality/SbSignalNoise.h"

#include <cmath>

namespace Ui {

Form SbSignalNoiseUi(SbSignalNoise& step)
{
    // The controls set no limits of their own; the least length of 1 is declared in the step's
    // Describe, so a changed limit belongs there.
    return Column{
        Number("StartTime", "Window start time (ms)", step.StartTime)
            .LabelNamed("WindowStartTx")
            .Tip("Enter the starting time of the analysis window on the trace data."),
        Number("LengthInSamples", "Window length in samples", step.LengthInSamples)
            .LabelNamed("WindowLengthTx")
            .Tip("Enter the length of the analysis window in samples."),
        Combo("HeaderSpace", "Output Header", step.HeaderSpace, HeaderKeys())
            .LabelNamed("AttributeTx")
            .Tip("Indicate the trace header field to store the results of the signal to noise calculation."),
    };
}

} // namespace Ui

class SbSignalNoiseDlg : public StepDialog
{
public:
    // The form refers to the step's members, so the step must outlive the dialog.
    explicit SbSignalNoiseDlg(SbSignalNoise& step) : StepDialog(step, Ui::SbSignalNoiseUi(step)) {}
};

void SbSignalNoise::EditParameters() { SbSignalNoiseDlg(*this).exec(); }
