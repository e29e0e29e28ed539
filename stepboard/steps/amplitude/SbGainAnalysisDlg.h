// The parts of the group "Design window" in the dialogs of the steps that write gain cards.
#pragma once

#include "widgets/form/Form.h"

class SbGainAnalysis;

namespace Ui {

/// These follow the button "UseFixedWindow".
Form DesignWindowTimes(SbGainAnalysis& step);
Form DesignOffsetLimit(SbGainAnalysis& step);
Form DesignMoveout(SbGainAnalysis& step, Words velocityLabel);

} // namespace Ui
