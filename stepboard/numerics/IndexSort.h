// The indirect sort: a median-of-three quicksort of positions. The order in which it leaves equal
// values shows in results, so std::sort is no substitute. It is safe with NaN, whose place is arbitrary.
#pragma once

#include "numerics/HeapSort.h"

#include <bit>
#include <numeric>
#include <span>
#include <utility>

namespace numerics {

namespace index_sorting {

inline constexpr std::size_t LongestForInsertion = 7;

template <class T>
void insertion_sort(const T* values, std::span<int> order)
{
    for (std::size_t next = 1; next < order.size(); ++next) {
        const int moving = order[next];
        std::size_t place = next;
        for (; place > 0 && values[moving] < values[order[place - 1]]; --place)
            order[place] = order[place - 1];
        order[place] = moving;
    }
}

/// Returns the parts below and above the median of the first, middle and last value.
template <class T>
std::pair<std::span<int>, std::span<int>> partition(const T* values, std::span<int> order)
{
    const auto putInOrder = [&](int& first, int& second) {
        if (values[second] < values[first])
            std::swap(first, second);
    };
    std::size_t up = 1;
    std::size_t down = order.size() - 1;
    std::swap(order[down / 2], order[1]);
    putInOrder(order[0], order[down]);
    putInOrder(order[1], order[down]);
    putInOrder(order[0], order[1]);

    // The pivot and the last value stop the two scans.
    const T& pivot = values[order[1]];
    for (;;) {
        while (values[order[++up]] < pivot) {
        }
        while (pivot < values[order[--down]]) {
        }
        if (down < up)
            break;
        std::swap(order[up], order[down]);
    }
    std::swap(order[1], order[down]);
    return {order.first(down), order.subspan(up)};
}

template <class T>
void quicksort(const T* values, std::span<int> order, int depthLeft)
{
    if (order.size() <= LongestForInsertion) {
        insertion_sort(values, order);
    } else if (depthLeft == 0) {
        heap_sort(order, [&](int first, int second) -> bool { return values[first] < values[second]; });
    } else {
        const auto [below, above] = partition(values, order);
        quicksort(values, below, depthLeft - 1);
        quicksort(values, above, depthLeft - 1);
    }
}

} // namespace index_sorting

/// Fills `order`, which is as long as `values`, so that values[order[0]] <= values[order[1]] <= ...
template <std::ranges::contiguous_range Values>
void index(const Values& values, std::span<int> order)
{
    // Only data that would take quadratic time get this deep; a heap sort then finishes them.
    constexpr int depthPerDoubling = 8;
    order = order.first(std::ranges::size(values));
    std::iota(order.begin(), order.end(), 0);
    index_sorting::quicksort(std::ranges::data(values), order,
                             depthPerDoubling * static_cast<int>(std::bit_width(order.size())));
}

} // namespace numerics
