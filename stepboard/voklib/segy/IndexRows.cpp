#include "voklib/segy/IndexRows.h"

#include "voklib/devices/FileCalls.h"

#include <algorithm>
#include <new>

bool IndexRows::Hold()
{
    if (IsHeld())
        return true;
    TraceHeadersList held;
    try {
        held = TraceHeadersList(m_columnCount, m_rowCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ReadCells(0, held.Values()))
        return false;
    m_held = std::move(held);
    m_file.reset();
    return true;
}

std::span<const double> IndexRows::Row(int trace, std::span<double> buffer) const
{
    if (trace < 0 || trace >= m_rowCount)
        return {};
    if (IsHeld())
        return m_held.Row(trace);
    const std::span<double> row = buffer.first(m_columnCount);
    return ReadCells(qint64{trace} * m_columnCount, row) ? row : std::span<double>();
}

std::vector<double> IndexRows::Row(int trace) const
{
    std::vector<double> buffer(m_columnCount);
    const std::span<const double> row = Row(trace, buffer);
    return {row.begin(), row.end()};
}

bool IndexRows::ForEachBlock(const std::function<bool(int first, std::span<const double> values)>& take) const
{
    const int rowsPerBlock = RowsPerBlock();
    std::vector<double> buffer;
    for (int first = 0; first < m_rowCount; first += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, m_rowCount - first);
        const std::size_t start = static_cast<std::size_t>(first) * m_columnCount;
        const std::size_t count = static_cast<std::size_t>(rows) * m_columnCount;
        std::span<const double> values;
        if (IsHeld()) {
            values = m_held.Values().subspan(start, count);
        } else {
            buffer.resize(count);
            if (!ReadCells(static_cast<qint64>(start), buffer))
                return false;
            values = buffer;
        }
        if (!take(first, values))
            return false;
    }
    return true;
}

// The cells are read a block at a time into a buffer of the thread's own, which is kept.
bool IndexRows::ReadCells(qint64 firstCell, std::span<double> values) const
{
    thread_local std::vector<char> cells;
    for (std::size_t done = 0; done < values.size();) {
        const std::size_t count = std::min<std::size_t>(index_cells::PerBlock, values.size() - done);
        cells.resize(count * index_cells::Size);
        const qint64 position = m_start + (firstCell + static_cast<qint64>(done)) * index_cells::Size;
        if (ReadFileAt(m_file->handle(), position, cells) != std::ssize(cells))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!index_cells::Decode(cells.data() + i * index_cells::Size, values[done + i]))
                return false;
        }
        done += count;
    }
    return true;
}

bool operator==(const IndexRows& one, const IndexRows& other)
{
    if (one.ColumnCount() != other.ColumnCount() || one.RowCount() != other.RowCount())
        return false;
    std::vector<double> buffer(one.ColumnCount());
    return one.ForEachBlock([&](int first, std::span<const double> values) {
        const auto columns = static_cast<std::size_t>(one.ColumnCount());
        for (std::size_t start = 0; start < values.size(); start += columns) {
            const std::span<const double> row = other.Row(first + static_cast<int>(start / columns), buffer);
            if (row.empty() || !std::ranges::equal(row, values.subspan(start, columns)))
                return false;
        }
        return true;
    });
}
