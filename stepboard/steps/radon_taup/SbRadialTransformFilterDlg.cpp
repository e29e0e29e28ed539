/*
 * Lays out the parameter form of the radial transform filter and checks its entries.
 * EditParameters builds a dialog on the step; the form ties its controls to the step's fields by
 * reference, and CheckValues reads the entries back by control name. A control's name is thus the
 * link between the layout and the check, and changing it in one place alone breaks the other.
 */
#include "steps/kit/StepDialog.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"

namespace Ui {

// Builds the form from the top down in the order shown on screen. The fields are taken by
// reference, so the step has to outlive the form. Control names are those of the parameters in
// Describe. The groups depend on each other: the low cut and median groups follow their own radio
// buttons, and both sit in a group that follows ApplyFilter, so clearing that box disables the
// choice of filter as well as its values.
Form SbRadialTransformFilterUi(SbRadialTransformFilter& step)
{
    // Shortens the numeric rows. The label's name is passed separately because it does not always
    // follow from the control's: MedianLowHz has the label LowestFrequencyTxt.
    const auto field = [](const char* name, const char* label, const char* labelName, float& value,
                          const char* tip) {
        return Number(name, label, value).LabelNamed(labelName).Tip(tip);
    };
    // Each radio button stands for a bool of its own, not for a value of one setting.
    // ProcessRecord tests these flags in a fixed order, for example Nearest before Quadratic and
    // the low cut before the median, so a new choice needs a flag here and a place in that order
    // there.
    return Column{
        Group{
            "Reject noise apparent velocity range",
            field("MinimumVelocity", "Minimum apparent velocity", "MinimumVelocityTxt", step.MinimumVelocity,
                  "Specify a positive or zero value, demarking the lower boundary of the data segment to be "
                  "filtered. If the data is split-spread, this region will be two-sided."),
            field(
                "MaximumVelocity", "Maximum apparent velocity", "MaximumVelocityTxt", step.MaximumVelocity,
                "Specify a value greater than the Minimum Apparent Velocity, demarking the upper boundary of "
                "the data segment to be filtered.")}
            .Tip(
                "Specify the range of apparent velocities identifying the data segment to be filtered. If the data "
                "is split-spread, this region will be two-sided.")
            .Named("velocityRangeGroup"),
        Group{
            "Output data type",
            FlagRadio("FilteredData", "Filtered data", step.FilteredData)
                .Tip("Use Filtered data output to perform Radial trace filtering and output the data as a "
                     "filtered gether."),
            FlagRadio("RadialTraces", "Radial traces", step.RadialTraces)
                .Tip(
                    "Use Radial trace output to show the effect of the specified filtering on the synthesised "
                    "radial traces."),
            FlagRadio("FilterRegion", "Filter region model", step.FilterRegion)
                .Tip(
                    "Use the filter region model as a graphic to show the data area to be filtered by the choice "
                    "of apparnt velocity range.")}
            .Tip(
                "Select the type of output required. 'Filtered data' is the default, but alternatively the radial "
                "traces may be output with or without filtering as an aid to determine the most effective "
                "filtering, or a 'Filter region model' may be output to show the exact region to be filtered.")
            .Named("OutputType"),
        Check("ApplyFilter", "Filter the radial traces", step.ApplyFilter)
            .Tip("Check this box to low cut filter the radial traces."),
        Group{
            "Interpolation type",
            FlagRadio("Nearest", "Nearest offset", step.Nearest)
                .Tip(
                    "Use Nearest offset to use data from the nearest offset traces to form the radial traces. "
                    "The radial trace data will then be reassigned to nearest offsets after the radial trace "
                    "filtering. This preserves the integrity of the original data well, but possibly at the "
                    "expence of effective filtering."),
            FlagRadio("Linear", "Linear", step.Linear)
                .Tip(
                    "Use linear interpolation between offset traces to attempt to improve the filtering of the "
                    "radial traces beyond that of nearesr offset."),
            FlagRadio("Quadratic", "Quadratic", step.Quadratic)
                .Tip(
                    "Use quadratic interpolation to attempt to achieve a smooth radial model where filtering is "
                    "likely to be the most effective.")}
            .Tip("Select the type of interpolation required for the radial trace transform and its inverse.")
            .Named("InterpolationType"),
        Check("ApplyMute", "Mute the radial traces", step.ApplyMute)
            .Tip("Check this box to apply a mute to the radial traces."),
        Group{
            "Radial trace mute",
            field(
                "DBmute", "dB reduction", "DBmuteTxt", step.DBmute,
                "Specify the radial traces amplitude reduction mute in dB. The mute will be cosine tapered and "
                "apply maximum amplitude reduction to the central radial traces."),
            field(
                "MuteTaperPcent", "% tapering", "MuteTaperPcentTxt", step.MuteTaperPcent,
                "Specify the width of the mute taper as a percentage of the total radial segment width. This "
                "must not exceed a value of 50.")}
            .Named("MutingGroup")
            .EnabledBy("ApplyMute"),
        Group{
            "Radial trace filtering",
            FlagRadio("LowCutFiltered", "Apply a low cut filter", step.LowCutFiltered),
            FlagRadio("MedianFiltered", "Apply a median reject filter", step.MedianFiltered),
            Group{"Low cut filter",
                  field("LowCutFrequency", "Low cut frequency", "LowCutFrequencyTxt", step.LowCutFrequency,
                        "Specify the required low frequency half-power point in Hz."),
                  field("DBperOctave", "Reject dB/octave", "DBperOctaveTxt", step.DBperOctave,
                        "Specify the required low frequency decay rate in dB per octave")}
                .Named("LowCutFilterGroup")
                .EnabledBy("LowCutFiltered"),
            Group{
                "Median reject filter",
                field("MedianLowHz", "Lowest freq to protect", "LowestFrequencyTxt", step.MedianLowHz,
                      "Specify the lowest frequency in Hz to be sure of preserving. The median filter length "
                      "used will be based on the wavelength of this frequency.")}
                .Named("MedianFilterGroup")
                .EnabledBy("MedianFiltered")}
            .Named("FilteringGroup")
            .EnabledBy("ApplyFilter"),
        field("StartTime", "Transform start time (ms)", "StartTimeTxt", step.StartTime,
              "Specify the start time or 'time of origin' for the radial transform."),
    };
}

} // namespace Ui

