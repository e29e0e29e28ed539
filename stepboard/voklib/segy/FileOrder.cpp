#include "voklib/segy/FileOrder.h"

#include "voklib/segy/SortList.h"

#include <algorithm>
#include <cmath>
#include <limits>

FileOrder::FileOrder(DataSortKeys keys, const TraceHeaderKeyMap& columns) : m_flag(keys.Flag)
{
    const auto levels = keys.Keys();
    for (int level = 0; level < SortLevelCount; ++level) {
        if (levels[level] != TraceHeaderKey::None)
            m_columns[level] = columns.ColumnOf(levels[level]);
    }
    // As SortList::BuildRecords cuts: each trace its own record, or the levels of the flag agree.
    m_recordLevels = m_flag == RecordFlag::OnEachTrace ? 0 : RecordLevelCount(m_flag);
}

FileOrder::Values FileOrder::ValuesOf(std::span<const double> row) const
{
    Values values{};
    for (int level = 0; level < SortLevelCount; ++level) {
        const std::optional<int> column = m_columns[level];
        values[level] = SortList::Sortable(
            column && *column < std::ssize(row) ? row[static_cast<std::size_t>(*column)] : 0.0);
    }
    return values;
}

bool FileOrder::IsSameRecord(const Values& first, const Values& second) const
{
    if (m_flag == RecordFlag::OnEachTrace)
        return false;
    for (int level = 0; level < m_recordLevels; ++level) {
        if (!(std::abs(first[level] - second[level]) < SortTolerance))
            return false;
    }
    return true;
}

// The sort tries the exact order first, with equal values in file order, and keeps it when each trace
// also follows the one before within the tolerance: then, and only then, is nothing moved.
void FileOrder::Take(std::span<const double> row)
{
    if (!m_inOrder)
        return;
    const Values values = ValuesOf(row);
    if (m_rowCount > 0) {
        const bool exactly = !std::ranges::lexicographical_compare(values, m_previous);
        const int withinTolerance = SortList::CompareSortingKeys({.Values = m_previous}, {.Values = values});
        if (!exactly || withinTolerance > 0) {
            m_inOrder = false;
            m_records = {};
            return;
        }
        if (!IsSameRecord(m_previous, values))
            m_records.Close(m_rowCount);
    }
    m_previous = values;
    ++m_rowCount;
}

void FileOrder::Finish()
{
    if (m_inOrder && m_rowCount > 0 && m_records.Start() < m_rowCount)
        m_records.Close(m_rowCount);
}

std::vector<std::int32_t> FileOrder::TakeRecordStarts() { return m_records.TakeStarts(); }
