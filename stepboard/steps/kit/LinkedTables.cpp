/*
 * Opens a source and a receiver traveltime table, makes sure that both have one depth axis which
 * covers the migration's depths, and finds and reads their records and traces by header keys. Open
 * does the checks and then builds, from headers alone, a sorted index that the step's copies
 * share. The Find methods search that index and give numbers that the reading methods take; when
 * nothing is found, NoRecordAt and NoTraceAt word the refusal with the nearest entry. Searching
 * and reading need an Open that returned true. Table 0 is the source table and table 1 the
 * receiver table throughout.
 */
#include "steps/kit/LinkedTables.h"

#include "steps/kit/DatasetAgreement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The limit itself is outside: keys exactly KeyTolerance apart do not match.
bool Near(double a, double b) { return std::abs(a - b) < LinkedTables::KeyTolerance; }

TableKeys KeysOf(const TraceHeaderValues& header, const std::array<TraceHeaderKey, 2>& keys)
{
    // A layout with one key gets 0 as its second, so one search serves both kinds of layout.
    // Whoever looks up a one-key table must therefore pass 0 as the second key too, or nothing
    // matches.
    return {header.Value(keys[0]), keys[1] == TraceHeaderKey::None ? 0.0 : header.Value(keys[1])};
}

} // namespace

// Runs as the Check of LinkedDataset::Open, on the newly opened dataset before its time axis is
// judged. Kind and sort order come first because the index reads its keys on the strength of them.
bool LinkedTables::CheckLayout(SbProcessingStep& step, const SegyData& data, const TableLayout& layout,
                               const QString& label) const
{
    const QString named = NamedOnPort(data.DataFileName(), label);
    if (TableKindOf(data) != layout.Kind)
        return step.Fail(QString("%1 (%2)").arg(layout.KindError, named));
    if (data.SortKeys.Keys() != layout.Sort || data.SortKeys.Flag != RecordFlag::OnSecondary)
        return step.Fail(QString("%1 (%2)").arg(layout.SortError, named));
    // Multiplied as long long, since the product can pass the range of int: 100000 samples in
    // 30000 traces are 3000000000 values, above 2147483647. A trace count of 0 is taken as 1, so
    // that the sample count is still held to the limit.
    const long long values = static_cast<long long>(data.SamplesPerTrace) * std::max(1, data.TracesPerRecord);
    // Fewer than two samples make no depth interval. The interval test is written as a negation so
    // that NaN is refused along with 0 and negative values.
    if (data.SamplesPerTrace < 2 || !(data.SampleInterval > 0) || values > std::numeric_limits<int>::max())
        return step.Refuse(
            QString("the traveltime tables of %1 have %2 depths every %3 in records of %4 traces")
                .arg(named, QString::number(data.SamplesPerTrace), QString::number(data.SampleInterval),
                     QString::number(data.TracesPerRecord)));
    return true;
}

