/*
 * Serves a table of fields to Qt's views and takes their edits, leaving storage to a subclass.
 * Reading and writing both reach a field through CellAt, and the writes here all end in SetCells,
 * which emits dataChanged. Rows are inserted and removed between Qt's begin and end calls, once
 * the arguments have been checked.
 */
#include "voklib/cards/KajTableModel.h"

#include <QRect>

#include <vector>

bool KajTableModel::Holds(int row, int column) const
{
    return row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount();
}

void KajTableModel::SetCells(std::span<const CellEdit> edits)
{
    // A null rectangle united with another gives the other, so the first stored edit starts the
    // range. Edits at row 1, column 2 and row 5, column 0 report rows 1 to 5 and columns 0 to 2,
    // untouched cells included.
    QRect changed;
    for (const CellEdit& edit : edits) {
        if (!Holds(edit.Row, edit.Column))
            continue;
        CellAt(edit.Row, edit.Column).Store(edit.Value);
        changed |= QRect(edit.Column, edit.Row, 1, 1);
    }
    if (changed.isValid())
        emit dataChanged(index(changed.top(), changed.left()), index(changed.bottom(), changed.right()));
}

void KajTableModel::FillColumn(int column, double start, double step, int repeat)
{
    std::vector<CellEdit> edits;
    edits.reserve(RowCount());
    // With start 10, step 5 and repeat 3 the rows get 10, 15, 20, 10, 15 and so on.
    for (int row = 0; row < RowCount(); ++row)
        edits.push_back({row, column, start + (repeat == 0 ? row : row % repeat) * step});
    SetCells(edits);
}

QVariant KajTableModel::data(const QModelIndex& index, int role) const
{
    if (!Holds(index.row(), index.column()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};

    // A cell could write to its field; this one is only read.
    const TableCell cell = const_cast<KajTableModel*>(this)->CellAt(index.row(), index.column());
    return role == Qt::EditRole ? cell.EditText() : cell.DisplayText();
}

bool KajTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !Holds(index.row(), index.column()))
        return false;
    const CellEdit edit{index.row(), index.column(), value};
    SetCells({&edit, 1});
    return true;
}

QVariant KajTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Vertical)
        return section < RowCount() ? QVariant(section + 1) : QVariant();
    return section < Titles.size() ? QVariant(Titles[section]) : QVariant();
}

Qt::ItemFlags KajTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool KajTableModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to RowCount() appends.
    if (parent.isValid() || row < 0 || row > RowCount() || count < 1 || count > MostNewRows ||
        !AcceptsNewRows())
        return false;
    // Qt takes the last row as inclusive: 3 rows at row 5 are announced as 5 to 7.
    beginInsertRows({}, row, row + count - 1);
    InsertBlankRows(row, count);
    endInsertRows();
    return true;
}

bool KajTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Subtracting cannot overflow as row + count could. Of 10 rows, 3 from row 8 are refused,
    // since only 2 remain.
    if (parent.isValid() || row < 0 || count < 1 || count > RowCount() - row)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    EraseRows(row, count);
    endRemoveRows();
    return true;
}
