/*
 * Builds the form for the windowed AGC step and runs it as a dialog when the step's parameters are
 * edited. The table takes its row count from the control named "NumWindows", so a renamed control
 * needs the same change in CountedBy.
 */
#include "steps/amplitude/SbWindowedAGC.h"
#include "steps/amplitude/WindowColumns.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbWindowedAGCUi(SbWindowedAGC& step)
{
    return Column{
        Spin("NumWindows", "Number of windows", step.NumberOfWindows),
        Check("OutputGainFunctions", "Output gain functions", step.OutputGainFunctions),
        Table{"Table", RowNumbers("Window"), WindowStartColumn(step.WindowStarts),
              WindowLengthColumn(step.WindowLengths)}
            .CountedBy("NumWindows"),
    };
}

} // namespace Ui

class SbWindowedAGCDlg : public StepDialog
{
public:
    explicit SbWindowedAGCDlg(SbWindowedAGC& step) : StepDialog(step, Ui::SbWindowedAGCUi(step)) {}
};

void SbWindowedAGC::EditParameters() { SbWindowedAGCDlg(*this).exec(); }