bool LinkedTables::Open(SbProcessingStep& step, const std::array<AuxiliaryPort, 2>& ports,
                        const std::array<TableLayout, 2>& layouts, float firstDepth, float lastDepth,
                        Records records)
{
    // Set before the index is built, because IndexTable chooses by it whether each record gets a
    // node list or all share one.
    m_records = records;
    for (int table = 0; table < 2; ++table) {
        // Place tells the two linked steps apart when both ports have one type code: the first in
        // link order becomes the source table, the second the receiver table.
        const LinkedDataset::Options options{.Records = LinkedRecords::AsSelected,
                                             .Check =
                                                 [&, table](const SegyData& data) {
                                                     return CheckLayout(step, data, layouts[table],
                                                                        ports[table].Label);
                                                 },
                                             .Place = table};
        // Switched on, so that a port without a link leaves its object empty and meets the refusal
        // below, whatever the flow says of its use.
        if (!m_data[table].Open(step, SwitchedOn(ports[table]), options))
            return false;
    }
    if (!m_data[0] || !m_data[1])
        return step.Refuse(
            "two traveltime tables must be linked, a source table first and a receiver table second");

    const std::optional<TableGrid> first = TableGridOf(*m_data[0]), second = TableGridOf(*m_data[1]);
    // Compared exactly, without a tolerance. From here on one grid gives the depth of a sample in
    // either table.
    if (first->DepthCount != second->DepthCount || first->FirstDepth != second->FirstDepth ||
        first->DepthInterval != second->DepthInterval) {
        const auto depths = [](const TableGrid& grid) {
            return QString("%1 every %2 m from %3 m")
                .arg(grid.DepthCount)
                .arg(grid.DepthInterval)
                .arg(grid.FirstDepth);
        };
        // Either table may be the one that was traced otherwise: each is named with both depth axes.
        const auto against = [&](int table, const TableGrid& held, const TableGrid& wanted) {
            return PortMismatch{
                .Named = Named(table),
                .Trace = 0,
                .Differences = {{"depths", depths(held), depths(wanted),
                                 table == 0 ? "the receiver tables'" : "the source tables'"}}};
        };
        // The receiver table leads the message, and the source table's half goes into Why as a
        // finished text, so the user sees both files with both axes.
        PortMismatch mismatch = against(1, *second, *first);
        mismatch.Words = "Both source and receiver travel time tables must have the same geometry.";
        mismatch.Why = against(0, *first, *second).Told();
        return step.Fail(mismatch.Told());
    }
    // Only the depth part is known to hold for both tables; EveryRecordHoldsEachNode therefore
    // asks each table for its own lateral count.
    m_grid = *first;
    // The refusals name the rows that hold the depths, and the tables' own.
    const float deepest =
        m_grid.FirstDepth + static_cast<float>(m_grid.DepthCount - 1) * m_grid.DepthInterval;
    // The ends themselves are allowed. A grid of 501 depths every 10 m from 0 m reaches 5000 m, so
    // a migration from 0 to 5000 m passes and one to 5010 m is refused.
    if (firstDepth < m_grid.FirstDepth)
        return step.Refuse(
            PortMismatch{.Words = "The first migration depth cannot be shallower than the first "
                                  "depth in the travel time tables.",
                         .Named = Named(0),
                         .Trace = 0,
                         .Differences = {{"first depth", QString("%1 m").arg(m_grid.FirstDepth),
                                          QString("%1 m").arg(firstDepth), "FirstDepth"}},
                         .Why = "so are those of " + Named(1)}
                .Told());
    if (lastDepth > deepest)
        return step.Refuse(PortMismatch{.Words =
                                            "The last migration depth cannot exceed the maximum depth in "
                                            "the travel time tables.",
                                        .Named = Named(0),
                                        .Trace = 0,
                                        .Differences = {{"last depth", QString("%1 m").arg(deepest),
                                                         QString("%1 m").arg(lastDepth), "LastDepth"}},
                                        .Why = "so are those of " + Named(1)}
                               .Told());

    // Comes after the checks above, since the build reads every record's headers. What the builder
    // fills is shared by the copies and only read afterwards.
    m_index = step.SharedBuilt<Index>([&](Index& index) {
        for (int table = 0; table < 2; ++table) {
            index.TwoRecordKeys[table] = layouts[table].RecordKeys[1] != TraceHeaderKey::None;
            index.TwoTraceKeys[table] = layouts[table].TraceKeys[1] != TraceHeaderKey::None;
        }
        return IndexTable(step, 0, layouts[0], index.Tables[0]) &&
               IndexTable(step, 1, layouts[1], index.Tables[1]);
    });
    // A null index means that the build failed, and the job must not go on to searches that
    // dereference it.
    return m_index != nullptr || step.FailJob();
}

