/*
 * Wraps the POSIX calls that flush, measure and cut back files. Where a function returns an
 * optional reason, an empty one means success and a filled one holds the text for errno.
 * SyncFolder and CutBackTo both end in SyncToDisk, so they share its handling of interrupted
 * flushes. A stamp taken with FileStamp::Of can later be handed to CutBackTo to undo an append.
 */
#include "base/FileSync.h"

#include <QDateTime>
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 NsPerSecond = 1'000'000'000;

// Reads errno, so it must be called straight after the failing call, before another one can
// overwrite the value.
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

qint64 FileSizeLimit()
{
    struct rlimit limit = {};
    // The soft limit, rlim_cur, is the one that the system enforces. A failed query counts as no
    // limit.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return static_cast<qint64>(limit.rlim_cur);
}

QString WriteFailureText(int systemError)
{
    QString text = QString::fromLocal8Bit(std::strerror(systemError));
    if (const qint64 limit = FileSizeLimit(); systemError == EFBIG && limit >= 0)
        text += QString(" (the files that this job writes are limited to %1 bytes)").arg(limit);
    return text;
}

std::optional<QString> SyncToDisk(int descriptor)
{
    // A signal can interrupt the flush before it is done, so EINTR means another try.
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return SystemReason();
    }
    return std::nullopt;
}

void StartWriteBack(int descriptor, qint64 offset, qint64 length)
{
#ifdef __linux__
    ::sync_file_range(descriptor, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    static_cast<void>(descriptor);
    static_cast<void>(offset);
    static_cast<void>(length);
#endif
}

std::optional<QString> SyncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemReason();
    std::optional<QString> reason = SyncToDisk(descriptor);
    // Some file systems cannot flush a folder, and say so; what they hold is then as safe as it gets.
    if (reason && (errno == EINVAL || errno == ENOTSUP))
        reason.reset();
    ::close(descriptor);
    return reason;
}

std::optional<FileStamp> FileStamp::Of(const QString& path)
{
    struct stat status
    {};
    // stat follows links, so the stamp is that of the target. A folder or device gives none, just
    // as a missing file does.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{.Size = status.st_size,
                     .ModifiedNs = qint64{status.st_mtim.tv_sec} * NsPerSecond + status.st_mtim.tv_nsec};
}

QString FileStamp::Text() const
{
    // Whole milliseconds only: 1'500'999'999 ns shows as 1.500 s, so two unequal stamps can read
    // alike.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ModifiedNs / 1'000'000);
    return QString("%1 bytes, changed %2").arg(Size).arg(time.toString("yyyy-MM-dd hh:mm:ss.zzz"));
}

std::optional<QString> CutBackTo(const QString& path, const FileStamp& stamp)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a reader, and O_NOCTTY keeps a
    // terminal from becoming the process's own.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return SystemReason();
    struct stat opened
    {};
    // Checks the descriptor, not the path, so the file examined is the one that gets cut.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return QString("it is not a regular file");
    }
    const timespec times[2] = {
        {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
        {.tv_sec = stamp.ModifiedNs / NsPerSecond, .tv_nsec = stamp.ModifiedNs % NsPerSecond}};
    std::optional<QString> reason;
    // The order matters: truncating sets a new time of change, so the old one is put back
    // afterwards, and the flush then covers both.
    if (::ftruncate(descriptor, stamp.Size) != 0 || ::futimens(descriptor, times) != 0)
        reason = SystemReason();
    else
        reason = SyncToDisk(descriptor);
    ::close(descriptor);
    return reason;
}
