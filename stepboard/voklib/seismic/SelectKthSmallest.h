// One order statistic of an array, in linear time: medians and percentiles of samples.
#pragma once

#include "numerics/OrderStatistics.h"

#include <algorithm>
#include <span>

/// `k` counts from 0 and is held to the array, which is reordered. NaN counts as the largest value, and
/// an empty array gives 0.
inline float SelectKthSmallest(int k, std::span<float> values)
{
    if (values.empty())
        return 0;
    const auto kth = values.begin() + std::clamp<std::ptrdiff_t>(k, 0, std::ssize(values) - 1);
    std::nth_element(values.begin(), kth, values.end(), numerics::LessWithNanLast());
    return *kth;
}
