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

/// A report and one window over the whole trace, from 5 to 100 Hz.
const Settings DominantFrequency{{"FileName", "dominant.txt"}, {"SignalWindowStart1", 0},
                                 {"SignalWindowEnd1", 0},      {"SignalOffsetStart1", 0},
                                 {"SignalOffsetEnd1", 0},      {"MinDomFrequency1", 5},
                                 {"MaxDomFrequency1", 100},    {"OutputHeader1", UserDefinedKey(2)}};

/// A report and one window of the first 400 ms, from 5 to 100 Hz.
const Settings FrequencyRange{{"FileName", "range.txt"},
                              {"SignalWindowStart1", 0},
                              {"SignalWindowEnd1", 400},
                              {"SignalOffsetStart1", 0},
                              {"SignalOffsetEnd1", 1e6},
                              {"MinFrequency1", 5},
                              {"MaxFrequency1", 100},
                              {"MinOutputHeader1", UserDefinedKey(2)},
                              {"MaxOutputHeader1", UserDefinedKey(3)}};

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
