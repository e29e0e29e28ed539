/*
 * Reads, opens, replaces and removes files by name, and refuses what is not a regular file with a
 * single name, with looser checks where a function says so. The usual path is lstat on the name,
 * an open that follows no link and does not wait, then fstat on the descriptor to see that both
 * looks met the same device and inode. A refusal travels as text, and an empty string means no
 * objection. Descriptors are opened non-blocking, and Blocking sets them back before they are
 * handed out or written to.
 */
#include "base/FileSync.h"
#include "base/OwnFiles.h"
#include "base/VokConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 NsPerSecond = 1'000'000'000;

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// An empty result stands for the one accepted kind, a regular file whose link count is 1; a count
// of 2 already means that a change made here would show under another name.
QString KindOf(const struct stat& status)
{
    switch (status.st_mode & S_IFMT) {
    case S_IFREG:
        return status.st_nlink > 1 ? QString("a hard link of a file that has other names") : QString();
    case S_IFLNK: return "a symbolic link";
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a pipe (FIFO)";
    case S_IFSOCK: return "a socket";
    default: return "of a kind that the system does not tell";
    }
}

QString Objection(const QString& path, const struct stat& status)
{
    const QString kind = KindOf(status);
    return kind.isEmpty() ? QString() : QString("%1 is %2, not a regular file").arg(Printable(path), kind);
}

// O_NOFOLLOW makes a symbolic link in the last part of the path fail with ELOOP, which several
// callers turn into a message of their own. O_NONBLOCK keeps a pipe without a writer from holding
// up the open, and O_NOCTTY keeps a terminal from becoming the process's controlling one. An open
// broken off by a signal is tried again.
int OpenRetrying(const QByteArray& name, int flags, mode_t mode = 0)
{
    int descriptor = -1;
    do
        descriptor = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

/// Whether what is open is what the name held when it was looked at, and a file of its own.
QString CheckOpened(const QString& path, int descriptor, const struct stat& looked)
{
    struct stat opened
    {};
    // fstat asks about the open file itself, so a name that changes hands from here on cannot
    // alter the answer.
    if (::fstat(descriptor, &opened) != 0)
        return QString("cannot read %1: %2").arg(Printable(path), SystemReason());
    if (const QString objection = Objection(path, opened); !objection.isEmpty())
        return objection;
    if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino)
        return QString("%1 was replaced while it was opened").arg(Printable(path));
    return {};
}

/// Clears the flag that kept the opening from waiting, so that reads and writes are as ever.
void Blocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

} // namespace

QString NotAFileOfItsOwn(const QString& path)
{
    struct stat status
    {};
    // A name that does not exist raises no objection, which lets ReplaceOwnFile create a file as
    // well as replace one.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return Objection(path, status);
}

OwnFile ReadOwnFile(const QString& path, qint64 mostBytes)
{
    OwnFile file;
    const QByteArray name = QFile::encodeName(path);
    struct stat looked
    {};
    if (::lstat(name.constData(), &looked) != 0)
        return file;
    file.Exists = true;
    if ((file.Objection = Objection(path, looked)); !file.Objection.isEmpty())
        return file;
    const int descriptor = OpenRetrying(name, O_RDONLY);
    if (descriptor < 0) {
        file.Objection = errno == ELOOP
                             ? QString("%1 is a symbolic link, not a regular file").arg(Printable(path))
                             : QString("cannot read %1: %2").arg(Printable(path), SystemReason());
        return file;
    }
    file.Objection = CheckOpened(path, descriptor, looked);
    struct stat opened
    {};
    if (file.Objection.isEmpty() && ::fstat(descriptor, &opened) == 0) {
        // Identity, time and size come from the descriptor, and so belong to the very file whose
        // bytes are read.
        file.Identity = {quint64(opened.st_dev), quint64(opened.st_ino)};
        file.ModifiedNs = qint64(opened.st_mtim.tv_sec) * NsPerSecond + opened.st_mtim.tv_nsec;
        // Checked before the buffer is sized, so that a huge file costs no memory: with mostBytes
        // 1000, a file of 1000 bytes is read and one of 1001 is refused.
        if (opened.st_size > mostBytes) {
            file.Objection = QString("%1 is of %2 bytes, more than a file of its kind holds")
                                 .arg(Printable(path))
                                 .arg(qint64(opened.st_size));
        } else {
            file.Contents.resize(qsizetype(opened.st_size));
            qint64 done = 0;
            // pread may return fewer bytes than asked, hence the loop. A file that shrank from
            // 1000 to 600 bytes since fstat yields 600, then 0 at its end, and the truncation
            // drops the 400 unfilled bytes; bytes added since fstat are not read.
            while (done < file.Contents.size()) {
                const ssize_t count = ::pread(descriptor, file.Contents.data() + done,
                                              size_t(file.Contents.size() - done), done);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                    break;
                done += count;
            }
            file.Contents.truncate(qsizetype(done));
        }
    }
    ::close(descriptor);
    return file;
}

