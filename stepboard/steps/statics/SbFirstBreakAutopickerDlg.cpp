/*
 * Builds the form in which a user edits the public parameters of the first-break picking step, and
 * shows it as a dialog. The form function ties controls to the step's members and gives the
 * numeric fields their limits; the dialog class passes that form and the same step to its base,
 * and the step's edit method runs the dialog. Controls refer to each other by name strings, which
 * the compiler does not check: a check box renamed here must also be renamed in the conditions and
 * groups that depend on it.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbFirstBreakAutopicker.h"

namespace Ui {

// Takes the step by non-const reference because the controls are made from its own members. The
// first string of a control is the name that other controls look it up by, and the second is the
// text shown.
Form SbFirstBreakAutopickerUi(SbFirstBreakAutopicker& step)
{
    // These tips are pointers to string literals, which last for the whole run, so a control may
    // hold one after this function has returned.
    constexpr const char* energyTip =
        "Set this window length to capture the first arrival energy, ie the period of the first-arrival "
        "waveform.";
    // Unlike the other tips, this one holds a %1 marker, so it has to pass through QString::arg
    // before it is shown; used directly it would display the marker. Text added here must not
    // contain another per cent sign followed by a digit, which arg could take for a marker.
    constexpr const char* smoothingTip =
        "Edge-preserving smoothing is %1 to improve the ability to pick the first arrivals. It is recommended to "
        "set this length to between one and one and a half first arrival waveform periods.";
    constexpr const char* diagnosticTip = "Use diagnostics to examine the first break picking visually. The "
                                          "output data will be suitable for this visual inspection only.";
    constexpr const char* endTip = "Set a search end time if high amplitude events at later times are being "
                                   "picked in preference to the first arrival.";
    // The per cent signs here stay as typed, since this text does not go through arg. The step
    // starts at 25, the upper end of what the tip advises where refracted arrivals come before
    // direct ones, so noisy data with a simple first-break line is the case for raising it.
    constexpr const char* straightnessTip =
        "Set to a percentage denoting the relative straightness of the line of record First Breaks. If there are "
        "refracted before direct arrivals, a value of 25% or below may be required.  Otherwise a value of 90% or "
        "above may help with noisy data.";
    // Makes a check for a length in ms that must be above zero and no more than the given limit.
    // With positive(200), 0 and 200.5 are refused while 40 and 200 pass; a NaN fails too, because
    // both comparisons are false. The limit is captured by value because the returned check is
    // called after this call has ended, when a reference to it would dangle.
    const auto positive = [](double most) {
        return [most](double value) { return value > 0 && value <= most; };
    };

    // The start time and velocity are checked only while SetStartTime is ticked: AnyOf passes as
    // soon as Not("SetStartTime") holds, so a leftover -5 does not block a user who has switched
    // the start off, but is refused once it is on. Zero passes for both, which keeps the step's
    // defaults valid. The two radio buttons set one bool, true for interpolating and false for
    // dead traces, and sit in the group enabled by CorrectBadPicks. OutputPicksFile switches the
    // InUse flag of the card port, not a parameter of its own.
    return Column{
        Number("EnergyWindowLength", "Energy window length (ms)", step.EnergyWindowLength)
            .LabelNamed("EnergyWindowLengthTxt")
            .Tip(energyTip)
            .Require(positive(200),
                     "The specified Energy Window Length is invalid (Outside the range 1 - 200).\n"),
        Number("SmoothingLength", "Smoothing length (ms)", step.SmoothingLength)
            .LabelNamed("SmoothingLengthTxt")
            .Tip(QString(smoothingTip).arg("ised"))
            .Require(positive(300),
                     "The specified Smoothing Length is invalid (Outside the range 1 - 300).\n"),
        Check("SetStartTime", "Set search start", step.SetStartTime)
            .Tip(
                "Set a search start time if the direct arrival time at minimum offset is appreciably greater than "
                "zero, as with marine data."),
        Group{
            "",
            Number("StartTime", "Zero-offset time (ms)", step.StartTime)
                .LabelNamed("StartTimeTxt")
                .Tip(
                    "The specified time will be used to exclude noise above this time. In conjunction with the "
                    "velocity it will also be used to predict the theoretical first arrival function.")
                .Require(AnyOf({Not("SetStartTime"), [](double value) { return value >= 0; }}),
                         "The specified Zero offset Time is invalid (negative).\n"),
            Number("Velocity", "(Marine only) Sea water velocity", step.Velocity)
                .LabelNamed("VelocityTxt")
                .Tip(
                    "In conjunction with the specified zero-offset time, the sea water velocity will be used to "
                    "predict the theoretical first arrival function.")
                .Require(AnyOf({Not("SetStartTime"), [](double value) { return value >= 0; }}),
                         "The specified Velocity is invalid (negative).\n")}
            .Named("StartTimeGroup")
            .Tip(
                "Use to set the direct arrival time at minimum offset, as with marine data, and also the velocity.")
            .EnabledBy("SetStartTime"),
        Check("SetEndTime", "Set search end", step.SetEndTime).Tip(endTip),
        Group{"", Number("EndTime", "Maximum time (ms)", step.EndTime)
                      .LabelNamed("EndTimeTxt")
                      .Tip("Set the maximum time at which the first break curve lies.")}
            .Named("EndTimeGroup")
            .Tip("Use to set the maximum first arrival time.")
            .EnabledBy("SetEndTime"),
        Check("CorrectBadPicks", "Correct bad picks", step.CorrectBadPicks)
            .Tip(
                "If ticked,bad picks will be corrected on a statistical basis assuming local continuity of first "
                "break times. For this assumption to hold,trace offsets should be ordered.  Any traces where the "
                "picks cannot be corrected will be set dead."),
        Group{
            "Pick Correction",
            Number("StraightnessPcent", "Straightness %", step.StraightnessPcent)
                .LabelNamed("StraightnessPcentTxt")
                .Tip(straightnessTip)
                .Require([](double value) { return value >= 1 && value <= 100; },
                         "The specified Percentage Straightness is invalid (Outside the range 1 - 100).\n"),
            RadioGroup{"Missing First Breaks", step.InterpolateMissing,
                       Radio("InterpolateMissing", "Interpolate missing First Breaks", true)
                           .Tip("Interpolate theoretical First Break times and set traces as Live."),
                       Radio("SetMissingToDead", "Set missing First Breaks as dead traces", false)
                           .Tip("Set traces where no First Breaks found as Dead traces.")}
                .Named("missingFirstBreaksGroup")
                .Tip(
                    "For those traces where no first break is found in the region of the first breaks curve "
                    "found, these traces may either be set as dead traces, or an estimated theoretical first "
                    "break time interpolated.")}
            .Named("pickCorrectionGroup")
            .Tip(diagnosticTip)
            .EnabledBy("CorrectBadPicks"),
        Check("OutputPicksFile", "Output picks to a First Breaks File", step.PicksPort.InUse).Tip(endTip),
        Check("OutputToHeader", "Output picks to trace headers", step.OutputToHeader).Tip(endTip),
        Group{"",
              Combo("OutputHeader", "Trace header:", step.HeaderField, HeaderKeys())
                  .LabelNamed("OutputHeaderTxt")
                  .Width(115)
                  .Tip("Specify the trace header to be used for output of the determined first break times.")}
            .Named("OutputHeaderGroup")
            .EnabledBy("OutputToHeader"),
        Group{
            "Diagnostic Mode",
            Check("OutputEnergyTrace", "Output energy trace", step.OutputEnergyTrace)
                .Tip(
                    "If ticked, the data calculated and used by the picking algorithm will be output for visual "
                    "inspection."),
            Check("AddPicksToData", "Add first break picks to output data", step.AddPicksToData)
                .Tip(
                    "If ticked, the output data will be augmented by an impulse at the time of the calculated "
                    "first break pick.")}
            .Named("diagnosticGroup")
            .Tip(diagnosticTip),
    };
}

} // namespace Ui

// Adds no state or behaviour to StepDialog; a new parameter needs a control in the form function
// above and no change here.
class SbFirstBreakAutopickerDlg : public StepDialog
{
public:
    explicit SbFirstBreakAutopickerDlg(SbFirstBreakAutopicker& step)
        : StepDialog(step, Ui::SbFirstBreakAutopickerUi(step))
    {}
};

// The dialog is a temporary that lives until exec returns, so it never outlasts the step it refers
// to. The result of exec is dropped, so a caller cannot tell from this method how the dialog was
// closed.
void SbFirstBreakAutopicker::EditParameters() { SbFirstBreakAutopickerDlg(*this).exec(); }
