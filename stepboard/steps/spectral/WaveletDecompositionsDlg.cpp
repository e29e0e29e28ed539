/*
 * Builds one form layout for both wavelet steps and opens it when either step's parameters are
 * edited. The step supplies the fields; the callers supply the entries of the two lists, in which
 * the forms differ.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/WaveletDecompositions.h"

namespace Ui {
namespace {

// Taking the base class is enough because the fields belong to WaveletDecompositionStep or its own
// base, so a field added here appears in both dialogs.
Form WaveletFields(WaveletDecompositionStep& step, const Items& waveletTypes, const Items& outputTypes)
{
    return Grid{
        Row{Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
            Number("MotherFrequency", "Frequency of mother wavelet", step.MotherWaveletFrequency)},
        Row{Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
            Number("Octaves", "Number of octaves", step.NumberOfOctaves)},
        Row{Number("FirstFrequency", "First output frequency (Hz)", step.FirstOutputFrequency),
            Number("Tones", "Number of tones per octave", step.NumberOfTones)},
        Row{Number("LastFrequency", "Last output frequency (Hz)", step.LastOutputFrequency),
            Number("GaussianFactor", "Gaussian width factor", step.GaussianFactor)},
        Row{Number("FrequencyIncrement", "Output frequency increment (Hz)", step.OutputFrequencyIncrement),
            Combo("WaveletType", "Wavelet type", step.WaveletType, waveletTypes)},
        Row{Combo("OutputType", "Output type", step.OutputType, outputTypes)},
    };
}

} // namespace

Form SbWaveletTransformUi(SbWaveletTransform& step)
{
    return WaveletFields(step, {"Complex Morlet"}, {"Magnitude", "Phase", "Phase and magnitude", "Wavelets"});
}

Form SbMatchingPursuitUi(SbMatchingPursuit& step)
{
    return WaveletFields(step, {"Morlet"}, {"Magnitude", "Phase", "Phase and Magnitude", "Wavelets"});
}

} // namespace Ui

class SbWaveletTransformDlg : public StepDialog
{
public:
    // The form is an argument to the base constructor and so is built before the dialog exists; it
    // may use the step but not the dialog.
    explicit SbWaveletTransformDlg(SbWaveletTransform& step)
        : StepDialog(step, Ui::SbWaveletTransformUi(step))
    {}
};

class SbMatchingPursuitDlg : public StepDialog
{
public:
    explicit SbMatchingPursuitDlg(SbMatchingPursuit& step) : StepDialog(step, Ui::SbMatchingPursuitUi(step))
    {}
};

// The dialog is a temporary that ends with this statement.
void SbWaveletTransform::EditParameters() { SbWaveletTransformDlg(*this).exec(); }

void SbMatchingPursuit::EditParameters() { SbMatchingPursuitDlg(*this).exec(); }
