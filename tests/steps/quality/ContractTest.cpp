#include "steps/quality/QualitySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterQualitySteps,
              {.Code = 1203,
               .Parameters = {{"OutputReport", 1}, {"FileName", "amplitudes.txt"}},
               .DialogChangesValues = "the dialog names the default report when there is none"},
              {.Code = 1209});
