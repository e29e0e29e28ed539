// Files that are saved whole are replaced atomically: after a failure or a crash the old file is
// still there, and success means that every byte reached the disk.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

/// Success, or the reason for a failure in the operating system's words.
struct [[nodiscard]] FileResult
{
    bool Succeeded = true;
    QString Reason;

    explicit operator bool() const { return Succeeded; }
    static FileResult Failure(const QString& reason) { return {false, reason}; }
};

/// `write` fills the new file and may give up by returning false. It need not check its own writes,
/// but must flush any stream that it puts on the device.
FileResult ReplaceFile(const QString& path, const std::function<bool(QIODevice&)>& write);
FileResult ReplaceFile(const QString& path, const QByteArray& contents);

/// Replaces `target` once the copy is whole. Copying a file onto itself does nothing.
FileResult ReplaceWithCopy(const QString& source, const QString& target);

/// Why a job may not take the path for a file of its own, to read or to replace: it leads, through any
/// links, to something other than a regular file (a folder, a device, a pipe, a socket), which is never
/// renamed over, and which a job would wait on or write into unseen. Empty for a regular file, or where
/// nothing is yet. Names the path as the console shows it.
QString NotARegularFile(const QString& path);

/// Where the file is, or would be created, without links: one may point to a file that is not there yet.
QString ResolvedPath(const QString& path);
/// Whether two paths lead to one file, by name or through a link. The file need not exist yet.
bool IsSameFile(const QString& first, const QString& second);

/// The path with the last suffix of its file name, if any, replaced. `suffix` includes its dot.
QString WithSuffix(const QString& path, const QString& suffix);
