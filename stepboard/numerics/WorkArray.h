// The owner of a zeroed array of one to six dimensions from the ALLOC routines. Counts are given
// fastest dimension first, subscripts slowest first:
//
//     WorkArray<float> trace(samples);              trace[sample]
//     WorkArray<float, 2> panel(samples, traces);   panel[trace] is a span, panel[trace][sample] a float
//
// At any rank it is a contiguous range of all its elements, and so passes as a std::span.
#pragma once

#include "numerics/Allocation.h"
#include "numerics/AllocationError.h"
#include "numerics/ArrayView.h"

#include <algorithm>
#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

namespace numerics {

namespace allocation {

/// The element type as the names of the ALLOC routines spell it. Other types go through ALLOC1C ...
template <class T>
inline constexpr std::string_view ElementName = std::is_same_v<T, float>      ? "FLOAT"
                                                : std::is_same_v<T, double>   ? "DOUBLE"
                                                : std::is_same_v<T, complex>  ? "COMPLEX"
                                                : std::is_same_v<T, dcomplex> ? "DCOMPLEX"
                                                : std::is_same_v<T, int>      ? "INT"
                                                : std::is_same_v<T, short>    ? "SHORT"
                                                : std::is_same_v<T, char>     ? "CHAR"
                                                                              : "";

} // namespace allocation

template <class T, int Rank = 1>
class WorkArray
{
    static_assert(Rank >= 1 && Rank <= MaxArrayRank);
    static_assert(std::is_trivially_copyable_v<T>, "elements are zero bytes, not constructed objects");

public:
    using value_type = T;

    WorkArray() = default;

    /// Throws AllocationError if a count is negative or the memory cannot be had.
    template <std::integral... Count>
    requires(sizeof...(Count) == Rank) explicit WorkArray(Count... counts)
        : m_array(allocation::Typed<T, Rank>{}(counts...))
    {
        const typename ArrayView<T, Rank>::Counts shape{static_cast<std::ptrdiff_t>(counts)...};
        if (!m_array)
            throw AllocationError(allocation::ElementName<T>, shape);
        m_view = {static_cast<T*>(array_block(m_array, Rank)), shape};
    }

    WorkArray(WorkArray&& other) noexcept
        : m_array(std::exchange(other.m_array, nullptr)), m_view(std::exchange(other.m_view, {}))
    {}

    WorkArray& operator=(WorkArray other) noexcept
    {
        std::swap(m_array, other.m_array);
        std::swap(m_view, other.m_view);
        return *this;
    }

    ~WorkArray() { free_array(m_array, Rank); }

    decltype(auto) operator[](std::ptrdiff_t position) { return view()[position]; }
    decltype(auto) operator[](std::ptrdiff_t position) const { return view()[position]; }

    ArrayView<T, Rank> view() { return m_view; }
    ArrayView<const T, Rank> view() const { return m_view; }
    operator ArrayView<T, Rank>() { return m_view; }
    operator ArrayView<const T, Rank>() const { return m_view; }

    /// All elements, in storage order.
    std::span<T> span() { return m_view.flat(); }
    std::span<const T> span() const { return m_view.flat(); }

    int columns() const { return m_view.columns(); }
    int rows() const { return m_view.rows(); }
    std::size_t size() const { return span().size(); }
    bool empty() const { return span().empty(); }

    T* data() { return span().data(); }
    const T* data() const { return span().data(); }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size(); }
    const T* end() const { return data() + size(); }

    void fill(const T& value) { std::fill(begin(), end(), value); }

private:
    void* m_array = nullptr;
    ArrayView<T, Rank> m_view;
};

} // namespace numerics
