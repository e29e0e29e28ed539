/*
 * Builds the form for the three reverberation parameters, with each number bound to a field of the
 * step, and EditParameters runs it in a dialog that adds nothing to StepDialog but this form.
 */
#include "steps/kit/StepDialog.h"
#include "steps/noise/SbRemoveReverberation.h"

namespace Ui {

Form SbRemoveReverberationUi(SbRemoveReverberation& step)
{
    return Column{
        Number("MinDelayTime", "Minimum delay time", step.MinDelayTime),
        Number("MinOffset", "Minimum offset", step.MinOffset),
        Number("MaxOffset", "Maximum offset", step.MaxOffset),
    };
}

} // namespace Ui

class SbRemoveReverberationDlg : public StepDialog
{
public:
    explicit SbRemoveReverberationDlg(SbRemoveReverberation& step)
        : StepDialog(step, Ui::SbRemoveReverberationUi(step))
    {}
};

void SbRemoveReverberation::EditParameters() { SbRemoveReverberationDlg(*this).exec(); }
