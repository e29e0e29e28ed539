// The table view of the card and record editors. It reports clicks as row and column numbers and tells
// what is selected. The model is the embedding dialog's.
#pragma once

#include <QTableView>

#include <vector>

class Spreadsheet : public QTableView
{
    Q_OBJECT

public:
    explicit Spreadsheet(QWidget* parent = nullptr);

    /// Without the cells of hidden rows and columns.
    QModelIndexList SelectedIndexes() const { return selectedIndexes(); }
    /// The hull of the selection. With nothing selected, `first` is greater than `last`.
    void SelectedColumnRange(int& first, int& last) const;
    /// The hull of the selection. With nothing selected both are 0, as if the first row were.
    void SelectedRowRange(int& first, int& last) const;

    /// Hides all other columns. One whose title needs more than `width` gets it.
    void ShowOnlyColumns(const std::vector<int>& columns, int width);
    /// Stores what is being typed into a cell, and closes its editor.
    void FinishTyping();

    /// Of the cell that was last clicked; -1 before any.
    int ClickedRow = -1;
    int ClickedColumn = -1;

Q_SIGNALS:
    void activeCell(int row, int column);
    void activeColumn(int column);
    void activeRow(int row);

private Q_SLOTS:
    void on_cellClicked(const QModelIndex& index);
    void on_columnClicked(int column) { Q_EMIT activeColumn(column); }
    void on_rowClicked(int row) { Q_EMIT activeRow(row); }
};
