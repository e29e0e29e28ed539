// Headers cut into words of one data type: a row for each word, with its bytes, the name that a format gives
// it, and its value in each header. Cells are decoded when they are looked at, so a table costs only its
// bytes.
#pragma once

#include "tools/segy/HeaderWordTable.h"
#include "voklib/segy/SegyFormat.h"

#include <QAbstractTableModel>
#include <QByteArrayList>

#include <vector>

struct NamedWord
{
    SegyWordLocation Location;
    const char* Name;
    WordKind Kind = WordKind::Integer;
};

/// What the tables of one kind of header show.
struct WordDump
{
    int HeaderSize = 0;
    std::endian ByteOrder = std::endian::big;
    std::vector<NamedWord> Words; ///< Of two in the same place, the first is named.
    QByteArrayList Headers;
    QStringList Headings; ///< One for each header.

    static WordDump OfBinaryHeader(const SegyFormat& format, const QByteArray& header);
    static WordDump OfTraceHeaders(const SegyFormat& format, const QByteArrayList& headers, int firstTrace);
};

class WordTableModel : public QAbstractTableModel
{
public:
    enum Column { PositionColumn, DescriptionColumn, FirstValueColumn };

    WordTableModel(SegyDataType type, QObject* parent) : QAbstractTableModel(parent), m_type(type) {}

    void Show(const WordDump& dump);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int WordSize() const { return SegyWordLocation{1, m_type}.Width(); }
    QVariant ValueIn(const QByteArray& header, const NamedWord& word) const;

    SegyDataType m_type;
    WordDump m_dump;
};
