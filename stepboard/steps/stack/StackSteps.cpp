/*
 * Enters the steps of this directory in the registry that the caller passes in.
 */
#include "steps/stack/StackSteps.h"

#include "engine/StepRegistry.h"
#include "steps/stack/SbApplyEarlyMute.h"
#include "steps/stack/SbApplySurgMute.h"
#include "steps/stack/SbApplyTailMute.h"
#include "steps/stack/SbBuildMaskModel.h"
#include "steps/stack/SbHorizTraceSum.h"
#include "steps/stack/SbStackCmp.h"
#include "steps/stack/SbStackCmpRealTime.h"
#include "steps/stack/SbStackMedian.h"
#include "steps/stack/SbStackReceiver.h"
#include "steps/stack/SbStackShot.h"
#include "steps/stack/SbTraceMixing.h"

// Add gets no object, only the step's class as its template argument, so a further step needs both
// its header above and a line here. A class that is included but not added stays out of the
// registry.
void RegisterStackSteps(StepRegistry& registry)
{
    registry.Add<SbApplyEarlyMute>();
    registry.Add<SbApplySurgMute>();
    registry.Add<SbApplyTailMute>();
    registry.Add<SbBuildMaskModel>();
    registry.Add<SbHorizTraceSum>();
    registry.Add<SbStackCmp>();
    registry.Add<SbStackCmpRealTime>();
    registry.Add<SbStackMedian>();
    registry.Add<SbStackReceiver>();
    registry.Add<SbStackShot>();
    registry.Add<SbTraceMixing>();
}
