#include "steps/migration/MigrationSteps.h"

#include "engine/StepRegistry.h"
#include "steps/migration/SbKirchhoffPostStack.h"

void RegisterMigrationSteps(StepRegistry& registry)
{
    registry.Add<SbKirchhoffPostStack>();
}
