// The checks of job start that the pre-stack Kirchhoff time migrations share.
#pragma once

#include "engine/SbProcessingStep.h"

/// The window of ConstantStartTime and ConstantEndTime, in seconds, against the record length.
bool CheckTimeWindow(SbProcessingStep& step, bool startOn, float start, bool endOn, float end,
                     float recordLength);
