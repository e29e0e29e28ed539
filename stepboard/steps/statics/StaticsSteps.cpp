/*
 * Enters the statics steps in the registry that the caller passes in; nothing is kept here.
 */
#include "steps/statics/StaticsSteps.h"

#include "engine/StepRegistry.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "steps/statics/SbFlatDatumStatics.h"
#include "steps/statics/SbHorizontalAlignShots.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/SbTrimStatics.h"

// Each step is named only by its type as a template argument, so a new one needs its header
// included above and a line of its own here.
void RegisterStaticsSteps(StepRegistry& registry)
{
    registry.Add<SbApplyStatShifts>();
    registry.Add<SbDatumStatics>();
    registry.Add<SbFirstArrivals>();
    registry.Add<SbFirstBreakAutopicker>();
    registry.Add<SbFlatDatumStatics>();
    registry.Add<SbHorizontalAlignShots>();
    registry.Add<SbSCResidualStatics>();
    registry.Add<SbStackPowerOptimizationStatics>();
    registry.Add<SbTrimStatics>();
}
