// Changing the rows of a card.
#include "numerics/CheckedConversion.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "voklib/cards/KajCardData.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ranges>

namespace {

// Pointers to the key members in sort-level order, so a loop can reach a key by its level. Index 0
// is Key1, the same order in which KeysFromFields fills its KeyValues.
constexpr std::array KeyMembers = {&SeismicPick::Key1, &SeismicPick::Key2, &SeismicPick::Key3,
                                   &SeismicPick::Key4};

} // namespace

// Reads a level's key from the field that the kind names for it, and otherwise from the row's own
// key. The row is left unchanged, so rows can be compared by their fields while their stored keys
// are out of date.
KeyValues KajCardData::KeysFromFields(const SeismicPick& row) const
{
    const auto key = [&](const std::optional<PickField>& field, double own) {
        return field ? row.Get(*field) : own;
    };
    return {key(m_kind.Key1, row.Key1), key(m_kind.Key2, row.Key2), key(m_kind.Key3, row.Key3),
            key(m_kind.Key4, row.Key4)};
}

void KajCardData::TakeKeysFromFields(SeismicPick& row) const
{
    const KeyValues keys = KeysFromFields(row);
    for (int level = 0; level < SortLevelCount; ++level)
        row.*KeyMembers[level] = keys[level];
}

void KajCardData::AssignFunctionKeys(SeismicPick& row, double key1, double key2) const
{
    // A card may be keyed by offset, say; the offsets of its picks are not the function's to set.
    const auto assign = [&](double& key, TraceHeaderKey header, double value) {
        key = value;
        const std::optional<PickField> field = SeismicPick::FieldOf(header);
        if (field && std::ranges::find(m_kind.ValueLine, *field, &LineField::Field) == m_kind.ValueLine.end())
            row.Set(*field, value);
    };

    // With no shared keys neither key is touched. With one, key2 goes unused here, though a kind
    // whose functions are bins still takes its location from it below.
    if (SharedKeyCount() > 0)
        assign(row.Key1, m_sortKeys.Primary, key1);
    if (SharedKeyCount() > 1)
        assign(row.Key2, m_sortKeys.Secondary, key2);
    if (m_kind.FunctionsAreBins) {
        row.CmpLine = numerics::truncate_to(key1);
        row.CmpLocation = key2;
    }
}

int KajCardData::SharedKeyCount() const
{
    // A kind without function keys shares at most the first two index keys: an index by 3 keys
    // gives 2, and no index key count gives 0.
    return m_kind.FunctionKeys > 0 ? m_kind.FunctionKeys : std::min(IndexKeyCount().value_or(0), 2);
}

void KajCardData::SetSortKeys(const DataSortKeys& sortKeys)
{
    m_sortKeys = sortKeys;
    BuildFunctionIndex();
}

void KajCardData::ClearRows()
{
    m_rows.clear();
    BuildFunctionIndex();
}

void KajCardData::Adopt(SeismicPick& pick)
{
    const bool namesKeys = pick.SortKeys.Flag != RecordFlag::Undefined;
    // The first pick to enter an empty card may decide its sort keys, provided that the kind
    // stores such lines. Once there are rows, a pick's own sort keys no longer change the card's.
    if (m_rows.empty() && namesKeys && m_kind.SortKeyLines != CardKind::KeyLines::None)
        m_sortKeys = pick.SortKeys;
    pick.CardType = m_kind.Type;
    TakeKeysFromFields(pick);

    if (!m_kind.FunctionsHavePosition)
        return;
    // Needs the keys taken just above, since the function is looked up by them. A pick whose
    // function has no rows yet, or only a null position in front, keeps its own position.
    const auto function = RowsWithKeys({pick.Key1, pick.Key2}, {m_kind.FunctionKeys});
    if (!function.empty() && !function.front().Position().isNull())
        pick.SetPosition(function.front().Position());
}

