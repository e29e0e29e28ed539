/*
 * Describes the crossplot step and runs its settings dialog. The form is built anew for each edit
 * from the step's two sample flags, one group for each axis, and those two flags are what comes
 * back from it; the header choices are for show.
 */
#include "steps/display/SbCrossplot.h"

#include "steps/display/DisplayPanels.h"

const StepInfo SbCrossplot::Info{
    .Code = 403,
    .Title = "Crossplot",
    .Help = "crossplot.html",
    .Summary = "Chooses, for each axis of a crossplot, a trace-header value or the seismic samples.",
};

namespace Ui {

// The header boxes and combo boxes are shown, and only the sample boxes are kept.
Form SbCrossplotUi(SbCrossplot& step)
{
    const auto axis = [&step](const char* title, const char* group, const char* suffix, bool& samples,
                              const char* label) {
        // The suffix keeps the control names of the two axes apart: X gives UseHeaderOnX,
        // UseSeismicOnX and HeaderX.
        const QString s(suffix);
        return Group{
            title, Check("UseHeaderOn" + s, "Use trace header value", Initially(!samples)),
            Check("UseSeismicOn" + s, "Use seismic samples", samples),
            Combo("Header" + s, "Trace header", Initially(0), Items(step.HeaderNames)).LabelNamed(label)}
            .Named(group);
    };
    return Column{axis("X-Axis", "groupBox", "X", step.UseSeismicSamplesOnX, "label"),
                  axis("Y-Axis", "groupBox_2", "Y", step.UseSeismicSamplesOnY, "label_2"),
                  Buttons{Button("Ok", "OK"), Button("Help", "Help").Disabled(), Button("Cancel", "Cancel")}};
}

} // namespace Ui

class SbCrossplotDlg : public StepDialog
{
public:
    explicit SbCrossplotDlg(SbCrossplot& step) : StepDialog(step, Ui::SbCrossplotUi(step))
    {
        // Equal initial, least and most sizes fix the window at 593 by 225.
        DisplayPanels::Shape(
            *this, {.Name = "SbCrossplotUi", .Initial = {593, 225}, .Least = {593, 225}, .Most = {593, 225}});
    }
};

void SbCrossplot::EditParameters() { SbCrossplotDlg(*this).exec(); }