int OpenOwnFile(const QString& path, bool& created, QString& objection)
{
    const QByteArray name = QFile::encodeName(path);
    created = false;
    // Another process may create or remove the name between two steps, so a name that vanishes
    // starts the round over, at most three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Exclusive creation settles who made the file: success proves that it is new, and EEXIST
        // leads on to opening what is there. The umask narrows mode 0666.
        int descriptor = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (descriptor >= 0) {
            created = true;
            Blocking(descriptor);
            return descriptor;
        }
        if (errno != EEXIST) {
            if (errno == ELOOP)
                objection = QString("%1 is a symbolic link, not a regular file").arg(Printable(path));
            return -1;
        }
        // What stands there is looked at before it is opened: a device acts on its opening alone.
        struct stat looked
        {};
        if (::lstat(name.constData(), &looked) != 0)
            continue; // Gone meanwhile: made anew.
        if ((objection = Objection(path, looked)); !objection.isEmpty())
            return -1;
        // Without O_CREAT, a file removed since the look gives ENOENT and another round, so
        // created is true only after the exclusive open succeeded.
        descriptor = OpenRetrying(name, O_RDWR);
        if (descriptor < 0) {
            if (errno == ENOENT)
                continue;
            if (errno == ELOOP)
                objection = QString("%1 is a symbolic link, not a regular file").arg(Printable(path));
            return -1;
        }
        if ((objection = CheckOpened(path, descriptor, looked)); !objection.isEmpty()) {
            ::close(descriptor);
            return -1;
        }
        Blocking(descriptor);
        return descriptor;
    }
    objection = QString("%1 keeps changing").arg(Printable(path));
    return -1;
}

QString OpenInPlace(QFile& file, const QString& path, const QStringList& twins)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat looked
    {};
    if (::lstat(name.constData(), &looked) != 0)
        return QString("cannot open %1: %2").arg(Printable(path), SystemReason());
    const auto isTwin = [&](const QString& twin) {
        struct stat other
        {};
        return ::lstat(QFile::encodeName(twin).constData(), &other) == 0 && other.st_dev == looked.st_dev &&
               other.st_ino == looked.st_ino;
    };
    // Two links are allowed when one of twins is a name of the same inode; a third link means a
    // name that the caller may not know of, and is refused.
    const bool twinned =
        S_ISREG(looked.st_mode) && looked.st_nlink == 2 && std::any_of(twins.begin(), twins.end(), isTwin);
    if (const QString objection = Objection(path, looked); !objection.isEmpty() && !twinned)
        return objection;
    const int descriptor = OpenRetrying(name, O_RDWR);
    if (descriptor < 0)
        return errno == ELOOP ? QString("%1 is a symbolic link, not a regular file").arg(Printable(path))
                              : QString("cannot open %1: %2").arg(Printable(path), SystemReason());
    struct stat opened
    {};
    // CheckOpened would refuse the second link of a twinned file, so only type and identity are
    // compared here.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != looked.st_dev ||
        opened.st_ino != looked.st_ino) {
        ::close(descriptor);
        return QString("%1 was replaced while it was opened").arg(Printable(path));
    }
    Blocking(descriptor);
    // Once this succeeds, file owns the descriptor and closes it; until then it has to be closed
    // here.
    if (!file.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return QString("cannot open %1: %2").arg(Printable(path), file.errorString());
    }
    return {};
}

