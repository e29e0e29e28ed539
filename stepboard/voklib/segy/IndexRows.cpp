/*
 * Gives access to an index's rows wherever they lie: in one list in memory, in several blocks in
 * memory, or in a file that is read on demand. Changes to rows that are not in the one list are
 * kept apart, sorted by row, and laid over whatever is read, so the blocks and the file stay
 * untouched. Hold brings everything into the one list and lets go of the other sources. Reads from
 * the file end in ReadCells, which knows nothing of the changes, so its callers must look for them
 * or lay them over themselves.
 */
#include "voklib/segy/IndexRows.h"

#include "voklib/devices/FileCalls.h"

#include <algorithm>
#include <new>

IndexRows::IndexRows(std::vector<TraceHeadersList> blocks)
    : m_blocks(std::move(blocks)), m_columnCount(m_blocks.empty() ? 0 : m_blocks.front().ColumnCount())
{
    // Notes the row at which each block begins: blocks of 100, 50 and 25 rows start at 0, 100 and
    // 150, and the row count is 175. The column count is that of the first block, which the others
    // must share.
    for (const TraceHeadersList& block : m_blocks) {
        m_blockStarts.push_back(m_rowCount);
        m_rowCount += block.RowCount();
    }
}

// Fills a new list first and replaces the members only once that has worked, so a failed read or a
// lack of memory leaves the rows usable as they were.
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
    if (m_file ? !ReadCells(0, held.Values()) : !ForEachBlock([&](int first, std::span<const double> values) {
            std::ranges::copy(values,
                              held.Values().begin() + static_cast<std::ptrdiff_t>(first) * m_columnCount);
            return true;
        }))
        return false;
    // Needed for the file, whose cells are read without the changes; blocks come with them
    // already, and laying them over twice alters nothing. It must happen before the changes are
    // cleared.
    LayChangesOver(0, held.Values());
    m_held = std::move(held);
    m_changed.clear();
    m_changedRows = {};
    m_file.reset();
    m_blocks.clear();
    m_blockStarts.clear();
    return true;
}

// Rows in memory are returned in place and the buffer is not touched; a row from the file is read
// into the buffer, which needs room for one row. An empty span means a trace out of range or a
// failed read. A changed row must be looked for before the blocks and the file, which still hold
// its old values.
std::span<const double> IndexRows::Row(int trace, std::span<double> buffer) const
{
    if (trace < 0 || trace >= m_rowCount)
        return {};
    if (IsHeld())
        return m_held.Row(trace);
    if (const auto changed = std::ranges::lower_bound(m_changed, trace);
        changed != m_changed.end() && *changed == trace)
        return m_changedRows.Row(static_cast<int>(changed - m_changed.begin()));
    if (!m_blocks.empty()) {
        // Finds the last block that starts at or before the trace. With starts 0, 100 and 150,
        // trace 120 is row 20 of block 1. An empty block shares its start with the next one and is
        // passed over.
        const auto block = std::ranges::upper_bound(m_blockStarts, trace) - m_blockStarts.begin() - 1;
        return m_blocks[block].Row(trace - m_blockStarts[block]);
    }
    const std::span<double> row = buffer.first(m_columnCount);
    return ReadCells(qint64{trace} * m_columnCount, row) ? row : std::span<double>();
}

// A copy that the caller owns, empty where the other overload gives an empty span.
std::vector<double> IndexRows::Row(int trace) const
{
    std::vector<double> buffer(m_columnCount);
    const std::span<const double> row = Row(trace, buffer);
    return {row.begin(), row.end()};
}

// The result follows the order of the given traces, which may be unsorted or repeat. One trace
// that cannot be had makes the whole result empty.
std::optional<TraceHeadersList> IndexRows::RowsOf(std::span<const int> traces) const
{
    // Traces that lie close together are read as one run: neither a read for each nor one of every row.
    constexpr int RunGap = 256;
    const auto columns = static_cast<std::size_t>(m_columnCount);
    TraceHeadersList rows(m_columnCount, static_cast<int>(traces.size()));
    if (!m_file) {
        for (std::size_t place = 0; place < traces.size(); ++place) {
            // No buffer is needed, as rows in memory are returned in place.
            const std::span<const double> row = Row(traces[place], {});
            if (row.empty())
                return std::nullopt;
            std::ranges::copy(row, rows.Row(static_cast<int>(place)).begin());
        }
        return rows;
    }
    for (std::size_t next = 0; next < traces.size();) {
        std::size_t end = next + 1;
        // Extends the run while the traces rise by at most the gap. Of 10, 200 and 500, the first
        // two form a run and 500 begins another; a repeated or smaller trace begins one too.
        while (end < traces.size() && traces[end] > traces[end - 1] &&
               traces[end] - traces[end - 1] <= RunGap)
            ++end;
        std::size_t taken = next;
        const bool read =
            ForEachBlockIn(traces[next], traces[end - 1] + 1, [&](int first, std::span<const double> values) {
                const int last = first + static_cast<int>(values.size() / std::max<std::size_t>(columns, 1));
                // Blocks arrive in rising order, as do the traces of a run, so one pass with a
                // single position finds them all. The rows between them are read and ignored.
                for (; taken < end && traces[taken] >= first && traces[taken] < last; ++taken)
                    std::ranges::copy(
                        values.subspan(static_cast<std::size_t>(traces[taken] - first) * columns, columns),
                        rows.Row(static_cast<int>(taken)).begin());
                return true;
            });
        // A trace outside the rows is never delivered, because the range is clipped to them, and
        // so leaves the run incomplete.
        if (!read || taken != end)
            return std::nullopt;
        next = end;
    }
    return rows;
}

