#include "steps/filter/FilterSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterFilterSteps);
