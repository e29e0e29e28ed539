// A view of a dense array of two or more dimensions that lies in one block. Counts are given fastest
// dimension first, as for the ALLOC routines; subscripts slowest first: a[row][column].
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

namespace numerics {

template <class T, int Rank>
class ArrayView
{
public:
    using Counts = std::array<std::ptrdiff_t, Rank>;

    ArrayView() = default;
    ArrayView(T* data, const Counts& counts) : m_data(data), m_counts(counts) {}

    operator ArrayView<const T, Rank>() const requires(!std::is_const_v<T>) { return {m_data, m_counts}; }

    const Counts& counts() const { return m_counts; }
    /// The fastest count.
    int columns() const { return static_cast<int>(m_counts[0]); }
    int rows() const requires(Rank >= 2) { return static_cast<int>(m_counts[1]); }

    /// All elements, in storage order.
    std::span<T> flat() const { return {m_data, static_cast<std::size_t>(slice_size() * m_counts.back())}; }

    /// An element of one dimension, a row of two as a span, else a view of one dimension less.
    decltype(auto) operator[](std::ptrdiff_t position) const
    {
        T* const start = m_data + position * slice_size();
        if constexpr (Rank == 1) {
            return *start;
        } else if constexpr (Rank == 2) {
            return std::span<T>(start, static_cast<std::size_t>(m_counts[0]));
        } else {
            typename ArrayView<T, Rank - 1>::Counts inner;
            std::copy_n(m_counts.begin(), Rank - 1, inner.begin());
            return ArrayView<T, Rank - 1>(start, inner);
        }
    }

private:
    std::ptrdiff_t slice_size() const
    {
        std::ptrdiff_t size = 1;
        for (int dimension = 0; dimension < Rank - 1; ++dimension)
            size *= m_counts[dimension];
        return size;
    }

    T* m_data = nullptr;
    Counts m_counts{};
};

template <class T>
using MatrixView = ArrayView<T, 2>;

/// `rows` rows of `columns` elements, one after the other from `data`.
template <class T>
MatrixView<T> matrix_view(T* data, std::ptrdiff_t rows, std::ptrdiff_t columns)
{
    return {data, {columns, rows}};
}

} // namespace numerics
