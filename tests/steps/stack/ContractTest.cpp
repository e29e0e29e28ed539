/*
 * Runs the shared step contract on the steps that RegisterStackSteps registers, listing by code
 * the parameters, the linked mute card or the flow start that a step is given for it.
 */
#include "steps/stack/StackSteps.h"
#include "support/cards/MuteCards.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterStackSteps,
              {.Code = 1101,
               .Parameters = {{"UsesVelocity", false}, {"UseMuteFile", true}},
               .Complete = [](TestJob& job) { LinkEarlyMute(job); }},
              {.Code = 1102, .Complete = [](TestJob& job) { LinkSurgicalMute(job); }},
              {.Code = 1104,
               .Parameters = {{"NumberOfLocations", 4}, {"NumberOfSamples", 300}, {"LowerBoundary", 100}},
               .BeginsFlow = [](TestJob&) {}},
              {.Code = 1703, .Parameters = {{"NumberOfTraces", 2}, {"SumMethod", 1}}});
