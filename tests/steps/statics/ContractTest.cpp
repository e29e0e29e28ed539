#include "steps/statics/StaticsSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterStaticsSteps);
