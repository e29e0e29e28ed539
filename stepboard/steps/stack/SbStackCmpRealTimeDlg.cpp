/*
 * Builds the running stack's dialog from the shared stack controls and a check box bound to the
 * display port's InUse flag. It offers no offset range, since this step stacks traces whatever
 * their offset.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "steps/stack/StackForms.h"

namespace Ui {

Form SbStackCmpRealTimeUi(SbStackCmpRealTime& step)
{
    return Column{
        StackAmplitudeGroup(step.Options),
        StackOptionControls(step.Options),
        OverrideFormatCheck(step.Options),
        Check("DisplayResults", "Display in real time", step.DisplayPort.InUse),
    };
}

} // namespace Ui

class SbStackCmpRealTimeDlg : public StepDialog
{
public:
    explicit SbStackCmpRealTimeDlg(SbStackCmpRealTime& step)
        : StepDialog(step, Ui::SbStackCmpRealTimeUi(step))
    {}
};

void SbStackCmpRealTime::EditParameters() { SbStackCmpRealTimeDlg(*this).exec(); }
