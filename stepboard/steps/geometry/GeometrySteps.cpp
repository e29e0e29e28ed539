#include "steps/geometry/GeometrySteps.h"

#include "engine/StepRegistry.h"
#include "steps/geometry/SbCmpBin.h"

void RegisterGeometrySteps(StepRegistry& registry) { registry.Add<SbCmpBin>(); }
