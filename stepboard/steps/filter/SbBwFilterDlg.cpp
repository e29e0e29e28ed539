#include "steps/filter/SbBwFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbBwFilterUi(SbBwFilter& step)
{
    const char* const cornerTip =
        "The amplitude of this frequency will be reduced by a factor of two relative to the input.";
    return Column{
        Group{"Low-cut filtering", Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut),
              Column{
                  Number("LowCutFrequency", "Low-cut corner frequency (Hz)", step.LowCutFrequency)
                      .Tip(cornerTip),
                  Number("LowCutRolloff", "Low-cut rolloff rate (dB/oct)", step.LowCutRolloff),
              }
                  .EnabledBy("ApplyLowCut")},
        Group{"High-cut filtering", Check("ApplyHighCut", "Apply high-cut filter", step.ApplyHighCut),
              Column{
                  Number("HighCutFrequency", "High-cut corner frequency (Hz)", step.HighCutFrequency)
                      .Tip(cornerTip),
                  Number("HighCutRolloff", "High-cut rolloff rate (dB/oct)", step.HighCutRolloff),
              }
                  .EnabledBy("ApplyHighCut")},
        RadioGroup{"Phase type selection", step.PhaseType,
                   Radio("ZeroPhaseFilter", "Zero-phase", SbBwFilter::Phase::Zero),
                   Radio("MinimumPhaseFilter", "Miinimum-phase", SbBwFilter::Phase::Minimum).Otherwise()},
    };
}

} // namespace Ui

class SbBwFilterDlg : public StepDialog
{
public:
    explicit SbBwFilterDlg(SbBwFilter& step) : StepDialog(step, Ui::SbBwFilterUi(step)) {}
};

void SbBwFilter::EditParameters() { SbBwFilterDlg(*this).exec(); }
