#include "steps/display/DisplaySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterDisplaySteps);
