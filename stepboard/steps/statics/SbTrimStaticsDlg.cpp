/*
 * Builds the form of the trim statics step and opens it for EditParameters; the three times are
 * given to the controls as fields of the step, while the pilot check box is only shown, disabled.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbTrimStatics.h"

namespace Ui {

Form SbTrimStaticsUi(SbTrimStatics& step)
{
    return Column{
        Check("UseAuxPilot", "Use auxiliary stack trace as pilot").Disabled(),
        Number("WinStart", "Window start time (ms)", step.WinStart).LabelNamed("WinTimeTx"),
        Number("WinLength", "Window length (ms)", step.WinLength).LabelNamed("WinTx"),
        Number("MaxStatic", "Max static shift +/- (ms)", step.MaxStatic).LabelNamed("MaxStaticTx"),
    };
}

} // namespace Ui

class SbTrimStaticsDlg : public StepDialog
{
public:
    explicit SbTrimStaticsDlg(SbTrimStatics& step) : StepDialog(step, Ui::SbTrimStaticsUi(step)) {}
};

void SbTrimStatics::EditParameters() { SbTrimStaticsDlg(*this).exec(); }