std::optional<int> KajCardData::FindPick(const SeismicPick& pick, int keyCount) const
{
    const KeyValues keys = KeysFromFields(pick);
    // The points of an outline must match exactly; other kinds allow KeyTolerance between keys.
    const KeyOrder identity{keyCount, m_kind.IsOutline ? 0 : KeyTolerance};
    // Within a function the table may have changed any field, and left the rows in any order.
    for (const SeismicPick& row : RowsWithKeys(keys, {std::min(keyCount, m_kind.FunctionKeys)})) {
        if (identity.Equal(KeysFromFields(row), keys))
            return PlaceOf(&row);
    }
    return std::nullopt;
}

void KajCardData::PlacePick(SeismicPick pick)
{
    Adopt(pick);
    if (const std::optional<int> same = FindPick(pick, PickKeyCount())) {
        m_rows[*same] = pick;
        return;
    }

    const KeyValues keys = KeysFromFields(pick);
    const auto candidates = RowsWithKeys(keys, {m_kind.FunctionKeys});
    // The pick goes before the first row that does not sort ahead of it: among 100, 200 and 300, a
    // pick at 250 lands before 300. For a kind that appends, no row follows, so the search ends
    // behind the function's last row.
    const auto follows = [&](const SeismicPick& row) {
        return !m_kind.AppendsPicks && !KeyOrder{PickKeyCount()}(KeysFromFields(row), keys);
    };
    const int place = PlaceOf(std::to_address(std::ranges::find_if(candidates, follows)));
    m_rows.insert(m_rows.begin() + place, pick);
}

bool KajCardData::FinishPickEdit()
{
    BuildFunctionIndex();
    // When an immediate write fails, this returns false but the rows keep the edit.
    return m_kind.Picks != CardKind::PickEditing::WrittenAtOnce || Write();
}

bool KajCardData::AddPick(SeismicPick pick)
{
    if (m_kind.Picks == CardKind::PickEditing::Refused)
        return false;
    PlacePick(std::move(pick));
    return FinishPickEdit();
}

void KajCardData::AddPicks(std::vector<SeismicPick> picks)
{
    // While the card is empty, each pick with defined sort keys replaces the card's, so the last
    // one visited wins. Going backwards gives that role to the first such pick of the list, as
    // adding them one by one would.
    for (SeismicPick& pick : picks | std::views::reverse)
        Adopt(pick);
    m_rows.insert(m_rows.end(), picks.begin(), picks.end());

    const KeyOrder identity{PickKeyCount()};
    SortRows(identity);
    const auto same = [&](const SeismicPick& first, const SeismicPick& second) {
        return identity.Equal(first, second);
    };
    // Of rows with equal keys the last one stays, so a new pick replaces an old one; this relies
    // on SortRows keeping equal rows in order. Run in reverse, unique packs the survivors at the
    // back: a, b, b', c becomes a spare slot, a, b', c, and the front is erased.
    m_rows.erase(m_rows.begin(), std::unique(m_rows.rbegin(), m_rows.rend(), same).base());
    BuildFunctionIndex();
}

bool KajCardData::DeletePick(const SeismicPick& pick)
{
    const std::optional<int> place = FindPick(pick, m_kind.PickKeys);
    if (!place || !m_kind.RemovesPicks())
        return false;
    m_rows.erase(m_rows.begin() + *place);
    return FinishPickEdit();
}

bool KajCardData::ReplacePick(const SeismicPick& oldPick, SeismicPick newPick)
{
    const std::optional<int> place = FindPick(oldPick, m_kind.PickKeys);
    if (!place || !m_kind.RemovesPicks())
        return false;

    Adopt(newPick); // While the old pick, perhaps its function's only one, still holds the position.
    // An outline's point keeps its place among the rows. Elsewhere the new keys may belong in
    // another place, or match another row, which PlacePick then overwrites.
    if (m_kind.IsOutline) {
        m_rows[*place] = newPick;
    } else {
        m_rows.erase(m_rows.begin() + *place);
        PlacePick(newPick);
    }
    return FinishPickEdit();
}

