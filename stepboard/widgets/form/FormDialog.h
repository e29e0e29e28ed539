// A dialog that shows a form above Ok, Cancel and Help. Ok checks the values, stores those that were
// changed and closes; Cancel changes nothing.
//
// The form is read before the members of a derived dialog exist, so it must not be bound to them. A
// dialog with answers of its own gives its controls Initially(...) and reads them by name.
#pragma once

#include "widgets/form/Form.h"

#include <QDialog>

struct DialogInfo
{
    QString Name; ///< The object name, such as "SbBwFilterUi".
    QString Title;
    QString Help; ///< A page of the help, with an anchor or without. With none, Help does nothing.
};

class FormDialog : public QDialog, public Ui::Controls
{
    Q_OBJECT

public:
    FormDialog(const DialogInfo& info, const Ui::Form& form, QWidget* parent = nullptr,
               const Ui::RowRules& rows = {});

public Q_SLOTS:
    void on_Ok_clicked();
    void on_Cancel_clicked();
    void on_Help_clicked();

protected:
    /// Asked on Ok once the form's own requirements are met, before anything is stored. To stay open, tell
    /// the user why and give false: `return Refuse("...")`.
    virtual bool CheckValues() { return true; }
    /// Runs after the values are stored, before the dialog closes.
    virtual void AfterStoring() {}
    /// Asked last, once the values are stored. To stay open, put back what was stored, tell the user why
    /// and give false.
    virtual bool KeepStored() { return true; }

    /// In a warning box, unless overridden.
    virtual void ShowRefusal(const Ui::Refusal& refusal);
    virtual QString HelpPage() const { return m_helpPage; }

    /// Shows the text and gives false.
    bool Refuse(const QString& text, const QString& title = {});

private:
    void ConnectButton(const QString& name, void (FormDialog::*slot)());

    QString m_helpPage;
};
