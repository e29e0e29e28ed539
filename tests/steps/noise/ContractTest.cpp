/*
 * Applies the shared step contract to the steps of RegisterNoiseSteps. Its entries go by step
 * code: 521, 525 and 526 bring parameters of their own and share one reason for the values their
 * dialogs change, while 529 states why its dialog reads otherwise.
 */
#include "RecordEditSettings.h"
#include "steps/noise/NoiseSteps.h"
#include "support/contract/StepContract.h"

namespace {

const char* const DefaultReport = "the dialog names the default report and shows at least one window";

} // namespace

STEP_CONTRACT(
    RegisterNoiseSteps,
    {.Code = 521,
     .Parameters = SignalToNoise,
     .DialogChangesValues = DefaultReport,
     .DialogSets = {"FileName"}},
    {.Code = 525,
     .Parameters = DominantFrequency,
     .DialogChangesValues = DefaultReport,
     .DialogSets = {"FileName"}},
    {.Code = 526,
     .Parameters = FrequencyRange,
     .DialogChangesValues = DefaultReport,
     .DialogSets = {"FileName"}},
    {.Code = 529,
     .DialogReadsOtherwise = "the dialog holds the maximum variation above 100 %, which its row does not "
                             "declare"});
