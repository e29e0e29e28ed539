// How the sample values of a window of traces are distributed.
#pragma once

#include "tools/segy/TraceSource.h"

#include <vector>

struct HistogramBin
{
    double Low = 0;
    double High = 0;
    qint64 Count = 0;
    double Percent = 0; ///< Of all samples.
};

/// An odd number of equal bins, so that the middle one is centred on zero; about the binary logarithm of the
/// number of samples. None for a window without samples.
std::vector<HistogramBin> ComputeHistogram(const TraceSource& traces, const TraceWindow& window);
