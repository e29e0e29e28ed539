#include "steps/auxiliary/AuxiliarySteps.h"

#include "engine/StepRegistry.h"
#include "steps/auxiliary/CardSteps.h"

void RegisterAuxiliarySteps(StepRegistry& registry)
{
    registry.Add<SbEarlyMute, SbTailMute, SbSurgicalMute, SbFKMute>();
    registry.Add<SbLinearVelocityFunction>();
    registry.Add<SbLineDefinition, SbExclusion, SbPolygon, SbWindowDefinition>();
}
