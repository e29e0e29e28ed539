// An append whose traces do not go on in the order of the index, as a recorder's tape does in an index by
// bin: the run that the index file takes carries the traces' own order, and the records of the whole order
// that they begin or join, each with its traces, so that the index needs nothing of the traces already
// there but the rows of the records that the search passes and of those that the tape joins.
#include "voklib/segy/FileOrder.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyIndex.h"
#include "voklib/segy/TraceRowTally.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Values = FileOrder::Values;

/// Values that differ by less than the tolerance but are not equal make a sort of the whole dataset cut
/// and order its records otherwise than their exact values do, which is what a merge of orders follows:
/// such an append leaves the index to be written whole.
bool NearlyEqual(const Values& one, const Values& other, int levels)
{
    for (int level = 0; level < levels; ++level) {
        const double difference = std::abs(one[level] - other[level]);
        if (difference > 0 && difference < SortTolerance)
            return true;
    }
    return false;
}

int CompareExactly(const Values& one, const Values& other, int levels)
{
    for (int level = 0; level < levels; ++level) {
        if (one[level] != other[level])
            return one[level] < other[level] ? -1 : 1;
    }
    return 0;
}

/// A trace of a record as the merge takes it: its values and its number in the dataset.
struct Entry
{
    Values Sorting{};
    int Trace = 0;

    bool Precedes(const Entry& other) const
    {
        const int comparison = CompareExactly(Sorting, other.Sorting, SortLevelCount);
        return comparison != 0 ? comparison < 0 : Trace < other.Trace;
    }
};

} // namespace

