/*
 * Builds the form for a frequency slice step's parameters and checks what was entered. Three
 * helpers lay out groups of controls bound to the step's fields, and SbFrequencySliceUi stacks
 * them with further groups in one column under the choice of purpose. The dialog hands that form
 * to StepDialog and overrides CheckValues, which reads the controls back by name. The name strings
 * tie these parts together, so a control that is renamed has to be renamed wherever it is looked
 * up or enables another.
 */
#include "steps/kit/StepDialog.h"
#include "steps/spectral/SbFrequencySlice.h"

namespace Ui {

// Both cut frequencies stay open under either radio button, as all frequencies "in range" still
// need a range; the increment alone depends on SelectedFrequencies. The whole group follows
// DisplayMode, so none of it can be edited in processing.
Form FrequencySelection(SbFrequencySlice& step)
{
    return Group{"Frequency selection",
                 Radios{step.UseSelectedFrequencies,
                        Radio("AllFrequencies", "All frequencies in range", false).Otherwise(),
                        Radio("SelectedFrequencies", "Selected frequencies", true)},
                 Number("LowCutFrequency", "Lowest Frequency (Hz.)", step.LowCutFrequency)
                     .LabelNamed("LowCutFrequencyTxt"),
                 Number("HighCutFrequency", "Highest Frequency (Hz.)", step.HighCutFrequency)
                     .LabelNamed("HighCutFrequencyTxt"),
                 Number("FrequencyIncrement", "Frequency increment (Hz.)", step.FrequencyIncrement)
                     .LabelNamed("FrequencyIncrementTxt")
                     .EnabledBy("SelectedFrequencies")}
        .Named("frequencySelectionGroup")
        .EnabledBy("DisplayMode");
}

// The two time fields sit in an untitled inner group so that one EnabledBy switches both. The
// radio buttons stay outside it, or choosing AllTimes would disable the way back.
Form InputTimes(SbFrequencySlice& step)
{
    return Group{
        "Input time range selection",
        Radios{step.UseSelectedTimes, Radio("AllTimes", "All times", false).Otherwise(),
               Radio("SelectedTimes", "Selected time range", true)},
        Group{"", Number("InitialTime", "Initial Time (ms.)", step.InitialTime).LabelNamed("InitialTimeTxt"),
              Number("FinalTime", "Final Time (ms.)", step.FinalTime).LabelNamed("FinalTimeTxt")}
            .Named("timesGroup")
            .EnabledBy("SelectedTimes")}
        .Named("inputTimesGroup");
}

// The check box stays outside the inner group that it enables, for it has to remain usable while
// the wavelet's fields are off.
Form ImpulseTest(SbFrequencySlice& step)
{
    return Group{"Test impulse generation",
                 Check("UseImpulseResponse", "Impulse response test", step.UseImpulseResponse),
                 Group{"Impulse wavelet",
                       Number("RickerFrequency", "Ricker wavelet  freq.", step.RickerFrequency)
                           .LabelNamed("RickerFrequencyTxt")
                           .Tip("A frequency of 0 gives a spike."),
                       Number("ImpulseTime", "Impulse time", step.ImpulseTime).LabelNamed("ImpulseTimeTxt")}
                     .Named("ImpulseResponseGroup")
                     .EnabledBy("UseImpulseResponse")}
        .Named("impulseGenerationGroup");
}

// The purpose is the step's as soon as it is chosen, and choosing processing starts its window at 0 ms. A
// step that is already in processing keeps the start that it was given, which the job takes.
Form SbFrequencySliceUi(SbFrequencySlice& step)
{
    // The callback holds the step by reference and runs while the form is in use, so the step has
    // to outlive the form.
    const auto choosePurpose = [&step](Controls& controls) {
        step.UseDisplayMode = controls.IsOn("DisplayMode");
        // The start is set both in the step and in its control, so that the two agree at once. A
        // start of 500 ms becomes 0, and going back to Display does not bring the 500 back.
        if (!step.UseDisplayMode) {
            step.InitialTime = 0;
            controls.SetValue("InitialTime", 0);
            // The frequency group is disabled once DisplayMode is off, so the choice is reset
            // here, where the user can no longer change it by hand.
            controls.SetValue("AllFrequencies", true);
        }
    };
    return Column{
        RadioGroup{"Purpose", step.UseDisplayMode,
                   Radio("ProcessingMode", "Processing", false)
                       .Otherwise()
                       .Tip("Computes the slices for further processing, such as migration."),
                   Radio("DisplayMode", "Display", true).Tip("Computes the slices for display only.")}
            .Named("purposeGroup")
            .OnChange(choosePurpose),
        FrequencySelection(step),
        InputTimes(step),
        Group{"Frequency density control",
              Number("TransformExpansion", "Density factor", step.TransformExpansion)
                  .LabelNamed("TransformExpansionTxt")
                  .Tip("Raises the number of slices; 1.5 is recommended for migration.")}
            .Named("transformExpansionGroup"),
        Group{"Binning (Offset gathers only)",
              Check("UseTraceBinning", "Use offset binning", step.UseTraceBinning),
              Number("BinningValueIncrement", "Offset Increment", step.BinningValueIncrement)
                  .LabelNamed("BinningValueIncrementTxt")
                  .EnabledBy("UseTraceBinning")}
            .Named("binningGroup"),
        ImpulseTest(step),
    };
}

} // namespace Ui

