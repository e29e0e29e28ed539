#include "voklib/cards/AuxiliaryModel.h"

#include "voklib/cards/CardColumn.h"
#include "voklib/cards/KajCardData.h"

#include <algorithm>

void AuxiliaryModel::SetFunction(int firstRow, int rowCount)
{
    beginResetModel();
    m_firstRow = std::clamp(firstRow, 0, static_cast<int>(m_card.m_rows.size()));
    m_rowCount = std::max(rowCount, 0);
    endResetModel();
}

int AuxiliaryModel::RowCount() const
{
    // The card changes its rows first, and tells the model afterwards.
    return std::clamp(static_cast<int>(m_card.m_rows.size()) - m_firstRow, 0, m_rowCount);
}

int AuxiliaryModel::ColumnCount() const { return CardColumn::Count; }

TableCell AuxiliaryModel::CellAt(int row, int column)
{
    SeismicPick& pick = m_card.m_rows[m_firstRow + row];
    const CardColumnInfo& info = DescribeColumn(column, m_card.CardType());
    return {std::visit([&](auto member) { return TableCell::Field(&(pick.*member)); }, info.Field),
            info.Format};
}

bool AuxiliaryModel::AcceptsNewRows() const { return RowCount() > 0 || m_card.SharedKeyCount() == 0; }

void AuxiliaryModel::InsertBlankRows(int row, int count)
{
    // The row before the new ones, so that they stay there when one entry holds several functions.
    const SeismicPick sibling =
        RowCount() > 0 ? m_card.m_rows[m_firstRow + std::max(row - 1, 0)] : m_card.BlankRow();
    m_card.InsertBlankRows(m_firstRow + row, count, sibling);
    m_rowCount += count;
    m_card.RebuildIndexForModel();
}

void AuxiliaryModel::EraseRows(int row, int count)
{
    m_card.EraseRows(m_firstRow + row, count);
    m_rowCount -= count;
    m_card.RebuildIndexForModel();
}
