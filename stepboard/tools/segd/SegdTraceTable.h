// The trace headers of a SEG-D record as a table of 55 columns: the SEG-D trace header, its first
// extension and the Sercel extensions, as the reader decoded them.
#pragma once

#include "voklib/fieldformats/SercelData.h"

#include <QAbstractTableModel>

#include <span>

struct SegdTraceColumn
{
    enum class Kind { Value, Unit, Flag };

    const char* Heading;
    Kind Shown = Kind::Value;
    const char* Unit = nullptr; ///< "%1 ohms", for a value that the table shows with its unit.
    QVariant (*Get)(const SegdTraceHeader& header, const SercelTraceExtension& extension);
};

std::span<const SegdTraceColumn> SegdTraceColumns();

/// Rows `first` on (from 1) of the reader's decoded traces, at most `count` and no more than there are.
class SegdTraceTableModel : public QAbstractTableModel
{
public:
    SegdTraceTableModel(const SercelData* reader, int first, int count, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const SercelData* m_reader;
    int m_first;
    int m_rows;
};

/// The export: a line of the headings, then a line for each decoded trace of the record.
QByteArray SegdTraceHeaderText(const SercelData& reader);
