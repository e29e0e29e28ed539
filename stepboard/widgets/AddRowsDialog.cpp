/*
 * Builds a form with a single number box, "Rows", whose text AfterStoring turns into RowsToAdd.
 */
#include "widgets/AddRowsDialog.h"

namespace Ui {
Form AddRowsDialogUi()
{
    return Number("Rows", "Number of rows in to add to spreadsheet").LabelNamed("label");
}
} // namespace Ui

AddRowsDialog::AddRowsDialog(QWidget* parent)
    : FormDialog({.Name = "AddRowsDialogUi", .Title = "Add Rows", .Help = "addrowsdialog.html"},
                 Ui::AddRowsDialogUi(), parent)
{}
