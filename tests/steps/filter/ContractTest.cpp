/*
 * Runs the shared step contract over the filter steps, giving three step codes the linked pilots,
 * parameter values or dialog refusal that their checks need.
 */
#include "steps/filter/FilterSteps.h"
#include "steps/filter/SbCrossCorrelation.h"
#include "support/contract/StepContract.h"
#include "support/flow/LinkedDatasets.h"

STEP_CONTRACT(RegisterFilterSteps, {.Code = 631, .Complete = LinkPilots},
              {.Code = 2315,
               .DialogJoinsValues = "Ok refuses a maximum frequency below five frequency increments"},
              {.Code = 632,
               .Parameters = {{"AuxiliaryInputType", SbCrossCorrelation::Pilots::PerRecord}},
               .Complete = LinkPilots});
