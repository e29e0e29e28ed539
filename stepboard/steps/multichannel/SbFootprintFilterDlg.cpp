/*
 * Builds the parameter dialog of the footprint filter and checks the values typed into it. The
 * form ties its controls to fields of the step and gives them names; CheckValues reads the
 * controls back by those same names, so a name changed in one place must change in the other.
 * EditParameters brings form, check and step together for as long as the dialog runs.
 */
#include "steps/kit/StepDialog.h"
#include "steps/multichannel/SbFootprintFilter.h"

namespace Ui {

// Takes the step by non-const reference, since the controls are tied to its fields. ApplyHighCut
// and NoiseRemoval each switch a group through EnabledBy, and CheckValues follows the same two
// switches when it decides what to test.
Form SbFootprintFilterUi(SbFootprintFilter& step)
{
    // The removal method is one bool shown as two radio buttons, 1 for ReplaceNoise true and 0 for
    // false. The exclusion zone is nested in the noise removal group, so the NoiseRemoval check
    // governs it as well.
    return Column{
        Check("ApplyHighCut", "Apply high-cut KK filtering", step.ApplyHighCut)
            .Tip("If checked, a high cut KK filter will be applied to your data. "),
        Group{
            "High-cut KK filtering",
            Number("HighPassFrequencyPercent", "High pass frequency (% Nyq)", step.HighPassFrequencyPercent)
                .LabelNamed("HighPassFrequencyPercentTxt")
                .Tip(
                    "Enter the high pass KK frequency as a percentage of the Nyquist frequency to be applied to "
                    "your data."),
            Number("HighCutFrequencyPercent", "High cut frequency (% Nyq)", step.HighCutFrequencyPercent)
                .LabelNamed("HighCutFrequencyPercentTxt")
                .Tip(
                    "Enter the high cut KK frequency as a percentage of the Nyquist frequency to be applied to "
                    "your data.")}
            .Named("KKFilterGroup")
            .EnabledBy("ApplyHighCut"),
        Check("NoiseRemoval", "Apply adaptive noise removal", step.NoiseRemoval)
            .Tip("If checked, an adaptive noise rejection filter will be applied in the KK domain. "),
        Group{
            "Adaptive noise removal ",
            Number("NoiseThreshold", "Noise threshold", step.NoiseThreshold)
                .LabelNamed("NoiseThresholdTxt")
                .Tip("Enter the amplitude threshold in number of standard deviations at which values will be "
                     "rejected. "),
            Number("PatchWidth", "Patch width", step.PatchWidth)
                .LabelNamed("PatchWidthTxt")
                .Tip(
                    "Enter the side length in samples of the local patch over which the standard deviation of "
                    "data values in KK space will be calculated."),
            Number("Iterations", "Number of iterations", step.Iterations)
                .LabelNamed("IterationsTxt")
                .Tip("Enter the number of smoothing passes through the data required. "),
            RadioGroup{"Removal method", step.ReplaceNoise,
                       Radio("ReplaceNoise", "Replace noise samples", 1)
                           .Otherwise()
                           .Tip("Replace noisy values with background amplitudes. "),
                       Radio("RemoveNoise", "Remove noise samples", 0)
                           .Tip("Remove noisy values and replace with zeros. ")}
                .Named("removalMethodGroup"),
            Group{
                "Filtering signal exclusion zone",
                Number("ExclusionZonePercent", "Exclusion zone size (% Nyq)", step.ExclusionZonePercent)
                    .LabelNamed("ExclusionZonePercentTxt")
                    .Tip(
                        "Enter the size of the exclusion zone at low KK values as a percentage of the Nyquist "
                        "KK frequencies. The filtering will be excluded from this region so as to protect "
                        "the signal.")}
                .Named("exclusionGroup")}
            .Named("removalSpecificationGroup")
            .EnabledBy("NoiseRemoval"),
        Check("ApplyMask", "Mask dead areas", step.ApplyMask)
            .Tip("If checked, non-data areas will be zeroed after processing "),
    };
}

} // namespace Ui

class SbFootprintFilterDlg : public StepDialog
{
public:
    // The form refers to the step's own fields, so the step must outlive the dialog.
    explicit SbFootprintFilterDlg(SbFootprintFilter& step) : StepDialog(step, Ui::SbFootprintFilterUi(step))
    {}

private:
    // Returns false at the first group of conditions in which one applies. Values of a part that
    // is switched off are not tested: with ApplyHighCut off, a pass of 60 and a cut of 50 are
    // accepted.
    bool CheckValues() override
    {
        // Together these keep 0 < pass < cut <= 100. The defaults, 40 and 50, meet this; 50 and 50
        // do not, since the cut must lie above the pass.
        if (IsOn("ApplyHighCut")) {
            const double pass = Value("HighPassFrequencyPercent");
            const double cut = Value("HighCutFrequencyPercent");
            if (!NoneApplies({
                    {pass <= 0, "High pass frequency must be greater than zero.\n"},
                    {pass >= cut, "High cut frequency must be greater than High pass frequency.\n"},
                    {cut > 100, "High cut frequency must not exceed 100%.\n"},
                }))
                return false;
        }
        if (!IsOn("NoiseRemoval"))
            return true;
        const double zone = Value("ExclusionZonePercent");
        // A patch one sample wide would have a standard deviation of zero, hence the least width
        // of 2. The && stops at the first call that fails: with a threshold of 0.5 and a zone of
        // 120, only the threshold is objected to, and the zone is not tested until the first group
        // is in order.
        return NoneApplies({
                   {Value("NoiseThreshold") < 1, "Noise Threshold must be at least 1.\n"},
                   {Value<int>("PatchWidth") < 2, "Patch Width must be at least 2\n"},
                   {Value<int>("Iterations") < 1, "Number of Iterations must be at least 1\n"},
               }) &&
               NoneApplies({{zone <= 0, "Exclusion Zone Percent must be greater than 0.\n"}}) &&
               NoneApplies({{zone > 100, "Exclusion Zone must not exceed 100%.\n"}});
    }
};

void SbFootprintFilter::EditParameters() { SbFootprintFilterDlg(*this).exec(); }
