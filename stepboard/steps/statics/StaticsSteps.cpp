#include "steps/statics/StaticsSteps.h"

#include "engine/StepRegistry.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "steps/statics/SbDatumStatics.h"
#include "steps/statics/SbFlatDatumStatics.h"

void RegisterStaticsSteps(StepRegistry& registry) { registry.Add<SbApplyStatShifts>(); }
