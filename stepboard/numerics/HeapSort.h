// The heap sort that orders index entries and card rows. It is not stable, and the order in which it
// leaves equal elements shows in output files: std::sort or std::sort_heap is no substitute.
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>

namespace numerics {

/// Restores the max-heap below `root`, among the elements up to and including `last`.
template <std::random_access_iterator Iterator, class Less>
void heap_sift_down(Iterator heap, std::ptrdiff_t root, std::ptrdiff_t last, Less&& less)
{
    for (std::ptrdiff_t child = 2 * root + 1; child <= last; child = 2 * root + 1) {
        std::ptrdiff_t largest = less(heap[root], heap[child]) ? child : root;
        if (child < last && less(heap[largest], heap[child + 1]))
            largest = child + 1;
        if (largest == root)
            return;
        std::iter_swap(heap + root, heap + largest);
        root = largest;
    }
}

/// Sorts ascending, in place. `less(a, b)` says whether a orders before b.
template <std::ranges::random_access_range Range, class Less>
requires std::same_as <
    std::indirect_result_t<Less&, std::ranges::iterator_t<Range>, std::ranges::iterator_t<Range>>,
bool > void heap_sort(Range&& elements, Less less)
{
    const auto heap = std::ranges::begin(elements);
    const std::ptrdiff_t count = std::ranges::distance(elements);
    for (std::ptrdiff_t root = count / 2 - 1; root >= 0; --root)
        heap_sift_down(heap, root, count - 1, less);
    for (std::ptrdiff_t last = count - 1; last > 0; --last) {
        std::iter_swap(heap, heap + last);
        heap_sift_down(heap, 0, last - 1, less);
    }
}

/// The same with a three-way comparison: `compare(a, b)` is negative when a orders before b.
template <std::ranges::random_access_range Range, class Compare>
void heap_sort_pointers(Range&& pointers, Compare compare)
{
    heap_sort(pointers, [&](const auto& first, const auto& second) { return compare(first, second) < 0; });
}

template <std::ranges::random_access_range Range>
void swap_pointers(Range&& pointers, std::ptrdiff_t first, std::ptrdiff_t second)
{
    std::iter_swap(std::ranges::begin(pointers) + first, std::ranges::begin(pointers) + second);
}

} // namespace numerics
