/*
 * Builds the editing form for the window levelling step and runs it as a dialog when the step's
 * parameters are edited. The table takes its row count from the control named "Windows", so both
 * strings must stay the same.
 */
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/WindowColumns.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbWinTraceUi(SbWinTrace& step)
{
    using enum SbWinTrace::Measure;
    // The start column must stay directly before the length column: an added row's start is read
    // from those two positions in the row above, so 500 and 500 ms give 1000.
    return Column{
        Spin("Windows", "Number of windows per trace", step.Windows)
            .Tip("Enter the number of balancing windows per data trace."),
        RadioGroup{"Reference type", step.ReferenceType, Radio("RMSType", "RMS amplitude", Rms),
                   Radio("MeanType", "Mean amplitude", MeanMagnitude)}
            .Named("ReferenceTypeGroup")
            .Tip("Select whether the traces will be leveled according to RMS or mean amplitude."),
        Table{"Table", RowNumbers("Window"), WindowStartColumn(step.WindowStarts),
              WindowLengthColumn(step.WindowLengths),
              NumberColumn("Reference level", step.ReferenceLevels).Decimals(2)}
            .CountedBy("Windows"),
    };
}

} // namespace Ui

class SbWinTraceDlg : public StepDialog
{
public:
    explicit SbWinTraceDlg(SbWinTrace& step) : StepDialog(step, Ui::SbWinTraceUi(step)) {}
};

void SbWinTrace::EditParameters() { SbWinTraceDlg(*this).exec(); }
