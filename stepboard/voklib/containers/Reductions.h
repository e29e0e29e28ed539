// Sums, statistics and extremes. Every sum runs in storage order in the element's own precision, which
// is part of its result. Of an empty container each gives 0.
#pragma once

#include "voklib/containers/ElementArithmetic.h"
#include "voklib/containers/Elementwise.h"
#include "voklib/containers/KAJmat3.h"

#include <algorithm>
#include <concepts>
#include <numeric>

namespace kaj {

namespace detail {

template <class T, class Term>
KAJvec<T> sumAlong(const KAJmat<T>& matrix, int dimension, Term term)
{
    if (matrix.empty() || (dimension != DownColumns && dimension != AlongRows))
        return {};
    KAJvec<T> totals(dimension == DownColumns ? matrix.cols : matrix.rows);
    for (int r = 0; r < matrix.rows; ++r) {
        const T* row = matrix.m[r];
        const auto add = [term](T total, T value) { return element::Add{}(total, term(value)); };
        if (dimension == DownColumns)
            std::transform(totals.begin(), totals.end(), row, totals.begin(), add);
        else
            totals.p[r] = std::accumulate(row, row + matrix.cols, T{}, add);
    }
    return totals;
}

/// The element that a search has found. Without one, 0; a vector then gives position 0, and a matrix
/// leaves the position alone.
template <class C>
ElementOf<C> extreme(const C& values, const ElementOf<C>* found, int& position)
{
    if (!values.empty() || std::same_as<C, KAJvec<ElementOf<C>>>)
        position = static_cast<int>(found - values.begin());
    return values.empty() ? ElementOf<C>{} : *found;
}

} // namespace detail

template <Container C>
ElementOf<C> sum(const C& values)
{
    return std::accumulate(values.begin(), values.end(), ElementOf<C>{}, element::Add{});
}

template <Container C>
ElementOf<C> mean(const C& values)
{
    return sum(values) / static_cast<ElementOf<C>>(std::max(values.size(), 1));
}

float sumsq(const KAJvec<float>& values);
/// The sample variance, with the divisor n - 1; 0 for fewer than two elements.
float var(const KAJvec<float>& values);
float stddev(const KAJvec<float>& values);

/// One sum for each column (DownColumns) or each row (AlongRows); for any other dimension none.
template <class T>
KAJvec<T> sum(const KAJmat<T>& matrix, int dimension)
{
    return detail::sumAlong(matrix, dimension, [](T value) { return value; });
}
KAJvec<float> sumsq(const KAJmat<float>& matrix, int dimension);

/// The first largest element and its position. NaN never wins, unless it comes first. Not for an ivec,
/// whose max and min with an int clip it.
template <Container C>
requires(!std::same_as<C, ivec>) ElementOf<C> max(const C& values, int& position)
{
    return detail::extreme(values, std::max_element(values.begin(), values.end()), position);
}

template <Container C>
requires(!std::same_as<C, ivec>) ElementOf<C> min(const C& values, int& position)
{
    return detail::extreme(values, std::min_element(values.begin(), values.end()), position);
}

template <Container C>
ElementOf<C> max(const C& values)
{
    return values.empty() ? ElementOf<C>{} : *std::max_element(values.begin(), values.end());
}

template <Container C>
ElementOf<C> min(const C& values)
{
    return values.empty() ? ElementOf<C>{} : *std::min_element(values.begin(), values.end());
}

/// The first largest element along dimension 1, 2 or 3 (slowest to fastest) and its index there. The rows
/// and columns of the results are the other two dimensions.
void max(const KAJmat3<float>& volume, int dimension, KAJmat<float>& maxima, KAJmat<int>& positions);

/// Running sums. `out` may be `values`.
void cumsum(const KAJvec<float>& values, KAJvec<float>& out);

/// out[i] = values[i + 1] - values[i]. `out` may be `values`.
template <class T>
void diff(const KAJvec<T>& values, KAJvec<T>& out)
{
    if (&out == &values)
        return diff(KAJvec<T>(values), out);
    out.resize(std::max(values.size() - 1, 0));
    for (int i = 0; i < out.n; ++i)
        out.p[i] = element::Subtract{}(values.p[i + 1], values.p[i]);
}

} // namespace kaj