// From the headers that the index holds; no samples are read.
bool LinkedTables::IndexTable(SbProcessingStep& step, int table, const TableLayout& layout, Keys& keys)
{
    // The index's header lookups leave the dataset as it was; they are not const only for its file position.
    SegyData& data = const_cast<SegyData&>(*m_data[table]);
    const int records = data.NumberOfRecords();
    SeismicTrace header;
    for (int record = 1; record <= records; ++record) {
        // Every record has its list, an empty one too, so that record n's is at n - 1.
        if (m_records == Records::Own || record == 1)
            keys.Traces.emplace_back();
        // A record without a first trace has no keys, so it stays out of the record list and
        // FindRecord cannot return it.
        if (!data.HeaderFromIndexAt(header, record, 1))
            continue;
        // Taken before any further lookup, because the lookups below write over the same header.
        keys.Records.push_back({KeysOf(header.Header, layout.RecordKeys), record});
        // Tables that share the first one's nodes hold as many; one more or fewer would lay every node
        // after it at its neighbour's place.
        if (m_records == Records::Alike && record > 1) {
            // Two lookups settle the count without walking the record: with 40 nodes in record 1,
            // trace 40 must be there and trace 41 must not. Only the count is compared, not the
            // nodes' keys.
            const int nodes = static_cast<int>(keys.Traces.front().size());
            if (!data.HeaderFromIndexAt(header, record, nodes) ||
                data.HeaderFromIndexAt(header, record, nodes + 1)) {
                // Counted out only for the refusal, which names how many traces the record does
                // hold.
                int held = 0;
                while (data.HeaderFromIndexAt(header, record, held + 1))
                    ++held;
                return step.Refuse(PortMismatch{
                    .Words = "the traveltime tables share the nodes of their "
                             "first record",
                    .Named = Named(table),
                    .Record = record,
                    .Trace = 0,
                    .Differences = {{"traces", QString::number(held), QString::number(nodes), "record 1's"}}}
                                       .Told());
            }
            continue;
        }
        std::vector<Entry>& traces = keys.Traces.back();
        // Ends at the first number that the dataset does not give, so the list is as long as the
        // record really is.
        for (int number = 1; data.HeaderFromIndexAt(header, record, number); ++number)
            traces.push_back({KeysOf(header.Header, layout.TraceKeys), number - 1});
        // Nearby searches by halves and needs this order. Since Number keeps the place in the
        // record, sorting loses nothing.
        std::ranges::stable_sort(traces, {}, &Entry::Keys);
        const auto twice = std::ranges::adjacent_find(
            traces, [](const Entry& first, const Entry& second) { return first.Keys == second.Keys; });
        // In a sorted list equal keys are neighbours. Traces at 0, 50 and 0 sort to numbers 0, 2,
        // 1; the first two agree, and the refusal names trace 3 and, as the earlier one, trace 1.
        if (twice != traces.end()) {
            const auto place = [&](const TableKeys& at) {
                QString words = QString("%1 %2").arg(TraceHeaderKeyName(layout.TraceKeys[0])).arg(at[0]);
                if (layout.TraceKeys[1] != TraceHeaderKey::None)
                    words += QString(" and %1 %2").arg(TraceHeaderKeyName(layout.TraceKeys[1])).arg(at[1]);
                return words;
            };
            const int first = std::min(twice->Number, std::next(twice)->Number) + 1;
            return step.Refuse(PortMismatch{.Words = "two nodes of the traveltime tables lie at one place; "
                                                     "each node takes one trace",
                                            .Named = Named(table),
                                            .Record = record,
                                            .Trace = std::max(twice->Number, std::next(twice)->Number) + 1,
                                            .Differences = {{"at", place(twice->Keys), place(twice->Keys),
                                                             QString("as trace %1, at").arg(first)}}}
                                   .Told());
        }
    }
    if (keys.Records.empty())
        return step.Refuse(
            PortMismatch{.Words = "the traveltime tables hold a record at each position",
                         .Named = Named(table),
                         .Trace = 0,
                         .Differences = {{"records", "none", "one or more", "the migration's"}}}
                .Told());
    // Needed only where each record has its own nodes; Records::Alike has already held every
    // record to the count of the first.
    if (m_records == Records::Own && !EveryRecordHoldsEachNode(step, table, layout, keys))
        return false;
    // Stable, so that of records with equal keys the one with the lowest number comes first and is
    // the one that FindRecord returns.
    std::ranges::stable_sort(keys.Records, {}, &Entry::Keys);
    return true;
}

