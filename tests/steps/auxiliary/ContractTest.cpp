#include "steps/auxiliary/AuxiliarySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterAuxiliarySteps);
