// The dialog of the mute steps, and the parts of its form for those that have a form of their own.
#pragma once

#include "steps/kit/SbApplyMute.h"
#include "steps/kit/StepDialog.h"

namespace Ui {

Form MuteTaperType(SbApplyMute& step);
Form MuteTaperLength(SbApplyMute& step);
Form MuteOffsetScaler(SbApplyMute& step);
Form MuteInterpolationCheck(SbApplyMute& step, Words text);
/// Enabled by a control named "UsesVelocity".
Form MuteVelocity(SbApplyMute& step);

enum class VelocityControls { Hidden, Shown };
Form SbApplyMuteUi(SbApplyMute& step, VelocityControls velocityControls);

} // namespace Ui

/// Its title is the step's name.
class SbApplyMuteDlg : public StepDialog
{
public:
    SbApplyMuteDlg(SbApplyMute& step, const Ui::Form& form);
};
