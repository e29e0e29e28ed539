// The life of a card, its index and lookups, and what it tells tables and plots. Its lines are read and
// written in KajCardDataFile.cpp, and its rows edited in KajCardDataEditing.cpp.
#include "voklib/cards/KajCardData.h"

#include "numerics/CheckedConversion.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/SeismicRecord.h"

#include <algorithm>

namespace {

// std::invoke lets valueOf be a pointer to a member as well as a lambda. Without rows the range
// stays as constructed.
ValueRange RangeOver(std::span<const SeismicPick> rows, auto valueOf)
{
    ValueRange range;
    for (const SeismicPick& row : rows)
        range.Widen(std::invoke(valueOf, row));
    return range;
}

} // namespace

// Members are initialised in the order of their declaration: m_saveName copies m_fileName, and
// m_sortKeys reads m_kind, so each must stay declared after its source. A null console is
// replaced, so later reports need no check.
KajCardData::KajCardData(VokConsole* console, QString fileName, CardKind kind, CardColumnLayout layout)
    : m_layout(std::move(layout)), m_console(console ? console : VokConsole::Silent()),
      m_fileName(std::move(fileName)), m_saveName(m_fileName), m_kind(std::move(kind)),
      m_sortKeys(m_kind.SortKeys.value_or(DefaultSortKeys(m_kind.Type)))
{}

// Defined here because deleting the model needs the full AuxiliaryModel, which the header only
// declares.
KajCardData::~KajCardData() = default;

// Gives how many leading keys the rows of a function share. A count of 0 puts all rows into one
// function, while no value means that the card has no index at all.
std::optional<int> KajCardData::IndexKeyCount() const
{
    switch (m_kind.Index) {
    case CardKind::Grouping::ByFunctionLine: return m_kind.FunctionKeys;
    case CardKind::Grouping::AllRows: return 0;
    case CardKind::Grouping::None: return std::nullopt;
    case CardKind::Grouping::ByRecordFlagAtLeastTwoKeys:
        // With the flag on the primary key, this grouping still separates functions by two keys;
        // other flags go on to the common rule below.
        if (m_sortKeys.Flag == RecordFlag::OnPrimary)
            return 2;
        break;
    case CardKind::Grouping::ByRecordFlag: break;
    }

    // The range test relies on the order of the RecordFlag enumerators. A flag on each trace lies
    // inside the range but still gives no index.
    const RecordFlag flag = m_sortKeys.Flag;
    const bool hasFunctions = flag >= RecordFlag::OnPrimary && flag <= RecordFlag::OnLastTrace;
    return hasFunctions && flag != RecordFlag::OnEachTrace ? std::optional(RecordLevelCount(flag))
                                                           : std::nullopt;
}

void KajCardData::SortRows(KeyOrder order)
{
    if (std::is_sorted(m_rows.begin(), m_rows.end(), order))
        return;

    // Rows are large: sort their keys, and move each row once.
    std::vector<CardFunctionEntry> places;
    places.reserve(m_rows.size());
    // FirstRow serves here as the row's old place. Rows with Key1 3, 1, 2 give the places 1, 2, 0
    // after sorting, and the rows are then gathered in that order.
    for (const SeismicPick& row : m_rows)
        places.push_back({PlaceOf(&row), 1, row.Key1, row.Key2, row.Key3, row.Key4});
    std::stable_sort(places.begin(), places.end(), order);

    std::vector<SeismicPick> sorted;
    sorted.reserve(m_rows.size());
    for (const CardFunctionEntry& place : places)
        sorted.push_back(m_rows[place.FirstRow]);
    // The rows now lie in new storage, so spans and pointers taken before the sort no longer hold.
    m_rows = std::move(sorted);
}

// Compares each row with the latest entry only, so equal keys must lie next to each other, or they
// make several entries. With one key, rows of Key1 5, 5, 7 give two entries: first row 0 with 2
// rows, and first row 2 with 1 row.
std::vector<CardFunctionEntry> KajCardData::GroupRows(int keyCount) const
{
    std::vector<CardFunctionEntry> entries;
    for (const SeismicPick& row : m_rows) {
        if (entries.empty() || !KeyOrder{keyCount}.Equal(entries.back(), row))
            entries.push_back({PlaceOf(&row), 0, row.Key1, row.Key2, row.Key3, row.Key4});
        ++entries.back().RowCount;
    }
    return entries;
}

