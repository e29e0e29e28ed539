// What saving a file whole needs of the operating system and Qt does not offer.
#pragma once

#include <QString>

#include <optional>

/// Flushes what the system holds of the open file to the disk. Gives the system's reason when it fails.
std::optional<QString> SyncToDisk(int descriptor);
/// Has the system start writing that part of the open file to the disk, without waiting for it, so that a
/// later SyncToDisk has less to wait for. Where the system cannot, nothing happens.
void StartWriteBack(int descriptor, qint64 offset, qint64 length);
/// Flushes the folder's entries, so that a rename or removal in it survives a power cut. Gives the
/// system's reason when it fails.
std::optional<QString> SyncFolder(const QString& folder);

/// The most bytes that the process may write into a file (the limit that batch systems set, ulimit -f),
/// or -1 where there is none. A write beyond it fails with EFBIG: the program ignores the signal that
/// would otherwise end it.
qint64 FileSizeLimit();
/// The system's reason for a write that failed with the error code `systemError`, such as a full disk;
/// where the file-size limit is the cause, with the limit.
QString WriteFailureText(int systemError);

/// What tells one state of a file's contents from another: its size and its time of last change, to the
/// nanosecond. Neither a rename nor a flush changes it.
struct FileStamp
{
    qint64 Size = 0;
    qint64 ModifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
    /// Of the file that the path leads to; none if there is none.
    static std::optional<FileStamp> Of(const QString& path);
    QString Text() const;
};

/// Cuts the file back to `stamp`'s size and gives it `stamp`'s time of change again, so that it is what it
/// was when it had that stamp, if nothing but an append changed it. Gives the system's reason when it fails.
std::optional<QString> CutBackTo(const QString& path, const FileStamp& stamp);
