// The dialog of a step with a table of header ranges: rows are added, removed, filled column by column,
// or imported from a list of single traces.
#pragma once

#include "steps/kit/HeaderRangeStep.h"
#include "steps/kit/StepDialog.h"
#include "voklib/cards/EditCard.h"

#include <functional>

class HeaderRangeDialog : public StepDialog
{
public:
    /// What tells one kind of list from another.
    struct ListFile
    {
        const char* Caption; ///< Of the chooser.
        const char* Filter;
        const char* Unreadable; ///< "%1" the file's name, "%2" why.
        std::function<std::unique_ptr<EditCard>(VokConsole*, const QString&)> MakeCard;
    };

    /// The form holds a table named "Table" over the step's rows, and buttons for the slots below.
    HeaderRangeDialog(HeaderRangeStep& step, ListFile list, const Ui::Form& form);

    void on_Load_clicked();
    void on_AddRow_clicked() { SetValue("Table", RowCount() + 1); }
    void on_DeleteRow_clicked() { SetValue("Table", RowCount() - 1); }
    void on_FillColumn_clicked();

private:
    int RowCount() const { return Value<int>("Table"); }
    int CurrentColumn() const;
    std::optional<std::vector<SeismicPick>> ReadListFile(const QString& path) const;

    HeaderRangeStep& m_step;
    ListFile m_list;
};

namespace Ui {
/// The table of the step's rows.
Form HeaderRangeTable(HeaderRangeStep& step);
/// A button that changes the rows. It is off while the step has more rows than the table can show, which
/// are kept as long as their number stays as it is.
Form RowButton(const HeaderRangeStep& step, Words name, Words text, const Action& action);
/// Table, `extra`, then Import, Export, Add row, Delete row, Fill Column..., Ok, Cancel and Help.
Form HeaderRangeDialogUi(HeaderRangeStep& step, const Form& extra = {});
} // namespace Ui
