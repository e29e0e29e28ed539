// The bytes of a file-backed tape: a block is its length (4 bytes, little-endian), its bytes and the
// length again; a file mark is a zero length. Packed here by hand, apart from the drive that reads them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <stdexcept>

inline QByteArray TapeWord(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray TapeBlock(const QByteArray& data)
{
    return TapeWord(static_cast<quint32>(data.size())) + data + TapeWord(static_cast<quint32>(data.size()));
}

inline QByteArray TapeFileMark() { return TapeWord(0); }

/// A file as one tape file: blocks of `blockSize` bytes, the last one shorter, then a file mark.
inline QByteArray TapeFile(const QByteArray& file, int blockSize = 32768)
{
    QByteArray bytes;
    for (qsizetype start = 0; start < file.size(); start += blockSize)
        bytes += TapeBlock(file.mid(start, blockSize));
    return bytes + TapeFileMark();
}

/// What a recorder adds at the end of the tape.
inline void AppendToTape(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot append to " + path.toStdString());
}
