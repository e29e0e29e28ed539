// An index of the current version turned back into the layout of a version before it, for a build of that
// version to read, or for a checksum that stays that of the same header and rows.
#pragma once

#include "base/VokConsole.h"
#include "voklib/segy/SegyIndexFile.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <optional>

/// The size of the list of field files that ends an index's bytes, if one does: 64 zeros, a head of 24
/// bytes, the field files, 4 bytes each, and a tail of 36 bytes that holds their count 12 bytes after its
/// start and ends in the list's signature.
inline qsizetype FieldFileListBytes(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    if (size < 124 || qFromBigEndian<quint32>(bytes.constData() + size - 4) != 0x5342464cU)
        return 0;
    const auto count = qFromBigEndian<qint32>(bytes.constData() + size - 24);
    return count > 0 && qsizetype{count} * 4 + 124 <= size ? qsizetype{count} * 4 + 124 : 0;
}

/// The bytes of the index at `path`, as version 14 or 13 held them. Version 14 lacks the flag that says
/// whether the order of rows not in order follows them, which follows the flag of rows in order, and that
/// order with the starts of its records; version 13 lacks the flag of rows in order too, which follows the
/// type and version words, the name, three reserved values and the data file's stamp, and the starts of
/// the records of rows in order. Nothing for an index of a version before the one asked.
inline std::optional<QByteArray> IndexAsVersion(int version, const QString& path, QByteArray bytes)
{
    SegyIndexFile file;
    if (version < 13 || !file.ReadHeader(VokConsole::Silent(), path) || file.Version <= version ||
        file.Version > 15 || file.Version < 14)
        return std::nullopt;
    const auto nameBytes = qFromBigEndian<quint32>(bytes.constData() + 8);
    const qsizetype flag = 12 + (nameBytes == 0xFFFF'FFFFU ? 0 : static_cast<qsizetype>(nameBytes)) + 12 + 16;
    const qsizetype records = file.Properties.Description.Records;
    const bool listsRecords = file.Properties.MostTraces > 1;
    // Neither lists the field files of its rows after them.
    bytes.chop(FieldFileListBytes(bytes));
    if (file.Version == 15) {
        if (file.OrderStored)
            bytes.chop(qsizetype{file.Properties.Description.TotalTraces} * 4 +
                       (listsRecords ? records * 4 : 0));
        bytes.remove(flag + 1, 1);
        qToBigEndian<qint32>(14, bytes.data() + 4);
    }
    if (version == 13) {
        bytes.chop(file.RowsInOrder && listsRecords ? records * 4 : 0);
        bytes.remove(flag, 1);
        qToBigEndian<qint32>(13, bytes.data() + 4);
    }
    return bytes;
}

inline std::optional<QByteArray> IndexAsVersion13(const QString& path, QByteArray bytes)
{
    return IndexAsVersion(13, path, std::move(bytes));
}
