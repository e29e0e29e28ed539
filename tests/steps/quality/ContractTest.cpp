/*
 * Runs the quality steps through the shared step contract, one row per step code, each row giving
 * what that step needs beyond its code.
 */
#include "steps/quality/QualitySteps.h"
#include "support/cards/MuteCards.h"
#include "support/contract/StepContract.h"

namespace {

// Rows 1203, 1213 and 1218 share this reason; 1214 and 1217 word their own, because their dialogs
// also or only fill in an alarm.
const char* const DefaultReport = "the dialog names the default report when there is none";

} // namespace

STEP_CONTRACT(
    RegisterQualitySteps,
    {.Code = 1203,
     .Parameters = {{"OutputReport", 1}, {"FileName", "amplitudes.txt"}},
     .DialogChangesValues = DefaultReport},
    {.Code = 1209},
    {.Code = 1213,
     .Parameters = {{"FileName", "energy.txt"}, {"HeaderSpace", 42}},
     .Complete = [](TestJob& job) { LinkFlatEarlyMute(job, 40); },
     .Products = {"Report/energy.txt"},
     .DialogChangesValues = DefaultReport},
    {.Code = 1214,
     .Parameters = {{"FileName", "deadtraces.txt"}},
     .DialogChangesValues = "the dialog names the default report and alarm, and the report starts unsent"},
    {.Code = 1217,
     .Parameters = {{"SignatureType", 103}, {"UseRemoveDCBias", 1}, {"DCUseGatherAverage", 1}},
     .DialogChangesValues = "the dialog names the default alarm"},
    {.Code = 1218, .Parameters = {{"ReportFileName", "sn.txt"}}, .DialogChangesValues = DefaultReport});
