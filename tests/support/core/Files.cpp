#include "support/core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <random>
#include <stdexcept>

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QString ScratchFolder::Write(const QString& name, const QByteArray& contents) const
{
    WriteFileBytes(Path(name), contents);
    return Path(name);
}

QByteArray Mutated(QByteArray contents, unsigned seed)
{
    std::mt19937 random(seed);
    const auto below = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    for (int changes = 1 + below(4); changes > 0 && !contents.isEmpty(); --changes) {
        const int position = below(contents.size());
        switch (below(8)) {
        case 0: contents.truncate(position); break;
        case 1: contents.remove(position, 1 + below(8)); break;
        case 2: contents.insert(position, contents.mid(position, 1 + below(80))); break;
        case 3: contents.replace(position, 4, "\x7f\xff\xff\xff"); break;
        case 4: contents[position] = "9-. \n"[below(5)]; break;
        default: contents[position] = static_cast<char>(below(256)); break;
        }
    }
    return contents;
}

QByteArray ComparableIndex(QByteArray index)
{
    // The type and version words, the name as a length in bytes and UTF-16, three reserved values, then
    // from version 13 on the data file's stamp.
    if (index.size() < 12 || qFromBigEndian<qint32>(index.constData() + 4) < 13)
        return index;
    const auto nameBytes = qFromBigEndian<quint32>(index.constData() + 8);
    const qsizetype stamp = 12 + (nameBytes == 0xFFFF'FFFFU ? 0 : static_cast<qsizetype>(nameBytes)) + 12;
    if (index.size() >= stamp + 16)
        std::fill_n(index.begin() + stamp, 16, '\0');
    // Each run appended after the rows begins with a head of 64 bytes between two signatures, which holds
    // the data file's stamp at bytes 32 to 47 and a checksum of it at 48.
    for (const QByteArray& signature : {QByteArray("SBAP"), QByteArray("SBSR")}) {
        for (qsizetype at = index.indexOf(signature, stamp); at >= 0 && at + 64 <= index.size();
             at = index.indexOf(signature, at + 1)) {
            if (index.mid(at + 52, 4) == signature)
                std::fill_n(index.begin() + at + 32, 20, '\0');
        }
    }
    return index;
}

QByteArray WithBytesAt(QByteArray contents, const BytesAtCase& change)
{
    for (std::size_t index = 0; index < change.Bytes.size(); ++index)
        contents[static_cast<int>(change.Offset + index)] = static_cast<char>(change.Bytes[index]);
    return contents;
}
