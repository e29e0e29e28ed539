#include "steps/display/DisplaySteps.h"

#include "engine/StepRegistry.h"
#include "steps/display/SbDisplayProcessing.h"

void RegisterDisplaySteps(StepRegistry& registry)
{
    registry.Add<SbDisplayProcessing>();
}