// Sorting comes first because the entries hold places in m_rows, and the lookups search the index
// by binary search. Whatever adds, removes or moves rows has to end here, or the entries point at
// the wrong rows.
void KajCardData::BuildFunctionIndex()
{
    SortRows({m_kind.FunctionKeys});
    const std::optional<int> keyCount = IndexKeyCount();
    m_index = keyCount ? GroupRows(*keyCount) : std::vector<CardFunctionEntry>();

    std::vector<QPointF> positions;
    positions.reserve(m_index.size());
    // One position is added for each entry, in the order of the index, taken from the function's
    // first row.
    for (const CardFunctionEntry& entry : m_index)
        positions.push_back(MapPosition(m_rows[entry.FirstRow]));
    m_nearest = NearestFunctions(positions);

    // Keeps the editor on a function that exists: when 5 functions shrink to 3, a current 4
    // becomes 2. The inner max keeps the upper bound from being -1 for an empty index, which
    // std::clamp does not allow.
    CurrentFunction = std::clamp(CurrentFunction, 0, std::max(FunctionCount() - 1, 0));
    // A model that does not exist yet is not created for this, and one in the middle of its own
    // edit is not set anew.
    if (m_model && !m_modelIsEditing)
        ShowCurrentFunction();
}

std::span<const SeismicPick> KajCardData::FunctionRows(int function) const
{
    if (function < 0 || function >= FunctionCount())
        return {};
    return std::span(m_rows).subspan(m_index[function].FirstRow, m_index[function].RowCount);
}

CardFunctionEntry KajCardData::CurrentEntry() const
{
    // A kind without grouping has an empty index, so all its rows count as the current function.
    if (m_kind.Index == CardKind::Grouping::None)
        return {0, static_cast<int>(m_rows.size())};
    // CurrentFunction is a public field that can hold any number, so it is checked at each use.
    return CurrentFunction >= 0 && CurrentFunction < FunctionCount() ? m_index[CurrentFunction]
                                                                     : CardFunctionEntry();
}

std::span<const SeismicPick> KajCardData::CurrentRows() const
{
    const CardFunctionEntry entry = CurrentEntry();
    return std::span(m_rows).subspan(entry.FirstRow, entry.RowCount);
}

std::optional<KajCardData::Summary> KajCardData::FunctionSummary(int function) const
{
    const std::span<const SeismicPick> rows = FunctionRows(function);
    if (rows.empty())
        return std::nullopt;
    // Keys are cut to whole numbers: a location of 105.5 is given as 105.
    return Summary{numerics::truncate_to(rows.front().Key1), numerics::truncate_to(rows.front().Key2),
                   rows.front().Position(), static_cast<int>(rows.size())};
}

std::optional<int> KajCardData::FindFunction(double key1, double key2) const
{
    const auto [first, last] = std::equal_range(m_index.begin(), m_index.end(), KeyValues{key1, key2},
                                                CardFunctionEntry::LessByKeys);
    // Where several functions have the same two keys, the first is given.
    return first == last ? std::nullopt : std::optional(static_cast<int>(first - m_index.begin()));
}

std::optional<int> KajCardData::NeighbourFunction(const SeismicPick& probe, NeighbourMode mode) const
{
    // The range spans the functions with the probe's own keys, so stepping out of it at either end
    // skips them. With functions at 10, 20 and 30, a probe at 20 has function 0 before it and 2
    // after it; a probe at 25 has an empty range at 2, so 1 comes before and 2 after. Interpolated
    // gives nothing.
    const auto [first, last] =
        std::equal_range(m_index.begin(), m_index.end(), probe, CardFunctionEntry::LessByKeys);
    if (mode == NeighbourMode::Previous && first != m_index.begin())
        return static_cast<int>(first - m_index.begin()) - 1;
    if (mode == NeighbourMode::Next && last != m_index.end())
        return static_cast<int>(last - m_index.begin());
    return std::nullopt;
}

std::span<const SeismicPick> KajCardData::RowsWithKeys(const KeyValues& keys, KeyOrder order) const
{
    const auto [first, last] = std::equal_range(m_rows.begin(), m_rows.end(), keys, order);
    return {first, last};
}

