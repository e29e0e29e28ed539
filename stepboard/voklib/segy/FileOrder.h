// Whether the rows of an index already stand in the order of its sort keys, so that a read in that order
// takes the traces as the file holds them and needs no sort; and, where they do, the records that the
// order is cut into. Worked out from the rows as they pass, keeping only the row before.
#pragma once

#include "voklib/segy/RecordCut.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class FileOrder
{
public:
    using Values = std::array<double, SortLevelCount>;

    FileOrder(DataSortKeys keys, const TraceHeaderKeyMap& columns);

    /// A row's values at the levels, as the order takes them; 0 at a level that has no key, or whose key
    /// the rows lack.
    Values ValuesOf(std::span<const double> row) const;
    /// Whether two traces that follow each other in the order belong to one record.
    bool IsSameRecord(const Values& first, const Values& second) const;

    /// The next row in the file.
    void Take(std::span<const double> row);
    /// After the last row.
    void Finish();
    /// Whether sorting the rows taken would leave every trace where it is: each follows the one before it
    /// exactly, and within the tolerance too.
    bool InOrder() const { return m_inOrder; }

    // Only while InOrder, after Finish: the records of the rows taken.
    int RecordCount() const { return m_records.Count(); }
    int FewestTraces() const { return m_records.FewestTraces(); }
    int MostTraces() const { return m_records.MostTraces(); }
    /// The first trace of each record, from 0; empty where every record is one trace.
    std::vector<std::int32_t> TakeRecordStarts();

private:
    std::array<std::optional<int>, SortLevelCount> m_columns;
    RecordFlag m_flag;
    int m_recordLevels = 0;
    bool m_inOrder = true;
    int m_rowCount = 0;
    Values m_previous{};
    RecordCut m_records;
};
