/*
 * Builds the settings window of the real-time stack display from the groups the trace displays
 * share, and opens it when the step's parameters are edited.
 */
#include "steps/display/DisplayPanels.h"
#include "steps/display/SbRealTimeStack.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

Form SbRealTimeStackUi(SbRealTimeStack& step)
{
    return Column{TraceDisplayParameters(step), DisplayTabGroup(step), ColorScaleGroup(step),
                  DisplayTitleGroup(step), DisplayPanels::OkHelpCancel()};
}

} // namespace Ui

class SbRealTimeStackDlg : public DisplayStepDialog
{
public:
    explicit SbRealTimeStackDlg(SbRealTimeStack& step)
        : DisplayStepDialog(step, Ui::SbRealTimeStackUi(step), {})
    {
        // The initial, least and most sizes are equal, so the window stays at 498 by 575.
        DisplayPanels::Shape(
            *this,
            {.Name = "SbRealTimeStackUi", .Initial = {498, 575}, .Least = {498, 575}, .Most = {498, 575}});
    }
};

void SbRealTimeStack::EditParameters() { SbRealTimeStackDlg(*this).exec(); }
