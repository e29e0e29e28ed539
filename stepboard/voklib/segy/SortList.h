// The traces of an index in the order of their sort values, cut into records. Only the levels that have a
// key keep values, each trace's by its place in the file, so that the order of a trace costs its number
// and a double for each such level; where those would take more than a few MB, the values stay in the
// rows, and the sort puts them on the disk.
#pragma once

#include "voklib/segy/DiskSort.h"
#include "voklib/segy/IndexRows.h"
#include "voklib/seismic/DataSortKeys.h"
#include "voklib/seismic/TraceHeaderKeyMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

/// A trace of the order, with its sort values.
struct TraceSortingKey
{
    std::array<double, SortLevelCount> Values{};
    int Trace = 0; ///< In the file, from 0; also the trace's row.
};

/// The sort values of the traces: 32-bit integers while every one of them is one, floats while every one
/// is a float exactly, doubles once one is neither. Either way they are the same values, and give the same
/// order.
class SortValues
{
public:
    SortValues() = default;
    /// `count` zeros.
    explicit SortValues(std::size_t count) : m_integers(count) {}

    double operator[](std::size_t place) const
    {
        switch (m_kind) {
        case Kind::Integers: return m_integers[place];
        case Kind::Floats: return m_floats[place];
        default: return m_doubles[place];
        }
    }
    void Set(std::size_t place, double value);
    /// Gives `use` the values as an array of ints, floats or doubles.
    template <typename Use>
    decltype(auto) Visit(Use use) const
    {
        switch (m_kind) {
        case Kind::Integers: return use(m_integers.data());
        case Kind::Floats: return use(m_floats.data());
        default: return use(m_doubles.data());
        }
    }

private:
    enum class Kind { Integers, Floats, Doubles };

    static bool IsFloat(double value)
    {
        return std::abs(value) <= std::numeric_limits<float>::max() &&
               static_cast<double>(static_cast<float>(value)) == value;
    }
    template <typename Wider, typename Narrower>
    static std::vector<Wider> Widened(std::vector<Narrower>& values)
    {
        std::vector<Wider> wider(values.begin(), values.end());
        values = {};
        return wider;
    }

    Kind m_kind = Kind::Integers;
    /// The largest magnitude among the integers, which tells whether floats hold them all.
    std::int64_t m_largestInteger = 0;
    std::vector<std::int32_t> m_integers;
    std::vector<float> m_floats;
    std::vector<double> m_doubles;
};

/// How much memory a sort may take beside the order and the records, and where it puts what does not fit.
struct SortScratch
{
    /// The same for any number of traces.
    static constexpr std::size_t DefaultMemory = std::size_t{4} << 20;

    std::size_t Memory = DefaultMemory;
    /// Where the sort's runs go: the folder of the index.
    QString Folder;
    /// Asked as a sort on the disk goes: a yes gives it up (SortList::GaveUp). May be empty.
    std::function<bool()> GivesUp;
    /// Where the bytes that sorts write to scratch files are added up; may be null.
    qint64* Written = nullptr;
};

/// Whether a trace, by its values at the levels as the order takes them, belongs in a list.
using KeepsTrace = std::function<bool(const std::array<double, SortLevelCount>& values)>;

class SortList
{
public:
    SortList() = default;
    /// In file order, with no records yet.
    explicit SortList(int traceCount, SortScratch scratch = {});
    /// Of those traces of `rows` whose values by `keys` `keeps` accepts, in file order, with no records
    /// yet: the list holds, sorts and cuts only them, so that it costs what they take, not what the rows
    /// do. Nothing if the rows cannot be read; an empty list that GaveUp where the scratch's GivesUp said
    /// yes as the rows were read.
    static std::optional<SortList> Of(DataSortKeys keys, const TraceHeaderKeyMap& columns,
                                      const IndexRows& rows, const KeepsTrace& keeps,
                                      SortScratch scratch = {});
    static std::optional<SortList> Of(DataSortKeys keys, const TraceHeaderKeyMap& columns, IndexRows&& rows,
                                      const KeepsTrace& keeps, SortScratch scratch = {}) = delete;
    /// Whether the list holds only some of the rows' traces.
    bool IsPartial() const { return m_partial; }

    /// For the loads and sorts from here on.
    void SetScratch(SortScratch scratch) { m_scratch = std::move(scratch); }

    int TraceCount() const { return static_cast<int>(m_traces.size()); }
    /// The trace at `position` of the order, from 0.
    int TraceAt(int position) const { return TraceOf(m_traces[position]); }
    TraceSortingKey EntryAt(int position) const { return EntryOf(m_traces[position]); }
    /// A trace's value at `level`; 0 at a level that has no key. Values that are not held are read from
    /// the trace's row: nothing if it cannot be read, or if the list does not hold the trace.
    std::optional<double> Value(int trace, int level) const;
    /// Only while the values are held, at a level whose key was loaded, of a trace that the list holds;
    /// elsewhere nothing changes.
    void SetValue(int trace, int level, double value)
    {
        const std::optional<int> entry = EntryOfTrace(trace);
        if (level < m_levelCount && m_valuesHeld && entry)
            m_values.Set(Place(*entry, level), value);
    }

