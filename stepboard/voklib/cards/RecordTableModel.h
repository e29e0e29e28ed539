// A table model that owns a list of records, one a row, and is described by a list of columns.
#pragma once

#include "voklib/cards/KajTableModel.h"
#include "voklib/cards/TableColumn.h"

#include <vector>

template <class Record>
class RecordTableModel : public KajTableModel
{
public:
    /// `blank` is what insertRows puts in a new row.
    explicit RecordTableModel(std::vector<TableColumn<Record>> columns, Record blank = {},
                              QObject* parent = nullptr)
        : KajTableModel(parent), m_columns(std::move(columns)), m_blank(std::move(blank))
    {}

    const std::vector<Record>& Records() const { return m_records; }

    void SetRecords(std::vector<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }

    void AppendRecord(Record record) { InsertRecord(RowCount(), std::move(record)); }

    /// False, and no change, for a row outside 0 to the number of records.
    bool InsertRecord(int row, Record record)
    {
        if (row < 0 || row > RowCount())
            return false;
        beginInsertRows({}, row, row);
        m_records.insert(m_records.begin() + row, std::move(record));
        endInsertRows();
        return true;
    }

    bool RemoveRecord(int row) { return removeRows(row, 1); }

private:
    int RowCount() const override { return static_cast<int>(m_records.size()); }
    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    TableCell CellAt(int row, int column) override { return m_columns[column].CellOf(m_records[row]); }
    void InsertBlankRows(int row, int count) override
    {
        m_records.insert(m_records.begin() + row, count, m_blank);
    }
    void EraseRows(int row, int count) override
    {
        m_records.erase(m_records.begin() + row, m_records.begin() + row + count);
    }

    std::vector<TableColumn<Record>> m_columns;
    Record m_blank;
    std::vector<Record> m_records;
};
