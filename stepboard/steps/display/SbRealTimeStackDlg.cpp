#include "steps/display/DisplayPanels.h"
#include "steps/display/SbRealTimeStack.h"
#include "steps/display/TraceDisplays.h"

namespace Ui {

Form SbRealTimeStackUi(SbRealTimeStack& step)
{
    return Column{TraceDisplayParameters(step), DisplayTabGroup(step), ColorScaleGroup(step),
                  DisplayTitleGroup(step)};
}

} // namespace Ui

void SbRealTimeStack::EditParameters()
{
    DisplayStepDialog dialog(*this, Ui::SbRealTimeStackUi(*this), {});
    dialog.exec();
}
