/*
 * Adds the four ray tracing steps to the registry that it is given; a new step of this group needs
 * its include and its line here.
 */
#include "steps/raytracing/RaytracingSteps.h"

#include "engine/StepRegistry.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/Sb2DPrestackDatuming.h"
#include "steps/raytracing/SbFiniteDifferencesRayTracing.h"
#include "steps/raytracing/SbTimeDepth.h"

void RegisterRaytracingSteps(StepRegistry& registry)
{
    registry.Add<Sb2DParaxialRayTracing>();
    registry.Add<SbTimeDepth>();
    registry.Add<Sb2DPrestackDatuming>();
    registry.Add<SbFiniteDifferencesRayTracing>();
}
