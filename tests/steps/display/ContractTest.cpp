#include "steps/display/DisplaySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterDisplaySteps,
              {.Code = 411,
               .DialogChangesValues = "Ok takes the reference system from the axis keys: geographic for an "
                                      "easting or northing across, or an easting up the map"},
              {.Code = 412,
               .Parameters = {{"SendImageViaFtp", true}},
               .DialogChangesValues = "the dialog clears SendImageViaFtp: nothing here sends pictures"});
