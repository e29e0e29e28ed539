/*
 * Computes ascending orders of positions, ranked elements, medians and run ends in templates that
 * the public float and int overloads call. Only select and the in-place median reorder the
 * caller's values.
 */
#include "voklib/containers/Sorting.h"

#include "numerics/HeapSort.h"
#include "numerics/IndexSort.h"
#include "voklib/containers/Masks.h"
#include "voklib/containers/Shifts.h"

#include <functional>
#include <span>

namespace kaj {
namespace {

template <class T>
ivec sortOrder(const KAJvec<T>& values)
{
    ivec order(values.size());
    numerics::index(std::span<const T>(values), order);
    return order;
}

template <class T>
T selectRank(int rank, KAJvec<T>& values)
{
    namespace sorting = numerics::index_sorting;
    std::span<T> unsorted(values);
    // Each round keeps the side of the pivot that holds `rank`; a pivot at `rank` itself leaves an
    // empty span, which ends the loop. The depth limit cuts off a run of poor pivots, and the heap
    // sort then orders what is left.
    for (int depthLeft = sorting::depth_limit(unsorted.size()); unsorted.size() > 2 && depthLeft > 0;
         --depthLeft) {
        const auto [below, above] = sorting::partition(unsorted, std::less<>{});
        const auto pivot = below.data() + below.size() - values.data();
        unsorted = rank < pivot ? below : rank > pivot ? above : std::span<T>();
    }
    numerics::heap_sort(unsorted, std::less<>{});
    return values[rank];
}

template <class T>
T upperMedian(KAJvec<T> values)
{
    return selectRank(values.size() / 2, values);
}

template <class T>
ivec runEnds(const KAJvec<T>& values)
{
    // Compares each element with the next, and the last with the first: {1, 1, 2, 3, 3} gives 1,
    // 2, 4. In a single run nothing differs, so its last position is supplied below.
    const ivec ends = find(values != shift(values, -1));
    const bool isOneRun = ends.empty() && !values.empty();
    return isOneRun ? ivec{values.n - 1} : ends;
}

} // namespace

ivec index(const KAJvec<float>& values) { return sortOrder(values); }
ivec index(const ivec& values) { return sortOrder(values); }

template <class T>
ivec KAJvec<T>::index(const ivec& values) requires std::same_as<T, int>
{
    return sortOrder(values);
}
template ivec ivec::index(const ivec&);

float select(int rank, KAJvec<float>& values) { return selectRank(rank, values); }
int select(int rank, ivec& values) { return selectRank(rank, values); }

float median(const KAJvec<float>& values) { return upperMedian(values); }
float median(const KAJmat<float>& values) { return upperMedian(flatten(values)); }
int median(const ivec& values) { return upperMedian(values); }
float median(KAJvec<float>& values, bool inPlace)
{
    return inPlace ? select(values.size() / 2, values) : median(values);
}

// Run ends in the sorted values are mapped back through `order`: {3, 1, 3} with order {1, 0, 2}
// gives {1, 2}.
ivec unique(const KAJvec<float>& values, const ivec& order) { return order(runEnds(values(order))); }
ivec unique(const ivec& values, const ivec& order) { return order(runEnds(values(order))); }
ivec unique(const ivec& values) { return runEnds(values); }

} // namespace kaj
