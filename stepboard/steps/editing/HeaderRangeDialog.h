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
        const char* Unreadable; ///< "%1" the file's name, "%2" why.
        std::function<std::unique_ptr<EditCard>(VokConsole*, const QString&)> MakeCard;
    };

    /// `extra` stands between the table and the buttons.
    HeaderRangeDialog(HeaderRangeStep& step, ListFile list, const Ui::Form& extra = {});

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
