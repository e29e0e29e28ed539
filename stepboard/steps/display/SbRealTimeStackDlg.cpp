#include "steps/display/SbRealTimeStack.h"
#include "steps/display/TraceDisplays.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbRealTimeStackUi(SbRealTimeStack& step)
{
    return Column{TraceDisplayParameters(step), DisplayTabGroup(step), ColorScaleGroup(step),
                  DisplayTitleGroup(step)};
}

} // namespace Ui

void SbRealTimeStack::EditParameters()
{
    StepDialog dialog(*this, Ui::SbRealTimeStackUi(*this));
    dialog.exec();
}
