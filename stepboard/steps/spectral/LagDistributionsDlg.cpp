/*
 * Builds the parameter dialogs of the three lag distribution steps and opens them. For each step a
 * function in Ui lays out a form whose fields are built on the step's own members, a small dialog
 * class hands that form to StepDialog, and the step's EditParameters runs the dialog. The two
 * Wigner forms share one group of frequency fields. Controls find each other by their name
 * strings, so a name used in a click handler must match the one given in the form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/LagDistributions.h"

namespace Ui {
namespace {

const Items OutputTypes{"Magnitude", "Phase", "Phase and magnitude"};

// Returns a column that the two Wigner forms nest among their own fields; the members belong to
// DecompositionStep, so one function serves both steps.
Form FrequencyFields(DecompositionStep& step)
{
    return Column{
        Number("FirstFrequency", "First output frequency (Hz)", step.FirstOutputFrequency),
        Number("LastFrequency", "Last output frequency (Hz)", step.LastOutputFrequency),
        Number("FrequencyIncrement", "Output frequency increment (Hz)", step.OutputFrequencyIncrement),
    };
}

/// With the horizon, the output times are measured from it.
void LabelOutputTimes(Controls& controls)
{
    // Reads the check box as it stands now, not the step's HorizonPort, so the captions follow the
    // click at once. The names ending in Tx belong to the captions of the fields OutputStartTime
    // and OutputEndTime in SbWignerUi.
    const bool aroundHorizon = controls.IsOn("UseHorizon");
    controls.SetText("OutputStartTimeTx",
                     aroundHorizon ? "Time above horizon (ms)" : "Output start time (ms)");
    controls.SetText("OutputEndTimeTx", aroundHorizon ? "Time below horizon (ms)" : "Output end time (ms)");
}

} // namespace

Form SbWignerUi(SbWigner& step)
{
    // LabelOutputTimes runs on a click, so the two captions are also chosen here from
    // HorizonPort.InUse for a dialog that opens with the horizon already on. The wording stands in
    // both places and must be changed in both.
    return Column{
        Check("UseHorizon", "Process times referenced to horizon file", step.HorizonPort.InUse)
            .OnClick(LabelOutputTimes),
        Number("ProcessStartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("ProcessEndTime", "Processing end time (ms)", step.ProcessingEndTime),
        Number("OutputStartTime",
               step.HorizonPort.InUse ? "Time above horizon (ms)" : "Output start time (ms)",
               step.OutputStartTime),
        Number("OutputEndTime", step.HorizonPort.InUse ? "Time below horizon (ms)" : "Output end time (ms)",
               step.OutputEndTime),
        FrequencyFields(step),
        Combo("OutputType", "Output type", step.OutputType, OutputTypes),
    };
}

Form SbWindowedWignerUi(SbWindowedWigner& step)
{
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
        FrequencyFields(step),
        Number("WindowLength", "Window length (ms)", step.WindowLength),
        Combo("OutputType", "Output type", step.OutputType, OutputTypes),
    };
}

Form SbCohensClassUi(SbCohensClass& step)
{
    const auto tip = [](const char* text) {
        return QString("<html><head/><body><p>%1</p></body></html>").arg(text);
    };
    // The three frequency fields are written out here instead of taken from FrequencyFields,
    // because each carries a tip. The output type is not tied to the step's OutputType.
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime)
            .Tip(tip("Enter the processing start time in milliseconds. ")),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime)
            .Tip(tip("Enter the processing end time in milliseconds. ")),
        Number("FirstFrequency", "First output frequency (Hz)", step.FirstOutputFrequency)
            .Tip(tip("Enter the first output frequency in Hertz. ")),
        Number("LastFrequency", "Last output frequency (Hz)", step.LastOutputFrequency)
            .Tip(tip("Enter the last output frequency in Hertz. ")),
        Number("FrequencyIncrement", "Output frequency increment (Hz)", step.OutputFrequencyIncrement)
            .Tip(tip("Enter the output frequency increment in Hertz. ")),
        Number("KernelWidth", "Kernel width", step.KernelWidth).Tip(tip("Enter the kernel width. ")),
        Number("KernelHeight", "Kernel height", step.KernelHeight).Tip(tip("Enter the kernel height. ")),
        // The distribution has only its value to give.
        Combo("OutputType", "Output type", Initially(0), {"Magnitude"})
            .Tip(tip("Select the type of output from the drop-down list. ")),
    };
}

} // namespace Ui

class SbWignerDlg : public StepDialog
{
public:
    explicit SbWignerDlg(SbWigner& step) : StepDialog(step, Ui::SbWignerUi(step)) {}
};

class SbWindowedWignerDlg : public StepDialog
{
public:
    explicit SbWindowedWignerDlg(SbWindowedWigner& step) : StepDialog(step, Ui::SbWindowedWignerUi(step)) {}
};

class SbCohensClassDlg : public StepDialog
{
public:
    explicit SbCohensClassDlg(SbCohensClass& step) : StepDialog(step, Ui::SbCohensClassUi(step)) {}
};

// exec() blocks until the dialog closes, so the temporary dialog and its references to the step
// live exactly as long as they are needed.
void SbWigner::EditParameters() { SbWignerDlg(*this).exec(); }

void SbWindowedWigner::EditParameters() { SbWindowedWignerDlg(*this).exec(); }

void SbCohensClass::EditParameters() { SbCohensClassDlg(*this).exec(); }