// Every record holds a node at each lateral position of the tables' grid: a record that lacks one would leave
// the traces of the data that lie there without a table, and give another image without a word.
bool LinkedTables::EveryRecordHoldsEachNode(SbProcessingStep& step, int table, const TableLayout& layout,
                                            const Keys& keys) const
{
    // The grid gives only the number of lateral positions. Which positions those are is taken from
    // the first record that holds exactly that many nodes.
    const std::optional<TableGrid> grid = TableGridOf(*m_data[table]);
    // The lists are sorted by key for searching; this gives a copy in the order of the file, so
    // that a position in it is a trace number less 1.
    const auto inOrder = [](std::vector<Entry> entries) {
        std::ranges::sort(entries, {}, &Entry::Number);
        return entries;
    };
    const auto full = std::ranges::find_if(keys.Traces, [&](const std::vector<Entry>& traces) {
        return std::ssize(traces) == grid->LateralCount;
    });
    // Without a full record there is nothing to measure the others against, and the table is
    // accepted.
    if (full == keys.Traces.end())
        return true;
    const std::vector<Entry> nodes = inOrder(*full);
    const int fullRecord = static_cast<int>(full - keys.Traces.begin()) + 1;
    for (std::size_t index = 0; index < keys.Traces.size(); ++index) {
        const std::vector<Entry>& traces = keys.Traces[index];
        // Empty records are passed over here; they are not in the record list, so no search leads
        // to them.
        if (traces.empty() || std::ssize(traces) >= grid->LateralCount)
            continue;
        const std::vector<Entry> held = inOrder(traces);
        std::size_t lost = 0;
        // Stops at the first node that departs from the full record. With nodes at 0, 25, 50 and
        // 75 against 0, 25 and 75, it stops at 2, and the refusal names trace 3, which holds 75
        // where 50 is wanted. If only the last node is missing, it stops at the end of the shorter
        // list and the message says none. The shorter list is the one held, so `nodes` is never
        // overrun.
        while (lost < held.size() && std::abs(held[lost].Keys[0] - nodes[lost].Keys[0]) < KeyTolerance)
            ++lost;
        const QString key = TraceHeaderKeyName(layout.TraceKeys[0]);
        return step.Refuse(PortMismatch{
            .Words = "every record of the traveltime tables holds a node at each lateral position of "
                     "their grid",
            .Named = Named(table),
            .Record = static_cast<int>(index) + 1,
            .Trace = static_cast<int>(lost) + 1,
            .Differences = {{key, lost < held.size() ? QString::number(held[lost].Keys[0]) : "none",
                             QString::number(nodes[lost].Keys[0]), QString("record %1's").arg(fullRecord)},
                            {"nodes", QString::number(held.size()), QString::number(nodes.size()),
                             QString("record %1's").arg(fullRecord)}},
            .Why = "a trace of the data at the lost node's place would have no table"}
                               .Told());
    }
    return true;
}

namespace {

/// The first entry within the tolerance of both keys, in a list sorted by them.
template <class Entry>
std::optional<int> Nearby(const std::vector<Entry>& entries, TableKeys keys)
{
    // The search by halves uses the first key alone and starts at the lower edge of the tolerance,
    // so that an entry slightly below the wanted key is not missed.
    auto entry = std::ranges::lower_bound(entries, keys[0] - LinkedTables::KeyTolerance, {},
                                          [](const Entry& e) { return e.Keys[0]; });
    // The whole window is walked, since second keys are in order only among equal first keys.
    // First keys that differ by less than the tolerance can put a match after an entry with a
    // larger second key.
    for (; entry != entries.end() && entry->Keys[0] < keys[0] + LinkedTables::KeyTolerance; ++entry)
        if (Near(entry->Keys[0], keys[0]) && Near(entry->Keys[1], keys[1]))
            return entry->Number;
    return std::nullopt;
}

} // namespace

// Gives a record number from 1, or nothing when no record lies within the tolerance; NoRecordAt
// words the refusal for that case.
std::optional<int> LinkedTables::FindRecord(int table, TableKeys keys) const
{
    return Nearby(m_index->Tables[table].Records, keys);
}

// Gives a trace number from 0, as ReadTraceInto takes it.
std::optional<int> LinkedTables::FindTrace(int table, int record, TableKeys keys) const
{
    const auto& traces = m_index->Tables[table].Traces;
    // The shared list stands for every record, so under Records::Alike the record number is not
    // checked here; reading checks it.
    const int index = m_records == Records::Alike ? 1 : record;
    if (index < 1 || index > static_cast<int>(traces.size()))
        return std::nullopt;
    return Nearby(traces[static_cast<std::size_t>(index - 1)], keys);
}

