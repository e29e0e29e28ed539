/*
 * Puts the editing steps through the shared step contract, with input, parameters or preparation
 * for those that need them.
 */
#include "steps/editing/EditingSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/contract/StepContract.h"
#include "support/flow/CmpLines.h"
#include "support/flow/LinkedDatasets.h"

STEP_CONTRACT(RegisterEditingSteps,
              {.Code = 531,
               .Input =
                   [](TestData& input) {
                       input =
                           CmpLines(7, 9, [](int line, int location) { return (line + location) % 3 == 0; });
                   }},
              {.Code = 504, .Complete = LinkTwin}, {.Code = 505, .Complete = LinkTwin}, {.Code = 512},
              {.Code = 520, .Parameters = {{"PilotLength", 400}}},
              {.Code = 1331, .Parameters = {{"FileName", "header.txt"}}, .Complete = WriteTextHeader});
