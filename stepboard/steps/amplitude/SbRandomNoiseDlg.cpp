/*
 * Lays out the parameter form of the random noise step and opens it as a dialog. The controls are
 * bound to the step's own Mode, Type and Ratio, so the form holds no copy of them.
 */
#include "steps/amplitude/SbRandomNoise.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbRandomNoiseUi(SbRandomNoise& step)
{
    using enum SbRandomNoise::Scope;
    using enum SbRandomNoise::Measure;
    return Column{
        RadioGroup{"Signal amplitude estimation mode", step.Mode,
                   Radio("Single", "Single-channel", SingleChannel),
                   Radio("Multi", "Multi-channel", MultiChannel).Otherwise()},
        RadioGroup{"Signal amplitude estimation type", step.Type, Radio("RMS", "RMS amplitude", Rms),
                   Radio("Pow", "Power", Power), Radio("MeanAmp", "Average amplitude", MeanAmplitude),
                   Radio("MeanMag", "Average magnitude", MeanMagnitude),
                   Radio("MaxAmp", "Max amplitude", MaxAmplitude),
                   Radio("MaxMag", "Max magnitude", MaxMagnitude)},
        Number("Ratio", "Signal-to-noise-ratio", step.Ratio),
    };
}

} // namespace Ui

class SbRandomNoiseDlg : public StepDialog
{
public:
    explicit SbRandomNoiseDlg(SbRandomNoise& step) : StepDialog(step, Ui::SbRandomNoiseUi(step)) {}
};

// The dialog is a temporary that lives until the end of this statement, so it must not be used
// after exec() returns.
void SbRandomNoise::EditParameters() { SbRandomNoiseDlg(*this).exec(); }
