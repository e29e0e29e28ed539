#include "steps/display/DisplaySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterDisplaySteps,
              {.Code = 412,
               .Parameters = {{"SendImageViaFtp", true}},
               .DialogChangesValues = "the dialog clears SendImageViaFtp: nothing here sends pictures"});
