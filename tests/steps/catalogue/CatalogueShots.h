// The shot gathers that the catalogue's tests of single steps run their jobs on.
#pragma once

#include "support/flow/TestData.h"

/// Shot gathers of 24 traces 10 m apart, 1000 samples of 2 ms.
inline TestData Shots(int records = 2)
{
    TestData shots = MakeGathers({.Records = records, .Traces = 24, .Samples = 1000, .OffsetInterval = 10},
                                 [](const TraceHeaderValues& header, double time) {
                                     return Ricker(time - 200 - header.Offset / 2) +
                                            0.1 * Noise(header.FieldFile, header.Channel, time);
                                 });
    shots.UpdateDescription();
    return shots;
}
