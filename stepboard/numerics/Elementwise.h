// The loops that carry the vector kernels.
#pragma once

#include "numerics/Strided.h"
#include "numerics/WorkArray.h"

#include <algorithm>
#include <cstring>

namespace numerics {

/// The order of the visits, which matters only where a destination partly overlaps a source.
enum class Order { Forward, Backward };

/// destination[i] = operation(sources[i]...). Contiguous arrays get a loop of their own, which vectorises.
template <Order order = Order::Forward, class Result, class Operation, class... Operand>
void elementwise(Strided<Result> destination, Operation operation, Strided<Operand>... sources)
{
    const std::ptrdiff_t count = std::min({destination.size(), sources.size()...});
    const auto loop = [count, operation](auto results, auto... operands) {
        for (std::ptrdiff_t visit = 0; visit < count; ++visit) {
            const std::ptrdiff_t position = order == Order::Forward ? visit : count - 1 - visit;
            results[position] = static_cast<Result>(operation(operands[position]...));
        }
    };
    if (destination.is_contiguous() && (sources.is_contiguous() && ...))
        loop(destination.data(), sources.data()...);
    else
        loop(destination, sources...);
}

/// Copies or converts.
template <class From, class To>
void copy_each(Strided<From> source, Strided<To> destination)
{
    elementwise(
        destination, [](From value) { return value; }, source);
}

/// The sum of term(sources[i]...), in order and in the precision of `Total`.
template <class Total, class Term, class... Operand>
Total sum_of(Term term, Strided<Operand>... sources)
{
    const std::ptrdiff_t count = std::min({sources.size()...});
    Total total{};
    for (std::ptrdiff_t position = 0; position < count; ++position)
        total += term(sources[position]...);
    return total;
}

/// The position of the largest measure(values[i]); 0 for no values. The scan starts from element 0 and
/// takes the others in `order`, and of equal ones the first that it meets stands.
template <Order order, class T, class Measure>
std::ptrdiff_t position_of_largest(Strided<T> values, Measure measure)
{
    if (values.empty())
        return 0;
    std::ptrdiff_t winner = 0;
    auto largest = measure(values[0]);
    for (std::ptrdiff_t visit = 1; visit < values.size(); ++visit) {
        const std::ptrdiff_t position = order == Order::Forward ? visit : values.size() - visit;
        if (const auto candidate = measure(values[position]); candidate > largest) {
            largest = candidate;
            winner = position;
        }
    }
    return winner;
}

/// A contiguous copy.
template <class T>
WorkArray<std::remove_const_t<T>> gathered(Strided<T> values)
{
    WorkArray<std::remove_const_t<T>> copy(values.size());
    copy_each(values, Strided<std::remove_const_t<T>>(copy));
    return copy;
}

/// A copy of `length` elements: the values, as far as they fit, and then zeros.
template <class T>
WorkArray<T> zero_padded(std::span<const T> values, std::size_t length)
{
    WorkArray<T> copy(length);
    std::copy_n(values.begin(), std::min(values.size(), length), copy.begin());
    return copy;
}

/// Moves values to a place that may overlap them.
template <class T>
void move_values(std::span<const T> values, T* destination)
{
    if (!values.empty())
        std::memmove(destination, values.data(), values.size_bytes());
}

template <class T, class Factor>
void scale_each(std::span<T> values, Factor factor)
{
    for (T& value : values)
        value *= factor;
}

/// sums[i] += factor * values[i], for every element of `sums`.
template <class T>
void add_multiple(std::span<T> sums, T factor, const T* values)
{
    for (std::size_t position = 0; position < sums.size(); ++position)
        sums[position] += product(factor, values[position]);
}

} // namespace numerics