// Row n of the values belongs to the trace at place n. Unless the rows are held, the traces must
// rise without repeats, because they are merged with the earlier changes: changes to 3 and 8
// followed by 5 and 8 give 3, 5 and 8, with the later values for 8.
void IndexRows::Change(std::span<const int> traces, const TraceHeadersList& values)
{
    if (IsHeld()) {
        for (std::size_t place = 0; place < traces.size(); ++place)
            std::ranges::copy(values.Row(static_cast<int>(place)), m_held.Row(traces[place]).begin());
        return;
    }
    // The rows changed before and those given, in the order of their rows; a row given takes the place
    // of its earlier change.
    std::vector<int> changed;
    // These spans point into the earlier changes and the given values, so the merged list must be
    // complete before the members are replaced.
    std::vector<std::span<const double>> rows;
    for (std::size_t earlier = 0, given = 0; earlier < m_changed.size() || given < traces.size();) {
        if (given == traces.size() || (earlier < m_changed.size() && m_changed[earlier] < traces[given])) {
            changed.push_back(m_changed[earlier]);
            rows.push_back(m_changedRows.Row(static_cast<int>(earlier++)));
            continue;
        }
        if (earlier < m_changed.size() && m_changed[earlier] == traces[given])
            ++earlier;
        changed.push_back(traces[given]);
        rows.push_back(values.Row(static_cast<int>(given++)));
    }
    TraceHeadersList changedRows(m_columnCount, static_cast<int>(changed.size()));
    for (std::size_t place = 0; place < rows.size(); ++place)
        std::ranges::copy(rows[place], changedRows.Row(static_cast<int>(place)).begin());
    m_changed = std::move(changed);
    m_changedRows = std::move(changedRows);
}

// The end is exclusive. As the changes are sorted, the first one at or after the start settles the
// question.
bool IndexRows::ChangesAnyOf(int first, int end) const
{
    const auto changed = std::ranges::lower_bound(m_changed, first);
    return changed != m_changed.end() && *changed < end;
}

// The values must be whole rows beginning with the given one. With 4 columns and values from row
// 100 on, a change to row 103 is copied to cell 12.
void IndexRows::LayChangesOver(int first, std::span<double> values) const
{
    const auto columns = static_cast<std::size_t>(m_columnCount);
    const int end = first + static_cast<int>(values.size() / std::max<std::size_t>(columns, 1));
    for (auto changed = std::ranges::lower_bound(m_changed, first);
         changed != m_changed.end() && *changed < end; ++changed)
        std::ranges::copy(m_changedRows.Row(static_cast<int>(changed - m_changed.begin())),
                          values.begin() + static_cast<std::ptrdiff_t>(*changed - first) * m_columnCount);
}

