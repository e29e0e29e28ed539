// Sorting, searching, and medians of arrays and of running windows. NaN orders after every number.
#pragma once

#include "numerics/Strided.h"

#include <cmath>

namespace numerics {

/// An ascending order that the standard algorithms can be given whatever the values are.
struct LessWithNanLast
{
    template <class Real>
    bool operator()(Real first, Real second) const
    {
        return first < second || (std::isnan(second) && !std::isnan(first));
    }
};

void vec_sort(FloatsOut values);
void vec_sort_d(DoublesOut values);
/// Moves each companion with its value.
void vec_sort_paired(FloatsOut values, Strided<int> companions);

/// For an even count, the mean of the two middle values; 0 for no values.
float vec_median(FloatsIn values);
double vec_median_d(DoublesIn values);

/// The elements on either side of a value; -1 and the count stand for the ends.
struct Bracket
{
    int Below = -1;
    int Above = 0;
    bool Found = false; ///< the element between the two equals the value
};

/// A NaN counts as below every element.
Bracket vec_bisect(double value, FloatsIn ascending);

/// The centre sample (for an even count, the median), unless it lies outside the sorted values of ranks
/// `lowRank` and `highRank`; then the sorted value of rank count/2.
float window_median(FloatsIn window, int lowRank, int highRank);

// In these two an even length counts as the next odd one, and half a window at either end is copied.

void running_median(FloatsIn x, FloatsOut y, int length);
/// `window_median` along a trace. The higher `percent` is, the more samples are replaced.
void median_despike(FloatsIn x, FloatsOut y, int length, int percent);

} // namespace numerics
