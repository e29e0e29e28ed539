// Asks which entry of a list to put into every row of a column of drop-down cells.
#pragma once

#include "widgets/form/FormDialog.h"

class FillDropDownDialog : public FormDialog
{
public:
    explicit FillDropDownDialog(QWidget* parent = nullptr);

    /// Appends to the list and selects the entry at ChosenIndex.
    void AddItems(const QStringList& texts);

    int ChosenIndex = 0;

private:
    void AfterStoring() override { ChosenIndex = Value<int>("Header"); }
};
