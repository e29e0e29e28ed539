#include "steps/geometry/GeometrySteps.h"
#include "support/contract/StepContract.h"

STEP_CONTRACT(RegisterGeometrySteps, {.Code = 702,
                                      .Parameters = {{"X1", 0},
                                                     {"Y1", 0},
                                                     {"X2", 0},
                                                     {"Y2", 5000},
                                                     {"X3", 5000},
                                                     {"Y3", 0},
                                                     {"OutputAsciiCoverageFile", true}}});
