#include "tools/segy/WordTableModel.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>

WordDump WordDump::OfBinaryHeader(const SegyFormat& format, const QByteArray& header)
{
    return {format.HasSoundSizes() ? format.BinaryHeaderSize : 0,
            format.Endian(),
            {{format.SampleFormatWord.Location, "Sample Format"},
             {format.SampleIntervalWord.Location, "Sample Interval"},
             {format.SamplesPerTraceWord.Location, "Samples per trace"}},
            {header},
            {"Value"}};
}

WordDump WordDump::OfTraceHeaders(const SegyFormat& format, const QByteArrayList& headers, int firstTrace)
{
    WordDump dump{format.HasSoundSizes() ? format.TraceHeaderSize : 0, format.Endian(), {}, headers};
    for (const HeaderWordRow& row : HeaderWordRows()) {
        if (!row.Analyzer.Description)
            continue;
        // The elevation scalar goes before the coordinate scalar, as in the standard header.
        const auto place = dump.Words.end() - (row.Word == SegyKeyWord::ElevationScalar ? 1 : 0);
        dump.Words.insert(place, {format.Word(*row.Word), row.Analyzer.Description, row.Analyzer.Kind});
    }
    for (int index = 0; index < headers.size(); ++index)
        dump.Headings << QString("Trace %1").arg(firstTrace + index);
    return dump;
}

void WordTableModel::Show(const WordDump& dump)
{
    beginResetModel();
    m_dump = dump;
    endResetModel();
}

int WordTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dump.HeaderSize / WordSize();
}

int WordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstValueColumn + m_dump.Headers.size();
}

QVariant WordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PositionColumn: return "Byte position";
    case DescriptionColumn: return "Description";
    default: return m_dump.Headings.value(section - FirstValueColumn);
    }
}

QVariant WordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const int firstByte = index.row() * WordSize() + 1;
    const SegyWordLocation location{firstByte, m_type};
    const auto named = std::ranges::find(m_dump.Words, location, &NamedWord::Location);
    const NamedWord word = named != m_dump.Words.end() ? *named : NamedWord{location, ""};

    switch (index.column()) {
    case PositionColumn:
        return WordSize() == 1 ? QString::number(firstByte)
                               : QString("%1 to %2").arg(firstByte).arg(firstByte + WordSize() - 1);
    case DescriptionColumn: return word.Name;
    default: return ValueIn(m_dump.Headers.at(index.column() - FirstValueColumn), word);
    }
}

QVariant WordTableModel::ValueIn(const QByteArray& header, const NamedWord& word) const
{
    if (!word.Location.LiesWithin(header.size()))
        return {};
    const double value = HeaderWordValue(header, word.Location, m_dump.ByteOrder);
    if (m_type == SegyDataType::Int32 && word.Kind == WordKind::FloatingPoint)
        return QString::number(static_cast<float>(value), 'f', 2);
    // Floats show without their fraction. Most bytes hold no float at all, and give the least integer.
    return QString::number(numerics::fits_integer(value) ? numerics::truncate_to(value)
                                                         : std::numeric_limits<int>::min());
}
