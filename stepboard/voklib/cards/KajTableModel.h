// The base of the table models of cards and record lists. A subclass says how many rows it has and
// which field stands behind a cell; showing and editing are done here.
#pragma once

#include "voklib/cards/TableColumn.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <span>

class KajTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct CellEdit
    {
        int Row;
        int Column;
        QVariant Value;
    };

    /// More rows than this in one insertion are a typing error, and would exhaust the memory.
    static constexpr int MostNewRows = 1'000'000;

    using QAbstractTableModel::QAbstractTableModel;

    QStringList Titles;

    /// Makes many edits and tells the views once. Cells outside the table are passed over.
    void SetCells(std::span<const CellEdit> edits);
    /// Row r gets start + k * step, where k is r modulo `repeat`, or r when `repeat` is 0.
    void FillColumn(int column, double start, double step, int repeat);

    int rowCount(const QModelIndex& parent = {}) const final { return parent.isValid() ? 0 : RowCount(); }
    int columnCount(const QModelIndex& parent = {}) const final
    {
        return parent.isValid() ? 0 : ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const final;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) final;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const final;
    Qt::ItemFlags flags(const QModelIndex& index) const final;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) final;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) final;

protected:
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;

    /// The arguments of these three have been checked, and the views are told by the caller.
    virtual TableCell CellAt(int row, int column) = 0;
    virtual void InsertBlankRows(int row, int count) = 0;
    virtual void EraseRows(int row, int count) = 0;
    virtual bool AcceptsNewRows() const { return true; }

private:
    bool Holds(int row, int column) const;
};
