/*
 * Lays out the near trace settings as one column and runs them in a modal dialog. The channel
 * field is bound to the step, and the other groups come from builders shared with other displays.
 */
#include "steps/display/DisplayPanels.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

Form SbRealTimeNearTraceUi(SbRealTimeNearTrace& step)
{
    return Column{
        Number("NearOffsetChannel", "Channel number of near offset group", step.NearOffsetChannel),
        DisplayTabGroup(step),
        TraceDisplayParameters(step, {.GainControl = "Gain control", .WindowLabel = "Window  (ms)"}),
        ColorScaleGroup(step),
        DisplayTitleGroup(step),
        DisplayPanels::OkHelpCancel()};
}

} // namespace Ui

class SbRealTimeNearTraceDlg : public DisplayStepDialog
{
public:
    explicit SbRealTimeNearTraceDlg(SbRealTimeNearTrace& step)
        : DisplayStepDialog(step, Ui::SbRealTimeNearTraceUi(step), {})
    {
        // Least and Most have the same width, 498, so only the height may vary, from 555 to 600.
        DisplayPanels::Shape(*this, {.Name = "SbRealTimeNearTraceUi",
                                     .Initial = {498, 600},
                                     .Least = {498, 555},
                                     .Most = {498, 600}});
    }
};

void SbRealTimeNearTrace::EditParameters() { SbRealTimeNearTraceDlg(*this).exec(); }
