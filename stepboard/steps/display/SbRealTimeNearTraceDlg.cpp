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
        ColorScaleGroup(step), DisplayTitleGroup(step)};
}

} // namespace Ui

void SbRealTimeNearTrace::EditParameters()
{
    DisplayStepDialog dialog(*this, Ui::SbRealTimeNearTraceUi(*this), {});
    dialog.exec();
}
