#include "steps/amplitude/AmplitudeSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterAmplitudeSteps);