QString OpenToRead(QFile& file, const QString& path)
{
    const int descriptor = OpenRetrying(QFile::encodeName(path), O_RDONLY);
    if (descriptor < 0)
        return errno == ELOOP ? QString("%1 is a symbolic link, not a regular file").arg(Printable(path))
                              : QString("cannot open %1: %2").arg(Printable(path), SystemReason());
    struct stat opened
    {};
    // Objection is asked only about what is not a regular file, so one with several hard links can
    // be read, unlike in ReadOwnFile. A pipe is opened without waiting and refused here.
    QString objection = ::fstat(descriptor, &opened) != 0
                            ? QString("cannot open %1: %2").arg(Printable(path), SystemReason())
                        : !S_ISREG(opened.st_mode) ? Objection(path, opened)
                                                   : QString();
    if (objection.isEmpty()) {
        Blocking(descriptor);
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {};
        objection = QString("cannot open %1: %2").arg(Printable(path), file.errorString());
    }
    ::close(descriptor);
    return objection;
}

FileResult ReplaceOwnFile(const QString& path, const QByteArray& contents)
{
    if (const QString objection = NotAFileOfItsOwn(path); !objection.isEmpty())
        return FileResult::Failure(objection);
    const QFileInfo named(path);
    QString part;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        // The part file lies in the target's folder because rename cannot cross file systems. For
        // a.txt and the random number 31 it is called .a.txt.sbtmp-0000001f.part.
        part = named.dir().filePath(QString(".%1.sbtmp-%2.part")
                                        .arg(named.fileName())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')));
        descriptor = OpenRetrying(QFile::encodeName(part), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (descriptor < 0 && errno != EEXIST)
            return FileResult::Failure(QString("cannot make %1: %2").arg(Printable(part), SystemReason()));
    }
    if (descriptor < 0)
        return FileResult::Failure(QString("cannot make a new file beside %1").arg(Printable(path)));
    Blocking(descriptor);
    qint64 done = 0;
    std::optional<QString> reason;
    while (!reason && done < contents.size()) {
        const ssize_t count =
            ::write(descriptor, contents.constData() + done, size_t(contents.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            reason = WriteFailureText(errno);
        else
            done += count;
    }
    // Synced before the rename, so that after a crash the name does not lead to contents that
    // never reached the disk.
    if (!reason)
        reason = SyncToDisk(descriptor);
    ::close(descriptor);
    // The rename replaces the name itself, whatever it was when looked at: a link that came meanwhile goes,
    // and what it led to stays as it was.
    if (!reason && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        reason = SystemReason();
    // The target is untouched on failure, and the part file goes so that none pile up beside it.
    if (reason) {
        ::unlink(QFile::encodeName(part).constData());
        return FileResult::Failure(*reason);
    }
    return {};
}

bool RemoveOwnFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat looked
    {};
    // Nothing there counts as removed.
    if (::lstat(name.constData(), &looked) != 0)
        return true;
    // A link, a folder or a file with other names stays, and gives false.
    return Objection(path, looked).isEmpty() && ::unlink(name.constData()) == 0;
}

// Uses stat, which follows symbolic links, so a link and the file it leads to have the same
// identity; anything but a regular file has none.
std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<FileIdentity> IdentityOfOpen(int descriptor)
{
    struct stat status
    {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

std::optional<QByteArray> ReadRegularFileAt(const QString& path, const FileIdentity& identity, qint64 offset,
                                            qint64 length)
{
    if (IdentityOf(path) != std::optional(identity) || offset < 0 || length < 0)
        return std::nullopt;
    // Links are followed here as in IdentityOf, and the comparison after the open catches a name
    // that changed hands meanwhile.
    int descriptor = -1;
    do
        descriptor =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return std::nullopt;
    struct stat opened
    {};
    std::optional<QByteArray> bytes;
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        quint64(opened.st_dev) == identity.Device && quint64(opened.st_ino) == identity.Inode) {
        QByteArray read(qsizetype(length), Qt::Uninitialized);
        qint64 done = 0;
        // For a file of 1000 bytes, offset 900 and length 200 give 100 bytes, and offset 1000
        // gives an empty array, not nullopt.
        while (done < length) {
            const ssize_t count =
                ::pread(descriptor, read.data() + done, size_t(length - done), offset + done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += count;
        }
        read.truncate(qsizetype(done));
        bytes = read;
    }
    ::close(descriptor);
    return bytes;
}
