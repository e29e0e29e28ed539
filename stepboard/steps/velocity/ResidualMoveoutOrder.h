// The order that the residual moveout steps need of their input: a record for each CMP of each line.
#pragma once

#include "steps/kit/CmpGatherOrder.h"

inline constexpr CmpGatherOrder ResidualMoveoutOrder{.SecondaryName = "CMP or CMP Loc",
                                                     .RecordAtSecondary = true};
