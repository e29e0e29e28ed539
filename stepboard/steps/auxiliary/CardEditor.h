// The base of the editors of the card steps. It looks after the file: choosing and loading it, Save and Save
// As, and the question before unsaved edits would be lost. A derived editor gives the form and shows the
// card; its tools are those of Sheet().
//
// The form has a FileGroup and a Spreadsheet. Buttons named "Ok" and "Close" close the editor, like the
// window's own button, after the save prompt if there are edits. Cancel in that prompt discards them.
#pragma once

#include "steps/auxiliary/CardStep.h"
#include "widgets/SheetController.h"
#include "widgets/form/FormDialog.h"

#include <QStringList>

class CardEditor : public FormDialog
{
public:
    struct Options
    {
        QString Name; ///< Of the form.
        QString Title;
        QString Table = "Table"; ///< The name of the Spreadsheet.
        QString BrowseCaption;
        /// It starts in the step's folder.
        FileRequest SaveAs = {.Caption = "Save as...", .Filter = "(*.*)"};
        /// Enabled only while the step has a file name.
        QStringList EditingControls;
        /// The editor closes once Save has written the card.
        bool SavingCloses = false;
    };

    /// Loads and shows the step's card. Call it once, after construction.
    void Open() { LoadCard(); }

    /// False when the chooser was cancelled, or the user stayed with the old file.
    bool on_FileBrowse_clicked();
    /// Takes a name that was typed into the field.
    void on_FileName_changed();
    void on_Save_clicked();

    void reject() override;

protected:
    CardEditor(CardStep& step, Options options, const Ui::Form& form);

    CardStep& Step() const { return m_step; }
    /// Null while no card is loaded.
    KajCardData* Card() const { return m_step.ItsCard(); }
    SheetController& Sheet() { return m_sheet; }

    /// The step has another card, or none. Give Sheet() its model, and draw it.
    virtual void ShowCard() = 0;
    /// Cells or rows have changed. The table has followed by itself.
    virtual void ShowChanges() {}
    virtual void AfterSaving() {}

    /// Before the card is replaced: shows the save prompt if there are edits. False unless they were saved.
    bool SecureEdits();
    /// Drops anything typed into the name field.
    void ShowFileName();
    /// Drops the card, with any edits, and loads the step's file.
    void LoadCard();
    /// For a dialog that may give the file another format description: secures the edits, runs it, and loads
    /// the card again if it was accepted.
    void RunAnalyzer(const std::function<int()>& analyze);

    bool CheckValues() override { return MayClose(); }

private:
    enum class Saving { Done, Declined, NotDone };

    Saving AskAndSave();
    bool MayClose();
    bool SwitchToFile(const QString& fileName);

    CardStep& m_step;
    const Options m_options;
    SheetController m_sheet;
    QString m_shownName;
};

namespace Ui {

/// The label "Title", the field "FileName" and the button "FileBrowse".
Form FileGroup(const QString& title, const QString& label, bool nameIsEditable = true);
/// The push button "Save".
Form SaveButton(const QString& text);

} // namespace Ui
