#include "steps/spectral/SpectralSteps.h"
#include "support/contract/StepContract.h"

namespace {

/// The decompositions make a record of frequency traces from a record's first trace.
const Settings ShortDecomposition{
    {"ProcessingEndTime", 400}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 5}};

} // namespace

STEP_CONTRACT(RegisterSpectralSteps, {.Code = 1602, .Parameters = ShortDecomposition},
              {.Code = 1604, .Parameters = ShortDecomposition},
              {.Code = 1605, .Parameters = ShortDecomposition},
              {.Code = 1603, .NoOddInput = "refuses every job", .NoThreads = "refuses every job"},
              {.Code = 1606, .Parameters = ShortDecomposition},
              {.Code = 1607, .Parameters = ShortDecomposition},
              {.Code = 1608, .Parameters = ShortDecomposition});
