// The host's report window of a step, once the job is over: its lines are cleared, then it is closed.
#pragma once

#include "engine/SbProcessingStep.h"

inline void CloseReportWindow(SbProcessingStep& step)
{
    step.EmitClearDisplayReport();
    step.EmitCloseDisplayReport();
}