// Adds nothing to the general step dialog but the check of the entries.
class SbRadialTransformFilterDlg : public StepDialog
{
public:
    // The same step goes to the base class and to the form, so both work on one set of fields.
    explicit SbRadialTransformFilterDlg(SbRadialTransformFilter& step)
        : StepDialog(step, Ui::SbRadialTransformFilterUi(step))
    {}

private:
    // Tests the limits that can be judged from the form alone. StartTime is left out because its
    // range depends on the traces' axis, which PlaceOrigin knows when the job runs.
    bool CheckValues() override
    {
        const auto minimum = Value<float>("MinimumVelocity");
        const auto taper = Value<float>("MuteTaperPcent");
        // Pairs a condition that must not hold with the message for it. The limits repeat those in
        // Describe, so a change belongs in both. Equal velocities are refused, since the range
        // would have no width, while tapers of exactly 0 and 50 pass. The filter and mute values
        // are tested even when their group is disabled: a low cut frequency of 0 is refused
        // although the median is chosen. MedianLowHz has to be above zero because MedianLength
        // divides by it.
        return NoneApplies({
            {minimum < 0, "The specified Minimum Velocity is negative.\n"},
            {minimum >= Value<float>("MaximumVelocity"),
             "The specified Maximum Velocity is less than the Minimum Velocity.\n"},
            {Value<float>("LowCutFrequency") <= 0,
             "The specified radial domain half-power frequency is not greater than zero.\n"},
            {Value<float>("DBperOctave") <= 0,
             "The specified radial domain frequency filter fall-off rate is not greater than zero.\n"},
            {Value<float>("MedianLowHz") <= 0,
             "The specified median low frequency is not greater than zero.\n"},
            {Value<float>("DBmute") <= 0, "The specified dB mute must be greater than zero.\n"},
            {taper < 0 || taper > 50, "The specified mute taper % must be between zero and 50.\n"},
        });
    }
};

// Defined here, so that the filter's own source needs no dialog headers. The dialog lives just for
// this call, and its result is not used.
void SbRadialTransformFilter::EditParameters() { SbRadialTransformFilterDlg(*this).exec(); }
