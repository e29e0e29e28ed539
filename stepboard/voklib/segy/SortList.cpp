#include "voklib/segy/SortList.h"

#include "numerics/HeapSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

/// NaN compares with nothing, which would derange its neighbours too: such traces go to the end.
double Sortable(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    return std::isnan(value) ? largest : std::clamp(value, -largest, largest);
}

} // namespace

SortList::SortList(int traceCount) : m_entries(traceCount)
{
    for (int trace = 0; trace < traceCount; ++trace)
        m_entries[trace].Trace = trace;
}

bool SortList::LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, const IndexRows& rows)
{
    // The columns are looked up once: a key that the rows lack gives 0 at its level.
    const auto levels = keys.Keys();
    std::array<std::optional<int>, SortLevelCount> levelColumns;
    for (int level = 0; level < SortLevelCount; ++level) {
        if (levels[level] != TraceHeaderKey::None)
            levelColumns[level] = columns.ColumnOf(levels[level]);
    }
    // The rows come in file order; the entries may be sorted already.
    const bool inFileOrder =
        std::ranges::all_of(m_entries, [&, position = 0](const TraceSortingKey& entry) mutable {
            return entry.Trace == position++;
        });
    std::vector<int> positions;
    if (!inFileOrder) {
        positions.resize(m_entries.size());
        for (int position = 0; const TraceSortingKey& entry : m_entries)
            positions[entry.Trace] = position++;
    }
    const int columnCount = rows.ColumnCount();
    return rows.ForEachBlock([&](int first, std::span<const double> values) {
        const int count = static_cast<int>(values.size()) / columnCount;
        for (int i = 0; i < count && first + i < std::ssize(m_entries); ++i) {
            const std::span<const double> row =
                values.subspan(static_cast<std::size_t>(i) * columnCount, columnCount);
            TraceSortingKey& entry = m_entries[inFileOrder ? first + i : positions[first + i]];
            for (int level = 0; level < SortLevelCount; ++level)
                entry.Values[level] = Sortable(levelColumns[level] ? row[*levelColumns[level]] : 0.0);
        }
        return true;
    });
}

void SortList::Sort()
{
    for (TraceSortingKey& entry : m_entries)
        entry.Rank = entry.Trace;
    SortByValuesAndRank(SortLevelCount);
}

void SortList::SortStably(int levelCount)
{
    for (int position = 0; TraceSortingKey & entry : m_entries)
        entry.Rank = position++;
    SortByValuesAndRank(levelCount);
}

// A comparison with a tolerance is no strict weak order, so only the heap sort may be given it, and that
// is slow on a list that exceeds the cache. But values that differ by less than the tolerance are rare,
// so the exact order is tried first and is nearly always the answer.
void SortList::SortByValuesAndRank(int levelCount)
{
    const auto precedes = [levelCount](const TraceSortingKey& first, const TraceSortingKey& second) -> bool {
        const int comparison = CompareSortingKeys(first, second, levelCount);
        return comparison != 0 ? comparison < 0 : first.Rank < second.Rank;
    };
    const auto precedesExactly = [levelCount](const TraceSortingKey& first, const TraceSortingKey& second) {
        for (int level = 0; level < levelCount; ++level) {
            if (first.Values[level] != second.Values[level])
                return first.Values[level] < second.Values[level];
        }
        return first.Rank < second.Rank;
    };

    if (!std::ranges::is_sorted(m_entries, precedesExactly))
        std::ranges::sort(m_entries, precedesExactly);
    if (std::ranges::adjacent_find(m_entries, std::not_fn(precedes)) != m_entries.end())
        numerics::heap_sort(m_entries, precedes);
}

void SortList::BuildRecords(RecordFlag flag)
{
    const int count = static_cast<int>(m_entries.size());
    m_recordStarts = {0};
    m_fewestTraces = count;
    m_mostTraces = 0;
    for (int next = 1; next <= count; ++next) {
        if (next < count && IsSameRecord(m_entries[next - 1], m_entries[next], flag))
            continue;
        const int traces = next - m_recordStarts.back();
        m_fewestTraces = std::min(m_fewestTraces, traces);
        m_mostTraces = std::max(m_mostTraces, traces);
        m_recordStarts.push_back(next);
    }
}

std::span<const TraceSortingKey> SortList::Record(int record) const
{
    if (record < 1 || record > RecordCount())
        return {};
    return Entries().first(m_recordStarts[record]).subspan(m_recordStarts[record - 1]);
}

int SortList::CompareSortingKeys(const TraceSortingKey& first, const TraceSortingKey& second, int levelCount)
{
    for (int level = 0; level < levelCount; ++level) {
        if (second.Values[level] - SortTolerance > first.Values[level])
            return -1;
        if (first.Values[level] > second.Values[level] + SortTolerance)
            return 1;
    }
    return 0;
}

bool SortList::IsSameRecord(const TraceSortingKey& first, const TraceSortingKey& second, RecordFlag flag)
{
    const auto isClose = [](double one, double other) { return std::abs(one - other) < SortTolerance; };
    return flag != RecordFlag::OnEachTrace &&
           std::equal(first.Values.begin(), first.Values.begin() + RecordLevelCount(flag),
                      second.Values.begin(), isClose);
}
