// The tools of a spreadsheet editor: copy, paste, clear, fill, the calculator, and adding and deleting rows.
// It also knows whether the sheet has unsaved changes. The tools act on the selection; without a model they
// do nothing. A tool that changes many cells tells the view once.
#pragma once

#include "widgets/CellFormula.h"

#include <QModelIndexList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class KajTableModel;
class Spreadsheet;

class SheetController : public QObject
{
    Q_OBJECT

public:
    enum class CopyShape { Block, CellPerLine };

    explicit SheetController(Spreadsheet& view) : m_view(view) {}

    Spreadsheet& View() const { return m_view; }
    /// Null empties the view. So does the end of the model.
    void SetModel(KajTableModel* model);

    /// What is still being typed counts.
    bool IsModified();
    /// For a change that did not go through the model.
    void MarkModified();
    void MarkSaved() { m_modified = false; }

    /// Row by row. A block has tabs between the cells of a row.
    void Copy(CopyShape shape = CopyShape::Block);
    /// Tabs, line ends and blanks separate the values, which go into the selected cells row by row. A value
    /// that is empty, or is what its cell shows, leaves the cell alone. Unequal counts give a warning.
    void Paste();
    /// Makes the selected cells undefined.
    void ClearCells();
    /// Asks for a series, and fills the selected column with it from top to bottom.
    void FillColumn(const QString& warningTitle);
    void Calculate(const std::vector<SheetField>& fields);

    /// 0 when the user cancels.
    int AskRowCount();
    std::optional<int> FirstSelectedRow();
    int RowCount() const;
    /// False when the model takes no such rows.
    bool InsertRows(int row, int count);
    /// Asks how many, and appends them.
    void AddRows();
    /// Above the selection, or at the top.
    void InsertRow() { InsertRows(FirstSelectedRow().value_or(0), 1); }
    /// Those with a selected cell.
    void DeleteRows();

Q_SIGNALS:
    /// After cells or rows have changed, by typing or by a tool.
    void Changed();

private:
    /// Row by row, once the typing in a cell is finished.
    QModelIndexList SelectedCells();

    Spreadsheet& m_view;
    QPointer<KajTableModel> m_model;
    bool m_modified = false;
};
