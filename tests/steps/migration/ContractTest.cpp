#include "steps/migration/MigrationSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterMigrationSteps,
              {.Code = 906, .Parameters = {{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", 25}}},
              {.Code = 907});
