/*
 * Holds what the trace displays have in common: the starting values of their drawing settings and
 * the groups of controls that edit them. A display calls SetDefaults when it is built, and its
 * dialog later puts the Ui groups together over the same step. The combo boxes store positions in
 * their lists, so the order of the items is part of the meaning of the stored values.
 */
#include "steps/display/TraceDisplays.h"

#include "steps/display/DisplayPanels.h"

namespace TraceDisplays {

// The zeros pick the first item of each list, such as normal polarity and right-to-left. The
// window length of 1000 has no use in the form at first, since its box is enabled only for
// amplitude type 2.
void SetDefaults(SbDisplayStep& step)
{
    step.DisplayCategory = 1;
    step.TraceType = 0;
    step.TracePolarity = 0;
    step.TraceOrientation = 0;
    step.AmplitudeType = 0;
    step.WindowLength = 1000;
    step.DisplayGain = 0;
    step.TraceExcursion = 2;
    step.HorizontalScale = 24;
    step.VerticalScale = 4;
}

} // namespace TraceDisplays

namespace Ui {

namespace {

// Takes a float reference, so a scale, gain or excursion field changed to another type no longer
// compiles here.
Form Scale(const char* name, const char* label, float& member) { return Spin(name, label, member); }

/// Shown on its first item whatever was chosen before: the scales carry no unit.
Form Units(const char* name, const char* label, const Items& items)
{
    // Initially(0) stands where the other combo boxes name a field of the step, so the choice is
    // tied to none.
    return Combo(name, label, Initially(0), items);
}

} // namespace

Form TraceDisplayParameters(SbDisplayStep& step, const TraceDisplayWording& wording)
{
    // Builds a label's object name from the control's name and the suffix: "Polarity" with the
    // default "Tx" becomes "PolarityTx". Controls that bypass it have label names that do not
    // follow the suffix.
    const auto label = [&wording](const Form& control, const QString& name) {
        return control.LabelNamed(name + wording.LabelSuffix);
    };
    // The conditions refer to other controls by name and item position. Item 1 of "TraceType",
    // variable density, disables the excursion; item 2 of "AmplitudeTreatment", the gain control,
    // enables the window length. Renaming those controls or reordering their items means changing
    // the conditions too.
    return Group{
        "Display parameters",
        label(Combo("TraceType", "Trace display type", step.TraceType,
                    {"Variable area wiggle", "Variable density"}),
              "TraceType"),
        label(Combo("Polarity", "Trace polarity", step.TracePolarity, {"Normal", "Reverse"}), "Polarity"),
        label(Combo("Orientation", "Orientation", step.TraceOrientation, {"Right-to-left", "Left-to-right"}),
              "Orientation"),
        Grid{Row{Scale("HorizontalScale", "Horizontal scale", step.HorizontalScale)
                     .LabelNamed("HorizontalScaleTx"),
                 label(Units("HorizontalUnits", "Horizontal units", {"Traces/in", "Traces/cm"}),
                       "HorizontalUnits")},
             Row{label(Scale("VerticalScale", "Vertical scale", step.VerticalScale), "VerticalScale"),
                 label(Units("VerticalUnits", "Vertical units", {"In/sec", "Cm/sec"}), "VerticalUnits")},
             Row{label(Scale("DisplayGain", "Display gain", step.DisplayGain), "DisplayGain"),
                 label(Combo("AmplitudeTreatment", "Amplitude type", step.AmplitudeType,
                             {"True", "Relative", wording.GainControl}),
                       "AmplitudeTreatment")},
             Row{Scale("TraceExcursion", "Trace excursion", step.TraceExcursion)
                     .LabelNamed(wording.ExcursionLabel)
                     .DisabledBy(Is("TraceType", 1)),
                 Spin("WindowLength", wording.WindowLabel, step.WindowLength)
                     .Step(100)
                     .LabelNamed("WindowLengthTxt")
                     .EnabledBy(Is("AmplitudeTreatment", 2))}}};
}

Form DisplayTabGroup(SbDisplayStep& step, Words addTip, Words nameTip)
{
    return DisplayPanels::DisplayTab(step, addTip, nameTip);
}

Form ColorScaleGroup(SbDisplayStep& step, Words title, bool wheel, Words selectTip)
{
    // The title and tip vary between displays, while the colour scale control itself is the one
    // other display dialogs use.
    return Group{title, DisplayPanels::ColorScale(step, wheel, selectTip)};
}

Form DisplayTitleGroup(SbDisplayStep& step)
{
    return Group{"Display title", Text("DisplayTitle", "", step.Title)};
}

} // namespace Ui
