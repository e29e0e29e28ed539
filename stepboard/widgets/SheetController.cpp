/*
 * Runs the editing tools on the selected cells of a spreadsheet view and writes through its table
 * model. Before cells are read or rows move, the view finishes the typing, so that a half-typed
 * value is stored first. Cell edits are gathered in a list and handed to the model in one call.
 * The model's dataChanged signal sets the modified flag, whereas inserting and deleting rows sets
 * it directly.
 */
#include "widgets/SheetController.h"

#include "base/Prompts.h"
#include "base/Undefined.h"
#include "voklib/cards/KajTableModel.h"
#include "widgets/AddRowsDialog.h"
#include "widgets/CellMathCalculator.h"
#include "widgets/FillColumnsDialog.h"
#include "widgets/Spreadsheet.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

QString ShownText(const QModelIndex& cell) { return cell.data().toString().trimmed(); }

/// A text with blanks in it stays whole only where its cell already shows it.
QStringList ValuesIn(QString text, const QModelIndexList& cells)
{
    QStringList values;
    if (text.isEmpty())
        return values;
    // One final line end is dropped, since Copy() ends its last row with one and it would
    // otherwise count as an extra, empty value.
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);

    for (const QString& field : text.replace('\t', '\n').split('\n')) {
        // The number of values so far is the index of the cell that the next one goes to. If the
        // first cell shows 5, "10 20" becomes the two values 10 and 20; if it shows "10 20", it
        // stays one. An empty field still gives one empty value, which keeps the later ones in
        // their places.
        if (field.trimmed() == ShownText(cells.value(values.size())))
            values << field.trimmed();
        else
            values << field.simplified().split(' ');
    }
    return values;
}

} // namespace

void SheetController::SetModel(KajTableModel* model)
{
    // Cuts off the old model, whose later changes would otherwise still mark this sheet as
    // modified. Setting the same model again therefore does not connect it twice.
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    m_view.setModel(model);
    if (model)
        connect(model, &KajTableModel::dataChanged, this, &SheetController::MarkModified);
}

bool SheetController::IsModified()
{
    // This can set the flag by way of the model's signal, so the flag is read afterwards.
    m_view.FinishTyping();
    return m_modified;
}

void SheetController::MarkModified()
{
    m_modified = true;
    Q_EMIT Changed();
}

QModelIndexList SheetController::SelectedCells()
{
    m_view.FinishTyping();
    QModelIndexList cells = m_model ? m_view.SelectedIndexes() : QModelIndexList();
    // Model indexes sort by row and then by column. Copy(), Paste() and DeleteRows() need this
    // order, and the view promises none.
    std::sort(cells.begin(), cells.end());
    return cells;
}

void SheetController::Copy(CopyShape shape)
{
    const QModelIndexList cells = SelectedCells();
    if (cells.isEmpty())
        return;

    QString text;
    for (int i = 0; i < cells.size(); ++i) {
        // After the last cell, value() gives an invalid index with row -1, so the text ends in a
        // line end. Two cells in one row and one in the next give a, tab, b, line end, c, line
        // end.
        const bool rowGoesOn = shape == CopyShape::Block && cells.value(i + 1).row() == cells[i].row();
        text += cells[i].data().toString() + (rowGoesOn ? '\t' : '\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void SheetController::Paste()
{
    const QModelIndexList cells = SelectedCells();
    const QStringList values = ValuesIn(QGuiApplication::clipboard()->text(), cells);
    if (cells.isEmpty() || values.isEmpty())
        return;

    std::vector<KajTableModel::CellEdit> edits;
    for (int i = 0; i < std::min(cells.size(), values.size()); ++i) {
        if (!values[i].isEmpty() && values[i] != ShownText(cells[i]))
            edits.push_back({cells[i].row(), cells[i].column(), values[i]});
    }
    m_model->SetCells(edits);
    // The warning comes after the edits: the cells that had a value are already filled, and either
    // answer leaves them so.
    if (values.size() == cells.size())
        return;

    const char* const warning =
        values.size() > cells.size()
            ? "There are more elements in the clipboard than there are cells in the spreadsheet."
            : "There are fewer elements in the clipboard than there are cells in the spreadsheet.";
    Prompt().Show(m_view.window(), {.Icon = PromptBox::Kind::Warning,
                                    .Title = "Spreadsheet",
                                    .Text = warning,
                                    .Buttons = {Answer::Ok, Answer::Cancel}});
}

void SheetController::ClearCells()
{
    std::vector<KajTableModel::CellEdit> edits;
    for (const QModelIndex& cell : SelectedCells())
        edits.push_back({cell.row(), cell.column(), UndefinedDouble});
    if (m_model)
        m_model->SetCells(edits);
}

void SheetController::FillColumn(const QString& warningTitle)
{
    if (!m_model)
        return;
    m_view.FinishTyping();
    int first = 0;
    int last = 0;
    m_view.SelectedColumnRange(first, last);
    // With nothing selected, first is 999999999 and last is its negative, so that case gets the
    // warning too.
    if (first != last)
        Prompt().Warning(m_view.window(), warningTitle, "Select a single column to fill");
    else if (FillColumnsDialog fill(m_view.window()); fill.exec() == QDialog::Accepted)
        m_model->FillColumn(first, fill.FillValue, fill.FillIncrement, fill.PatternItems);
}

void SheetController::Calculate(const std::vector<SheetField>& fields)
{
    m_view.FinishTyping();
    if (m_model)
        CellMathCalculator(*m_model, fields, m_view.window()).exec();
}

int SheetController::AskRowCount()
{
    AddRowsDialog question(m_view.window());
    return m_model && question.exec() == QDialog::Accepted ? std::max(question.RowsToAdd, 0) : 0;
}

std::optional<int> SheetController::FirstSelectedRow()
{
    const QModelIndexList cells = SelectedCells();
    return cells.isEmpty() ? std::nullopt : std::optional(cells.front().row());
}

int SheetController::RowCount() const { return m_model ? m_model->rowCount() : 0; }

bool SheetController::InsertRows(int row, int count)
{
    m_view.FinishTyping();
    if (!m_model || !m_model->insertRows(row, count))
        return false;
    // Only dataChanged is connected to the flag, so a change of rows is marked by hand.
    MarkModified();
    return true;
}

void SheetController::AddRows() { InsertRows(RowCount(), AskRowCount()); }

void SheetController::DeleteRows()
{
    const QModelIndexList cells = SelectedCells();
    if (cells.isEmpty())
        return;
    m_view.clearSelection();

    // Run by run from the bottom, so that the rows still to go keep their numbers.
    for (int i = cells.size() - 1; i >= 0; --i) {
        const int last = cells[i].row();
        // Steps back while the cell before is in the same row or the one above. Cells in rows 2,
        // 3, 3 and 7 lead to removeRows(7, 1) and then removeRows(2, 2).
        while (i > 0 && cells[i - 1].row() >= cells[i].row() - 1)
            --i;
        m_model->removeRows(cells[i].row(), last - cells[i].row() + 1);
    }
    MarkModified();
}
