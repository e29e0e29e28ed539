#include "steps/multicomponent/MulticomponentSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterMulticomponentSteps, {.Code = 1009});
