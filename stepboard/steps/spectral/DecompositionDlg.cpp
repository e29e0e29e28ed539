/*
 * Lays out the dialogs of the short-time Fourier and Stockwell steps and opens them from
 * EditParameters. The time window, the frequency range and the output type come from helpers that
 * take the shared base DecompositionStep. Each form puts its own fields between them, so both
 * dialogs show the common parameters in the same order.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"

namespace Ui {
namespace {

Form WindowFields(DecompositionStep& step)
{
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
    };
}

Form FrequencyFields(DecompositionStep& step)
{
    return Column{
        Number("FirstFrequency", "First output frequency (Hz)", step.FirstOutputFrequency),
        Number("LastFrequency", "Last output frequency (Hz)", step.LastOutputFrequency),
        Number("FrequencyIncrement", "Output frequency increment (Hz)", step.OutputFrequencyIncrement),
    };
}

Form OutputTypeList(DecompositionStep& step)
{
    // The entries stand in the order of OutputType's numbers, 0, 1 and 2, so reordering them would
    // change what a choice means.
    return Combo("OutputType", "Output type", step.OutputType, {"Magnitude", "Phase", "Phase and magnitude"});
}

} // namespace

Form SbShortTimeFourierUi(SbShortTimeFourier& step)
{
    return Column{
        WindowFields(step),
        FrequencyFields(step),
        Number("WindowLength", "Window length (ms)", step.WindowLength),
        Combo("WindowType", "Window type", step.WindowType,
              {"Gaussian", "Papoulis", "Blackman", "Hanning", "Hamming", "Rectangle"}),
        OutputTypeList(step),
    };
}

Form SbStockwellUi(SbStockwell& step)
{
    return Column{
        WindowFields(step),
        FrequencyFields(step),
        Number("KValue", "K Value", step.KValue),
        OutputTypeList(step),
    };
}

} // namespace Ui

class SbShortTimeFourierDlg : public StepDialog
{
public:
    explicit SbShortTimeFourierDlg(SbShortTimeFourier& step)
        : StepDialog(step, Ui::SbShortTimeFourierUi(step))
    {}
};

class SbStockwellDlg : public StepDialog
{
public:
    explicit SbStockwellDlg(SbStockwell& step) : StepDialog(step, Ui::SbStockwellUi(step)) {}
};

// The dialog edits this very step, and is gone once the statement ends.
void SbShortTimeFourier::EditParameters() { SbShortTimeFourierDlg(*this).exec(); }

void SbStockwell::EditParameters() { SbStockwellDlg(*this).exec(); }
