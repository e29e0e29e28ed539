// Asks how many empty rows to add to a spreadsheet.
#pragma once

#include "widgets/form/FormDialog.h"

class AddRowsDialog : public FormDialog
{
public:
    explicit AddRowsDialog(QWidget* parent = nullptr);

    /// 0 when what was typed is no integer. It can be negative.
    int RowsToAdd = 0;

private:
    void AfterStoring() override { RowsToAdd = TextOf("Rows").toInt(); }
};
