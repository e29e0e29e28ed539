/*
 * Runs the dialog in which a user edits the trace interpolation step. The form function takes the
 * step's current values into named controls, the dialog class passes that form to StepDialog and
 * adds its own check of the values, and EditParameters builds the dialog on the step itself and
 * runs it. The check looks the controls up by the names that the form gives them, so a control
 * renamed in one place must be renamed in the other.
 */
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbFXTraceInterpUi(SbFXTraceInterp& step)
{
    // UseWholeTrace and UseEntireRecord have no field in the step: each starts as the opposite of
    // the flag beside it.
    return Column{
        Group{"Design window length", FlagRadio("SpecifyLength", "Specify length", step.SpecifyLength),
              FlagRadio("UseWholeTrace", "Use whole trace", Initially(!step.SpecifyLength)),
              Number("WindowLength", "Length (ms)", step.WindowLength)
                  .LabelNamed("WindowLengthTxt")
                  .EnabledBy("SpecifyLength")}
            .Named("windowLengthGroup"),
        Group{"Prediction filter",
              Number("FilterOrder", "Width (traces)", step.FilterOrder).LabelNamed("FilterOrderTxt")}
            .Named("predictionGroup"),
        Group{"Design window width",
              FlagRadio("UseEntireRecord", "Use entire record", Initially(!step.SpecifyWidth)),
              FlagRadio("SpecifyWidth", "Specify width", step.SpecifyWidth),
              Number("WindowWidth", "Width (traces)", step.WindowWidth)
                  .LabelNamed("WindowWidthTxt")
                  .EnabledBy("SpecifyWidth")}
            .Named("windowWidthGroup"),
    };
}
} // namespace Ui

class SbFXTraceInterpDlg : public StepDialog
{
public:
    explicit SbFXTraceInterpDlg(SbFXTraceInterp& step) : StepDialog(step, Ui::SbFXTraceInterpUi(step)) {}

private:
    // The job needs a window of at least a sample whether or not the trace cuts it.
    bool CheckValues() override
    {
        // Each condition describes a bad value. The width counts only with SpecifyWidth on, so a
        // width of 0 passes while the entire record is used.
        return NoneApplies(
            {{Value("WindowLength") < 1, "Specified Window Length must be greater than zero.\n"},
             {IsOn("SpecifyWidth") && Value("WindowWidth") < 1,
              "Specified Window Width must be greater than zero.\n"},
             {Value("FilterOrder") < 1, "Prediction Filter Width must be greater than zero.\n"}});
    }
};

void SbFXTraceInterp::EditParameters() { SbFXTraceInterpDlg(*this).exec(); }