std::optional<bool> SegyIndex::AppendSortedRows(const IndexRows& rows, const TraceExtremes& extremes,
                                                const FileStamp& data)
{
    const IndexProperties& before = m_file.Properties;
    const int earlierTraces = before.Description.TotalTraces;
    const int earlierRecords = before.Description.Records;
    if (!m_inFileOrder || !m_checksRowsAsRead || !m_file.IsReadInFileOrder() ||
        m_file.Version != CurrentVersion || m_file.RowsInOrder == m_file.OrderStored ||
        m_file.SortedRunCount() >= SegyIndexFile::MostSortedRuns ||
        m_file.AppendedRunCount() >= SegyIndexFile::MostAppendedRuns || earlierTraces <= 0 ||
        earlierRecords <= 0 || earlierTraces != Rows().RowCount() || rows.RowCount() <= 0 ||
        rows.RowCount() > std::numeric_limits<int>::max() - earlierTraces ||
        rows.ColumnCount() != Keys().ColumnCount() || !(m_dataset.SortKeys == m_fileOrderKeys))
        return std::nullopt;
    const DataSortKeys keys = m_fileOrderKeys;
    const FileOrder order(keys, Keys());
    const bool joins = keys.Flag != RecordFlag::OnEachTrace;
    // Records follow each other by the values of their levels; each trace its own record, by all of them.
    const int recordLevels = joins ? std::min(RecordLevelCount(keys.Flag), SortLevelCount) : SortLevelCount;

    // The tape's own order and records, which a sort of it alone gives.
    SortList tape(rows.RowCount(), Scratch());
    if (!tape.LoadSortValues(keys, Keys(), rows))
        return WarnOfUnreadableRows();
    if (!tape.Sort())
        return FailToSort(tape);
    tape.BuildRecords(keys.Flag);
    const auto tapeValues = [&](int position) {
        Values values{};
        std::ranges::copy(tape.EntryAt(position).Values, values.begin());
        return values;
    };
    {
        Values previous = tapeValues(0);
        for (int position = 1; position < tape.TraceCount(); ++position) {
            const Values current = tapeValues(position);
            if (NearlyEqual(previous, current, SortLevelCount))
                return std::nullopt;
            previous = current;
        }
    }

    std::vector<double> buffer(static_cast<std::size_t>(Keys().ColumnCount()));
    bool read = true;
    const auto valuesOfTrace = [&](int trace) {
        const std::span<const double> row = Rows().Row(trace, buffer);
        read = read && !row.empty();
        return row.empty() ? Values{} : order.ValuesOf(row);
    };
    const auto recordValues = [&](int record) {
        const std::optional<int> trace = m_file.FirstTraceOf(record);
        read = read && trace.has_value();
        return trace ? valuesOfTrace(*trace) : Values{};
    };
    bool exact = true;
    // Whether `record` of the index comes after a record of values `values`: for records of one trace
    // each, one of equal values comes before, as its trace does.
    const auto comesAfter = [&](int record, const Values& values) {
        const Values held = recordValues(record);
        exact = exact && !NearlyEqual(held, values, recordLevels);
        const int comparison = CompareExactly(held, values, recordLevels);
        return joins ? comparison >= 0 : comparison > 0;
    };

    std::vector<SegyIndexFile::TouchedRecord> touched;
    std::vector<std::int32_t> listed;
    int fewest = before.FewestTraces, most = before.MostTraces, added = 0;
    std::vector<Entry> held, merged;
    for (int lowest = 1, record = 1; record <= tape.RecordCount() && read && exact; ++record) {
        const int first = tape.RecordStart(record), end = tape.RecordStart(record + 1);
        const Values values = tapeValues(first);
        // The first record of the index from `lowest` on that comes after: galloping, then halving, so that
        // a tape whose records lie close together costs little whatever the dataset holds.
        int below = lowest - 1, step = 1, above = lowest;
        while (above <= earlierRecords && !comesAfter(above, values) && read) {
            below = above;
            above = lowest + step;
            step *= 2;
        }
        above = std::min(above, earlierRecords + 1);
        while (above - below > 1 && read) {
            const int middle = below + (above - below) / 2;
            (comesAfter(middle, values) ? above : below) = middle;
        }
        if (below >= 1)
            static_cast<void>(comesAfter(below, values));
        const bool joined = joins && above <= earlierRecords &&
                            CompareExactly(recordValues(above), values, recordLevels) == 0;
        lowest = above;

        held.clear();
        if (joined) {
            const std::optional<RecordPositions> positions = PositionsOf(above);
            if (!positions)
                return WarnOfUnreadableRows();
            for (int position = positions->First; position < positions->First + positions->Count;
                 ++position) {
                const int trace = TraceAt(position);
                if (trace < 0)
                    return WarnOfUnreadableRows();
                held.push_back({valuesOfTrace(trace), trace});
                // A record that is not in its exact order was sorted with the tolerance.
                if (held.size() > 1 && !held[held.size() - 2].Precedes(held.back()))
                    return std::nullopt;
            }
        }
        merged.clear();
        merged.reserve(held.size() + static_cast<std::size_t>(end - first));
        std::size_t next = 0;
        for (int position = first; position < end; ++position) {
            const Entry own{tapeValues(position), earlierTraces + tape.TraceAt(position)};
            for (; next < held.size() && held[next].Precedes(own); ++next)
                merged.push_back(held[next]);
            merged.push_back(own);
        }
        merged.insert(merged.end(), held.begin() + static_cast<std::ptrdiff_t>(next), held.end());
        for (std::size_t i = 1; i < merged.size() && exact; ++i)
            exact = !NearlyEqual(merged[i - 1].Sorting, merged[i].Sorting, SortLevelCount);

        const int traces = static_cast<int>(merged.size());
        touched.push_back(
            {.Number = above + added, .Older = static_cast<std::int32_t>(held.size()), .Traces = traces});
        for (const Entry& entry : merged)
            listed.push_back(entry.Trace);
        if (!joined) {
            ++added;
            fewest = std::min(fewest, traces);
        }
        most = std::max(most, traces);
    }
    if (!read)
        return WarnOfUnreadableRows();
    if (!exact)
        return std::nullopt;

    IndexProperties now = before;
    DatasetDescription& described = now.Description;
    described.TotalTraces = earlierTraces + rows.RowCount();
    described.Records = earlierRecords + added;
    // A record that the tape joined grows: the fewest of any record is at least the one before.
    now.FewestTraces = fewest;
    now.MostTraces = most;
    described.TracesPerRecord = most;
    IncludeExtremes(described, extremes);
    if (!SegyIndexFile::AppendSortedRun(m_dataset.Console(), IndexPath(), now, data, rows, touched, listed))
        return false;
    // Records that the tape joined are counted once.
    m_dataset.Records = described.Records;
    m_dataset.TracesPerRecord = most;
    return true;
}