std::optional<SeismicPick> KajCardData::RowFromRecord(const SeismicRecord& record) const
{
    if (record.IsEmpty())
        return std::nullopt;
    // The dataset's sort keys decide which trace values become the keys; the card's own stand in
    // when the record has no dataset.
    return SeismicPick(*record.FirstTrace(), record.Dataset ? record.Dataset->SortKeys : m_sortKeys,
                       m_kind.Type);
}

std::vector<SeismicPick> KajCardData::PicksAtTrace(const SeismicRecord& record) const
{
    const std::optional<SeismicPick> probe = RowFromRecord(record);
    // Rows are sorted on FunctionKeys keys only, so a binary search on two keys needs at least two
    // of them.
    if (!probe || m_kind.FunctionKeys < 2)
        return {};
    const std::span<const SeismicPick> rows =
        RowsWithKeys({probe->Key1, probe->Key2}, SeismicPick::LessByKeys);
    return {rows.begin(), rows.end()};
}

std::vector<SeismicPick> KajCardData::NeighbourPicksAtTrace(const SeismicRecord&, NeighbourMode) const
{
    return {};
}

FunctionWeights KajCardData::WeightsAt(const SeismicPick& probe, int dimension) const
{
    // The probe passes through the same MapPosition as the functions did when the index was built,
    // so both are measured in the same coordinates, also where a kind overrides it.
    return dimension == 2 ? BracketingWeights(m_index, probe.Key1, probe.Key2)
                          : m_nearest.WeightsAt(MapPosition(probe));
}

AuxiliaryModel* KajCardData::Model()
{
    if (!m_model) {
        m_model = std::make_unique<AuxiliaryModel>(*this);
        // The titles are taken once, when the model is made; later calls return the same model
        // with the titles it has.
        m_model->Titles = GetColumnNames();
    }
    return m_model.get();
}

AuxiliaryModel* KajCardData::ShowCurrentFunction()
{
    // The model is given places in m_rows, not a copy of the rows, so it has to be shown the
    // function again once rows have moved.
    const CardFunctionEntry entry = CurrentEntry();
    Model()->SetFunction(entry.FirstRow, entry.RowCount);
    return Model();
}

float KajCardData::PickY(const SeismicPick& row) const
{
    return static_cast<float>(row.Get(DescribeColumn(CardColumn::Time, m_kind.Type).Field));
}

ValueRange KajCardData::ColumnRange(int column) const
{
    if (column < 0 || column >= CardColumn::Count)
        return {};
    // Which field a column shows depends on the card's type, so the same column number can range
    // over different values in two kinds.
    const PickField field = DescribeColumn(column, m_kind.Type).Field;
    return RangeOver(m_rows, [&](const SeismicPick& row) { return row.Get(field); });
}

ValueRange KajCardData::FieldRange(RangeField field) const
{
    switch (field) {
    case RangeField::Line: return RangeOver(m_rows, &SeismicPick::Key1);
    case RangeField::Location: return RangeOver(m_rows, &SeismicPick::Key2);
    case RangeField::Easting:
        return RangeOver(m_rows, [](const SeismicPick& row) { return row.Position().x(); });
    case RangeField::Northing:
        return RangeOver(m_rows, [](const SeismicPick& row) { return row.Position().y(); });
    default: return {0, 0};
    }
}

int KajCardData::MinimumLine() const { return numerics::truncate_to(FieldRange(RangeField::Line).Minimum); }
int KajCardData::MaximumLine() const { return numerics::truncate_to(FieldRange(RangeField::Line).Maximum); }
int KajCardData::MinimumLocation() const
{
    return numerics::truncate_to(FieldRange(RangeField::Location).Minimum);
}
int KajCardData::MaximumLocation() const
{
    return numerics::truncate_to(FieldRange(RangeField::Location).Maximum);
}

ValueRange KajCardData::LimitsOf(const CardAxis& axis) const
{
    const ValueRange values = ColumnRange(axis.Column);
    switch (axis.Rule) {
    // Exact limits over no values go through RoundedOut instead of being handed on as an empty
    // range.
    case CardAxis::Limits::Exact: return values.IsEmpty() ? values.RoundedOut() : values;
    case CardAxis::Limits::RoundedOut: return values.RoundedOut();
    case CardAxis::Limits::RoundedFromZero: return values.RoundedFromZero();
    case CardAxis::Limits::RoundedAboutZero: return values.RoundedAboutZero();
    case CardAxis::Limits::TensAboutZero: return values.TensAboutZero();
    case CardAxis::Limits::None: break;
    }
    return {0, 0};
}
