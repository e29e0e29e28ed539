#include "steps/kit/LinkedTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The first key within the tolerance of `key`, in a list sorted by key.
std::optional<int> Nearby(const std::vector<std::pair<double, int>>& keys, double key)
{
    const auto found = std::ranges::lower_bound(keys, key - LinkedTables::KeyTolerance, {},
                                                &std::pair<double, int>::first);
    if (found == keys.end() || std::abs(found->first - key) >= LinkedTables::KeyTolerance)
        return std::nullopt;
    return found->second;
}

void SortByKey(std::vector<std::pair<double, int>>& keys) { std::ranges::stable_sort(keys, {}, &std::pair<double, int>::first); }

} // namespace

bool LinkedTables::CheckLayout(SbProcessingStep& step, const SegyData& data, const TableLayout& layout) const
{
    if (TableKindOf(data) != layout.Kind)
        return step.Fail(layout.KindError);
    const DataSortKeys& sort = data.SortKeys;
    if (sort.Primary != layout.Primary || sort.Secondary != layout.Secondary || sort.Tertiary != layout.Tertiary ||
        sort.Flag != RecordFlag::OnSecondary)
        return step.Fail(layout.SortError);
    const long long values = static_cast<long long>(data.SamplesPerTrace) * std::max(1, data.TracesPerRecord);
    if (data.SamplesPerTrace < 2 || !(data.SampleInterval > 0) || values > std::numeric_limits<int>::max())
        return step.Refuse(QString("the traveltime tables of %1 have %2 depths every %3 in records of %4 traces")
                               .arg(data.DataFileName())
                               .arg(data.SamplesPerTrace)
                               .arg(data.SampleInterval)
                               .arg(data.TracesPerRecord));
    return true;
}

bool LinkedTables::Open(SbProcessingStep& step, const std::array<AuxiliaryPort, 2>& ports,
                        const std::array<TableLayout, 2>& layouts, float firstDepth, float lastDepth)
{
    for (int table = 0; table < 2; ++table) {
        const LinkedDataset::Options options{
            .Records = LinkedRecords::AsSelected,
            .Check = [&, table](const SegyData& data) { return CheckLayout(step, data, layouts[table]); },
            .Place = table};
        if (!m_data[table].Open(step, SwitchedOn(ports[table]), options))
            return false;
    }
    if (!m_data[0] || !m_data[1])
        return step.Refuse("two traveltime tables must be linked, a source table first and a receiver table second");

    const std::optional<TableGrid> first = TableGridOf(*m_data[0]), second = TableGridOf(*m_data[1]);
    if (first->DepthCount != second->DepthCount || first->FirstDepth != second->FirstDepth ||
        first->DepthInterval != second->DepthInterval)
        return step.Fail("Both source and receiver travel time tables must have the same geometry.");
    m_grid = *first;
    if (firstDepth < m_grid.FirstDepth)
        return step.Fail("The first migration depth cannot be shallower than the first depth in the travel time "
                         "tables.");
    if (lastDepth > m_grid.FirstDepth + static_cast<float>(m_grid.DepthCount - 1) * m_grid.DepthInterval)
        return step.Fail("The last migration depth cannot exceed the maximum depth in the travel time tables.");

    m_index = step.SharedBuilt<Index>([&](Index& index) {
        return IndexTable(step, 0, layouts[0], index[0]) && IndexTable(step, 1, layouts[1], index[1]);
    });
    return m_index != nullptr || step.FailJob();
}

// Every record is read once, so that a time that is no number is found before the migration begins.
bool LinkedTables::IndexTable(SbProcessingStep& step, int table, const TableLayout& layout, Keys& keys)
{
    const int records = m_data[table]->NumberOfRecords();
    for (int number = 1; number <= records; ++number) {
        const SeismicRecord* record = Read(step, table, number);
        if (!record)
            return false;
        std::vector<std::pair<double, int>>& traces = keys.Traces.emplace_back();
        for (int index = 0; index < record->TraceCount(); ++index) {
            const SeismicTrace& trace = (*record)[index];
            if (std::ranges::any_of(trace.Samples(), [](double time) { return std::isnan(time); }))
                return step.Refuse(QString("trace %1 of record %2 of the traveltime tables %3 holds a time that is "
                                           "no number")
                                       .arg(index + 1)
                                       .arg(number)
                                       .arg(Name(table)));
            traces.emplace_back(trace.Header.Value(layout.TraceKey), index);
        }
        SortByKey(traces);
        if (!record->IsEmpty())
            keys.Records.emplace_back((*record)[0].Header.Value(layout.RecordKey), number);
    }
    SortByKey(keys.Records);
    return true;
}

std::optional<int> LinkedTables::FindRecord(int table, double key) const
{
    return Nearby((*m_index)[table].Records, key);
}

std::optional<int> LinkedTables::FindTrace(int table, int record, double key) const
{
    const auto& traces = (*m_index)[table].Traces;
    if (record < 1 || record > static_cast<int>(traces.size()))
        return std::nullopt;
    return Nearby(traces[static_cast<std::size_t>(record - 1)], key);
}

const SeismicRecord* LinkedTables::Read(SbProcessingStep& step, int table, int record)
{
    return m_data[table].Read(step, record);
}
