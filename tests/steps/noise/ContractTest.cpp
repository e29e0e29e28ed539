#include "steps/noise/NoiseSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterNoiseSteps, {.Code = 514});
