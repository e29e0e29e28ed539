#include "steps/geometry/GeometrySteps.h"

#include "engine/StepRegistry.h"

void RegisterGeometrySteps([[maybe_unused]] StepRegistry& registry)
{
}
