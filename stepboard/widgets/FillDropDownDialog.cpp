/*
 * Shows one combo box that starts without entries; AddItems fills it, and ChosenIndex carries the
 * selection in and out.
 */
#include "widgets/FillDropDownDialog.h"

#include "widgets/ApplyButtons.h"

#include <QComboBox>

namespace Ui {
Form FillDropDownDialogUi()
{
    return Column{Combo("Header", "Header to use", {}, {})
                      .Width(250)
                      .Tip("Use the drop down menu to select the trace header field to be used."),
                  ApplyButtons()};
}
} // namespace Ui

FillDropDownDialog::FillDropDownDialog(QWidget* parent)
    : FormDialog({.Name = "FillDropDownDialogUi", .Title = "Fill Columns", .Help = "filldropdowndialog.html"},
                 Ui::FillDropDownDialogUi(), parent)
{}

void FillDropDownDialog::AddItems(const QStringList& texts)
{
    Widget<QComboBox>("Header").addItems(texts);
    // An index can only be selected once its entry exists, so this has to follow addItems.
    SetValue("Header", ChosenIndex);
}
