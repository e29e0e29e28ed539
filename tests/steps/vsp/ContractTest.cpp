/*
 * Runs the registered VSP steps through the shared step contract, linking picks or geometry to the
 * jobs of three codes.
 */
#include "steps/vsp/VspSteps.h"
#include "support/contract/StepContract.h"
#include "support/sps/VspSurvey.h"

// The lambda ignores its trace, so each one gets a pick, at 40 ms.
STEP_CONTRACT(RegisterVspSteps,
              {.Code = 2202,
               .Complete = [](TestJob& job) { LinkFirstArrivals(job, [](auto&) { return 40.0; }); }},
              {.Code = 2209,
               .Complete = [](TestJob& job) { LinkFirstArrivals(job, [](auto&) { return 40.0; }); }},
              {.Code = 2204, .Complete = [](TestJob& job) { LinkStandardVspGeometry(job); }});
