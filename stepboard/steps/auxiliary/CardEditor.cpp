/*
 * Keeps the name field, the step's card and the spreadsheet in agreement while files are chosen,
 * loaded and saved. A change of file or format passes through SecureEdits and then LoadCard, so
 * unsaved edits are either written or the change is refused. Closing passes through MayClose,
 * which also accepts that edits are discarded. Both rest on AskAndSave, whose result tells a
 * declined save from one that was tried and not completed.
 */
#include "steps/auxiliary/CardEditor.h"

#include "widgets/SaveFileDialog.h"
#include "widgets/Spreadsheet.h"

#include <QLineEdit>
#include <QPushButton>

namespace Ui {

Form FileGroup(const QString& title, const QString& label, bool nameIsEditable)
{
    const Form name = Custom<QLineEdit>("FileName", label).LabelNamed("Title").Width(380);
    return Group{title,
                 Row{nameIsEditable ? name : name.ReadOnly(),
                     Button("FileBrowse", "File Browse...").OnClick(&CardEditor::on_FileBrowse_clicked)}};
}

Form SaveButton(const QString& text) { return Button("Save", text).OnClick(&CardEditor::on_Save_clicked); }

} // namespace Ui

CardEditor::CardEditor(CardStep& step, Options options, const Ui::Form& form)
    : FormDialog({.Name = options.Name, .Title = options.Title, .Help = step.GetInfo().Help}, form,
                 qobject_cast<QWidget*>(step.ParentWindow())),
      m_step(step), m_options(std::move(options)), m_sheet(Widget<Spreadsheet>(m_options.Table))
{
    // Enter ends the typing of a name or a cell; it must not close the editor too.
    for (QPushButton* const button : findChildren<QPushButton*>())
        button->setDefault(false);

    // Through the controller, which ends before the field does and so takes the connection with it.
    connect(&Widget<QLineEdit>("FileName"), &QLineEdit::editingFinished, &m_sheet,
            [this] { on_FileName_changed(); });
    connect(&m_sheet, &SheetController::Changed, this, &CardEditor::ShowChanges);
}

// Without a file name the field shows the card's name instead. m_shownName records what was put
// there, so that on_FileName_changed does not take it for a typed name.
void CardEditor::ShowFileName()
{
    const bool hasName = !m_step.GetFileName().isEmpty();
    m_shownName = hasName ? m_step.GetFileName() : m_step.GetCardName();
    Widget<QLineEdit>("FileName").setText(m_shownName);
    for (const QString& name : m_options.EditingControls)
        Widget(name).setEnabled(hasName);
}

void CardEditor::LoadCard()
{
    // The sheet gives up its model before the step drops the card, and its edits are marked as
    // saved so that the next prompt does not ask about them. ShowCard supplies the new model at
    // the end.
    m_sheet.SetModel(nullptr);
    m_sheet.MarkSaved();
    ShowFileName();
    m_step.DropCard();
    if (!m_step.GetFileName().isEmpty())
        m_step.LoadCard();
    ShowCard();
}

bool CardEditor::SwitchToFile(const QString& fileName)
{
    if (!SecureEdits()) {
        ShowFileName();
        return false;
    }
    m_step.SetFileName(fileName);
    LoadCard();
    return true;
}

bool CardEditor::on_FileBrowse_clicked()
{
    const QString chosen = Prompt().ChooseFileToSave(this, {.Caption = m_options.BrowseCaption,
                                                            .Start = m_step.Folder(),
                                                            .Filter = "(*)",
                                                            .ConfirmsOverwrite = false});
    return !chosen.isEmpty() && SwitchToFile(chosen);
}

void CardEditor::on_FileName_changed()
{
    // A prompt takes the focus from the field, which then reports the same text again.
    const QString typed = Widget<QLineEdit>("FileName").text();
    // The new text is stored before SwitchToFile can open its prompt, so the repeated report
    // compares equal and is ignored.
    if (std::exchange(m_shownName, typed) != typed)
        SwitchToFile(typed);
}

void CardEditor::RunAnalyzer(const std::function<int()>& analyze)
{
    if (SecureEdits() && analyze() == Accepted)
        LoadCard();
}

CardEditor::Saving CardEditor::AskAndSave()
{
    // A cell still being typed in is taken over first, so that its text is saved too.
    m_sheet.View().FinishTyping();
    QString fileName = m_step.GetFileName();
    SaveFileDialog prompt(fileName, this);
    if (prompt.exec() != Accepted)
        return Saving::Declined;

    if (prompt.Choice == SaveFileDialog::Way::SaveAs) {
        FileRequest request = m_options.SaveAs;
        request.Start = m_step.Folder();
        fileName = Prompt().ChooseFileToSave(this, request);
    }
    // An empty name, as after a cancelled chooser, counts as NotDone, which keeps the editor open
    // with its edits.
    if (fileName.isEmpty() || !m_step.SaveCard(fileName))
        return Saving::NotDone;

    m_sheet.MarkSaved();
    ShowFileName();
    AfterSaving();
    return Saving::Done;
}

void CardEditor::on_Save_clicked()
{
    // SaveCard works on the loaded card, so nothing is asked or saved while there is none.
    if (Card() && AskAndSave() == Saving::Done && m_options.SavingCloses)
        accept();
}

bool CardEditor::SecureEdits() { return !m_sheet.IsModified() || AskAndSave() == Saving::Done; }

bool CardEditor::MayClose()
{
    // A name typed but not yet reported is taken before closing; one already handled equals
    // m_shownName and does nothing.
    on_FileName_changed();
    return !m_sheet.IsModified() || AskAndSave() != Saving::NotDone;
}

void CardEditor::reject()
{
    if (MayClose())
        FormDialog::reject();
}
