// The traces, cards and survey that the family's tests share.
#pragma once

#include "support/cards/CardFiles.h"
#include "support/cards/GainCards.h"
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

/// At CMP 1, 2000 m/s at time 0 and 3000 m/s at one second.
inline QByteArray VelocityFile()
{
    return CardHead("13 KAJ 3.0 Velocity File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {0, 2000}, {1000, 3000}});
}
