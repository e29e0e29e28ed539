#include "ConvertedWaves.h"
#include "steps/multicomponent/MulticomponentSteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterMulticomponentSteps, {.Code = 1009}, {.Code = 1005},
              {.Code = 1006, .Complete = [](TestJob& job) { LinkGammas(job, 2); }},
              {.Code = 1002,
               .Parameters = {{"UseFileVelocity", true}, {"UseFileGamma", true}},
               .Complete =
                   [](TestJob& job) {
                       LinkVelocities(job, 2500);
                       LinkGammas(job, 2);
                   }},
              {.Code = 1008,
               .Parameters = {{"FirstLocation", 1}, {"LastLocation", 4}, {"LocationIncrement", 1}},
               .Complete = [](TestJob& job) { LinkVelocities(job, 2500); }});
