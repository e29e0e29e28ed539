// The header values that an index keeps: one row of doubles a trace, in one block.
#pragma once

#include <span>
#include <vector>

class TraceHeadersList
{
public:
    TraceHeadersList() = default;
    /// The rows are zero.
    TraceHeadersList(int columnCount, int rowCount)
        : m_columnCount(columnCount), m_rowCount(rowCount), m_values(Start(rowCount))
    {}
    /// The rows that `values` hold, row after row; they must hold `rowCount` of them.
    TraceHeadersList(int columnCount, int rowCount, std::vector<double> values)
        : m_columnCount(columnCount), m_rowCount(rowCount), m_values(std::move(values))
    {
        m_values.resize(Start(rowCount));
    }

    int ColumnCount() const { return m_columnCount; }
    int RowCount() const { return m_rowCount; }

    /// `index` counts from 0.
    std::span<double> Row(int index) { return std::span(m_values).subspan(Start(index), m_columnCount); }
    std::span<const double> Row(int index) const
    {
        return std::span(m_values).subspan(Start(index), m_columnCount);
    }

    /// Row after row.
    std::span<double> Values() { return m_values; }
    std::span<const double> Values() const { return m_values; }

    bool operator==(const TraceHeadersList&) const = default;

private:
    std::size_t Start(int index) const { return static_cast<std::size_t>(index) * m_columnCount; }

    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<double> m_values;
};
