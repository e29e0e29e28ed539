/*
 * Applies the shared step contract to the registered auxiliary steps, with one exception noted for
 * code 222.
 */
#include "steps/auxiliary/AuxiliarySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterAuxiliarySteps,
              {.Code = 222,
               .DialogReadsOtherwise = "with OffsetInterval typed, Ok leaves the dialog open without a word; "
                                       "what holds it is not yet found"});
