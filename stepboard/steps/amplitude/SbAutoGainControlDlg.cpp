/*
 * Builds and runs the dialog in which the operators of the gain control are edited. EditParameters
 * constructs it on the step itself, so the form's controls are tied to the step's own fields. The
 * operator count sets how many rows the window table has.
 */
#include "steps/amplitude/SbAutoGainControl.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbAutoGainControlUi(SbAutoGainControl& step)
{
    using enum SbAutoGainControl::Product;
    enum { StartColumn = 1, LengthColumn = 2 };
    // Proposes the start of a new row from the row above: its start plus its length, less the
    // overlap now in the dialog. With the defaults, a window at 0 ms of 500 ms and an overlap of
    // 50 ms, the second starts at 450 ms.
    const auto afterWindowAbove = [](std::span<const double> above, const Controls& controls) {
        return above[StartColumn] + above[LengthColumn] - controls.Value("Overlap");
    };

    return Column{
        Spin("Windows", "Number of operators", step.NumberOfWindows),
        Number("Overlap", "Overlap between gates (ms)", step.WindowOverlap),
        Check("EqualRMS", "Equalize RMS amplitudes", step.EqualizeRMS),
        RadioGroup{"Output type", step.OutputType,
                   Radio("OutputData", "Data after application of AGC", GainedTraces),
                   Radio("OutputGain", "Gain functions only", GainFunctions).Otherwise()}
            .Named("MethodGroup"),
        Table{"Table", RowNumbers("Window"),
              NumberColumn("Start time (ms)", step.WindowStarts).Decimals(2).NewRows(afterWindowAbove),
              NumberColumn("Window length (ms)", step.WindowLengths).Decimals(2)}
            .CountedBy("Windows"),
    };
}

} // namespace Ui

class SbAutoGainControlDlg : public StepDialog
{
public:
    explicit SbAutoGainControlDlg(SbAutoGainControl& step) : StepDialog(step, Ui::SbAutoGainControlUi(step))
    {}
};

void SbAutoGainControl::EditParameters() { SbAutoGainControlDlg(*this).exec(); }
