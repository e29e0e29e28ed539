#include "steps/kit/StepDialog.h"
#include "steps/noise/SbRemoveReverberation.h"

namespace Ui {

Form SbRemoveReverberationUi(SbRemoveReverberation& step)
{
    return Column{
        Number("MinDelayTime", "Minimum delay time", step.MinDelayTime).Decimals(1),
        Number("MinOffset", "Minimum offset", step.MinOffset).Decimals(2),
        Number("MaxOffset", "Maximum offset", step.MaxOffset).Decimals(2),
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
