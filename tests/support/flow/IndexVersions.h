// An index of the current version turned back into the layout of the version before it, for a build of
// that version to read, or for a checksum that stays that of the same header and rows.
#pragma once

#include "base/VokConsole.h"
#include "voklib/segy/SegyIndexFile.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <optional>

/// The bytes of the index at `path`, as version 13 held them: without the flag that says whether its rows
/// are in order, which follows the type and version words, the name, three reserved values and the data
/// file's stamp, and without the starts of the records after the rows. Nothing for an index of another
/// version.
inline std::optional<QByteArray> IndexAsVersion13(const QString& path, QByteArray bytes)
{
    SegyIndexFile file;
    if (!file.ReadHeader(VokConsole::Silent(), path) || file.Version != 14)
        return std::nullopt;
    const auto nameBytes = qFromBigEndian<quint32>(bytes.constData() + 8);
    const qsizetype flag = 12 + (nameBytes == 0xFFFF'FFFFU ? 0 : static_cast<qsizetype>(nameBytes)) + 12 + 16;
    const bool holdsStarts = file.RowsInOrder && file.Properties.MostTraces > 1;
    bytes.chop(holdsStarts ? qsizetype{file.Properties.Description.Records} * 4 : 0);
    bytes.remove(flag, 1);
    qToBigEndian<qint32>(13, bytes.data() + 4);
    return bytes;
}
