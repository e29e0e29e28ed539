// What the vector, the matrix and the three-dimensional array share below their interfaces.
#pragma once

#include "voklib/containers/VecError.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace kaj::detail {

/// The elements of a block of two dimensions: none if either is below 1. More than an int can count
/// fail as an allocation does.
inline int blockSize(int slow, int fast)
{
    const std::int64_t size = std::int64_t{std::max(slow, 0)} * std::max(fast, 0);
    if (size > std::numeric_limits<int>::max())
        throw std::bad_array_new_length();
    return static_cast<int>(size);
}

inline bool isIndex(int index, int count) { return index >= 0 && index < count; }

inline bool isRange(int first, int last, int count) { return first >= 0 && first <= last && last < count; }

/// Reports a bad index and gives zeroed elements to stand in for those that it misses. Earlier
/// stand-ins stay allocated, since one expression may hold several.
template <class T>
[[gnu::cold, gnu::noinline]] T* spareElements(const Check& check, int count)
{
    thread_local std::vector<std::unique_ptr<T[]>> spares;
    thread_local int spareCount = 0;

    report(check);
    if (spares.empty() || spareCount < count) {
        spareCount = std::max(count, 1);
        spares.push_back(std::make_unique<T[]>(spareCount));
    }
    std::fill_n(spares.back().get(), spareCount, T{});
    return spares.back().get();
}

/// The lower bound is tested first, so it wins over a smaller upper bound. NaN passes.
template <class T>
T clipped(T value, T low, T high)
{
    return low > value ? low : value > high ? high : value;
}

/// `shift` as a rotation toward the end by 0 to count - 1 places.
inline int circularShift(int shift, int count)
{
    const int remainder = shift % count;
    return remainder < 0 ? remainder + count : remainder;
}

template <class T>
void rotate(std::span<T> values, int shift)
{
    if (!values.empty())
        std::rotate(values.begin(), values.end() - circularShift(shift, static_cast<int>(values.size())),
                    values.end());
}

template <class T>
void shiftAndFill(std::span<T> values, int shift, T fill)
{
    const int count = static_cast<int>(values.size());
    shift = std::clamp(shift, -count, count);
    if (shift > 0)
        std::fill(values.begin(), std::shift_right(values.begin(), values.end(), shift), fill);
    else
        std::fill(std::shift_left(values.begin(), values.end(), -shift), values.end(), fill);
}

} // namespace kaj::detail
