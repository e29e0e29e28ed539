/*
 * Puts the traces of an index in the order of their key values, level by level, and cuts that
 * order into records. The values stay in memory where they fit the scratch memory; otherwise they
 * are read again from the index rows through a kept pointer, so the rows must outlive the list.
 * LoadSortValues or Of comes first, then Sort or SortStably, then BuildRecords, whose counts and
 * starts RecordStart reads. The sorts in memory and on disk follow one rule: the exact order
 * stands unless neighbours in it contradict the comparison with a tolerance, and then the heap
 * sort decides.
 */
#include "voklib/segy/SortList.h"

#include "numerics/HeapSort.h"
#include "voklib/segy/RecordCut.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>

// Keeps all values in the narrowest store that has held them so far: 32-bit integers, then floats,
// then doubles. The store only widens. With 3 and 7 stored, 0.5 turns everything into floats; a
// later value that fails IsFloat turns everything into doubles.
void SortValues::Set(std::size_t place, double value)
{
    // This is 2 to the power 24. The next integer, 16,777,217, would become 16,777,216 as a float,
    // and two different keys would then compare as equal.
    constexpr double floatsHoldEveryIntegerUpTo = 16'777'216;
    if (m_kind == Kind::Integers) {
        // The range is tested before the cast, since casting a double outside it is undefined. A
        // NaN fails the comparisons and goes on to the wider stores, and so does -0.0, whose sign
        // an integer would lose.
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max() && std::trunc(value) == value &&
            !(value == 0 && std::signbit(value))) {
            m_integers[place] = static_cast<std::int32_t>(value);
            // Widened to 64 bits before std::abs, because the magnitude of the smallest 32-bit
            // integer does not fit 32 bits. The maximum is not lowered when a place is
            // overwritten, so it can only err towards doubles.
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
    // Not an else: a value that has just turned the integers into floats is still to be stored,
    // and it is stored here.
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

// The list starts in file order, each trace at the position of its own number.
SortList::SortList(int traceCount, SortScratch scratch) : m_traces(traceCount), m_scratch(std::move(scratch))
{
    std::iota(m_traces.begin(), m_traces.end(), 0);
}

namespace {

/// A row's values at the levels, as the order takes them.
void TakeValues(std::span<const double> row, std::span<const std::optional<int>> columns, double* values)
{
    for (std::size_t level = 0; level < columns.size(); ++level)
        values[level] =
            SortList::Sortable(columns[level] ? row[static_cast<std::size_t>(*columns[level])] : 0.0);
}

/// The columns of the keys' levels, looked up once (a key that the rows lack gives 0 at its level), and
/// the number of levels up to the last that has a key.
std::pair<std::array<std::optional<int>, SortLevelCount>, int> LevelsOf(DataSortKeys keys,
                                                                        const TraceHeaderKeyMap& columns)
{
    // A level without a key below the last used one still counts. With keys at levels 0 and 2
    // only, the count is 3, and level 1 gives every trace the same value, so it decides nothing.
    const auto levels = keys.Keys();
    std::array<std::optional<int>, SortLevelCount> levelColumns;
    int levelCount = 0;
    for (int level = 0; level < SortLevelCount; ++level) {
        if (levels[level] != TraceHeaderKey::None) {
            levelColumns[level] = columns.ColumnOf(levels[level]);
            levelCount = level + 1;
        }
    }
    return {levelColumns, levelCount};
}

/// Calls `take` with each row of the block that `rows` give from trace `first`, and its trace, for the
/// traces of `traces` (ascending, from `next` on) or, where that is null, for every trace below `end`.
/// Gives false where `take` does.
template <typename Take>
bool ForRowsOfBlock(int first, std::span<const double> block, int columnCount, int end,
                    const std::vector<int>* traces, std::size_t& next, const Take& take)
{
    // The last block may reach past `end`; the rows beyond it are left out.
    const int count = std::min(static_cast<int>(block.size()) / columnCount, end - first);
    const auto rowOf = [&](int trace) {
        return block.subspan(static_cast<std::size_t>(trace - first) * columnCount, columnCount);
    };
    if (!traces) {
        for (int trace = first; trace < first + count; ++trace) {
            if (!take(trace, rowOf(trace)))
                return false;
        }
        return true;
    }
    // `next` lives with the caller and goes on from block to block, so the blocks must come in
    // ascending order. With traces 3, 7 and 9 and blocks of five rows, the first block takes 3 and
    // leaves `next` at 7 for the second.
    for (; next < traces->size() && (*traces)[next] < first + count; ++next) {
        if ((*traces)[next] >= first && !take((*traces)[next], rowOf((*traces)[next])))
            return false;
    }
    return true;
}

} // namespace

// Builds a list of only those traces whose values `keeps` accepts. Nothing comes back if the rows
// cannot be read, but a stop gives an empty list marked as given up, so a caller can tell the two
// apart. `keeps` sees all the levels, with zeros after the last one in use.
std::optional<SortList> SortList::Of(DataSortKeys keys, const TraceHeaderKeyMap& columns,
                                     const IndexRows& rows, const KeepsTrace& keeps, SortScratch scratch)
{
    SortList list(0, std::move(scratch));
    list.m_partial = true;
    std::tie(list.m_columns, list.m_levelCount) = LevelsOf(keys, columns);
    list.m_keys = keys;
    list.m_rows = &rows;
    // The values of the traces kept come into memory as they are found, while they fit.
    std::vector<double> held;
    bool holding = true;
    const int columnCount = rows.ColumnCount();
    const int levelCount = list.m_levelCount;
    const std::span<const std::optional<int>> levelColumns = std::span(list.m_columns).first(levelCount);
    std::size_t next = 0;
    // Each block of a large index takes a while to read, and the list of few traces that follows little:
    // a stop is heard here too.
    const bool read = rows.ForEachBlock([&](int first, std::span<const double> block) {
        if (list.m_scratch.GivesUp && list.m_scratch.GivesUp()) {
            list.m_gaveUp = true;
            return false;
        }
        return ForRowsOfBlock(first, block, columnCount, rows.RowCount(), nullptr, next,
                              [&](int trace, std::span<const double> row) {
                                  std::array<double, SortLevelCount> values{};
                                  TakeValues(row, levelColumns, values.data());
                                  if (!keeps(values))
                                      return true;
                                  // The rows come in ascending order, so m_kept is ascending too.
                                  // EntryOfTrace and ForRowsOfBlock depend on that.
                                  list.m_kept.push_back(trace);
                                  // Once the values exceed the memory, `holding` stays false and
                                  // the rest are not collected. With 2 levels and 64 bytes, four
                                  // traces fit; the fifth would need 80 bytes, and the values are
                                  // dropped.
                                  holding = holding && (held.size() + levelCount) * sizeof(double) <=
                                                           list.m_scratch.Memory;
                                  if (holding)
                                      held.insert(held.end(), values.begin(), values.begin() + levelCount);
                                  else
                                      held = {};
                                  return true;
                              });
    });
    if (list.m_gaveUp) {
        list.m_kept.clear();
        return list;
    }
    if (!read)
        return std::nullopt;
    list.m_traces.resize(list.m_kept.size());
    // In a partial list m_traces holds entries, which are places in m_kept, and not the traces'
    // numbers in the file. The values and ranks are indexed by entry as well.
    std::iota(list.m_traces.begin(), list.m_traces.end(), 0);
    list.m_valuesHeld = holding;
    if (holding) {
        list.m_values = SortValues(held.size());
        for (std::size_t place = 0; place < held.size(); ++place)
            list.m_values.Set(place, held[place]);
    }
    return list;
}

// In a full list entry and trace are the same number. In a partial one the trace is looked up by
// bisection: with 3, 7 and 9 kept, trace 7 is entry 1 and trace 8 has none.
std::optional<int> SortList::EntryOfTrace(int trace) const
{
    if (!m_partial)
        return trace >= 0 && trace < TraceCount() ? std::optional(trace) : std::nullopt;
    const auto found = std::ranges::lower_bound(m_kept, trace);
    if (found == m_kept.end() || *found != trace)
        return std::nullopt;
    return static_cast<int>(found - m_kept.begin());
}

// Reads in one pass the values of every entry, whatever the present order. Rows arrive in file
// order and entries are numbered in that order, so counting them gives each its place. Without
// levels there is nothing to read.
std::optional<SortValues> SortList::ReadValues(const IndexRows& rows) const
{
    const int levelCount = m_levelCount;
    SortValues values(static_cast<std::size_t>(TraceCount()) * levelCount);
    const int columnCount = rows.ColumnCount();
    const std::span<const std::optional<int>> columns = std::span(m_columns).first(levelCount);
    const int end = m_partial ? rows.RowCount() : TraceCount();
    std::size_t next = 0;
    int entry = 0;
    const bool read = levelCount == 0 || rows.ForEachBlock([&](int first, std::span<const double> block) {
        return ForRowsOfBlock(first, block, columnCount, end, m_partial ? &m_kept : nullptr, next,
                              [&](int, std::span<const double> row) {
                                  std::array<double, SortLevelCount> rowValues{};
                                  TakeValues(row, columns, rowValues.data());
                                  const std::size_t own = static_cast<std::size_t>(entry++) * levelCount;
                                  for (int level = 0; level < levelCount; ++level)
                                      values.Set(own + level, rowValues[level]);
                                  return true;
                              });
    });
    return read ? std::optional(std::move(values)) : std::nullopt;
}

// Takes new keys and brings their values into memory if they fit, counted as doubles even if they
// are later stored narrower: a million traces at 3 levels count as 24,000,000 bytes. Values that
// do not fit are no failure; they stay in the rows, and Sort then works on disk.
bool SortList::LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, const IndexRows& rows)
{
    const auto [levelColumns, levelCount] = LevelsOf(keys, columns);
    const auto before = std::tuple(m_keys, m_columns, m_levelCount, m_rows);
    // Set before the reading, since ReadValues goes by these members. If it fails they are put
    // back, so that they match the values still held.
    std::tie(m_keys, m_columns, m_levelCount, m_rows) = std::tuple(keys, levelColumns, levelCount, &rows);
    // Records cut under the former keys say nothing of the new ones, so BuildRecords must not let
    // them stand.
    m_cutFlag.reset();
    if (static_cast<std::size_t>(TraceCount()) * levelCount * sizeof(double) > m_scratch.Memory) {
        m_values = {};
        m_valuesHeld = false;
        return true;
    }
    std::optional<SortValues> values = ReadValues(rows);
    if (!values) {
        std::tie(m_keys, m_columns, m_levelCount, m_rows) = before;
        return false;
    }
    m_values = std::move(*values);
    m_valuesHeld = true;
    return true;
}

// Reads the values into memory without regard to the scratch limit, for work that cannot do
// without them. If the rows cannot be read, the list is unchanged.
bool SortList::HoldValues()
{
    if (m_valuesHeld)
        return true;
    std::optional<SortValues> values = ReadValues(*m_rows);
    if (!values)
        return false;
    m_values = std::move(*values);
    m_valuesHeld = true;
    return true;
}

// Takes the trace's number in the file, not its entry or position. A level outside those in use
// gives 0; nothing comes back for a trace that is not in the list or whose row cannot be read.
std::optional<double> SortList::Value(int trace, int level) const
{
    const std::optional<int> entry = EntryOfTrace(trace);
    if (!entry)
        return std::nullopt;
    if (level < 0 || level >= m_levelCount)
        return 0.0;
    if (m_valuesHeld)
        return m_values[Place(*entry, level)];
    SortEntry values;
    return RowValuesOf(trace, values) ? std::optional(values.Values[level]) : std::nullopt;
}

bool SortList::ValuesOf(int entry, SortEntry& values) const
{
    if (m_valuesHeld) {
        for (int level = 0; level < m_levelCount; ++level)
            values.Values[level] = m_values[Place(entry, level)];
        return true;
    }
    return RowValuesOf(TraceOf(entry), values);
}

bool SortList::RowValuesOf(int trace, SortEntry& values) const
{
    // One buffer per thread spares an allocation for each row and lets several threads read at
    // once. The row may point into it, so its values are copied out before the next call on the
    // same thread.
    thread_local std::vector<double> buffer;
    buffer.resize(m_rows->ColumnCount());
    const std::span<const double> row = m_rows->Row(trace, buffer);
    if (row.empty())
        return false;
    TakeValues(row, std::span(m_columns).first(m_levelCount), values.Values.data());
    return true;
}

// Traces that tie keep file order, since without ranks an entry's own number serves as its rank.
// After false, Failure or a stop may say why; unreadable rows set neither. A sort in memory leaves
// the records alone, so BuildRecords must follow.
bool SortList::Sort()
{
    m_failure.reset();
    m_gaveUp = false;
    if (!m_valuesHeld)
        return SortOnDisk(m_levelCount, false);
    SortByValuesAndRank(SortLevelCount, {});
    return true;
}

// Sorts by the first `levelCount` levels and leaves ties in their present order, by making each
// trace's present position its rank. For the order 2, 0, 1 the ranks of traces 0, 1 and 2 are 1, 2
// and 0.
bool SortList::SortStably(int levelCount)
{
    m_failure.reset();
    m_gaveUp = false;
    // The places of the traces take 4 bytes each beside the values.
    if (!m_valuesHeld || m_traces.size() * sizeof(int) > m_scratch.Memory)
        return SortOnDisk(std::min(levelCount, m_levelCount), true);
    std::vector<int> ranks(m_traces.size());
    for (int position = 0; const int trace : m_traces)
        ranks[trace] = position++;
    SortByValuesAndRank(levelCount, ranks);
    return true;
}

TraceSortingKey SortList::EntryOf(int own) const
{
    // A row that cannot be read gives zeros.
    SortEntry values;
    ValuesOf(own, values);
    TraceSortingKey entry{.Trace = TraceOf(own)};
    std::copy_n(values.Values.begin(), m_levelCount, entry.Values.begin());
    return entry;
}

/// Takes the traces as a disk sort gives them: puts them in the order, cuts the records as they come, as
/// BuildRecords would, and notes whether each trace also follows the one before within the tolerance.
class SortList::OrderOut
{
public:
    OrderOut(SortList& list, int levels, RecordFlag flag)
        : m_list(list), m_levels(levels), m_flag(flag),
          m_recordLevels(
              flag == RecordFlag::OnEachTrace ? 0 : std::min(RecordLevelCount(flag), list.m_levelCount))
    {}

    void Take(const SortEntry& entry)
    {
        // The entries come in the exact order, which the tolerance can contradict. If two first
        // values differ by half the tolerance they count as equal, and second values of 5 and then
        // 3 put the pair the wrong way round. Equal pairs must also have rising ranks.
        if (m_position > 0) {
            const int comparison =
                CompareSortingKeys({.Values = m_previous.Values}, {.Values = entry.Values}, m_levels);
            m_breaksTolerance =
                m_breaksTolerance || comparison > 0 || (comparison == 0 && m_previous.Rank > entry.Rank);
            // The position is that of the new trace, so it is the end, exclusive, of the record
            // before it.
            if (!IsSameRecord(m_previous, entry))
                m_records.Close(m_position);
        }
        m_list.m_traces[m_position++] = entry.Trace;
        m_previous = entry;
    }
    bool BreaksTolerance() const { return m_breaksTolerance; }
    void GiveRecords()
    {
        // The last record has no trace after it to close it.
        if (m_position > 0)
            m_records.Close(m_position);
        m_list.m_recordStarts = m_records.TakeStarts();
        // Empty starts mean records of one trace each. Otherwise the trace count is added as a
        // last start, so that each record ends where the next one begins.
        if (!m_list.m_recordStarts.empty())
            m_list.m_recordStarts.push_back(m_position);
        m_list.m_recordCount = m_records.Count();
        m_list.m_fewestTraces = m_records.FewestTraces();
        m_list.m_mostTraces = m_records.MostTraces();
    }

private:
    bool IsSameRecord(const SortEntry& first, const SortEntry& second) const
    {
        if (m_flag == RecordFlag::OnEachTrace)
            return false;
        for (int level = 0; level < m_recordLevels; ++level) {
            if (!(std::abs(first.Values[level] - second.Values[level]) < SortTolerance))
                return false;
        }
        return true;
    }

    SortList& m_list;
    int m_levels;
    RecordFlag m_flag;
    int m_recordLevels;
    int m_position = 0;
    SortEntry m_previous;
    bool m_breaksTolerance = false;
    RecordCut m_records;
};

// Gives the entries in file order straight from the rows, in one sequential pass. Rank and Trace
// are both the entry's number, so ties sort in file order.
bool SortList::ForEachEntry(const std::function<bool(const SortEntry&)>& take) const
{
    const int columnCount = m_rows->ColumnCount();
    const int end = m_partial ? m_rows->RowCount() : TraceCount();
    const std::span<const std::optional<int>> columns = std::span(m_columns).first(m_levelCount);
    std::size_t next = 0;
    int own = 0;
    return m_rows->ForEachBlock([&](int first, std::span<const double> block) {
        return ForRowsOfBlock(first, block, columnCount, end, m_partial ? &m_kept : nullptr, next,
                              [&](int, std::span<const double> row) {
                                  SortEntry entry{.Rank = own, .Trace = own};
                                  ++own;
                                  TakeValues(row, columns, entry.Values.data());
                                  return take(entry);
                              });
    });
}

// Rows that already stand in the order, as those of a file written in it, need no runs: one pass finds it
// out and gives the order as it goes, and the first trace out of place ends it. Nothing if the rows cannot
// be read.
std::optional<bool> SortList::TakeRowsInOrder(int levels, OrderOut& out)
{
    bool inOrder = true;
    SortEntry previous;
    const bool read = ForEachEntry([&](const SortEntry& entry) {
        // Only a smaller row breaks the order. Equal rows may follow each other, as their ranks
        // already rise.
        inOrder = entry.Trace == 0 ||
                  !std::lexicographical_compare(entry.Values.begin(), entry.Values.begin() + levels,
                                                previous.Values.begin(), previous.Values.begin() + levels);
        if (inOrder)
            out.Take(entry);
        previous = entry;
        return inOrder;
    });
    // Tested before `read`, because stopping at a trace out of place also ends the pass early and
    // must not pass for a failed reading.
    if (!inOrder)
        return false;
    return read ? std::optional(true) : std::nullopt;
}

// Sorts through runs on disk while OrderOut takes the order and cuts the records by the keys' own
// flag. Every failure goes through `fail`, which leaves file order and no records, so no
// half-written order is left behind.
bool SortList::SortOnDisk(int levels, bool stably)
{
    const auto fail = [this] {
        std::iota(m_traces.begin(), m_traces.end(), 0);
        m_recordStarts = {0};
        m_recordCount = m_fewestTraces = m_mostTraces = 0;
        m_cutFlag.reset();
        return false;
    };
    std::optional<OrderOut> out(std::in_place, *this, levels, m_keys.Flag);
    if (!stably && !m_valuesHeld) {
        const std::optional<bool> inOrder = TakeRowsInOrder(levels, *out);
        if (!inOrder)
            return fail();
        if (*inOrder)
            return FinishDiskSort(levels, stably, *out, nullptr) || fail();
        // The pass may have overwritten the front of m_traces before it met a trace out of place.
        // That does no harm: this sort takes its entries in file order, not from m_traces, and a
        // new OrderOut starts again at position 0.
        out.emplace(*this, levels, m_keys.Flag);
    }

    // Runs of the traces in file order, or stably in the order as it stands.
    DiskSort sort(m_levelCount, levels, m_scratch.Memory, m_scratch.Folder);
    sort.GiveUpWhen(m_scratch.GivesUp);
    qint64 written = 0;
    sort.CountWrittenInto(&written);
    // Runs at every return from here on, so the bytes written by a sort that fails or is stopped
    // are counted too.
    const auto count = qScopeGuard([&] {
        m_scratchBytes += written;
        if (m_scratch.Written)
            *m_scratch.Written += written;
    });
    bool added = true;
    if (stably || m_valuesHeld) {
        // The entries are all added before Merge lets OrderOut write to m_traces, so the present
        // order can be read from it here.
        for (int position = 0; position < TraceCount() && added; ++position) {
            SortEntry entry{.Rank = position, .Trace = stably ? m_traces[position] : position};
            if (!ValuesOf(entry.Trace, entry))
                return fail();
            added = sort.Add(entry);
        }
    } else if (!ForEachEntry([&](const SortEntry& entry) { return added = sort.Add(entry); }) && added) {
        // A pass that ended because Add refused an entry is not a failed reading. It goes on to
        // the next test, where the sort's failure or stop is noted.
        return fail();
    }
    if (!added || !sort.Merge([&](const SortEntry& entry) { out->Take(entry); })) {
        m_failure = sort.Failure();
        m_gaveUp = sort.GaveUp();
        return fail();
    }
    return FinishDiskSort(levels, stably, *out, &sort) || fail();
}

// Accepts the order from disk with its records, or replaces it by the one in memory if the
// tolerance is broken. `sort` may be null only if `stably` is false, as it is read only for the
// ranks of a stable sort.
bool SortList::FinishDiskSort(int levels, bool stably, OrderOut& out, DiskSort* sort)
{
    if (!out.BreaksTolerance()) {
        out.GiveRecords();
        if (!m_valuesHeld)
            m_cutFlag = m_keys.Flag;
        return true;
    }
    // Neighbours that agree within the tolerance but not in the exact order are rare, and where they
    // occur the order is the heap sort's, which every reading of records has followed: the values come
    // into memory for it, whatever they take. The traces stand in the exact order already.
    std::vector<int> ranks;
    if (stably) {
        // The positions before the sort are gone from m_traces, but each entry still carries its
        // own as its rank, so a second merge collects them.
        ranks.resize(m_traces.size());
        if (!sort->Merge([&](const SortEntry& entry) { ranks[entry.Trace] = entry.Rank; })) {
            m_failure = sort->Failure();
            return false;
        }
    }
    if (!HoldValues())
        return false;
    // The records cut so far belong to the rejected order and are not taken over. The values are
    // now held, so BuildRecords cuts them anew.
    SortByValuesAndRank(levels, ranks);
    return true;
}

// The first level at which the values differ by more than the tolerance decides; 0 means a tie at
// all levels. Ties do not carry over: of 0, 0.6 and 1.2 times the tolerance, each ties with its
// neighbour, yet the first precedes the last.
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

// Reads the values in memory only, so they must be held. The two numbers are entries.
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
    // The kind of store is chosen once here, and not at each of the many comparisons.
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

        // A list already in order, such as one sorted before by the same keys, costs one pass and
        // no sort.
        if (!std::ranges::is_sorted(m_traces, precedesExactly))
            std::ranges::sort(m_traces, precedesExactly);
        // Looks for a neighbour pair that the tolerance would not put in this order. If there is
        // none, the exact order is the answer.
        if (std::ranges::adjacent_find(m_traces, std::not_fn(precedes)) != m_traces.end())
            numerics::heap_sort(m_traces, precedes);
    });
}

