/*
 * Lays out the parameter dialog of the amplitude edit and opens it. EditParameters builds the
 * dialog around the step itself, and the form is made from that step's fields.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbAutoAmplitudeEdit.h"

namespace Ui {

// The control names are the same as the parameter names in Describe; keep the two alike when one
// is renamed. The three radio buttons stand for three separate flags, and Judge takes the last one
// as both low and high, whatever the other two hold.
Form SbAutoAmplitudeEditUi(SbAutoAmplitudeEdit& step)
{
    return Column{
        Number("NumberOfTracesAverage", "Number of traces in running average", step.NumberOfTracesAverage)
            .Tip("Enter the number of traces in the running average window. Each trace will be compared with "
                 "this running average of adjacent traces."),
        Number("PercentageAmpChange", "Percentage change in RMS amplitude ", step.PercentageAmpChange)
            .Tip(
                "Enter the minimum percentage change in amplitude for the detection of low or high amplitude "
                "traces. Each trace will be compared with the running average of the specified number of "
                "adjacent traces."),
        Group{"Editing action",
              FlagRadio("KillLowAmplitudeTraces", "Only mark low amplitude traces as dead",
                        step.KillLowAmplitudeTraces)
                  .Tip("Only mark the low amplitude traces as dead."),
              FlagRadio("KillHighAmplitudeTraces", "Only mark high amplitude traces as dead",
                        step.KillHighAmplitudeTraces)
                  .Tip("Only mark the high amplitude traces as dead."),
              FlagRadio("KillHighAndLowAmplitudeTraces", "Mark both low and high amplitude traces as dead",
                        step.KillHighAndLowAmplitudeTraces)
                  .Tip("Mark both high and low amplitude traces as dead.")}
            .Named("actionOnBadTimeBreak")
            .Tip("Select the action to perform."),
        Buttons{Button("Ok", "OK"), Button("Cancel", "Cancel"), Button("Help", "Help").Disabled()},
    };
}

} // namespace Ui

class SbAutoAmplitudeEditDlg : public StepDialog
{
public:
    explicit SbAutoAmplitudeEditDlg(SbAutoAmplitudeEdit& step)
        : StepDialog(step, Ui::SbAutoAmplitudeEditUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so nothing may keep a pointer to it or
// its controls afterwards.
void SbAutoAmplitudeEdit::EditParameters() { SbAutoAmplitudeEditDlg(*this).exec(); }
