// Scratch files, damaged files and a disk that fills up.
#pragma once

#include "support/core/Printers.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

/// A file of the checkout, such as "resources/SegyFormats/SEGY Standard.xml".
QString SourcePath(const QString& relativePath);

/// Empty when the file cannot be read.
QByteArray ReadFileBytes(const QString& path);
/// Creates the folders that are missing. Throws when it fails.
void WriteFileBytes(const QString& path, const QByteArray& contents);

/// A folder that disappears with the object.
class ScratchFolder
{
public:
    QString Path() const { return m_folder.path(); }
    QString Path(const QString& name) const { return m_folder.filePath(name); }
    /// Gives the path of the new file.
    QString Write(const QString& name, const QByteArray& contents) const;
    QByteArray Read(const QString& name) const { return ReadFileBytes(Path(name)); }

private:
    QTemporaryDir m_folder;
};

/// An index file's bytes with the size and time of change of the data file that it was built from zeroed,
/// and those that each run appended to it records, so that indexes of like data compare equal; other bytes
/// are left as they are.
QByteArray ComparableIndex(QByteArray index);

/// Bytes laid over a file at a place, from 0, and what a reader must say of the file then.
struct BytesAtCase
{
    int Offset = 0;
    std::vector<unsigned char> Bytes;
    const char* Expected = "";
};

/// `contents` with the case's bytes in place of its own.
QByteArray WithBytesAt(QByteArray contents, const BytesAtCase& change);

/// `contents` cut short, or with a few bytes changed, dropped or repeated: the same for the same seed.
QByteArray Mutated(QByteArray contents, unsigned seed);

/// While it lives, no file of this process can grow beyond `bytes`.
class FullDisk
{
public:
    explicit FullDisk(std::uint64_t bytes);
    ~FullDisk();
    Q_DISABLE_COPY_MOVE(FullDisk)

private:
    std::uint64_t m_previousLimit;
};