// Hands over all rows in rising order. False means either that the callback refused or that a read
// failed. The span may lie in a buffer that the next block overwrites, so the callback must copy
// what it wants to keep.
bool IndexRows::ForEachBlock(const std::function<bool(int first, std::span<const double> values)>& take) const
{
    const int rowsPerBlock = RowsPerBlock();
    // Rows in memory are given in place, in parts of the same size as those read from a file; a part that
    // holds rows changed apart is given as a copy with them.
    std::vector<double> changedPart;
    const auto givePartsOf = [&](const TraceHeadersList& rows, int firstRow) {
        for (int first = 0; first < rows.RowCount(); first += rowsPerBlock) {
            const int count = std::min(rowsPerBlock, rows.RowCount() - first);
            std::span<const double> part =
                rows.Values().subspan(static_cast<std::size_t>(first) * m_columnCount,
                                      static_cast<std::size_t>(count) * m_columnCount);
            // The copy is made just for parts with changes; the stored blocks themselves must not
            // be altered.
            if (ChangesAnyOf(firstRow + first, firstRow + first + count)) {
                changedPart.assign(part.begin(), part.end());
                LayChangesOver(firstRow + first, changedPart);
                part = changedPart;
            }
            if (!take(firstRow + first, part))
                return false;
        }
        return true;
    };
    if (IsHeld())
        return givePartsOf(m_held, 0);
    if (!m_blocks.empty()) {
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            if (!givePartsOf(m_blocks[block], m_blockStarts[block]))
                return false;
        }
        return true;
    }
    std::vector<double> buffer;
    for (int first = 0; first < m_rowCount; first += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, m_rowCount - first);
        const std::size_t start = static_cast<std::size_t>(first) * m_columnCount;
        const std::size_t count = static_cast<std::size_t>(rows) * m_columnCount;
        buffer.resize(count);
        if (!ReadCells(static_cast<qint64>(start), buffer))
            return false;
        LayChangesOver(first, buffer);
        if (!take(first, buffer))
            return false;
    }
    return true;
}

// Takes the rows from the first up to but not including the last, clipped to those that exist. An
// empty range succeeds without a call.
bool IndexRows::ForEachBlockIn(
    int from, int to, const std::function<bool(int first, std::span<const double> values)>& take) const
{
    from = std::max(from, 0);
    to = std::min(to, m_rowCount);
    if (from >= to)
        return true;
    const auto columns = static_cast<std::size_t>(m_columnCount);
    if (m_file) {
        std::vector<double> buffer;
        for (int first = from; first < to; first += RowsPerBlock()) {
            const int rows = std::min(RowsPerBlock(), to - first);
            buffer.resize(static_cast<std::size_t>(rows) * columns);
            if (!ReadCells(qint64{first} * m_columnCount, buffer))
                return false;
            LayChangesOver(first, buffer);
            if (!take(first, buffer))
                return false;
        }
        return true;
    }
    // Rows in memory: the part of each block that lies in the range.
    bool refused = false;
    // The result is ignored on purpose: the callback also returns false to stop early once the
    // range is covered, so only the flag tells a refusal from a normal end.
    ForEachBlock([&](int first, std::span<const double> values) {
        const int count = static_cast<int>(values.size() / std::max<std::size_t>(columns, 1));
        // For a block of rows 0 to 99 and a range from 90 up to 120, rows 90 to 99 are passed on.
        const int begin = std::max(first, from), end = std::min(first + count, to);
        if (begin < end && !take(begin, values.subspan(static_cast<std::size_t>(begin - first) * columns,
                                                       static_cast<std::size_t>(end - begin) * columns)))
            refused = true;
        return !refused && first + count < to;
    });
    return !refused;
}

// The cells are read a block at a time into a buffer of the thread's own, which is kept.
bool IndexRows::ReadCells(qint64 firstCell, std::span<double> values) const
{
    // One buffer per thread lets several threads read at once without sharing it, and saves an
    // allocation per call.
    thread_local std::vector<char> cells;
    for (std::size_t done = 0; done < values.size();) {
        // The run that holds the cell, and where it ends; no row lies across two runs.
        const qint64 cell = firstCell + static_cast<qint64>(done);
        const int row = static_cast<int>(cell / std::max(1, m_columnCount));
        // The last run that starts at or before the row.
        const auto part = std::ranges::upper_bound(m_parts, row, {}, &FilePart::FirstRow) - 1;
        if (part < m_parts.begin())
            return false;
        const qint64 partEnd =
            qint64{std::next(part) == m_parts.end() ? m_rowCount : std::next(part)->FirstRow} * m_columnCount;
        // Limited by the block size, by what is still wanted and by the end of the run, since the
        // next run may lie elsewhere in the file.
        const std::size_t count = std::min<std::size_t>(
            {index_cells::PerBlock, values.size() - done, static_cast<std::size_t>(partEnd - cell)});
        // Reached when the cell lies right at the end of the rows; without it the loop would make
        // no progress.
        if (count == 0)
            return false;
        cells.resize(count * index_cells::Size);
        // For a run that starts at row 100 with 10 columns, cell 1020 lies 20 cells behind the
        // run's start.
        const qint64 position =
            part->Start + (cell - qint64{part->FirstRow} * m_columnCount) * index_cells::Size;
        // A short read counts as a failure. Values decoded before it stay in the output, so the
        // caller must not use them after false.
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

// Compares cell by cell, wherever the two keep their rows. A row that cannot be read on either
// side makes them unequal, and so does a NaN, which equals nothing.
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
