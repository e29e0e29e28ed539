/*
 * Builds a form whose two save buttons record the user's choice and then accept the dialog, so
 * Choice has a meaning only after exec() has returned Accepted.
 */
#include "widgets/SaveFileDialog.h"

namespace Ui {
Form SaveFileDialogUi(const QString& fileName)
{
    return Column{Heading("Save changes to").Named("Label_2"), Heading(fileName).Named("Label"),
                  Buttons{Button("Save", "Save").Default().OnClick(&SaveFileDialog::onSave),
                          Button("SaveAs", "Save As ...").OnClick(&SaveFileDialog::onSaveAs),
                          Button("Cancel", "Cancel")}};
}
} // namespace Ui

SaveFileDialog::SaveFileDialog(const QString& fileName, QWidget* parent)
    : FormDialog({.Name = "SaveFileDialogUi"}, Ui::SaveFileDialogUi(fileName), parent)
{}

void SaveFileDialog::onSave()
{
    // Set before accept(), so that whatever runs on acceptance already sees it.
    Choice = Way::Save;
    accept();
}

void SaveFileDialog::onSaveAs()
{
    Choice = Way::SaveAs;
    accept();
}
