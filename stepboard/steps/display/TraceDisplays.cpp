#include "steps/display/TraceDisplays.h"

#include "project/KajProject.h"
#include "steps/display/SbDisplayStep.h"
#include "widgets/ColorScaleViewer.h"

#include <QFileInfo>

namespace TraceDisplays {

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

Form Scale(const char* name, const char* label, float& member)
{
    return Spin(name, label, member).Range(0, 999).Decimals(1);
}

/// Shown on its first item whatever was chosen before: the scales carry no unit.
Form Units(const char* name, const char* label, const Items& items)
{
    return Combo(name, label, Initially(0), items);
}

} // namespace

Form TraceDisplayParameters(SbDisplayStep& step, const TraceDisplayWording& wording)
{
    return Group{
        "Display parameters",
        Combo("TraceType", "Trace display type", step.TraceType,
              {"Variable area wiggle", "Variable density"}),
        Combo("Polarity", "Trace polarity", step.TracePolarity, {"Normal", "Reverse"}),
        Combo("Orientation", "Orientation", step.TraceOrientation, {"Right-to-left", "Left-to-right"}),
        Grid{Row{Scale("HorizontalScale", "Horizontal scale", step.HorizontalScale),
                 Units("HorizontalUnits", "Horizontal units", {"Traces/in", "Traces/cm"})},
             Row{Scale("VerticalScale", "Vertical scale", step.VerticalScale),
                 Units("VerticalUnits", "Vertical units", {"In/sec", "Cm/sec"})},
             Row{Scale("DisplayGain", "Display gain", step.DisplayGain),
                 Combo("AmplitudeTreatment", "Amplitude type", step.AmplitudeType,
                       {"True", "Relative", wording.GainControl})},
             Row{Scale("TraceExcursion", "Trace excursion", step.TraceExcursion)
                     .LabelNamed(wording.ExcursionLabel)
                     .DisabledBy(Is("TraceType", 1)),
                 Spin("WindowLength", wording.WindowLabel, step.WindowLength)
                     .Range(0, 10000)
                     .Step(100)
                     .Decimals(2)
                     .LabelNamed("WindowLengthTxt")
                     .EnabledBy(Is("AmplitudeTreatment", 2))}}};
}

Form DisplayTabGroup(SbDisplayStep& step)
{
    // A display that leaves its tab forgets the tab's name.
    const NumberBinding onTab{[&step] { return step.AddDisplayTab; },
                              [&step](bool on) {
                                  step.AddDisplayTab = on;
                                  if (!on)
                                      step.UniqueTabName.clear();
                              }};
    return Group{"Display tab", Check("AddDisplayTab", "Add display to a tab ", onTab),
                 Text("UniqueTabName", "Unique tab name", step.UniqueTabName).EnabledBy("AddDisplayTab")}
        .Named("TabNameBox");
}

Form ColorScaleGroup(SbDisplayStep& step, Words title)
{
    const auto choose = [&step](Controls& controls) {
        const QString folder = step.Project() ? step.Project()->GetColorScaleFormatDirectory() : QString();
        const QString chosen = ColorScaleViewer::Choose(folder, &controls.Host());
        if (chosen.isEmpty())
            return;
        step.ColorScaleName = chosen;
        controls.SetText("ColorScaleName", QFileInfo(chosen).fileName());
    };
    return Group{
        title,
        Row{Button("SelectColorScale", "Select").Tool().OnClick(choose),
            Text("ColorScaleName", "", Initially(QFileInfo(step.ColorScaleName).fileName())).ReadOnly(),
            Button("CreateColorScaler", "...")
                .Icon(":/Resources/color_wheel.png")
                .Tool()
                .Tip("Create color scale")}};
}

Form DisplayTitleGroup(SbDisplayStep& step)
{
    return Group{"Display title", Text("DisplayTitle", "", step.Title)};
}

} // namespace Ui
