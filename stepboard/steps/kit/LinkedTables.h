// The source and receiver traveltime-table datasets behind two ports of a step, as the file steps serve
// them. They are opened and checked once a job: their kinds, their sort, and a common depth axis that
// covers the depths asked for. Records are keyed by one or two header values of their first trace and
// traces by one or two of their own, in sorted lists, so that any worker finds a table trace by bisection
// and reads it. A time that is no number fails the job when its trace is read.
//
//     LinkedTables m_tables;
//
//     if (!m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, FirstDepth, LastDepth))  //
//     InitializeJob
//         return false;
//     const std::optional<int> record = m_tables.FindRecord(0, {location});                     //
//     ProcessRecord const SeismicRecord* tables = record ? m_tables.Read(*this, 0, *record) : nullptr;
#pragma once

#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraveltimeTables.h"

#include <array>
#include <optional>

/// What one of the two tables must be, and how its records and traces are found.
struct TableLayout
{
    TableKind Kind = TableKind::Sources;
    QString KindError; ///< When the dataset holds no tables of that kind.
    /// The sort in which the file step must serve it, a new record at each change of the secondary key.
    std::array<TraceHeaderKey, SortLevelCount> Sort{};
    QString SortError;
    /// Of a record's first trace; a second key of None is not compared.
    std::array<TraceHeaderKey, 2> RecordKeys{};
    std::array<TraceHeaderKey, 2> TraceKeys{};
};

/// A table position or node by its one or two keys.
using TableKeys = std::array<double, 2>;

class LinkedTables
{
public:
    /// Keys within this of each other are the same.
    static constexpr double KeyTolerance = 0.1;

    /// How the records hold their traces.
    enum class Records {
        Own,   ///< Each has its own nodes; a record is read whole.
        Alike, ///< All have the first one's nodes in its order; a trace is read alone.
    };

    /// False, with the job failed, unless both ports have a table that passes. The tables must reach from
    /// `firstDepth` to `lastDepth`.
    bool Open(SbProcessingStep& step, const std::array<AuxiliaryPort, 2>& ports,
              const std::array<TableLayout, 2>& layouts, float firstDepth, float lastDepth,
              Records records = Records::Own);

    /// The depth axis that both tables share.
    const TableGrid& Grid() const { return m_grid; }
    QString Name(int table) const { return m_data[table]->DataFileName(); }
    /// The table's file and the port it is linked to, as a refusal or a warning names them.
    QString Named(int table) const { return m_data[table].Named(); }

    /// The record, counted from 1, whose keys lie within the tolerance of `keys`.
    std::optional<int> FindRecord(int table, TableKeys keys) const;
    /// The trace of that record, counted from 0 as the record is served.
    std::optional<int> FindTrace(int table, int record, TableKeys keys) const;

    /// The refusal of a place that no record of the table holds, as FindRecord missed it: `words`, the
    /// step's own, then the record of the table nearest to `keys`, with its keys, named `what`
    /// ("source Line/Loc"), and the data's, or those of what `against` names.
    QString NoRecordAt(int table, TableKeys keys, const QString& words, const QString& what,
                       const QString& against = "the data's") const;
    /// The record, counted from 1, whose first trace's CMP lies within `within` of the place, with that
    /// trace's header; none where no record that reads does. It reads a trace of each record: for a refusal.
    std::optional<std::pair<int, TraceHeaderValues>> RecordAtPlace(int table, double easting, double northing,
                                                                   double within) const;
    /// The same for a node that record `record` of the table lacks: its nearest trace, and the data's keys.
    QString NoTraceAt(int table, int record, TableKeys keys, const QString& words, const QString& what) const;
    /// The keys as a refusal gives them: "21", or "1/21" where the table has two.
    QString KeysText(int table, TableKeys keys, bool traces) const;

    /// The record lasts until another of the same table is read through this object. Null, with the job
    /// failed, when it does not read or holds a time that is no number.
    const SeismicRecord* Read(SbProcessingStep& step, int table, int record);
    /// For work that the job's threads share: reads into a record or trace of the caller's own, with the
    /// same checks, and changes nothing here or in the step. The reason when it fails.
    std::optional<QString> ReadInto(int table, int record, SeismicRecord& target) const;
    std::optional<QString> ReadTraceInto(int table, int record, int trace, SeismicTrace& target) const;

private:
    struct Entry
    {
        TableKeys Keys;
        int Number;
    };
    struct Keys
    {
        std::vector<Entry> Records;             ///< Numbered from 1.
        std::vector<std::vector<Entry>> Traces; ///< Of each record, or of all; numbered from 0.
    };
    struct Index
    {
        std::array<Keys, 2> Tables;
        /// Whether each table's records and traces are keyed by two values.
        std::array<bool, 2> TwoRecordKeys{};
        std::array<bool, 2> TwoTraceKeys{};
    };

    bool CheckLayout(SbProcessingStep& step, const SegyData& data, const TableLayout& layout,
                     const QString& label) const;
    bool EveryRecordHoldsEachNode(SbProcessingStep& step, int table, const TableLayout& layout,
                                  const Keys& keys) const;
    bool IndexTable(SbProcessingStep& step, int table, const TableLayout& layout, Keys& keys);
    bool CheckTimes(SbProcessingStep& step, int table, int record, int trace,
                    const SeismicTrace& times) const;
    std::optional<QString> TimesFault(int table, int record, int trace, const SeismicTrace& times) const;
    QString ReadFault(int table, int record, int trace) const;

    std::array<LinkedDataset, 2> m_data;
    std::shared_ptr<const Index> m_index;
    TableGrid m_grid;
    Records m_records = Records::Own;
};