    /// A key that the rows lack gives 0. The order does not change. Values that would take more than the
    /// scratch memory are not held but read from the rows as they are needed: the rows must then stay
    /// where they are while the list lives. False if the rows cannot be read; then the values are those of
    /// the rows read before.
    bool LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, const IndexRows& rows);
    bool LoadSortValues(DataSortKeys keys, const TraceHeaderKeyMap& columns, IndexRows&& rows) = delete;
    bool HoldsValues() const { return m_valuesHeld; }
    /// Brings the values into memory, whatever they take. False if the rows cannot be read.
    bool HoldValues();
    /// Traces with equal values come in file order. False if the rows cannot be read, or the sort's scratch
    /// file cannot be written (SortFailure says why); the list is then in file order, without records.
    bool Sort();
    /// By the first `levelCount` values alone; traces with equal values keep their order. Fails as Sort.
    bool SortStably(int levelCount);
    /// Where the last sort failed because its scratch file could not be made or written.
    const std::optional<ScratchFailure>& SortFailure() const { return m_failure; }
    /// The bytes that the sorts of the list wrote to scratch files.
    qint64 ScratchBytes() const { return m_scratchBytes; }
    /// Whether the last sort failed as its scratch's GivesUp asked.
    bool GaveUp() const { return m_gaveUp; }
    /// A flag that is not defined makes one record of all traces.
    void BuildRecords(RecordFlag flag);

    int RecordCount() const { return m_recordCount; }
    /// The position of the record's first trace, from 0; `record` counts from 1, and the one after the last
    /// gives the end of the list.
    int RecordStart(int record) const;
    /// The record's traces in order, as TraceSortingKey values; `record` counts from 1.
    auto Record(int record) const
    {
        const bool exists = record >= 1 && record <= RecordCount();
        const int first = exists ? RecordStart(record) : 0;
        const int end = exists ? RecordStart(record + 1) : 0;
        return std::views::iota(first, end) |
               std::views::transform([this](int position) { return EntryAt(position); });
    }
    int FewestTraces() const { return m_fewestTraces; }
    int MostTraces() const { return m_mostTraces; }

    /// A trace's value as the order takes it: NaN, which compares with nothing and would derange its
    /// neighbours too, goes to the end, and infinities become the largest finite values.
    static double Sortable(double value)
    {
        constexpr double largest = std::numeric_limits<double>::max();
        return std::isnan(value) ? largest : std::clamp(value, -largest, largest);
    }
    /// Negative when `first` comes before `second`; 0 when the values agree within the tolerance.
    static int CompareSortingKeys(const TraceSortingKey& first, const TraceSortingKey& second,
                                  int levelCount = SortLevelCount);
    static bool IsSameRecord(const TraceSortingKey& first, const TraceSortingKey& second, RecordFlag flag);

private:
    class OrderOut;

    // The list's own entries are numbered from 0 in file order; they are the traces themselves but in a
    // partial list, whose entries are the traces that it holds.
    int TraceOf(int entry) const { return m_partial ? m_kept[entry] : entry; }
    std::optional<int> EntryOfTrace(int trace) const;
    std::size_t Place(int entry, int level) const
    {
        return static_cast<std::size_t>(entry) * m_levelCount + level;
    }
    TraceSortingKey EntryOf(int entry) const;
    /// Of every trace, in file order, as the rows give them.
    std::optional<SortValues> ReadValues(const IndexRows& rows) const;
    /// The entry's values at the levels, read from its row where they are not held. False if the row
    /// cannot be read.
    bool ValuesOf(int entry, SortEntry& values) const;
    bool RowValuesOf(int trace, SortEntry& values) const;
    /// Sorts by way of the disk, by the first `levels` values, then by the trace's number or, `stably`, by
    /// its place now; records are cut by the flag of the keys as the traces come out of the merge.
    bool SortOnDisk(int levels, bool stably);
    /// Gives `take` each entry with its values as the rows give them, in file order, until it gives false.
    /// False then, or if the rows cannot be read.
    bool ForEachEntry(const std::function<bool(const SortEntry&)>& take) const;
    /// Where the rows already stand in the order, one pass over them takes it as it is.
    std::optional<bool> TakeRowsInOrder(int levels, OrderOut& out);
    bool FinishDiskSort(int levels, bool stably, OrderOut& out, DiskSort* sort);
    /// `ranks` decide between traces whose values agree; they are indexed by trace.
    void SortByValuesAndRank(int levelCount, std::span<const int> ranks);
    int CompareTraces(int first, int second, int levelCount) const;
    /// CompareTraces over the stored values of one type, by the first `levels` of them.
    template <typename Stored>
    int CompareValues(const Stored* values, int first, int second, int levels) const;

    std::vector<int> m_traces; ///< The entries, by position in the order.
    SortValues m_values;       ///< By entry, `m_levelCount` of them, while they are held.
    bool m_partial = false;
    std::vector<int> m_kept; ///< Of a partial list, the traces of its entries, ascending.
    qint64 m_scratchBytes = 0;
    int m_levelCount = 0; ///< Up to the last level with a key.
    SortScratch m_scratch;
    // Where the values were loaded from, to read them again where they are not held.
    bool m_valuesHeld = true;
    DataSortKeys m_keys;
    std::array<std::optional<int>, SortLevelCount> m_columns;
    const IndexRows* m_rows = nullptr;
    /// The flag that the records were cut by as the disk sort gave the order, where the values are not
    /// held.
    std::optional<RecordFlag> m_cutFlag;
    std::optional<ScratchFailure> m_failure;
    bool m_gaveUp = false;
    /// And, last, the end of the list; empty where every record is one trace.
    std::vector<int> m_recordStarts{0};
    int m_recordCount = 0;
    int m_fewestTraces = 0;
    int m_mostTraces = 0;
};