class SbFrequencySliceDlg : public StepDialog
{
public:
    // The base is built before m_step is bound, so the form is made from the constructor's
    // argument and not from the member.
    explicit SbFrequencySliceDlg(SbFrequencySlice& step)
        : StepDialog(step, Ui::SbFrequencySliceUi(step)), m_step(step)
    {}

private:
    bool CheckValues() override
    {
        const bool selectedTimes = IsOn("SelectedTimes");
        const auto initial = Value<int>("InitialTime");
        const auto final = Value<int>("FinalTime");
        const auto lowest = Value<float>("LowCutFrequency");
        const auto density = Value<float>("TransformExpansion");
        const bool impulse = IsOn("UseImpulseResponse");
        const auto ricker = Value<float>("RickerFrequency");
        // The frequencies are judged in display mode alone, as the job judges them: processing disables
        // their group and takes every frequency.
        const bool display = IsOn("DisplayMode");
        // Rows for optional inputs begin with their switch, so that a value left over in a
        // disabled field cannot fail the check: with AllTimes chosen, an initial time of 500 and a
        // final time of 100 pass. Equal times fail under SelectedTimes, while a density of exactly
        // 1 or 2 passes.
        const bool sound = NoneApplies({
            {IsOn("UseTraceBinning") && Value<float>("BinningValueIncrement") <= 0,
             "The Binning Increment must be greater than zero.\n"},
            {selectedTimes && initial < 0, "The Initial Time must not be negative.\n"},
            {selectedTimes && initial >= final, "The Final Time must be greater than the Initial Time.\n"},
            {display && lowest < 0, "The Lowest Frequenct must not be negative.\n"},
            {display && lowest >= Value<float>("HighCutFrequency"),
             "The Highest frequency must be greater than the Lowest Frequency.\n"},
            {density < 1 || density > 2, "The Transform Expansion Factor must be between 1 and 2.0 \n"},
            {impulse && Value<float>("ImpulseTime") <= 0, "The Impulse time must be greater than zero.\n"},
            {impulse && ricker < 0, "The Ricker frequency must be greater than zero.\n"},
        });
        // The notices leave the verdict unchanged. A Ricker frequency of 0 gives two of them, the
        // spike's first.
        if (impulse) {
            if (ricker == 0)
                m_step.Console()->Warning("The Ricker frequency is zero: A spike impulse will be used.\n",
                                          true);
            m_step.Console()->Warning("An impulse will be used in place of the input data! \n", true);
        }
        return sound;
    }

    SbFrequencySlice& m_step;
};

// The dialog is a temporary that lives until exec() has returned, so its reference to this step
// stays valid throughout.
void SbFrequencySlice::EditParameters() { SbFrequencySliceDlg(*this).exec(); }
