#include "SpsSurvey.h"
#include "steps/geometry/GeometrySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterGeometrySteps, {.Code = 709, .Complete = [](TestJob& job) { SpsLine{.Shots = 20}.Link(job); }});
