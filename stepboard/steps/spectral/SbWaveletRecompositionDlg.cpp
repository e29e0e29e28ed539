/*
 * Builds the wavelet recomposition step's dialog and keeps its read-only lowest-frequency field in
 * step with two editable ones. The form binds each control to a member of the step, and a change
 * to the mother frequency or the octave count runs one shared callback. That callback finds its
 * fields by the names given in the form, so a renamed control must be renamed in both places.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/SbWaveletRecomposition.h"

#include <cmath>

namespace Ui {
namespace {

// The mother frequency halved once an octave, in float. A field that holds no number of its kind leaves
// the shown frequency as it was; halving stops where a float has reached 0, so that a large count costs no
// more than a small one.
void ShowLowestFrequency(Controls& controls)
{
    // Either field can trigger this, so both are checked before either is read.
    if (!controls.MisreadingOf("MotherFrequency").isEmpty() ||
        !controls.MisreadingOf("NumberOfOctaves").isEmpty())
        return;
    const int octaves = controls.Value<int>("NumberOfOctaves");
    double lowest = controls.Value("MotherFrequency");
    // A count of 0 or less skips the loop and shows the mother frequency itself.
    for (int octave = 0; octave < octaves && lowest != 0; ++octave)
        lowest = static_cast<float>(lowest * 0.5);
    // Rounded to one decimal for display: 100 Hz and 5 octaves give 3.125 Hz, shown as 3.1.
    controls.SetValue("LowestFrequencyWavelet", std::round(lowest * 10) / 10);
}

} // namespace

Form SbWaveletRecompositionUi(SbWaveletRecomposition& step)
{
    using enum SbWaveletRecomposition::Product;
    // Each radio button carries its own Product value, so their order on screen need not follow
    // the enum: PhaseModel, 3, stands before ScalarModel, 2.
    return Row{
        Column{
            Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
            Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
            Number("MotherFrequency", "Frequency of mother wavelet", step.MotherWaveletFrequency)
                .OnChange(ShowLowestFrequency),
            Number("NumberOfOctaves", "Number of octaves", step.NumberOfOctaves)
                .OnChange(ShowLowestFrequency),
            Number("NumberOfTones", "Number of tones per octave", step.NumberOfTones),
            Number("LowestFrequencyWavelet", "Center frequency of lowest wavelet",
                   step.LowestWaveletFrequency)
                .ReadOnly(),
            Number("GaussianWidthFactor", "Gaussian width factor", step.GaussianFactor),
            Combo("NumberOfHarmonics", "Number of harmonics", step.NumberOfHarmonics,
                  {"0", "1", "2", "3", "4"}),
        },
        Column{
            Check("ApplyLoCut", "Apply harmonic lo-cut", step.ApplyLoCutTaper),
            Check("LimitMaximumFrequency", "Limit maximum frequency", step.LimitHiEndFrequency),
            Number("MaxFrequency", "Maximum frequency ", step.HiEndFrequency),
            Check("ApplyGainLimit", "Apply gain limit", step.ApplyGainLimit),
            Number("DecibelGainLimit", "Gain limit (dB)", step.DecibelGainLimit),
            RadioGroup{"Output type", step.OutputType,
                       Radio("OutputEnhancedTrace", "Output enhanced trace", EnhancedTrace),
                       Radio("OutputHarmonic", "Output harmonic", Harmonic),
                       Radio("OutputPhaseModel", "Output phase model", PhaseModel),
                       Radio("OutputScalarModel", "Output scalar model", ScalarModel)},
        },
    };
}

} // namespace Ui

class SbWaveletRecompositionDlg : public StepDialog
{
public:
    explicit SbWaveletRecompositionDlg(SbWaveletRecomposition& step)
        : StepDialog(step, Ui::SbWaveletRecompositionUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns. Its result is dropped, so the caller
// does not learn how the dialog was closed.
void SbWaveletRecomposition::EditParameters() { SbWaveletRecompositionDlg(*this).exec(); }
