/*
 * Builds two parts of the statics dialogs from parameters bound by reference: three pilot check
 * boxes that switch one another off, and a column of term rows in which the later rows wait for
 * the earlier ones.
 */
#include "steps/statics/StaticsForms.h"

namespace Ui {

namespace {

const Items NoYes{"No", "Yes"};

// The names are captured as pointers and read when the box is clicked, after this call has
// returned, so they must outlive the form, as string literals do. Switching a box off changes no
// other, so all three can be off.
Action Excluding(const char* own, const char* first, const char* second)
{
    return [=](Controls& controls) {
        if (controls.IsOn(own)) {
            controls.SetValue(first, false);
            controls.SetValue(second, false);
        }
    };
}

} // namespace

Form PilotChoices(const NumberBinding& seismicPilot, bool& windowDefinition, bool& fixedWindow)
{
    return Column{
        Check("UseSeismicPilot", "Use input seismic stack for pilot traces", seismicPilot)
            .OnClick(Excluding("UseSeismicPilot", "UseWindowDefinition", "UseFixedWindow")),
        Check("UseWindowDefinition", "Use window definition file to build pilot", windowDefinition)
            .OnClick(Excluding("UseWindowDefinition", "UseSeismicPilot", "UseFixedWindow")),
        Check("UseFixedWindow", "Use fixed window to build pilot", fixedWindow)
            .OnClick(Excluding("UseFixedWindow", "UseSeismicPilot", "UseWindowDefinition")),
    };
}

Form TermRows(const TermChoice& names, const NumberBinding& compute, bool& smooth, float& radius)
{
    // The 1 tested here is the place of "Yes" in NoYes, counted from 0, so reordering that list
    // would turn the conditions around.
    return Column{
        Combo(names.Compute, names.ComputeText, compute, NoYes).LabelNamed(names.ComputeLabel),
        Combo(names.Smooth, names.SmoothText, smooth, NoYes).EnabledBy(Is(names.Compute, 1)),
        Number(names.Radius, names.RadiusText, radius)
            .EnabledBy(AllOf({Is(names.Compute, 1), Is(names.Smooth, 1)})),
    };
}

} // namespace Ui
