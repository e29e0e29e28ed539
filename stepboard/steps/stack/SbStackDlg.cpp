/*
 * Builds one dialog for every step based on SbStack, from the shared stack forms bound to its
 * Offsets and Options.
 */
#include "steps/kit/StepDialog.h"
#include "steps/stack/SbStack.h"
#include "steps/stack/StackForms.h"

namespace Ui {

Form SbStackUi(SbStack& step)
{
    return Column{
        OffsetRangeGroup(step.Offsets),
        StackAmplitudeGroup(step.Options),
        StackOptionControls(step.Options),
        OverrideFormatCheck(step.Options),
    };
}

} // namespace Ui

class SbStackDlg : public StepDialog
{
public:
    // The title is general because derived steps share this dialog.
    explicit SbStackDlg(SbStack& step) : StepDialog(step, Ui::SbStackUi(step)) { setWindowTitle("Stack"); }
};

void SbStack::EditParameters() { SbStackDlg(*this).exec(); }
