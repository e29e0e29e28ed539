// The calculator of the spreadsheet editors. The user keys in a formula over numbers and the sheet's
// fields, and Apply writes its value into one field of every row, telling the views once. A row whose
// value is not finite stays as it is.
#pragma once

#include "widgets/CellFormula.h"
#include "widgets/form/FormDialog.h"

class KajTableModel;

class CellMathCalculator : public FormDialog
{
public:
    /// A last field titled "Not used" is not offered.
    CellMathCalculator(KajTableModel& model, std::vector<SheetField> fields, QWidget* parent = nullptr);

    /// For a model whose columns are these, from 0 on.
    static std::vector<SheetField> InColumnOrder(const QStringList& titles);

    /// A digit, the point, or a symbol of CellFormula.
    void PressKey(const QString& symbol);
    void on_ClearLastStep_clicked();
    void on_SpreadsheetFieldValue();

private:
    bool CheckValues() override;
    void AfterStoring() override;
    void ShowFormula();

    KajTableModel& m_model;
    std::vector<SheetField> m_fields;
    CellFormula m_formula;
};
