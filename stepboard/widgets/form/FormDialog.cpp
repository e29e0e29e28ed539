/*
 * Wraps a form in a dialog, adds a button row when the form has none, and connects the buttons to
 * slots by object name. Ok passes its gates in a fixed order: the form's requirements,
 * CheckValues, Store, AfterStoring, KeepStored, accept. A gate that fails returns early and leaves
 * the dialog open.
 */
#include "widgets/form/FormDialog.h"

#include "widgets/OnlineDocumentation.h"
#include "widgets/form/internal/Element.h"

#include <QAbstractButton>
#include <QLayout>

namespace Ui {
namespace {

bool HasButtons(const Form& form)
{
    const Element& element = form.Description();
    // Searches at any depth, so a button row nested in a group or a tab also keeps the standard
    // one from being added.
    return element.Is == Element::Kind::Buttons || std::ranges::any_of(element.Parts, HasButtons);
}

Form WithButtons(const Form& form)
{
    if (HasButtons(form))
        return form;
    return Column{form, Buttons{Button("Ok", "OK"), Button("Cancel", "Cancel"), Button("Help", "Help")}};
}

} // namespace
} // namespace Ui

FormDialog::FormDialog(const DialogInfo& info, const Ui::Form& form, QWidget* parent,
                       const Ui::RowRules& rows)
    : QDialog(parent), Controls(*this, Ui::WithButtons(form), rows), m_helpPage(info.Help)
{
    setObjectName(info.Name);
    setWindowTitle(info.Title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // With nothing that could use more height, the window follows its rows and hidden parts.
    if (!layout()->expandingDirections().testFlag(Qt::Vertical))
        layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Has to come after the base class has made the widgets, since the buttons are looked up among
    // the dialog's children.
    ConnectButton("Ok", &FormDialog::on_Ok_clicked);
    ConnectButton("Cancel", &FormDialog::on_Cancel_clicked);
    ConnectButton("Close", &FormDialog::on_Cancel_clicked);
    ConnectButton("Help", &FormDialog::on_Help_clicked);
}

void FormDialog::on_Ok_clicked()
{
    if (const std::optional<Ui::Refusal> refusal = FirstRefusal()) {
        ShowRefusal(*refusal);
        return;
    }
    // Nothing has been written up to here, so a refusal needs no undoing; after Store it does.
    if (!CheckValues())
        return;
    Store();
    AfterStoring();
    if (!KeepStored())
        return;
    accept();
}

void FormDialog::on_Cancel_clicked() { reject(); }

void FormDialog::on_Help_clicked()
{
    if (const QString page = HelpPage(); !page.isEmpty())
        OnlineDocumentation::ShowPage(page);
}

void FormDialog::ShowRefusal(const Ui::Refusal& refusal)
{
    Prompt().Warning(this, refusal.Title.isEmpty() ? windowTitle() : refusal.Title, refusal.Text);
}

bool FormDialog::Refuse(const QString& text, const QString& title)
{
    ShowRefusal({text, title});
    return false;
}

void FormDialog::ConnectButton(const QString& name, void (FormDialog::*slot)())
{
    // A form with its own buttons may leave some of these names out; those are skipped.
    if (const auto* const button = findChild<QAbstractButton*>(name))
        connect(button, &QAbstractButton::clicked, this, slot);
}
