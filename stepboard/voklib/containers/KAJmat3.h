// The three-dimensional array: a stack of n1 slices of n2 rows by n3 columns in one owned block. An
// element is p[slice][row][column], unchecked; the whole converts to std::span.
#pragma once

#include "voklib/containers/Checks.h"
#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"
#include "voklib/containers/Storage.h"

#include <algorithm>
#include <concepts>
#include <utility>

namespace kaj {

/// New elements are zero.
template <class T>
class KAJmat3
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    /// The shape, slowest first, as it was given. For reading only, like `p`.
    int n1 = 0;
    int n2 = 0;
    int n3 = 0;
    /// Null when there are no elements.
    T*** p = nullptr;

    KAJmat3() = default;
    KAJmat3(int slices, int rows, int columns)
        : n1(slices), n2(rows), n3(columns), m_rows(detail::blockSize(n1, n2), n3),
          m_sliceStarts(empty() ? 0 : n1)
    {
        p = m_sliceStarts.p;
        for (int slice = 0; slice < m_sliceStarts.n; ++slice)
            p[slice] = m_rows.m + slice * n2;
    }

    KAJmat3(const KAJmat3& other) { *this = other; }
    KAJmat3(KAJmat3&& other) noexcept { *this = std::move(other); }
    KAJmat3& operator=(const KAJmat3& other)
    {
        resize(other.n1, other.n2, other.n3);
        m_rows = other.m_rows;
        return *this;
    }
    KAJmat3& operator=(KAJmat3&& other) noexcept
    {
        n1 = std::exchange(other.n1, 0);
        n2 = std::exchange(other.n2, 0);
        n3 = std::exchange(other.n3, 0);
        p = std::exchange(other.p, nullptr);
        m_rows = std::move(other.m_rows);
        m_sliceStarts = std::move(other.m_sliceStarts);
        return *this;
    }
    /// Sets every element.
    template <std::convertible_to<T> Value>
    KAJmat3& operator=(const Value& value)
    {
        m_rows = value;
        return *this;
    }

    int size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    T* data() { return m_rows.data(); }
    const T* data() const { return m_rows.data(); }
    T* begin() { return m_rows.begin(); }
    const T* begin() const { return m_rows.begin(); }
    T* end() { return m_rows.end(); }
    const T* end() const { return m_rows.end(); }

    T* const* operator[](int slice) { return p[slice]; }
    const T* const* operator[](int slice) const { return p[slice]; }

    /// Keeps the contents only if the shape is unchanged.
    void resize(int slices, int rows, int columns)
    {
        if (slices == n1 && rows == n2 && columns == n3)
            return;
        *this = KAJmat3(); // The old block goes first, so that the two never need room together.
        *this = KAJmat3(slices, rows, columns);
    }

    /// A source of another shape is reported, and copied as far as it overlaps the slice.
    void setslice(int slice, const KAJmat<T>& source, bool transposed)
    {
        const int rows = transposed ? source.cols : source.rows;
        const int columns = transposed ? source.rows : source.cols;
        const checks::SliceChecks& check = transposed ? checks::TransposedSlice : checks::Slice;
        verify(columns == n3, check.Fastest);
        verify(rows == n2, check.Middle);
        if (!hasSlice(slice))
            return;
        for (int r = 0, rowEnd = std::min(rows, n2); r < rowEnd; ++r) {
            for (int c = 0, columnEnd = std::min(columns, n3); c < columnEnd; ++c)
                p[slice][r][c] = transposed ? source.m[c][r] : source.m[r][c];
        }
    }

    /// A slice that does not exist reads as zeros.
    void getslice(int slice, KAJmat<T>& out, bool transposed) const
    {
        out.resize(transposed ? n3 : n2, transposed ? n2 : n3);
        if (!hasSlice(slice))
            return out.fill(T{});
        for (int r = 0; r < n2; ++r) {
            for (int c = 0; c < n3; ++c)
                (transposed ? out.m[c][r] : out.m[r][c]) = p[slice][r][c];
        }
    }

private:
    bool hasSlice(int slice) const { return detail::isIndex(slice, m_sliceStarts.n); }

    KAJmat<T> m_rows;
    KAJvec<T**> m_sliceStarts;
};

} // namespace kaj

using kaj::KAJmat3;