// Cuts the present order wherever neighbours differ at one of the flag's levels, so the list must
// be sorted first. Each trace is compared with the one before it, not with the record's first, so
// values that drift in small steps stay in one record.
void SortList::BuildRecords(RecordFlag flag)
{
    // Records cut as a disk sort gave the order stand; by another flag, the values come into memory. If
    // the rows cannot be read for them, the records stay as they were.
    if (!m_valuesHeld && (m_cutFlag == flag || !HoldValues()))
        return;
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
        // With the values 1, 1, 2, 2, 2 this gives a record of 2 traces ending at 2 and one of 3
        // ending at 5, hence the starts 0, 2, 5. The end of the list closes the last record, and
        // an empty list gives none.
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
    // RecordStart works out the starts of such records from their numbers.
    if (m_mostTraces <= 1) {
        m_recordStarts.shrink_to_fit();
        return;
    }
    m_recordStarts.reserve(static_cast<std::size_t>(m_recordCount) + 1);
    m_recordStarts.push_back(0);
    forEachRecord([&](int, int end) { m_recordStarts.push_back(end); });
}

// Records count from 1, positions from 0. One past the last record is allowed and gives the end of
// the list: with the starts 0, 2, 5, record 2 runs from 2 up to RecordStart(3), which is 5. Other
// numbers give 0.
int SortList::RecordStart(int record) const
{
    if (record < 1 || record > RecordCount() + 1)
        return 0;
    return m_recordStarts.empty() ? record - 1 : m_recordStarts[record - 1];
}

// The same rule as CompareValues, for keys that carry their own values. `levelCount` is not capped
// here, so it must not exceed the levels that a key holds.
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

// Tells whether two keys agree at the flag's levels, by the test that BuildRecords uses, but
// without capping the levels at those in use.
bool SortList::IsSameRecord(const TraceSortingKey& first, const TraceSortingKey& second, RecordFlag flag)
{
    const auto isClose = [](double one, double other) { return std::abs(one - other) < SortTolerance; };
    return flag != RecordFlag::OnEachTrace &&
           std::equal(first.Values.begin(), first.Values.begin() + RecordLevelCount(flag),
                      second.Values.begin(), isClose);
}
