#include "steps/kit/StepDialog.h"
#include "steps/vsp/SbVspCorridorStack.h"
#include "steps/vsp/VspForms.h"

namespace Ui {

Form SbVspCorridorStackUi(SbVspCorridorStack& step)
{
    return CorridorFields(
        step, Number("NumberOfDuplicates", "Number of duplicate traces", step.NumberOfDuplicateTraces));
}

} // namespace Ui

class SbVspCorridorStackDlg : public StepDialog
{
public:
    explicit SbVspCorridorStackDlg(SbVspCorridorStack& step)
        : StepDialog(step, Ui::SbVspCorridorStackUi(step))
    {}
};

void SbVspCorridorStack::EditParameters() { SbVspCorridorStackDlg(*this).exec(); }
