#include "steps/editing/EditingSteps.h"

#include "engine/StepRegistry.h"
#include "steps/editing/SbInterpolateTraces.h"
#include "steps/editing/SbKillTraces.h"
#include "steps/editing/SbReverseTraces.h"
#include "steps/editing/SbRevive.h"

void RegisterEditingSteps(StepRegistry& registry)
{
    registry.Add<SbInterpolateTraces>();
    registry.Add<SbKillTraces>();
    registry.Add<SbReverseTraces>();
    registry.Add<SbRevive>();
}
