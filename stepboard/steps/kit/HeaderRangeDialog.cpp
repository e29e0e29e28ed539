/*
 * Edits a step's table of header ranges and fills it from a file of single traces. The form is
 * built from the step's own rows, and the slots then read and write cells by row and column
 * number. An import goes from the file chooser through ReadListFile to new rows, and the table
 * stays untouched until the file has been read and its rows are known to fit.
 */
#include "steps/kit/HeaderRangeDialog.h"

#include "project/KajProject.h"
#include "widgets/FillColumnsDialog.h"
#include "widgets/FillDropDownDialog.h"

#include <QApplication>
#include <QFile>
#include <QTableWidget>

namespace {

// The columns of a level run key, start, stop, as HeaderRangeColumns lays them out: keys stand at
// 0, 3 and 6, the primary start at 1.
enum { PrimaryStartColumn = 1, ColumnsPerLevel = 3 };

bool IsKeyColumn(int column) { return column % ColumnsPerLevel == 0; }

} // namespace

namespace Ui {

Form HeaderRangeTable(HeaderRangeStep& step)
{
    return Table{"Table", HeaderRangeColumns(step)}.CountedIn(step.NumberOfRows);
}

Form RowButton(const HeaderRangeStep& step, Words name, Words text, const Action& action)
{
    const Form button = Button(name, text).OnClick(action);
    return step.NumberOfRows > Table::MostRows ? button.Disabled() : button;
}

Form HeaderRangeDialogUi(HeaderRangeStep& step, const Form& extra)
{
    return Column{
        HeaderRangeTable(step),
        extra,
        Buttons{RowButton(step, "Load", "Import", &HeaderRangeDialog::on_Load_clicked),
                Button("Save", "Export"),
                RowButton(step, "AddRow", "Add row", &HeaderRangeDialog::on_AddRow_clicked),
                RowButton(step, "DeleteRow", "Delete row", &HeaderRangeDialog::on_DeleteRow_clicked),
                Button("FillColumn", "Fill Column...").OnClick(&HeaderRangeDialog::on_FillColumn_clicked),
                Stretch(), Button("Ok", "OK"), Button("Cancel", "Cancel"), Button("Help", "Help")},
    };
}

} // namespace Ui

HeaderRangeDialog::HeaderRangeDialog(HeaderRangeStep& step, ListFile list, const Ui::Form& form)
    : StepDialog(step, form), m_step(step), m_list(std::move(list))
{
    setMinimumWidth(1250);
}

// The column of the cell that has the focus, or else the table's current one; -1 for none.
int HeaderRangeDialog::CurrentColumn() const
{
    const auto& table = Widget<QTableWidget>("Table");
    // An editor in a cell can have the focus without its cell being the table's current one, so
    // the cell widgets come first. The focus may lie on a child of the cell's widget, hence the
    // ancestor test.
    if (QWidget* const focus = QApplication::focusWidget()) {
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int column = 0; column < table.columnCount(); ++column) {
                QWidget* const cell = table.cellWidget(row, column);
                if (cell && (cell == focus || cell->isAncestorOf(focus)))
                    return column;
            }
        }
    }
    return table.currentColumn();
}

// Keys take one entry of the header list, bounds a constant, a series or a repeating pattern.
void HeaderRangeDialog::on_FillColumn_clicked()
{
    // Taken before either dialog opens, because an open dialog draws the focus away from the
    // table.
    const int column = CurrentColumn();
    if (column >= 0 && IsKeyColumn(column)) {
        FillDropDownDialog chooser(this);
        chooser.AddItems(TraceHeaderShortNames());
        if (chooser.exec() != QDialog::Accepted)
            return;
        for (int row = 0; row < RowCount(); ++row)
            SetCell("Table", row, column, chooser.ChosenIndex);
        return;
    }

    FillColumnsDialog values(this);
    if (values.exec() != QDialog::Accepted || column < 0)
        return;
    for (int row = 0; row < RowCount(); ++row) {
        // With FillValue 10, FillIncrement 5 and PatternItems 3 the rows get 10, 15, 20, 10, 15
        // and so on; with PatternItems 0 the series goes on to 25 and 30. An increment of 0 gives
        // the constant.
        const int step = values.PatternItems != 0 ? row % values.PatternItems : row;
        SetCell("Table", row, column, values.FillValue + step * values.FillIncrement);
    }
}

// One row for each trace of the file. A last row that was never filled in makes room.
void HeaderRangeDialog::on_Load_clicked()
{
    const QString path = Prompt().ChooseFileToOpen(
        this, {.Caption = m_list.Caption,
               .Start = m_step.Project() ? m_step.Project()->GetAuxiliaryDirectory() : QString(),
               .Filter = m_list.Filter});
    const auto traces = path.isEmpty() ? std::nullopt : ReadListFile(path);
    if (!traces)
        return;

    int row = RowCount();
    if (row > 0 && Cell("Table", row - 1, PrimaryStartColumn) == 0)
        --row;
    // Tested before the table changes, so a refused import leaves it as it was. With `row` at 4,
    // 10 traces need 14 rows.
    if (row + std::ssize(*traces) > Ui::Table::MostRows) {
        Refuse(QString("%1 lists %2 traces, but the table holds only %3 rows.")
                   .arg(path, QString::number(traces->size()), QString::number(Ui::Table::MostRows)));
        return;
    }

    SetValue("Table", row);
    SetValue("Table", row + static_cast<int>(traces->size()));
    for (const SeismicPick& trace : *traces) {
        // A single trace becomes ranges of one value: file 12, channel 7 gives 12 to 12 and 7 to
        // 7, with the third level unused. The order must be that of the table's columns.
        const int cells[] = {KeyCode(TraceHeaderKey::FieldFile),
                             trace.FieldFile,
                             trace.FieldFile,
                             KeyCode(TraceHeaderKey::Channel),
                             trace.Channel,
                             trace.Channel,
                             KeyCode(TraceHeaderKey::None),
                             0,
                             0};
        for (int column = 0; const int value : cells)
            SetCell("Table", row, column++, value);
        ++row;
    }
}

std::optional<std::vector<SeismicPick>> HeaderRangeDialog::ReadListFile(const QString& path) const
{
    // Opened just to find out whether the file can be read and to word the error; it is closed
    // again before the card loads the same path.
    if (QFile file(path); !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text =
            file.exists() ? QString(m_list.Unreadable) : "%1 does not exist at the specified location: %2";
        m_step.Console()->Error(text.arg(path, file.errorString()), true);
        return std::nullopt;
    }
    const std::unique_ptr<EditCard> card = m_list.MakeCard(m_step.Console(), path);
    return card->Load(CardAccess::Edit) ? std::optional(card->GetPicks()) : std::nullopt;
}
