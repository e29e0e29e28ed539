#include "steps/geometry/GeometrySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterGeometrySteps);
