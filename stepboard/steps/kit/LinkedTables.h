// The source and receiver traveltime-table datasets behind two ports of a step, as the file steps serve
// them. They are opened and checked once a job: their kinds, their sort, a common depth axis that covers
// the depths asked for, and times that are numbers. Records are keyed by a header value of their first
// trace and traces by one of their own, in sorted lists, so that any worker finds a table trace by
// bisection and reads it.
//
//     LinkedTables m_tables;
//
//     if (!m_tables.Open(*this, {SourcePort, ReceiverPort}, layouts, FirstDepth, LastDepth))  // InitializeJob
//         return false;
//     const std::optional<int> record = m_tables.FindRecord(0, location);                       // ProcessRecord
//     const SeismicRecord* tables = record ? m_tables.Read(*this, 0, *record) : nullptr;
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
    TraceHeaderKey Primary = TraceHeaderKey::None;
    TraceHeaderKey Secondary = TraceHeaderKey::None;
    TraceHeaderKey Tertiary = TraceHeaderKey::None;
    QString SortError;        ///< When the file step serves it in another sort, or not by record on the secondary key.
    TraceHeaderKey RecordKey; ///< Of a record's first trace.
    TraceHeaderKey TraceKey;
};

class LinkedTables
{
public:
    /// Keys within this of each other are the same.
    static constexpr double KeyTolerance = 0.1;

    /// False, with the job failed, unless both ports have a table that passes. The tables must reach from
    /// `firstDepth` to `lastDepth`.
    bool Open(SbProcessingStep& step, const std::array<AuxiliaryPort, 2>& ports,
              const std::array<TableLayout, 2>& layouts, float firstDepth, float lastDepth);

    /// The depth axis that both tables share.
    const TableGrid& Grid() const { return m_grid; }
    QString Name(int table) const { return m_data[table]->DataFileName(); }

    /// The record, counted from 1, whose key lies within the tolerance of `key`.
    std::optional<int> FindRecord(int table, double key) const;
    /// The trace of that record, counted from 0 as the record is served.
    std::optional<int> FindTrace(int table, int record, double key) const;

    /// The record lasts until another of the same table is read through this object. Null, with the job
    /// failed, when it does not read.
    const SeismicRecord* Read(SbProcessingStep& step, int table, int record);

private:
    struct Keys
    {
        std::vector<std::pair<double, int>> Records;              ///< Key and number, by key.
        std::vector<std::vector<std::pair<double, int>>> Traces; ///< Of each record by number - 1.
    };
    using Index = std::array<Keys, 2>;

    bool CheckLayout(SbProcessingStep& step, const SegyData& data, const TableLayout& layout) const;
    bool IndexTable(SbProcessingStep& step, int table, const TableLayout& layout, Keys& keys);

    std::array<LinkedDataset, 2> m_data;
    std::shared_ptr<const Index> m_index;
    TableGrid m_grid;
};
