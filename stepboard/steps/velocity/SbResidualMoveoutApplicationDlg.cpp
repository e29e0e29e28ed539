/*
 * Opens a modal dialog for the residual moveout step whose form is an empty column, so the step's
 * own code offers no parameter to edit there.
 */
#include "steps/kit/StepDialog.h"
#include "steps/velocity/SbResidualMoveoutApplication.h"

namespace Ui {

Form SbResidualMoveoutApplicationUi(SbResidualMoveoutApplication&) { return Column{}; }

} // namespace Ui

class SbResidualMoveoutApplicationDlg : public StepDialog
{
public:
    explicit SbResidualMoveoutApplicationDlg(SbResidualMoveoutApplication& step)
        : StepDialog(step, Ui::SbResidualMoveoutApplicationUi(step))
    {}
};

void SbResidualMoveoutApplication::EditParameters() { SbResidualMoveoutApplicationDlg(*this).exec(); }
