/*
 * Adds ten migration steps to the registry it is given, each named by its class as the template
 * argument, so a new step needs both its header among the includes and its own line in the
 * function.
 */
#include "steps/migration/MigrationSteps.h"

#include "engine/StepRegistry.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"

void RegisterMigrationSteps(StepRegistry& registry)
{
    // The calls share nothing but the registry, and no step here depends on another having been
    // added before it.
    registry.Add<SbKirchhoffPostStack>();
    registry.Add<SbKirchhoffPreStack>();
    registry.Add<SbKirchhoffPreStackDepth>();
    registry.Add<SbConstantVelocityPrestackMig>();
    registry.Add<Sb3DKirchhoffPreStackDepth>();
    registry.Add<SbStoltMigration>();
    registry.Add<SbPhaseShftMig>();
    registry.Add<SbFKDMO>();
    registry.Add<SbPSPIMigration>();
    registry.Add<Sb2DPreStackPSPIMigration>();
}