std::optional<QString> LinkedTables::TimesFault(int table, int record, int trace,
                                                const SeismicTrace& times) const
{
    const std::span<const double> samples = times.Samples();
    const auto notANumber = std::ranges::find_if(samples, [](double time) { return std::isnan(time); });
    if (notANumber == samples.end())
        return std::nullopt;
    // Names the depth of the first such sample only: the fourth sample on a grid from 0 m every 10
    // m lies at 30 m.
    const float depth =
        m_grid.FirstDepth + static_cast<float>(notANumber - samples.begin()) * m_grid.DepthInterval;
    return PortMismatch{
        .Words = "the traveltime tables hold a time at every depth of every node",
        .Named = Named(table),
        .Record = record,
        .Trace = trace + 1,
        .Differences = {{QString("time at %1 m").arg(depth), "no number", "a time", "the migration's"}}}
        .Told();
}

// The index held the record and trace; the file no longer gives them whole.
QString LinkedTables::ReadFault(int table, int record, int trace) const
{
    const int records = m_data[table]->NumberOfRecords();
    if (record < 1 || record > records)
        return PortMismatch{.Words = "the traveltime tables are read as their index holds them",
                            .Named = Named(table),
                            .Record = record,
                            .Trace = 0,
                            .Differences = {{"records", QString::number(records),
                                             QString("%1 or more").arg(record), "the index's"}}}
            .Told();
    return PortMismatch{
        .Words = "the traveltime tables are read as their index holds them",
        .Named = Named(table),
        .Record = record,
        .Trace = trace + 1,
        .Differences = {{trace < 0 ? "record" : "trace", "cut short or unreadable", "whole", "the index's"}}}
        .Told();
}

QString LinkedTables::KeysText(int table, TableKeys keys, bool traces) const
{
    // Keys 120 and 45 read as 120/45 in a layout with two keys and as 120 in one with a single
    // key, where the second is only the filler 0.
    const bool two = traces ? m_index->TwoTraceKeys[table] : m_index->TwoRecordKeys[table];
    return two ? QString("%1/%2").arg(keys[0]).arg(keys[1]) : QString::number(keys[0]);
}

namespace {

/// The entry whose first key lies nearest to `keys`, and of those the one whose second key does.
template <class Entry>
const Entry* NearestOf(const std::vector<Entry>& entries, TableKeys keys)
{
    const auto distance = [&](const Entry& entry) {
        // Pairs compare by their first part, and the second decides only ties. For keys 100 and 5,
        // an entry at 101 and 400 is nearer than one at 90 and 5. The distances are not added, as
        // the two keys may be of different kinds.
        return std::pair{std::abs(entry.Keys[0] - keys[0]), std::abs(entry.Keys[1] - keys[1])};
    };
    const auto nearest = std::ranges::min_element(entries, {}, distance);
    // The pointer leads into the list given, so it lasts only as long as the index does; an empty
    // list gives null.
    return nearest == entries.end() ? nullptr : &*nearest;
}

} // namespace

QString LinkedTables::NoRecordAt(int table, TableKeys keys, const QString& words, const QString& what,
                                 const QString& against) const
{
    // Every record is measured, not just a window as in Nearby, since the nearest may lie far off.
    // This runs only to word a refusal.
    const Entry* nearest = NearestOf(m_index->Tables[table].Records, keys);
    PortMismatch mismatch{.Words = words, .Named = Named(table), .Trace = 0};
    if (nearest) {
        mismatch.Record = nearest->Number;
        mismatch.Differences.push_back({"the nearest " + what, KeysText(table, nearest->Keys, false),
                                        KeysText(table, keys, false), against});
    } else {
        mismatch.Differences.push_back({what, "none", KeysText(table, keys, false), against});
    }
    return mismatch.Told();
}

std::optional<std::pair<int, TraceHeaderValues>>
LinkedTables::RecordAtPlace(int table, double easting, double northing, double within) const
{
    // Goes through the records in key order and reads the first trace of each from the file until
    // one fits, so a call can cost as many reads as there are records. The result is the first
    // record within the distance, not the nearest.
    for (const Entry& entry : m_index->Tables[table].Records) {
        SeismicTrace first;
        // A returned text is a fault, so a record whose first trace cannot be read, is refused as
        // dead or lacks a time is passed over without failing the job.
        if (ReadTraceInto(table, entry.Number, 0, first))
            continue;
        // The distance itself is allowed: offsets of 3 and 4 give 5, which fits a limit of 5.
        if (std::hypot(first.Header.CmpEasting - easting, first.Header.CmpNorthing - northing) <= within)
            return std::pair{entry.Number, first.Header};
    }
    return std::nullopt;
}

