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

/// Returns the parts below and above the median of the first, middle and last of three or more items.
template <class Item, class Less>
std::pair<std::span<Item>, std::span<Item>> partition(std::span<Item> items, Less less)
{
    const auto putInOrder = [&](Item& first, Item& second) {
        if (less(second, first))
            std::swap(first, second);
    };
    std::size_t up = 1;
    std::size_t down = items.size() - 1;
    std::swap(items[down / 2], items[1]);
    putInOrder(items[0], items[down]);
    putInOrder(items[1], items[down]);
    putInOrder(items[0], items[1]);

    // The pivot and the last item stop the two scans.
    const Item pivot = items[1];
    for (;;) {
        while (less(items[++up], pivot)) {
        }
        while (less(pivot, items[--down])) {
        }
        if (down < up)
            break;
        std::swap(items[up], items[down]);
    }
    std::swap(items[1], items[down]);
    return {items.first(down), items.subspan(up)};
}

/// Only data that would take quadratic time are partitioned this deep; a heap sort then finishes them.
inline int depth_limit(std::size_t count)
{
    constexpr int depthPerDoubling = 8;
    return depthPerDoubling * static_cast<int>(std::bit_width(count));
}

template <class T>
void quicksort(const T* values, std::span<int> order, int depthLeft)
{
    const auto less = [values](int first, int second) -> bool { return values[first] < values[second]; };
    if (order.size() <= LongestForInsertion) {
        insertion_sort(values, order);
    } else if (depthLeft == 0) {
        heap_sort(order, less);
    } else {
        const auto [below, above] = index_sorting::partition(order, less);
        quicksort(values, below, depthLeft - 1);
        quicksort(values, above, depthLeft - 1);
    }
}

} // namespace index_sorting

/// Fills `order`, which is as long as `values`, so that values[order[0]] <= values[order[1]] <= ...
template <std::ranges::contiguous_range Values>
void index(const Values& values, std::span<int> order)
{
    order = order.first(std::ranges::size(values));
    std::iota(order.begin(), order.end(), 0);
    index_sorting::quicksort(std::ranges::data(values), order, index_sorting::depth_limit(order.size()));
}

} // namespace numerics
