#include "VspSurvey.h"
#include "steps/vsp/VspSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterVspSteps,
              {.Code = 2204, .Complete = [](TestJob& job) { LinkStandardVspGeometry(job); }});
