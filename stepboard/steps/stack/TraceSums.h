// The sums that the stacking steps are made of.
#pragma once

#include "numerics/OrderStatistics.h"
#include "voklib/seismic/SeismicTrace.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <type_traits>
#include <vector>

/// Traces of one record, and so of one length.
using TraceGroup = std::span<const SeismicTrace* const>;

/// In the precision of `sum`, which has the trace's length.
template <class Real>
void AddTrace(std::span<Real> sum, const SeismicTrace& trace, std::type_identity_t<Real> weight = 1)
{
    const std::span<const double> samples = trace.Samples();
    for (size_t sample = 0; sample < sum.size(); ++sample)
        sum[sample] += weight * static_cast<Real>(samples[sample]);
}

/// What a stack of `fold` traces is multiplied by.
inline float FoldScale(int fold, float exponent)
{
    return static_cast<float>(1 / std::pow(fold, double{exponent}));
}

/// Sorts the traces' values at each sample, and sums `count` of them from rank `first` on.
template <class Real>
void SumRanks(TraceGroup traces, int first, int count, std::span<Real> sum)
{
    std::vector<Real> values(traces.size());
    for (size_t sample = 0; sample < sum.size(); ++sample) {
        std::ranges::transform(traces, values.begin(), [sample](const SeismicTrace* trace) {
            return static_cast<Real>(trace->Samples()[sample]);
        });
        std::ranges::sort(values, numerics::LessWithNanLast());
        sum[sample] = std::accumulate(values.begin() + first, values.begin() + first + count, Real{0});
    }
}

/// For the header of a sum with live traces in it, which a dead type would keep out of the file.
inline void Revive(TraceHeaderValues& header)
{
    if (header.IsDead())
        header.TraceType = LiveTraceType;
}
