/*
 * Builds the settings dialog of the alignment step: the form ties three number fields to the
 * step's members, the dialog class hands step and form to StepDialog, and EditParameters runs it
 * on the step itself.
 */
#include "steps/kit/StepDialog.h"
#include "steps/statics/SbHorizontalAlignShots.h"

namespace Ui {

Form SbHorizontalAlignShotsUi(SbHorizontalAlignShots& step)
{
    return Column{
        Number("WinMinOffset", "Window start offset", step.WinMinOffset),
        Number("WinMaxOffset", "Window end offset", step.WinMaxOffset),
        Number("MaxStatic", "Max static shift +/- (ms)", step.MaxStatic),
    };
}

} // namespace Ui

class SbHorizontalAlignShotsDlg : public StepDialog
{
public:
    explicit SbHorizontalAlignShotsDlg(SbHorizontalAlignShots& step)
        : StepDialog(step, Ui::SbHorizontalAlignShotsUi(step))
    {}
};

void SbHorizontalAlignShots::EditParameters() { SbHorizontalAlignShotsDlg(*this).exec(); }
