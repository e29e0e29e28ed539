#include "steps/geometry/GeometrySteps.h"

#include "engine/StepRegistry.h"
#include "steps/geometry/SbGeometry.h"

void RegisterGeometrySteps(StepRegistry& registry)
{
    registry.Add<SbGeometry>();
}
