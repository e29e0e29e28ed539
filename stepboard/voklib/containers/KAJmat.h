// The matrix: one owned row-major block with a table of row pointers, so that an element is
// matrix[row][column] and the whole converts to std::span. A panel of traces has one trace a row.
#pragma once

#include "numerics/ArrayView.h"
#include "voklib/containers/Checks.h"
#include "voklib/containers/KAJvec.h"
#include "voklib/containers/Storage.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <span>
#include <utility>

namespace kaj {

// The dimension that an operation runs along.
inline constexpr int BothDimensions = 0;
inline constexpr int DownColumns = 1; ///< The row index varies: each column is treated by itself.
inline constexpr int AlongRows = 2;   ///< The column index varies: each row is treated by itself.

/// New elements are zero. Ranges include their last row and column. A position counts through the block,
/// row by row. Whatever lies outside the matrix reads as zero and is not written.
template <class T>
class KAJmat
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    /// The shape, as it was given; with either below 1 the matrix is empty. For reading only, like `m`.
    int rows = 0;
    int cols = 0;
    /// The unchecked row pointers; null when there are no elements.
    T** m = nullptr;

    KAJmat() = default;
    KAJmat(int rowCount, int columnCount)
        : rows(rowCount), cols(columnCount), m_block(detail::blockSize(rows, cols)),
          m_rowStarts(empty() ? 0 : rows)
    {
        m = m_rowStarts.p;
        for (int r = 0; r < m_rowStarts.n; ++r)
            m[r] = data() + r * cols;
    }
    KAJmat(int rowCount, int columnCount, const T& value) : KAJmat(rowCount, columnCount) { fill(value); }
    /// A template, so that a literal 0 is a fill value and not a null array.
    template <std::same_as<T> Element>
    KAJmat(int rowCount, int columnCount, const Element* array) : KAJmat(rowCount, columnCount)
    {
        std::copy_n(array, size(), data());
    }
    /// The top left of `source`, cropped or padded with zeros.
    KAJmat(const KAJmat& source, int rowCount, int columnCount)
    {
        padcopy(source, rowCount, columnCount, *this);
    }
    /// Empty, with a report, unless the whole block lies in `source`.
    KAJmat(const KAJmat& source, int firstRow, int lastRow, int firstColumn, int lastColumn)
    {
        const bool inside = detail::isRange(firstRow, lastRow, source.rows) &&
                            detail::isRange(firstColumn, lastColumn, source.cols);
        if (!verify(inside, checks::Submatrix))
            return;
        resize(lastRow - firstRow + 1, lastColumn - firstColumn + 1);
        for (int r = 0; r < rows; ++r)
            std::copy_n(source.m[firstRow + r] + firstColumn, cols, m[r]);
    }

    KAJmat(const KAJmat& other) : KAJmat(other.rows, other.cols, other.data()) {}
    KAJmat(KAJmat&& other) noexcept { *this = std::move(other); }
    KAJmat& operator=(const KAJmat& other)
    {
        resize(other.rows, other.cols);
        m_block = other.m_block;
        return *this;
    }
    KAJmat& operator=(KAJmat&& other) noexcept
    {
        rows = std::exchange(other.rows, 0);
        cols = std::exchange(other.cols, 0);
        m = std::exchange(other.m, nullptr);
        m_block = std::move(other.m_block);
        m_rowStarts = std::move(other.m_rowStarts);
        return *this;
    }
    /// Sets every element. A template, so that assigning `{}` empties the matrix.
    template <std::convertible_to<T> Value>
    KAJmat& operator=(const Value& value)
    {
        m_block = value;
        return *this;
    }

    int size() const { return m_block.n; }
    bool empty() const { return m_block.empty(); }
    T* data() { return m_block.data(); }
    const T* data() const { return m_block.data(); }
    T* begin() { return m_block.begin(); }
    const T* begin() const { return m_block.begin(); }
    T* end() { return m_block.end(); }
    const T* end() const { return m_block.end(); }

    /// A bad row is reported, and yields zeros that are no part of the matrix. The column is not checked.
    T* operator[](int r) { return rowStart(r, checks::RowSubscript); }
    const T* operator[](int r) const { return rowStart(r, checks::ConstRowSubscript); }
    /// A row in place, checked like operator[].
    std::span<T> rowSpan(int r) { return {(*this)[r], rowLength()}; }
    std::span<const T> rowSpan(int r) const { return {(*this)[r], rowLength()}; }

    /// The matrix as the numerical library takes it.
    numerics::MatrixView<T> view()
    {
        return numerics::matrix_view(data(), std::max(rows, 0), std::max(cols, 0));
    }
    numerics::MatrixView<const T> view() const
    {
        return numerics::matrix_view(data(), std::max(rows, 0), std::max(cols, 0));
    }

