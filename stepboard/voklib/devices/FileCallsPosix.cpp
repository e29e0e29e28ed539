/*
 * Implements the file calls on POSIX descriptors, with the memory reservation available on Linux
 * only. Paths pass through QFile::encodeName, so they name the same files as they do in Qt. Opens,
 * positioned reads and reservations are repeated when a signal interrupts them, and the functions
 * that return a descriptor leave its closing to the caller.
 */
#include "voklib/devices/FileCalls.h"

#include <QFile>
#include <QIODevice>
#include <QString>

#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

qint64 ReadFileAt(int descriptor, qint64 position, std::span<char> destination)
{
    qint64 done = 0;
    while (done < std::ssize(destination)) {
        const std::span<char> rest = destination.subspan(done);
        // One pread may give fewer bytes than asked for, so the loop continues at `position +
        // done` until the span is full or a count of 0 marks the end of the file. An error after
        // some bytes still gives -1, and the partial count is lost.
        const ssize_t count = ::pread(descriptor, rest.data(), rest.size(), position + done);
        if (count == 0)
            break;
        if (count > 0)
            done += count;
        else if (errno != EINTR)
            return -1;
    }
    return done;
}

bool ReserveMemoryPages(int descriptor, qint64 position, qint64 length)
{
#ifdef __linux__
    // Elsewhere it would take blocks of the disk, not the pages in memory that a write needs.
    struct statfs system = {};
    if (::fstatfs(descriptor, &system) != 0 || system.f_type != TMPFS_MAGIC)
        return false;
    int result = 0;
    do {
        // KEEP_SIZE leaves the file's size as it is, so readers do not see the reserved part as
        // data.
        result = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, position, length);
    } while (result != 0 && errno == EINTR);
    return result == 0;
#else
    static_cast<void>(descriptor);
    static_cast<void>(position);
    static_cast<void>(length);
    return false;
#endif
}

int CreateNewFile(const QString& path, bool& taken)
{
    const QByteArray name = QFile::encodeName(path);
    int descriptor = -1;
    do {
        // O_EXCL makes the test for an existing entry and the creation one step, so no other
        // process can put a file there in between.
        descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (descriptor < 0 && errno == EINTR);
    // Other failures, such as a missing folder, leave `taken` false.
    taken = descriptor < 0 && errno == EEXIST;
    return descriptor;
}

bool IsOpenFile(const QString& path, int descriptor)
{
    struct stat entry = {};
    struct stat opened = {};
    // Device and inode number together identify a file; an inode number alone may recur on another
    // file system. lstat looks at the link itself, so a link to the open file does not match.
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && ::fstat(descriptor, &opened) == 0 &&
           entry.st_dev == opened.st_dev && entry.st_ino == opened.st_ino;
}

void CloseFile(int descriptor) { ::close(descriptor); }

int OpenDataFile(const QString& path, int mode, QString& objection)
{
    // ReadWrite is the two bits together, so each is tested on its own.
    const bool reads = (mode & QIODevice::ReadOnly) != 0, writes = (mode & QIODevice::WriteOnly) != 0;
    int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    if (writes)
        flags |= O_CREAT;
    // As QFile: a file opened to be written alone is emptied.
    if ((mode & QIODevice::Truncate) != 0 || (writes && !reads && (mode & QIODevice::Append) == 0))
        flags |= O_TRUNC;
    if ((mode & QIODevice::Append) != 0)
        flags |= O_APPEND;
    // O_NOCTTY keeps a terminal at this path from becoming the controlling terminal of the
    // process.
    int descriptor = -1;
    do
        descriptor =
            ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return -1;
    struct stat opened = {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        // close may change errno, so the value is kept and restored for the caller.
        const int error = errno;
        ::close(descriptor);
        // If fstat failed, `opened` is still zeroed and matches none of these types, so the
        // objection stays empty and errno holds the reason.
        objection = S_ISFIFO(opened.st_mode)   ? "it is a pipe (FIFO), not a regular file"
                    : S_ISCHR(opened.st_mode)  ? "it is a character device, not a regular file"
                    : S_ISBLK(opened.st_mode)  ? "it is a block device, not a regular file"
                    : S_ISDIR(opened.st_mode)  ? "it is a folder, not a regular file"
                    : S_ISSOCK(opened.st_mode) ? "it is a socket, not a regular file"
                                               : QString();
        errno = error;
        return -1;
    }
    const int open = ::fcntl(descriptor, F_GETFL);
    if (open >= 0)
        ::fcntl(descriptor, F_SETFL, open & ~O_NONBLOCK);
    return descriptor;
}

QList<QByteArray> FilesWithoutQtNames(const QString& folder)
{
    QList<QByteArray> names;
    DIR* const listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat status = {};
        // The flag 0 follows links, so a link to a regular file counts. The raw name is used
        // relative to the open folder, because a path made by Qt would not reach the file.
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
            names << name;
    }
    ::closedir(listing);
    return names;
}