// Leaves the function index as it was, so the caller has to rebuild it. The sibling supplies the
// keys and position that put the new rows in its function.
void KajCardData::InsertBlankRows(int place, int count, const SeismicPick& sibling)
{
    SeismicPick row = BlankRow();
    const int copied = !CopiesPrimaryKey() ? 0 : CopiesSecondaryKey() ? 2 : 1;
    // Copies at least the keys that the index groups by, even if the kind asks for fewer;
    // otherwise the new rows would fall into another function.
    for (int level = 0; level < std::max(copied, IndexKeyCount().value_or(0)); ++level)
        row.*KeyMembers[level] = sibling.*KeyMembers[level];
    AssignFunctionKeys(row, sibling.Key1, sibling.Key2);
    if (m_kind.FunctionsHavePosition)
        row.SetPosition(sibling.Position());
    m_rows.insert(m_rows.begin() + place, count, row);
}

void KajCardData::EraseRows(int place, int count)
{
    m_rows.erase(m_rows.begin() + place, m_rows.begin() + place + count);
}

void KajCardData::RebuildIndexForModel()
{
    const QScopedValueRollback editing(m_modelIsEditing, true);
    BuildFunctionIndex();
}

void KajCardData::MakeCurrent(const KeyValues& keys)
{
    // Compares no more keys than the index is ordered by. If no function has these keys, the next
    // one in order becomes current, so the index must be rebuilt before this call.
    const KeyOrder order{std::min(IndexKeyCount().value_or(0), SharedKeyCount())};
    CurrentFunction =
        static_cast<int>(std::lower_bound(m_index.begin(), m_index.end(), keys, order) - m_index.begin());
    if (m_model)
        ShowCurrentFunction();
}

void KajCardData::AddFunction(int rowCount)
{
    if (!m_kind.AddsFunctions || rowCount < 1 || rowCount > KajTableModel::MostNewRows)
        return;

    const KeyValues keys{static_cast<double>(EditKey1), EditKey2};
    const auto function = RowsWithKeys(keys, {SharedKeyCount()});
    SeismicPick sibling = function.empty() ? BlankRow() : function.front();
    if (function.empty())
        AssignFunctionKeys(sibling, keys[0], keys[1]);

    // A current row of 7 in a function of 3 rows inserts after the third; a function without rows
    // gives 0.
    const int row = std::clamp(CurrentRow, 0, static_cast<int>(function.size()));
    InsertBlankRows(PlaceOf(function.data()) + row, rowCount, sibling);
    BuildFunctionIndex();
    MakeCurrent(keys);
}

void KajCardData::DeleteCurrentRow()
{
    const CardFunctionEntry entry = CurrentEntry();
    if (CurrentRow < 0 || CurrentRow >= entry.RowCount)
        return;
    EraseRows(entry.FirstRow + CurrentRow, 1);
    BuildFunctionIndex();
}

void KajCardData::DeleteCurrentFunction()
{
    const CardFunctionEntry entry = CurrentEntry();
    EraseRows(entry.FirstRow, entry.RowCount);
    // Steps back to the function before the deleted one; at the first function the number stays 0.
    if (CurrentFunction > 0)
        --CurrentFunction;
    BuildFunctionIndex();
}

void KajCardData::SetFunctionKeys()
{
    const KeyValues keys{static_cast<double>(EditKey1), std::trunc(EditKey2)};
    const CardFunctionEntry entry = CurrentEntry();
    for (SeismicPick& row : std::span(m_rows).subspan(entry.FirstRow, entry.RowCount))
        AssignFunctionKeys(row, keys[0], keys[1]);
    // The new keys may belong elsewhere in the order, or equal those of another function, whose
    // rows then come to lie beside these.
    SortRows({SharedKeyCount()});
    BuildFunctionIndex();
    MakeCurrent(keys);
}

void KajCardData::FillColumn(double start, double step, int repeat)
{
    ShowCurrentFunction()->FillColumn(CurrentColumn, start, step, repeat);
}
