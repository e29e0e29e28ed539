/*
 * Runs the dialog for the revive step, with one number: the longest run of dead traces that is
 * still revived, despite the word minimum in its label.
 */
#include "steps/editing/SbRevive.h"
#include "steps/kit/StepDialog.h"

namespace Ui {
Form SbReviveUi(SbRevive& step)
{
    return Column{Number("MinimumDeadTraces", "Minimum number adjacent dead traces", step.MinimumDeadTraces)
                      .LabelNamed("MinimumDeadTracesTxt")};
}
} // namespace Ui

class SbReviveDlg : public StepDialog
{
public:
    explicit SbReviveDlg(SbRevive& step) : StepDialog(step, Ui::SbReviveUi(step)) {}
};

void SbRevive::EditParameters() { SbReviveDlg(*this).exec(); }
