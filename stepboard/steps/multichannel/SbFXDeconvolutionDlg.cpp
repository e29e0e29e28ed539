/*
 * Lays out the parameter form of the f-x deconvolution step and runs it as a dialog. The form ties
 * its controls to the step's fields, and CheckValues reads the entries back through the controls'
 * names. A name in the form therefore has to match the string in IsOn, Value and EnabledBy:
 * renaming a control in one place alone breaks the link.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFXDeconvolution.h"

namespace Ui {

// Takes the step by reference because the controls are built on its own fields. Each radio pair
// numbers its choices 1 and 0, matching true and false of the bool behind the group.
Form SbFXDeconvolutionUi(SbFXDeconvolution& step)
{
    return Column{
        RadioGroup{"Design window length", step.SpecifyLength, Radio("SpecifyLength", "Specify length", 1),
                   Radio("UseWholeTrace", "Whole trace", 0).Otherwise(),
                   Number("WindowLength", "Length (ms)", step.WindowLength)
                       .LabelNamed("WindowLengthTxt")
                       .EnabledBy("SpecifyLength"),
                   Number("WindowTaperLength", "Taper length (ms)", step.WindowTaperLength)
                       .LabelNamed("WindowTaperLengthTxt")
                       .EnabledBy("SpecifyLength")}
            .Named("windowLengthGroup"),
        Group{"Prediction filter",
              Number("FilterWidth", "Width (traces)", step.FilterWidth).LabelNamed("FilterWidthTxt")}
            .Named("predictionGroup"),
        RadioGroup{"Design window width", step.SpecifyWidth,
                   Radio("UseEntireRecord", "Entire record", 0).Otherwise(),
                   Radio("SpecifyWidth", "Specify width", 1),
                   Number("WindowWidth", "Width (traces)", step.WindowWidth)
                       .LabelNamed("WindowWidthTxt")
                       .EnabledBy("SpecifyWidth")}
            .Named("windowWidthGroup"),
        Group{"Processing Frequency Range",
              Number("MinimumFrequency", "Minimum frequency (Hz.)", step.MinimumFrequency)
                  .LabelNamed("MinimumFrequencyTxt"),
              Number("MaximumFrequency", "Maximum frequency (Hz.)", step.MaximumFrequency)
                  .LabelNamed("MaximumFrequencyTxt")}
            .Named("windowLengthGroup_2"),
    };
}

} // namespace Ui

class SbFXDeconvolutionDlg : public StepDialog
{
public:
    explicit SbFXDeconvolutionDlg(SbFXDeconvolution& step) : StepDialog(step, Ui::SbFXDeconvolutionUi(step))
    {}

private:
    // A taper longer than half the window is the job's to take, as half the window; a negative lowest
    // frequency is the job's too, as 0 Hz.
    bool CheckValues() override
    {
        // The two switches gate the checks on the window fields, so a WindowLength of 0 passes
        // while the whole trace is chosen. FilterWidth has no switch and is checked in either
        // case; its upper bound stands in the step's parameter table, not here.
        const bool length = IsOn("SpecifyLength");
        const bool width = IsOn("SpecifyWidth");
        const int windowLength = Value<int>("WindowLength");
        const int minimum = Value<int>("MinimumFrequency");
        return NoneApplies({
            {length && windowLength < 1, "Specified Window Length must be greater than zero.\n"},
            {width && Value<int>("WindowWidth") < 1, "Specified Filter Width must be greater than zero.\n"},
            {Value<int>("FilterWidth") < 1, "Prediction Filter Width must be greater than zero.\n"},
            {Value<int>("MaximumFrequency") < minimum,
             "Specified Maximum Frequency must exceed the Minimum Frequency.\n"},
        });
    }
};

// The dialog lives only for this call, and the result of exec is dropped, so the caller does not
// learn how it was closed.
void SbFXDeconvolution::EditParameters() { SbFXDeconvolutionDlg(*this).exec(); }
