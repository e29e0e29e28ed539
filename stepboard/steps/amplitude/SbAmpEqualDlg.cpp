/*
 * Builds the parameter dialog of the amplitude equalization step and opens it on request. The form
 * binds its controls to the fields of the step it is given, and the dialog class only passes that
 * form to StepDialog.
 */
#include "steps/amplitude/SbAmpEqual.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

// The form refers to the step's own fields, so the step must outlive it. EnabledBy names the check
// box by its first argument, so the two strings have to stay the same.
Form SbAmpEqualUi(SbAmpEqual& step)
{
    using enum SbAmpEqual::Scope;
    return Column{
        Number("WindowStart", "Equalization window start (ms)", step.WindowStart)
            .Tip("Enter the start time of the window. {=>0}"),
        Number("WindowLength", "Window length (ms)", step.WindowLength)
            .Tip("Enter the length of the window. {>0.0}"),
        Number("RmsLevel", "RMS level", step.RmsLevel)
            .Tip("Enter the RMS amplitude that the window is scaled to. {>0.0}"),
        Number("Clipping", "Clipping level", step.Clipping)
            .Tip("Enter the largest magnitude of the output. {>0.0}"),
        Check("ApplyMoveout", "Apply moveout to equalization window", step.ApplyMoveout)
            .Tip("The window start time will shift by: delta time = offset/velocity."),
        Number("MoveoutVelocity", "Linear moveout velocity", step.MoveoutVelocity)
            .Tip("Enter the velocity that the window follows. {>0.0}")
            .EnabledBy("ApplyMoveout"),
        RadioGroup{"Method", step.Method,
                   Radio("TraceMethod", "Trace constant equalization", Trace).Otherwise(),
                   Radio("RecordMethod", "Record constant equalization", Record)}
            .Named("MethodGroup"),
    };
}

} // namespace Ui

class SbAmpEqualDlg : public StepDialog
{
public:
    explicit SbAmpEqualDlg(SbAmpEqual& step) : StepDialog(step, Ui::SbAmpEqualUi(step)) {}
};

// Defined here so that the processing code needs no dialog headers.
void SbAmpEqual::EditParameters() { SbAmpEqualDlg(*this).exec(); }
