// The files that the program names beside a dataset, a card, a report or a project for its own use (an
// append's journal, a lock, a commit's record) lie where anyone who shares the project can write. Each is
// taken only where its name is the file itself: never what a link leads to, never a pipe, which would hold
// the job until a writer came, never a device, whose opening alone may act, and never one of several names
// of one file, which would write into a file of another name. Such a thing at one of these names is left as
// it is and named: what a message says of it is what it is.
#pragma once

#include "base/FileWriting.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

/// Which file a name leads to, for as long as the file lives.
struct FileIdentity
{
    quint64 Device = 0;
    quint64 Inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// Empty where nothing stands at the name, or a regular file of that one name. Otherwise what stands there,
/// the name not followed: "NAME is a symbolic link, not a regular file", "... a pipe (FIFO) ...", and so on.
QString NotAFileOfItsOwn(const QString& path);

/// A small file of the program's own, as read.
struct OwnFile
{
    bool Exists = false;
    QByteArray Contents;
    /// Why it was not read: what stands at the name, or that it is longer than a file of its kind.
    QString Objection;
    FileIdentity Identity;
    qint64 ModifiedNs = 0;
};
/// Reads a file of the program's own whole, where it is one (NotAFileOfItsOwn) of at most `mostBytes`. The
/// check is made on what was opened, so that a name swapped meanwhile is caught too; nothing blocks.
OwnFile ReadOwnFile(const QString& path, qint64 mostBytes);

/// Opens a file of the program's own for reading and writing, creating it where nothing stands at the name.
/// Gives the descriptor, or -1 with `objection` saying what stands there, or empty with the system's error
/// in errno; `created` says whether this call made it.
int OpenOwnFile(const QString& path, bool& created, QString& objection);

/// Opens for reading and writing in place a regular file that the name is itself: not what a link leads to,
/// no pipe, device or folder, and no name of a file that has others, but for the names in `twins`, which may
/// be links of it. Empty on success, with `file` holding it; otherwise what stands there, or the system's
/// reason.
QString OpenInPlace(QFile& file, const QString& path, const QStringList& twins = {});

/// Opens for reading a file that only a regular file will do for (an index): never what a symbolic link at
/// the name leads to, never a pipe or a device, which would hold the job in its opening or act on it; the
/// check is made on what was opened. Empty on success, with `file` holding it; otherwise what stands there,
/// or the system's reason.
QString OpenToRead(QFile& file, const QString& path);

/// Replaces a file of the program's own with one made anew of `contents`, on the disk: the name itself is
/// replaced, never what it leads to. Refused where something else stands at the name (NotAFileOfItsOwn).
FileResult ReplaceOwnFile(const QString& path, const QByteArray& contents);

/// Removes a file of the program's own; leaves anything else at its name. False where something stays.
bool RemoveOwnFile(const QString& path);

/// The identity of the regular file that the path leads to (links followed); none where it leads to nothing
/// or to something else. Opens nothing.
std::optional<FileIdentity> IdentityOf(const QString& path);

/// The identity of the regular file open at `descriptor`; none where it is something else.
std::optional<FileIdentity> IdentityOfOpen(int descriptor);

/// Up to `length` bytes of the regular file that the path leads to, from `offset`, opened so that it cannot
/// block; none where it is no regular file, is not the file of `identity`, or cannot be read.
std::optional<QByteArray> ReadRegularFileAt(const QString& path, const FileIdentity& identity, qint64 offset,
                                            qint64 length);
