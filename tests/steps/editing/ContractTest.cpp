#include "steps/editing/EditingSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterEditingSteps, {.Code = 512});
