/*
 * Shows the tail mute step's parameters in the form that the mute steps share, with its velocity
 * controls.
 */
#include "steps/kit/SbApplyMuteDlg.h"
#include "steps/stack/SbApplyTailMute.h"

class SbApplyTailMuteDlg : public SbApplyMuteDlg
{
public:
    explicit SbApplyTailMuteDlg(SbApplyTailMute& step)
        : SbApplyMuteDlg(step, Ui::SbApplyMuteUi(step, Ui::VelocityControls::Shown))
    {}
};

void SbApplyTailMute::EditParameters() { SbApplyTailMuteDlg(*this).exec(); }
