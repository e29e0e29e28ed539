#include "steps/filter/FilterSteps.h"

#include "engine/StepRegistry.h"
#include "steps/filter/SbBwFilter.h"

void RegisterFilterSteps(StepRegistry& registry) { registry.Add<SbBwFilter>(); }
