#include "steps/multicomponent/MulticomponentSteps.h"

#include "engine/StepRegistry.h"
#include "steps/multicomponent/SbMcHorizontalRotations.h"

void RegisterMulticomponentSteps(StepRegistry& registry) { registry.Add<SbMcHorizontalRotations>(); }
