// Asks how to fill a column: with a constant, a series or a repeating pattern. The three answers are
// the arguments of KajTableModel::FillColumn; those that the chosen method does not use are 0.
#pragma once

#include "widgets/form/FormDialog.h"

class FillColumnsDialog : public FormDialog
{
public:
    explicit FillColumnsDialog(QWidget* parent = nullptr);

    double FillValue = 0;
    double FillIncrement = 0;
    int PatternItems = 0;

private:
    void AfterStoring() override;
};
