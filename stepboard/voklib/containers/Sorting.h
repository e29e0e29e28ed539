// Sort orders, selection, medians and distinct values. Sorting never moves the caller's values: gather
// them with values(index(values)).
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

namespace kaj {

/// The positions in ascending order of value. Not stable, but the order of ties is fixed.
ivec index(const KAJvec<float>& values);
ivec index(const ivec& values);

/// The element of the given rank, from 0. It ends at that position, with no larger one before it and no
/// smaller one after it.
float select(int rank, KAJvec<float>& values);
int select(int rank, ivec& values);

/// The element of rank n / 2: of an even count, the upper middle one.
float median(const KAJvec<float>& values);
float median(const KAJmat<float>& values);
int median(const ivec& values);
/// With `inPlace`, reorders `values` as `select` does and saves the copy.
float median(KAJvec<float>& values, bool inPlace);

/// One position for each distinct value, in ascending order of value: of equals, the last in `order`, which
/// is index(values).
ivec unique(const KAJvec<float>& values, const ivec& order);
ivec unique(const ivec& values, const ivec& order);
/// The position of the last element of each run of equal values. A last run that equals the first counts
/// as its beginning.
ivec unique(const ivec& values);

} // namespace kaj
