// The traces of an index in the order of their sort values, cut into records.
#pragma once

#include "voklib/segy/IndexRows.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <array>
#include <span>
#include <vector>

struct TraceSortingKey
{
    std::array<double, SortLevelCount> Values{};
    int Trace = 0; ///< In the file, from 0; also the trace's row.
    int Rank = 0;  ///< Decides between equal values while the list is sorted.
};

class SortList
{
public:
    SortList() = default;
    /// In file order, with no records yet.
    explicit SortList(int traceCount);

    std::span<TraceSortingKey> Entries() { return m_entries; }
    std::span<const TraceSortingKey> Entries() const { return m_entries; }

    /// A key that the rows lack gives 0. The order does not change. False if the rows cannot be read; then
    /// the values are those of the rows read before.
    bool LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, const IndexRows& rows);
    /// Traces with equal values come in file order.
    void Sort();
    /// By the first `levelCount` values alone; traces with equal values keep their order.
    void SortStably(int levelCount);
    /// A flag that is not defined makes one record of all traces.
    void BuildRecords(RecordFlag flag);

    int RecordCount() const { return static_cast<int>(m_recordStarts.size()) - 1; }
    /// `record` counts from 1.
    std::span<const TraceSortingKey> Record(int record) const;
    int FewestTraces() const { return m_fewestTraces; }
    int MostTraces() const { return m_mostTraces; }

    /// Negative when `first` comes before `second`; 0 when the values agree within the tolerance.
    static int CompareSortingKeys(const TraceSortingKey& first, const TraceSortingKey& second,
                                  int levelCount = SortLevelCount);
    static bool IsSameRecord(const TraceSortingKey& first, const TraceSortingKey& second, RecordFlag flag);

private:
    void SortByValuesAndRank(int levelCount);

    std::vector<TraceSortingKey> m_entries;
    std::vector<int> m_recordStarts{0}; ///< And, last, the end of the list.
    int m_fewestTraces = 0;
    int m_mostTraces = 0;
};
