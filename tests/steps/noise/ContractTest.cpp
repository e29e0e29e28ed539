#include "steps/noise/NoiseSteps.h"
#include "support/contract/StepContract.h"

namespace {

/// A report and one window: the signal in the first half of the trace, the noise in the second.
const Settings SignalToNoise{{"FileName", "sn.txt"},
                             {"SignalWindowStart1", 0},
                             {"SignalWindowEnd1", 400},
                             {"SignalOffsetStart1", 0},
                             {"SignalOffsetEnd1", 100000},
                             {"NoiseWindowStart1", 400},
                             {"NoiseWindowEnd1", 800},
                             {"NoiseOffsetStart1", 0},
                             {"NoiseOffsetEnd1", 100000},
                             {"SNRatioMinimum1", 2},
                             {"OutputHeader1", UserDefinedKey(2)},
                             {"MinLiveTraceForAnalysis", 1}};

} // namespace

STEP_CONTRACT(RegisterNoiseSteps,
              {.Code = 521,
               .Parameters = SignalToNoise,
               .DialogChangesValues = "the dialog names the default report and shows at least one window"});
