/*
 * Shows the angle gather's dialog, whose form is just the shared angle groups, as the step has no
 * parameters of its own.
 */
#include "steps/amplitude/SbAngleAnalysisDlg.h"
#include "steps/amplitude/SbAngleGather.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form SbAngleGatherUi(SbAngleGather& step) { return AngleGroups(step); }

} // namespace Ui

class SbAngleGatherDlg : public StepDialog
{
public:
    explicit SbAngleGatherDlg(SbAngleGather& step) : StepDialog(step, Ui::SbAngleGatherUi(step)) {}
};

void SbAngleGather::EditParameters() { SbAngleGatherDlg(*this).exec(); }
