/*
 * Builds the parameter dialogs of the two wavelet enhancement steps and opens them from the steps'
 * EditParameters. Each form function lays out controls over the members of one step, and the
 * dialog class hands that form and the same step to StepDialog. ScaleFields holds the fields that
 * both steps inherit, so a change there shows in both dialogs. ShowLowestFrequency finds its
 * controls by name, and runs when the mother frequency or the number of octaves changes.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/BandEnhancement.h"

#include <cmath>

namespace Ui {
namespace {

/// The centre frequency of the lowest scale, as the two fields give it.
void ShowLowestFrequency(Controls& controls)
{
    // The names must match those given in ScaleFields. Each octave halves the frequency, so 128 Hz
    // and 6 octaves give 128 / 2^6 = 2 Hz.
    const double lowest = controls.Value("MotherFrequency") / std::exp2(controls.Value("NumberOfOctaves"));
    controls.SetValue("LowestFrequencyWavelet", lowest);
}

// Gives the read-only field its first value, from the step and not from the controls. It must keep
// the same formula as ShowLowestFrequency, or the number would jump at the first edit.
double LowestFrequency(const WaveletEnhancementStep& step)
{
    return step.MotherWaveletFrequency / std::exp2(double{1} * step.NumberOfOctaves);
}

Items Counts(int first, int last)
{
    std::vector<Items::Item> items;
    // Both ends are included: 0 and 2 give the entries 0, 1 and 2, each with its number as text
    // and as value.
    for (int count = first; count <= last; ++count)
        items.emplace_back(QString::number(count), count);
    return items;
}

Form ScaleFields(WaveletEnhancementStep& step)
{
    return Column{
        Number("StartTime", "Processing start time (ms)", step.ProcessingStartTime),
        Number("EndTime", "Processing end time (ms)", step.ProcessingEndTime),
        Number("MotherFrequency", "Frequency of mother wavelet", step.MotherWaveletFrequency)
            .OnChange(ShowLowestFrequency),
        Number("NumberOfOctaves", "Number of octaves", step.NumberOfOctaves).OnChange(ShowLowestFrequency),
        Number("NumberOfTones", "Number of tones per octave", step.NumberOfTones),
        Number("GaussianWidthFactor", "Gaussian width factor", step.GaussianFactor),
        Number("LowestFrequencyWavelet", "Center frequency of lowest wavelet",
               Initially(LowestFrequency(step)))
            .ReadOnly(),
    };
}

} // namespace

Form SbBandAidUi(SbBandAid& step)
{
    // The wavelet type starts at Morlet and is tied to no member of the step; Ricker is listed but
    // disabled.
    return Row{
        Column{
            ScaleFields(step),
            Number("HarmonicGainFactor", "Harmonic gain factor", step.HarmonicGainFactor),
            Number("SubHarmonicGainFactor", "Sub-harmonic gain factor", step.SubHarmonicGainFactor),
            Combo("NumberOfHarmonics", "Number of harmonics", step.NumberOfHarmonics, Counts(0, 4)),
            Combo("NumberOfSubHarmonics", "Number of sub-harmonics", step.NumberOfSubHarmonics, Counts(0, 2)),
            Combo("NumberOfIterations", "Iterations per harmonic", step.NumberOfIterations, Counts(1, 10)),
        },
        Column{
            Group{"Output type", FlagRadio("OutputTrace", "Output enhanced trace", step.OutputTrace),
                  FlagRadio("OutputHarmonic", "Output harmonic", step.OutputHarmonic)},
            RadioGroup{"Wavelet type", Initially(0), Radio("MorletWavelet", "Morlet", 0),
                       Radio("radioButton_2", "Ricker", 1).Disabled()},
            Group{"Tapers", Check("ApplyLoCut", "Apply lo-cut", step.ApplyLoCutTaper),
                  Number("LoCutRolloff", "Harmonic  lo-cut (dB/Oct)", step.LoCutRolloff),
                  Check("ApplyHiCut", "Apply hi-cut", step.ApplyHiCutTaper),
                  Number("HiCutRolloff", "Harmonic  hi-cut (dB/Oct)", step.HiCutRolloff),
                  Check("LimitMaximumFrqeuency", "Limit maximum frequency", step.LimitHiEndFrequency),
                  Number("MaxFrequency", "Maximum frequency ", step.HiEndFrequency)},
        },
    };
}

Form SbBandEnhanceUi(SbBandwidthEnhancement& step)
{
    // Harmonic orders start at 2, so a count of 4 means orders 2 to 5, and 0 means none.
    return Row{
        ScaleFields(step),
        Column{
            Number("HarmonicDecayFactor", "Harmonic decay factor", step.HarmonicDecayFactor),
            Number("SubHarmonicDecayFactor", "Sub-harmonic decay factor", step.SubHarmonicDecayFactor),
            Combo("WaveletType", "Wavelet type", Initially(0), {"Complex Morlet"}),
            Combo("NumberOfHarmonics", "Number of harmonics", step.NumberOfHarmonics, Counts(0, 4)),
            Combo("NumberOfSubHarmonics", "Number of sub-harmonics", step.NumberOfSubHarmonics, Counts(0, 2)),
        },
    };
}

} // namespace Ui

class SbBandAidDlg : public StepDialog
{
public:
    explicit SbBandAidDlg(SbBandAid& step) : StepDialog(step, Ui::SbBandAidUi(step)) {}
};

class SbBandwidthEnhancementDlg : public StepDialog
{
public:
    explicit SbBandwidthEnhancementDlg(SbBandwidthEnhancement& step)
        : StepDialog(step, Ui::SbBandEnhanceUi(step))
    {}
};

// The dialog is a temporary: it works on this step while exec runs and is destroyed when the
// statement ends.
void SbBandAid::EditParameters() { SbBandAidDlg(*this).exec(); }

void SbBandwidthEnhancement::EditParameters() { SbBandwidthEnhancementDlg(*this).exec(); }