    /// The elements at the listed positions.
    KAJvec<T> operator()(const ivec& positions) const { return m_block(positions); }

    KAJvec<T> row(int r) const
    {
        KAJvec<T> values;
        readRow(r, values, checks::Row);
        return values;
    }
    void row(int r, KAJvec<T>& out) const { readRow(r, out, checks::RowInto); }

    KAJvec<T> column(int c) const
    {
        KAJvec<T> values;
        readColumn(c, values, checks::Column);
        return values;
    }
    void column(int c, KAJvec<T>& out) const { readColumn(c, out, checks::ColumnInto); }
    KAJvec<T> column(int c, const ivec& listedRows) const
    {
        verify(c < cols, checks::ColumnOfRows);
        KAJvec<T> values(listedRows.n);
        for (int k = 0; k < values.n; ++k)
            values.p[k] = valueOrZero(listedRows.p[k], c);
        return values;
    }

    KAJmat submatrix(int firstRow, int lastRow, int firstColumn, int lastColumn) const
    {
        return KAJmat(*this, firstRow, lastRow, firstColumn, lastColumn);
    }

    /// Keeps the contents only if the shape is unchanged.
    void resize(int rowCount, int columnCount)
    {
        if (rowCount == rows && columnCount == cols)
            return;
        *this = KAJmat(); // The old block goes first, so that the two never need room together.
        *this = KAJmat(rowCount, columnCount);
    }

    void assign(int rowCount, int columnCount, T value)
    {
        resize(rowCount, columnCount);
        fill(value);
    }

    /// Rows of another length are reported and not appended.
    void appendrows(const KAJmat& below)
    {
        if (!verify(below.cols == cols, checks::AppendRows) || below.rows < 1)
            return;
        KAJmat joined(std::max(rows, 0) + below.rows, cols);
        std::copy(below.begin(), below.end(), std::copy(begin(), end(), joined.begin()));
        *this = std::move(joined);
    }

    void fill(T value) { m_block.fill(value); }

    void setrow(int r, const KAJvec<T>& values)
    {
        verify(values.n == cols, checks::SetRow<T>.Length);
        if (canWriteRow(r, checks::SetRow<T>.Index))
            std::copy_n(values.p, std::min(values.size(), cols), m[r]);
    }
    void setrow(int r, T value)
    {
        if (canWriteRow(r, checks::SetRowToValue))
            std::fill_n(m[r], cols, value);
    }
    template <std::same_as<T> Element>
    void setrow(int r, const Element* array)
    {
        if (canWriteRow(r, checks::SetRowToArray) && array != m[r])
            std::copy_n(array, cols, m[r]);
    }

    void setcolumn(int c, const KAJvec<T>& values)
    {
        verify(values.n == rows, checks::SetColumn<T>.Length);
        if (!verify(c < cols, checks::SetColumn<T>.Index) || c < 0)
            return;
        for (int r = 0; r < std::min(values.n, rows); ++r)
            m[r][c] = values.p[r];
    }

    void setsubmatrix(int firstRow, int lastRow, int firstColumn, int lastColumn, const KAJmat& source)
    {
        if (&source == this)
            return setsubmatrix(firstRow, lastRow, firstColumn, lastColumn, KAJmat(source));
        verify(detail::isRange(firstRow, lastRow, rows), checks::CopyBlockRows);
        verify(detail::isRange(firstColumn, lastColumn, cols), checks::CopyBlockColumns);
        const std::int64_t top = firstRow;
        const std::int64_t left = firstColumn;
        verify(source.rows == lastRow - top + 1 && source.cols == lastColumn - left + 1,
               checks::CopyBlockShape);

        writeBlock(firstRow, std::min<std::int64_t>(lastRow, top + source.rows - 1), firstColumn,
                   std::min<std::int64_t>(lastColumn, left + source.cols - 1),
                   [&](int r, int c) { return source.m[r - top][c - left]; });
    }
    void setsubmatrix(int firstRow, int lastRow, int firstColumn, int lastColumn, T value)
    {
        verify(detail::isRange(firstRow, lastRow, rows), checks::FillBlockRows);
        verify(detail::isRange(firstColumn, lastColumn, cols), checks::FillBlockColumns);
        writeBlock(firstRow, lastRow, firstColumn, lastColumn, [value](int, int) { return value; });
    }

    void setsubset(const ivec& positions, const KAJvec<T>& values)
    {
        verify(positions.n == values.n, checks::MatrixListLength);
        m_block.scatter(positions, values);
    }
    void setAt(const ivec& positions, T value) { m_block.setat(positions, value); }

