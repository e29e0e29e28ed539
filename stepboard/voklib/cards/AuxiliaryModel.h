// The table model of a card: the rows of one function in the columns of CardColumn. Edits go straight
// into the card's rows; one of a sort key's field neither moves the row nor changes its function.
#pragma once

#include "voklib/cards/KajTableModel.h"

class KajCardData;

class AuxiliaryModel : public KajTableModel
{
public:
    explicit AuxiliaryModel(KajCardData& card, QObject* parent = nullptr)
        : KajTableModel(parent), m_card(card)
    {}

    /// Shows a run of the card's rows.
    void SetFunction(int firstRow, int rowCount);

private:
    int RowCount() const override;
    int ColumnCount() const override;
    TableCell CellAt(int row, int column) override;
    void InsertBlankRows(int row, int count) override;
    void EraseRows(int row, int count) override;
    /// New rows take their keys from a shown row, unless the card is one list.
    bool AcceptsNewRows() const override;

    KajCardData& m_card;
    int m_firstRow = 0;
    int m_rowCount = 0;
};
