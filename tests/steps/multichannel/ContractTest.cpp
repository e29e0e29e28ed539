#include "steps/multichannel/MultichannelSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterMultichannelSteps);
