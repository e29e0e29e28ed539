// The rows of a Table on the screen. Every cell is an ordinary control; the lists change only in Store.
#pragma once

#include "widgets/form/internal/Element.h"
#include "widgets/form/internal/Field.h"

#include <memory>
#include <vector>

class QSpinBox;
class QTableWidget;

namespace Ui {

class LiveForm;

class TableField : public Field
{
public:
    TableField(const Element& table, QTableWidget& view, LiveForm& form);

    double Value() const override { return RowCount(); }
    void SetValue(double rows) override;
    void Load() override {}
    /// The rows are made here, when their count and what new rows depend on have loaded.
    void Settle() override;
    void Store() override;
    QString Misreading() const override;

    Field& Cell(int row, int column) const { return *m_rows.at(row).at(column); }

private:
    void AddColumns(const Element& part);
    void FollowCountBox();
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int StoredRowCount() const;
    /// The length that Store gives a list that holds `stored` rows.
    int RowsToStore(int stored) const;
    void Resize(int rows);
    void AppendRow(bool stored);
    void AppendCell(int column, double value);
    void FitToRows();
    void ChainFocus();

    Element m_table;
    std::vector<Element> m_columns;
    QTableWidget& m_view;
    LiveForm& m_form;
    QSpinBox* m_countBox = nullptr;
    std::vector<std::vector<std::unique_ptr<Field>>> m_rows;
    bool m_resized = false;
};

} // namespace Ui