QString LinkedTables::NoTraceAt(int table, int record, TableKeys keys, const QString& words,
                                const QString& what) const
{
    const auto& traces = m_index->Tables[table].Traces;
    // Chooses the list just as FindTrace does, so the nearest node comes from the same nodes that
    // were searched. A record without a list gets the wording for none.
    const int index = m_records == Records::Alike ? 1 : record;
    const Entry* nearest = index >= 1 && index <= static_cast<int>(traces.size())
                               ? NearestOf(traces[static_cast<std::size_t>(index - 1)], keys)
                               : nullptr;
    PortMismatch mismatch{.Words = words, .Named = Named(table), .Record = record, .Trace = 0};
    if (nearest) {
        mismatch.Trace = nearest->Number + 1;
        mismatch.Differences.push_back(
            {"the nearest " + what, KeysText(table, nearest->Keys, true), KeysText(table, keys, true)});
    } else {
        mismatch.Differences.push_back({what, "none", KeysText(table, keys, true)});
    }
    return mismatch.Told();
}

// Turns the text from TimesFault into a refusal of the step, for callers that have a step to fail.
bool LinkedTables::CheckTimes(SbProcessingStep& step, int table, int record, int trace,
                              const SeismicTrace& times) const
{
    const std::optional<QString> fault = TimesFault(table, record, trace, times);
    return !fault || step.Refuse(*fault);
}

// Takes no step and fails nothing: the fault comes back as text, and the caller decides. The
// record is read into the caller's own target, so the one that Read holds is left alone.
std::optional<QString> LinkedTables::ReadInto(int table, int record, SeismicRecord& target) const
{
    // Records are read without the lock: the dataset reads them at their own positions.
    SegyData& data = const_cast<SegyData&>(*m_data[table]);
    // The range is tested before the read, and ReadFault tests it again to tell a missing record
    // from one that does not read.
    if (record < 1 || record > data.NumberOfRecords() || !data.ReadRecordAt(target, record))
        return ReadFault(table, record, -1);
    // LinkedDataset::Read judges its records itself; this path goes around it and must apply the
    // same rule for dead traces and shared places.
    if (const QString objection = m_data[table].RecordObjection(target, record); !objection.isEmpty())
        return objection;
    for (int trace = 0; trace < target.TraceCount(); ++trace)
        if (std::optional<QString> fault = TimesFault(table, record, trace, target[trace]))
            return fault;
    return std::nullopt;
}

// Each table keeps its own record in hand, so a source and a receiver record can be held together.
// Reading another record of the same table replaces the former one.
const SeismicRecord* LinkedTables::Read(SbProcessingStep& step, int table, int record)
{
    const SeismicRecord* read = m_data[table].Read(step, record);
    if (!read)
        return nullptr;
    // Runs on every call, also when the record was already in hand and the file is not read again.
    for (int trace = 0; trace < read->TraceCount(); ++trace)
        if (!CheckTimes(step, table, record, trace, (*read)[trace]))
            return nullptr;
    return read;
}

std::optional<QString> LinkedTables::ReadTraceInto(int table, int record, int trace,
                                                   SeismicTrace& target) const
{
    // Read at the trace's own position, which leaves the dataset as it was: no lock.
    SegyData& data = const_cast<SegyData&>(*m_data[table]);
    // Sized from the dataset first, since the caller may pass a trace that is new or was used for
    // another table.
    target.SetSampleCount(data.SamplesPerTrace);
    // The dataset counts traces from 1, while the index and this method count from 0.
    if (!data.ReadTraceSharedAt(target, record, trace + 1))
        return ReadFault(table, record, trace);
    if (const QString objection = m_data[table].TraceObjection(target, record, trace); !objection.isEmpty())
        return objection;
    return TimesFault(table, record, trace, target);
}