    /// Circular in both dimensions; positive shifts move toward higher indices.
    void shift(int rowShift, int columnShift)
    {
        if (empty())
            return;
        m_block.shift(rowShift % rows * cols);
        for (int r = 0; r < rows; ++r)
            detail::rotate(rowSpan(r), columnShift);
    }
    /// Without wrap-around; the vacated elements take `fillValue`.
    void shift(int rowShift, int columnShift, T fillValue)
    {
        if (empty())
            return;
        m_block.shift(std::clamp(rowShift, -rows, rows) * cols, fillValue);
        for (int r = 0; r < rows; ++r)
            detail::shiftAndFill(rowSpan(r), columnShift, fillValue);
    }

    void clip(T low, T high) { m_block.clip(low, high); }
    void clipbelow(T floor) { m_block.clipbelow(floor); }

private:
    std::size_t rowLength() const { return static_cast<std::size_t>(std::max(cols, 0)); }
    bool hasRow(int r) const { return detail::isIndex(r, m_rowStarts.n); }
    bool canWriteRow(int r, const Check& check) const { return verify(r < rows, check) && hasRow(r); }
    T valueOrZero(int r, int c) const { return hasRow(r) && detail::isIndex(c, cols) ? m[r][c] : T{}; }

    T* rowStart(int r, const Check& check) const
    {
        if (hasRow(r)) [[likely]]
            return m[r];
        // A row without columns is a good row, though it has no storage.
        return detail::spareElements<T>(detail::isIndex(r, rows) ? Check{} : check, cols);
    }

    void readRow(int r, KAJvec<T>& out, const Check& check) const
    {
        verify(r < rows, check);
        out.resize(cols);
        if (hasRow(r))
            std::copy_n(m[r], cols, out.p);
        else
            out.fill(T{});
    }

    void readColumn(int c, KAJvec<T>& out, const Check& check) const
    {
        verify(c < cols, check);
        out.resize(rows);
        for (int r = 0; r < rows; ++r)
            out.p[r] = valueOrZero(r, c);
    }

    /// Sets the part of a block that lies in the matrix to valueAt(row, column).
    template <class ValueAt>
    void writeBlock(int firstRow, std::int64_t lastRow, int firstColumn, std::int64_t lastColumn,
                    ValueAt valueAt)
    {
        const std::int64_t rowEnd = std::min<std::int64_t>(lastRow + 1, rows);
        const std::int64_t columnEnd = std::min<std::int64_t>(lastColumn + 1, cols);
        for (int r = std::max(firstRow, 0); r < rowEnd; ++r) {
            for (int c = std::max(firstColumn, 0); c < columnEnd; ++c)
                m[r][c] = valueAt(r, c);
        }
    }

    KAJvec<T> m_block;
    KAJvec<T*> m_rowStarts;
};

template <class T>
KAJmat<T> reshape(const KAJvec<T>& values, int rows, int cols)
{
    verify(std::int64_t{rows} * cols == values.n, checks::Reshape);
    KAJmat<T> matrix(rows, cols);
    std::copy_n(values.p, std::min(values.size(), matrix.size()), matrix.data());
    return matrix;
}

template <class T>
KAJvec<T> flatten(const KAJmat<T>& matrix)
{
    return KAJvec<T>(matrix.size(), matrix.data());
}

/// DownColumns reverses the order of the rows, AlongRows reverses each row, anything else does both.
template <class T>
void flipInPlace(KAJmat<T>& matrix, int dimension)
{
    if (matrix.empty())
        return;
    if (dimension == DownColumns) {
        for (int r = 0; r < matrix.rows / 2; ++r)
            std::swap_ranges(matrix.m[r], matrix.m[r] + matrix.cols, matrix.m[matrix.rows - 1 - r]);
    } else if (dimension == AlongRows) {
        for (int r = 0; r < matrix.rows; ++r)
            std::reverse(matrix.m[r], matrix.m[r] + matrix.cols);
    } else {
        std::reverse(matrix.begin(), matrix.end());
    }
}

template <class T>
KAJmat<T> flip(KAJmat<T> matrix, int dimension)
{
    flipInPlace(matrix, dimension);
    return matrix;
}

/// `out` becomes the top left of `source`, cropped or padded with zeros to rows by cols.
template <class T>
void padcopy(const KAJmat<T>& source, int rows, int cols, KAJmat<T>& out)
{
    if (&source == &out)
        return padcopy(KAJmat<T>(source), rows, cols, out);
    out.assign(rows, cols, T{});
    if (out.empty() || source.empty())
        return;
    for (int r = 0; r < std::min(source.rows, rows); ++r)
        std::copy_n(source.m[r], std::min(source.cols, cols), out.m[r]);
}

} // namespace kaj

using kaj::KAJmat;
