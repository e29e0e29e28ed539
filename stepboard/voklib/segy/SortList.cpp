#include "voklib/segy/SortList.h"

#include "numerics/HeapSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

void SortValues::Set(std::size_t place, double value)
{
    constexpr double floatsHoldEveryIntegerUpTo = 16'777'216;
    if (m_kind == Kind::Integers) {
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max() && std::trunc(value) == value &&
            !(value == 0 && std::signbit(value))) {
            m_integers[place] = static_cast<std::int32_t>(value);
            m_largestInteger = std::max(m_largestInteger, std::abs(std::int64_t{m_integers[place]}));
            return;
        }
        if (m_largestInteger <= floatsHoldEveryIntegerUpTo && IsFloat(value)) {
            m_floats = Widened<float>(m_integers);
            m_kind = Kind::Floats;
        } else {
            m_doubles = Widened<double>(m_integers);
            m_kind = Kind::Doubles;
        }
    }
    if (m_kind == Kind::Floats) {
        if (IsFloat(value)) {
            m_floats[place] = static_cast<float>(value);
            return;
        }
        m_doubles = Widened<double>(m_floats);
        m_kind = Kind::Doubles;
    }
    m_doubles[place] = value;
}

SortList::SortList(int traceCount) : m_traces(traceCount)
{
    for (int trace = 0; trace < traceCount; ++trace)
        m_traces[trace] = trace;
}

bool SortList::LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, const IndexRows& rows)
{
    // The columns are looked up once: a key that the rows lack gives 0 at its level.
    const auto levels = keys.Keys();
    std::array<std::optional<int>, SortLevelCount> levelColumns;
    int levelCount = 0;
    for (int level = 0; level < SortLevelCount; ++level) {
        if (levels[level] != TraceHeaderKey::None) {
            levelColumns[level] = columns.ColumnOf(levels[level]);
            levelCount = level + 1;
        }
    }
    const int traceCount = TraceCount();
    SortValues values(static_cast<std::size_t>(traceCount) * levelCount);
    const int columnCount = rows.ColumnCount();
    const bool read = levelCount == 0 || rows.ForEachBlock([&](int first, std::span<const double> block) {
        const int count = std::min(static_cast<int>(block.size()) / columnCount, traceCount - first);
        for (int i = 0; i < count; ++i) {
            const std::span<const double> row =
                block.subspan(static_cast<std::size_t>(i) * columnCount, columnCount);
            const std::size_t own = static_cast<std::size_t>(first + i) * levelCount;
            for (int level = 0; level < levelCount; ++level)
                values.Set(own + level, Sortable(levelColumns[level] ? row[*levelColumns[level]] : 0.0));
        }
        return true;
    });
    if (!read)
        return false;
    m_values = std::move(values);
    m_levelCount = levelCount;
    return true;
}

void SortList::Sort() { SortByValuesAndRank(SortLevelCount, {}); }

void SortList::SortStably(int levelCount)
{
    std::vector<int> ranks(m_traces.size());
    for (int position = 0; const int trace : m_traces)
        ranks[trace] = position++;
    SortByValuesAndRank(levelCount, ranks);
}

TraceSortingKey SortList::EntryOf(int trace) const
{
    TraceSortingKey entry{.Trace = trace};
    for (int level = 0; level < m_levelCount; ++level)
        entry.Values[level] = m_values[Place(trace, level)];
    return entry;
}

template <typename Stored>
int SortList::CompareValues(const Stored* values, int first, int second, int levels) const
{
    for (int level = 0; level < levels; ++level) {
        const double one = values[Place(first, level)];
        const double other = values[Place(second, level)];
        if (other - SortTolerance > one)
            return -1;
        if (one > other + SortTolerance)
            return 1;
    }
    return 0;
}

int SortList::CompareTraces(int first, int second, int levelCount) const
{
    return m_values.Visit([&](const auto* values) {
        return CompareValues(values, first, second, std::min(levelCount, m_levelCount));
    });
}

// A comparison with a tolerance is no strict weak order, so only the heap sort may be given it, and that
// is slow on a list that exceeds the cache. But values that differ by less than the tolerance are rare,
// so the exact order is tried first and is nearly always the answer. Only the traces' numbers move.
void SortList::SortByValuesAndRank(int levelCount, std::span<const int> ranks)
{
    m_values.Visit([&](const auto* values) {
        const int levels = std::min(levelCount, m_levelCount);
        const auto rank = [ranks](int trace) { return ranks.empty() ? trace : ranks[trace]; };
        const auto compare = [&](int first, int second) {
            return CompareValues(values, first, second, levels);
        };
        const auto precedes = [&](int first, int second) -> bool {
            const int comparison = compare(first, second);
            return comparison != 0 ? comparison < 0 : rank(first) < rank(second);
        };
        const auto precedesExactly = [&](int first, int second) {
            const auto* const one = values + Place(first, 0);
            const auto* const other = values + Place(second, 0);
            for (int level = 0; level < levels; ++level) {
                if (one[level] != other[level])
                    return one[level] < other[level];
            }
            return rank(first) < rank(second);
        };

        if (!std::ranges::is_sorted(m_traces, precedesExactly))
            std::ranges::sort(m_traces, precedesExactly);
        if (std::ranges::adjacent_find(m_traces, std::not_fn(precedes)) != m_traces.end())
            numerics::heap_sort(m_traces, precedes);
    });
}

void SortList::BuildRecords(RecordFlag flag)
{
    const int count = TraceCount();
    const int levels = flag == RecordFlag::OnEachTrace ? 0 : std::min(RecordLevelCount(flag), m_levelCount);
    const auto isSameRecord = [&](int first, int second) {
        for (int level = 0; level < levels; ++level) {
            if (!(std::abs(m_values[Place(first, level)] - m_values[Place(second, level)]) < SortTolerance))
                return false;
        }
        return true;
    };
    // The records are counted first, so that records of one trace each, which need no starts, cost nothing.
    const auto forEachRecord = [&](const auto& take) {
        for (int start = 0, next = 1; next <= count; ++next) {
            if (next < count && flag != RecordFlag::OnEachTrace &&
                isSameRecord(m_traces[next - 1], m_traces[next]))
                continue;
            take(next - start, next);
            start = next;
        }
    };
    m_recordCount = 0;
    m_fewestTraces = count;
    m_mostTraces = 0;
    forEachRecord([&](int traces, int) {
        ++m_recordCount;
        m_fewestTraces = std::min(m_fewestTraces, traces);
        m_mostTraces = std::max(m_mostTraces, traces);
    });
    m_recordStarts.clear();
    if (m_mostTraces <= 1) {
        m_recordStarts.shrink_to_fit();
        return;
    }
    m_recordStarts.reserve(static_cast<std::size_t>(m_recordCount) + 1);
    m_recordStarts.push_back(0);
    forEachRecord([&](int, int end) { m_recordStarts.push_back(end); });
}

int SortList::RecordStart(int record) const
{
    if (record < 1 || record > RecordCount() + 1)
        return 0;
    return m_recordStarts.empty() ? record - 1 : m_recordStarts[record - 1];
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
