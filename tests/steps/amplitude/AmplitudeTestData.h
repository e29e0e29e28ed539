// The traces, cards and survey that the family's tests share.
#pragma once

#include "support/cards/CardFiles.h"
#include "support/cards/GainCards.h"
#include "support/cards/VelocityCards.h"
#include "support/flow/TestJob.h"

/// Gathers whose traces are constant.
inline TestData Levels(const GatherShape& shape, const std::function<double(const TraceHeaderValues&)>& level)
{
    return MakeGathers(shape, [&](const TraceHeaderValues& header, double) { return level(header); });
}

inline TestData Ones(const GatherShape& shape = {})
{
    return Levels(shape, [](auto&) { return 1.0; });
}
