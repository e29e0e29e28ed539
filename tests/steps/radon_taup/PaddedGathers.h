// The gathers that the radon_taup tests hold to the same gather padded with zeros in time.
#pragma once

#include "support/flow/TestData.h"

#include <vector>

/// Flat events at `times` ms on 24 traces to 2300 m at 4 ms, in a record of 2 s after `pad` ms of zeros and
/// before as many.
inline TestData FlatEvents(const std::vector<double>& times, double pad)
{
    return MakeGathers({.Traces = 24, .Samples = static_cast<int>(500 + pad / 2), .SampleInterval = 4},
                       [times, pad](const TraceHeaderValues&, double time) {
                           if (time < pad || time >= pad + 2000)
                               return 0.0;
                           double sum = 0;
                           for (const double at : times)
                               sum += Ricker(time - pad - at, 20);
                           return sum;
                       });
}
