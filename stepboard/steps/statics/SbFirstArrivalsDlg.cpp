/*
 * Builds the parameter form of the first-arrival step and shows it. EditParameters creates a
 * dialog over the step, whose form SbFirstArrivalsUi assembles from a method choice, a filter box
 * and a picking box. The controls are tied to the step's own fields by reference, so the step must
 * outlive the dialog. Controls refer to one another by name, as in EnabledBy("STALTA"), and the
 * compiler checks none of these strings, so a renamed control needs its new name wherever it is
 * mentioned.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbFirstArrivals.h"

namespace Ui {

namespace {

Form FilterBox(SbFirstArrivals& step)
{
    // The adjacent literals join into one string before arg runs, so the side replaces %1 in the
    // whole tip; "low" gives "Enter the low half-power frequency in Hertz".
    const auto cornerTip = [](const char* side) {
        return QString(
                   "Enter the %1 half-power frequency in Hertz to be applied to your data.  The amplitude of "
                   "this frequency will be reduced by a factor of two relative to the input. ")
            .arg(side);
    };
    const auto rolloffTip = [](const char* side) {
        return QString("Enter the %1 rolloff filter slope in decibels per octave to be applied to your data. "
                       "Higher numbers give steeper rolloff. ")
            .arg(side);
    };
    // Each check box governs the column that follows it, so the corner and rolloff of a filter can
    // be edited only while that filter is on. The phase choice hangs on neither box, as one
    // PhaseType serves both filters.
    return Group{"Filtering and DC bias removal",
                 Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut)
                     .Tip("If checked, a low cut filter will be applied to your data."),
                 Column{Number("LowCutFrequency", "Low-cut corner frequency (Hz)", step.LowCutFrequency)
                            .LabelNamed("LowCutFrequencyTxt")
                            .Tip(cornerTip("low")),
                        Number("LowCutRolloff", "Low-cut rolloff rate (dB/oct)", step.LowCutRolloff)
                            .LabelNamed("LowCutRolloffTxt")
                            .Tip(rolloffTip("low"))}
                     .EnabledBy("ApplyLowCut"),
                 Check("ApplyHighCut", "Apply high-cut filter", step.ApplyHighCut)
                     .Tip("If checked, a high-cut filter will be applied to your data."),
                 Column{Number("HighCutFrequency", "High-cut corner frequency (Hz)", step.HighCutFrequency)
                            .LabelNamed("HighCutFrequencyTxt")
                            .Tip(cornerTip("high")),
                        Number("HighCutRolloff", "High-cut rolloff rate (dB/oct)", step.HighCutRolloff)
                            .LabelNamed("HighCutRolloffTxt")
                            .Tip(rolloffTip("high"))}
                     .EnabledBy("ApplyHighCut"),
                 Radios{step.PhaseType, Radio("UseZeroPhase", "Zero-Phase", SbFirstArrivals::Phase::Zero),
                        Radio("UseMinimumPhase", "Minimum-Phase", SbFirstArrivals::Phase::Minimum)}
                     .Named("PhaseBox"),
                 Check("DCRemoval", "Median DC bias removal", step.DCRemoval)
                     .Tip("If checked, a low cut filter will be applied to your data.")}
        .Named("FilterBox")
        .Tip("Specify low-cut filter parameters.");
}

Form ParamBox(SbFirstArrivals& step)
{
    // This binding shows the step's PickPhase but drops whatever is set through it, so a choice
    // made in the combo never reaches the step. The enumerators run from 0 to 4 in the order of
    // the combo's texts, which lets the cast value serve as the index: Trough is 2, the third
    // entry.
    const NumberBinding pickPhase{[&step] { return static_cast<int>(step.PickPhase); }, [](int) {}};
    // At each end of the window the typed time and the header key exclude each other: the same
    // check box disables the number and enables the combo. Both rows also depend on
    // Set_Time_Window. Parameter2 depends on STALTA, a radio button of another group, so that name
    // has to be unique in the whole form.
    return Group{
        "Picking parameters",
        Check("Set_Time_Window", "First Arrivals search window", step.SetTimeWindow),
        Grid{Row{Number("Starting_Time", "Starting time (ms)", step.StartingTime)
                     .LabelNamed("StartingTime_Text")
                     .DisabledBy("StartAtPick"),
                 Check("StartAtPick", "", step.StartAtPick),
                 Combo("StartingPick", "", step.StartingPick, HeaderKeys()).EnabledBy("StartAtPick")},
             Row{Number("Ending_Time", "Ending time (ms)", step.EndingTime)
                     .LabelNamed("EndingTime_Text")
                     .DisabledBy("EndAtPick"),
                 Check("EndAtPick", "", step.EndAtPick),
                 Combo("EndingPick", "", step.EndingPick, HeaderKeys()).EnabledBy("EndAtPick")}}
            .EnabledBy("Set_Time_Window"),
        Number("Parameter1", "Energy window length (ms)", step.ParameterOne).LabelNamed("Parameter1Text"),
        Number("Parameter2", "Long term window length (ms)", step.ParameterTwo)
            .LabelNamed("Parameter2Text")
            .EnabledBy("STALTA"),
        Row{Check("Set_ThresholdVal", "", step.SetThresholdVal),
            Number("TheThreshold", "Threshold (%)", step.Threshold)
                .LabelNamed("TheThresholdTx")
                .EnabledBy("Set_ThresholdVal")},
        Combo("PickPhase", "Pick phase", pickPhase, {"None", "Peak", "Trough", "+/-", "-/+"})
            .LabelNamed("OutputHeaderText_2"),
        Spin("SearchLength", "Pick phase search length (ms)", step.SearchLength)
            .LabelNamed("OutputHeaderText_3"),
        Combo("OutputHeader", "Output first arrival time to", step.HeaderField, HeaderKeys())
            .LabelNamed("OutputHeaderText"),
        Check("OutputPickTrace", "Output pick trace", step.ItOutputsPickTrace),
    }
        .Named("ParamBox");
}

} // namespace

Form SbFirstArrivalsUi(SbFirstArrivals& step)
{
    using enum ArrivalMethod;
    // The last three methods stay visible but cannot be chosen here.
    return Row{
        RadioGroup{"Picking method", step.ItsPickingMethod, Radio("ER", "Energy ratio", EnergyRatio),
                   Radio("MER", "Modified energy ratio", ModifiedEnergyRatio),
                   Radio("STALTA", "STA/LTA", StaLta).OnChange([](Controls& controls) {
                       // Parameter1 has two meanings, so its label follows the method. The handler
                       // tests the button's state because a change can also be the button going
                       // off, which must bring the energy-window text back.
                       controls.SetText("Parameter1Text", controls.IsOn("STALTA")
                                                              ? "Short term window length (ms)"
                                                              : "Energy window length (ms)");
                   }),
                   Radio("PeakTrack", "Peak tracking", PeakTracking).Disabled(),
                   Radio("AER", "Array energy ratio", ArrayEnergyRatio).Disabled(),
                   Radio("Gradient", "Gradient normal", GradientNormal).Disabled()}
            .Named("MethodBox"),
        FilterBox(step),
        ParamBox(step),
    };
}

} // namespace Ui

class SbFirstArrivalsDlg : public StepDialog
{
public:
    explicit SbFirstArrivalsDlg(SbFirstArrivals& step) : StepDialog(step, Ui::SbFirstArrivalsUi(step)) {}
};

// The dialog is a temporary that lives until exec returns, so its references into this step cannot
// outlast the call.
void SbFirstArrivals::EditParameters() { SbFirstArrivalsDlg(*this).exec(); }
