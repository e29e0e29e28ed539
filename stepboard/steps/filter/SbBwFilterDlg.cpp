/*
 * Builds the parameter form of the Butterworth filter step and runs it in a dialog. EditParameters
 * creates the dialog for its own step, SbBwFilterUi supplies what is particular to this step, the
 * label suffix and the corner tip, and ButterworthGroups lays out the two cuts and the phase
 * choice.
 */
#include "steps/filter/SbBwFilterDlg.h"

#include "steps/filter/SbBwFilter.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form ButterworthGroups(SbBwFilter& step, const QString& labelSuffix, const QString& cornerTip)
{
    // `value` is a reference so that Number receives the step's own member and not a local that
    // ends with the call. With the suffix "Tx" the label of "LowCutFrequency" is named
    // "LowCutFrequencyTx".
    const auto field = [&](const QString& name, const char* label, float& value) {
        return Number(name, label, value).LabelNamed(QString(name + labelSuffix));
    };
    // EnabledBy finds its check box by name, so "ApplyLowCut" and "ApplyHighCut" must be spelt
    // alike in both places; the compiler does not notice a difference.
    return Column{
        Group{"Low-cut filtering", Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut),
              Column{
                  field("LowCutFrequency", "Low-cut corner frequency (Hz)", step.LowCutFrequency)
                      .Tip(cornerTip),
                  field("LowCutRolloff", "Low-cut rolloff rate (dB/oct)", step.LowCutRolloff),
              }
                  .EnabledBy("ApplyLowCut")}
            .Named("timeGroup"),
        Group{"High-cut filtering", Check("ApplyHighCut", "Apply high-cut filter", step.ApplyHighCut),
              Column{
                  field("HighCutFrequency", "High-cut corner frequency (Hz)", step.HighCutFrequency)
                      .Tip(cornerTip),
                  field("HighCutRolloff", "High-cut rolloff rate (dB/oct)", step.HighCutRolloff),
              }
                  .EnabledBy("ApplyHighCut")}
            .Named("timeGroup_2"),
        RadioGroup{"Phase type selection", step.PhaseType,
                   Radio("ZeroPhaseFilter", "Zero-phase", SbBwFilter::Phase::Zero),
                   Radio("MinimumPhaseFilter", "Miinimum-phase", SbBwFilter::Phase::Minimum).Otherwise()}
            .Named("applyMode"),
    };
}

Form SbBwFilterUi(SbBwFilter& step)
{
    return ButterworthGroups(
        step, "Tx",
        "The amplitude of this frequency will be reduced by a factor of two relative to the input.");
}

} // namespace Ui

class SbBwFilterDlg : public StepDialog
{
public:
    explicit SbBwFilterDlg(SbBwFilter& step) : StepDialog(step, Ui::SbBwFilterUi(step)) {}
};

void SbBwFilter::EditParameters() { SbBwFilterDlg(*this).exec(); }
