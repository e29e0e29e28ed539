/*
 * Turns clicks on a table view and its two headers into signals with plain row and column numbers,
 * and reports the extent of the selection. Both range methods share one helper, which is told
 * whether to read the row or the column of a cell.
 */
#include "widgets/Spreadsheet.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int BeyondAnyIndex = 999999999;

void FindHull(const QModelIndexList& cells, int (QModelIndex::*place)() const, int& first, int& last)
{
    // Starting from the far ends lets the first cell replace both. Without cells, first stays
    // greater than last.
    first = BeyondAnyIndex;
    last = -BeyondAnyIndex;
    for (const QModelIndex& cell : cells) {
        first = std::min(first, (cell.*place)());
        last = std::max(last, (cell.*place)());
    }
}

} // namespace

Spreadsheet::Spreadsheet(QWidget* parent) : QTableView(parent)
{
    connect(this, &QTableView::clicked, this, &Spreadsheet::on_cellClicked);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Spreadsheet::on_columnClicked);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &Spreadsheet::on_rowClicked);
}

void Spreadsheet::SelectedColumnRange(int& first, int& last) const
{
    FindHull(selectedIndexes(), &QModelIndex::column, first, last);
}

void Spreadsheet::SelectedRowRange(int& first, int& last) const
{
    FindHull(selectedIndexes(), &QModelIndex::row, first, last);
    if (first > last)
        first = last = 0;
}

void Spreadsheet::ShowOnlyColumns(const std::vector<int>& columns, int width)
{
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        setColumnHidden(column, std::ranges::count(columns, column) == 0);
        setColumnWidth(column, std::max(width, horizontalHeader()->sectionSizeHint(column)));
    }
}

void Spreadsheet::FinishTyping()
{
    if (QWidget* const editor = indexWidget(currentIndex())) {
        // Committed before the editor is closed, since closing it without a hint would drop the
        // typed text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Spreadsheet::on_cellClicked(const QModelIndex& index)
{
    // Stored before the signal, so that a receiver can already read both fields.
    ClickedRow = index.row();
    ClickedColumn = index.column();
    Q_EMIT activeCell(ClickedRow, ClickedColumn);
}
