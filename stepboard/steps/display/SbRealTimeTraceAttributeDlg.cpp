/*
 * Builds and runs the settings window of the live trace-header map. The form ties its controls to
 * the step's fields, and the dialog adds a fixed window size and one derived setting: after the
 * base class has done its work on storing, the reference system is worked out again from the two
 * chosen axis headers.
 */
#include "steps/display/DisplayPanels.h"
#include "steps/display/SbRealTimeTraceAttribute.h"

using namespace DisplayPanels;

namespace Ui {

// The left column says what is mapped and how it is shown, the right one which headers place a
// trace. Each axis has its own pair of manual and from-file flags, so the range of one can come
// from a file while the other is typed in.
Form SbRealTimeTraceAttributeUi(SbRealTimeTraceAttribute& step)
{
    return Row{
        Column{Group{"Attribute color scale", ColorScale(step, false)}.Named("groupBox_3"),
               Group{"Map title", Text("MapTitle", {}, step.Title)}.Named("groupBox_4"),
               Group{"Attribute label", Text("AttributeLabel", {}, step.AttributeLabel)}.Named("groupBox_6"),
               Group{"Trace header containing attribute",
                     HeaderCombo("AttributeHeader", "Trace header", step.AttributeHeader, step)}
                   .Named("Attributebox"),
               Group{"Map scale", ScaleType(step)}.Named("groupBox_7"),
               Group{"Map output", MapFile(step)}.Named("groupBox"), DisplayTab(step)},
        Column{Group{"Trace header containing horizontal coordinate",
                     HeaderCombo("HorizontalAxis", "Trace header", step.HorizontalAxisKey, step)}
                   .Named("groupBox_8"),
               AxisRange(step, "Horizontal", step.SetHorizontalManually, step.SetHorizontalFromFile,
                         "Horizontal axis min.", "Horizontal axis max.")
                   .Named("groupBox_2"),
               Group{"Trace header containing vertical coordinate",
                     HeaderCombo("VerticalAxis", "Trace header", step.VerticalAxisKey, step)}
                   .Named("groupBox_9"),
               AxisRange(step, "Vertical", step.SetVerticalManually, step.SetVerticalFromFile,
                         "Vertical axis min", "Vertical axis max")
                   .Named("groupBox_5")}};
}

} // namespace Ui

class SbRealTimeTraceAttributeDlg : public DisplayStepDialog
{
public:
    // The two options match groups of the form: MapFile the "Map output" group, Ranges the two
    // axis ranges.
    explicit SbRealTimeTraceAttributeDlg(SbRealTimeTraceAttribute& step)
        : DisplayStepDialog(step, Ui::SbRealTimeTraceAttributeUi(step), {.MapFile = true, .Ranges = true})
    {
        DisplayPanels::Shape(*this, {.Name = "SbRealTimeTraceAttributeUi",
                                     .Initial = {947, 665},
                                     .Least = {947, 665},
                                     .Most = {947, 665}});
    }

protected:
    // The reference system follows the axes: eastings and northings, or an easting going up the map.
    void AfterStoring() override
    {
        // The base class goes first, so that the choice below is the last word on the reference
        // system.
        DisplayStepDialog::AfterStoring();
        static constexpr int horizontalGeographic[] = {23, 24, 26, 27, 29, 30};
        static constexpr int verticalGeographic[] = {23, 26, 29};
        // One matching axis is enough. Horizontal key 24 gives 1 whatever the vertical key is,
        // while 24 as the vertical key counts only if the horizontal key is in its own list; keys
        // 1 and 2 give 0. The user has no control for this value in the form, so a new coordinate
        // header must be added to these lists.
        m_step.ItsReferenceSystem = std::ranges::count(horizontalGeographic, m_step.HorizontalAxisKey) > 0 ||
                                            std::ranges::count(verticalGeographic, m_step.VerticalAxisKey) > 0
                                        ? 1
                                        : 0;
    }
};

// The dialog is a temporary that lives until exec returns, and it works on this very step.
void SbRealTimeTraceAttribute::EditParameters() { SbRealTimeTraceAttributeDlg(*this).exec(); }
