#include "base/OutputLock.h"
#include "base/VokConsole.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

/// A claimer that keeps finding the lock file replaced under it gives up after this many tries.
constexpr int MostAttempts = 100;

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

int OpenLockFile(const QByteArray& path)
{
    int descriptor = -1;
    do
        descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

int Lock(int descriptor)
{
    int result = 0;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

/// Whether the path still names the file that is open: a releasing claimer removes it.
bool StillNamed(int descriptor, const QByteArray& path)
{
    struct stat open
    {
    }, named{};
    return ::fstat(descriptor, &open) == 0 && ::stat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

constexpr const char* UseWords[] = {"writing", "indexing", "clearing"};

struct HolderSeen
{
    QString Process; ///< Empty if it cannot be read.
    OutputLock::Use Use = OutputLock::Writing;
};

/// The process that holds the claim and what it does, as it wrote them into the lock file.
HolderSeen Holder(int descriptor)
{
    char text[48] = {};
    const ssize_t count = ::pread(descriptor, text, sizeof text - 1, 0);
    if (count <= 0)
        return {};
    const QList<QByteArray> words = QByteArray(text, int(count)).simplified().split(' ');
    bool isNumber = false;
    const qint64 process = words.front().toLongLong(&isNumber);
    HolderSeen seen{.Process = isNumber && process > 0 ? QString::number(process) : QString()};
    for (int use = 0; words.size() > 1 && use < int(std::size(UseWords)); ++use)
        if (words[1] == UseWords[use])
            seen.Use = OutputLock::Use(use);
    return seen;
}

QString Refusal(const HolderSeen& holder, const QString& rawOutput)
{
    const QString output = Printable(rawOutput);
    const QString process =
        holder.Process.isEmpty() ? QString() : QString(" (process %1)").arg(holder.Process);
    switch (holder.Use) {
    case OutputLock::Indexing: return QString("another job%1 is indexing output %2").arg(process, output);
    case OutputLock::Clearing:
        return QString("another job%1 is reading output %2 and removing what a killed job left of it")
            .arg(process, output);
    case OutputLock::Writing: break;
    }
    return QString("another job%1 is writing output %2").arg(process, output);
}

constexpr const char* HeldStarts[] = {"another job", "another step of this job"};

/// The process that holds a lock on the open file, from the system's table of locks; empty where none is
/// found.
QString LockHolder(int descriptor)
{
    struct stat status
    {};
    if (::fstat(descriptor, &status) != 0)
        return {};
    const QByteArray device = QByteArray::number(major(status.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(status.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(qulonglong(status.st_ino));
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == device)
            return QString::fromLatin1(fields[4]);
    }
    return {};
}

/// Claims in one folder are made one at a time, under a lock on the folder itself, so that a lock file is
/// never found locked before its holder has written its number into it, nor with the number of a holder
/// that has gone. The guard is held only while a claim is made, which takes no time unless its claimer is
/// held there (stopped, or on a disk that hangs): a claim that waits for it says for whom, once, and a stop
/// of its job ends the wait. A folder that cannot be opened for it is claimed in unguarded, as the lock file
/// itself still excludes a second claimer.
class FolderGuard
{
public:
    explicit FolderGuard(const QString& lockPath)
    {
        const QString folderName = QFileInfo(lockPath).absolutePath();
        const QByteArray folder = QFile::encodeName(folderName);
        do
            m_descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (m_descriptor < 0 && errno == EINTR);
        if (m_descriptor < 0)
            return;
        QElapsedTimer waiting;
        waiting.start();
        bool said = false;
        while (!TryLock()) {
            if (errno != EWOULDBLOCK)
                return;
            if (JobClaims::Stopping()) {
                m_stopped = true;
                return;
            }
            if (!said && waiting.elapsed() >= SayWaitAfterMs) {
                const QString holder = LockHolder(m_descriptor);
                JobClaims::SayWaiting(
                    QString(
                        "The job waits for another job%1, which is claiming an output in the folder %2 "
                        "and holds the folder's lock while it does: it goes on once that job has made its "
                        "claim, and a stop ends the wait.")
                        .arg(holder.isEmpty() ? QString() : QString(" (process %1)").arg(holder),
                             Printable(folderName)));
                said = true;
            }
            ::usleep(WaitStepUs);
        }
    }
    ~FolderGuard()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    /// The job was stopped while the guard waited, and the claim is not to be made.
    bool Stopped() const { return m_stopped; }

private:
    static constexpr qint64 SayWaitAfterMs = 500;
    static constexpr useconds_t WaitStepUs = 10'000;

    bool TryLock() const
    {
        int result = 0;
        do
            result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        return result == 0;
    }

    int m_descriptor = -1;
    bool m_stopped = false;
};

void WriteHolder(int descriptor, OutputLock::Use use)
{
    const QByteArray text = QByteArray::number(qint64(::getpid())) + ' ' + UseWords[use] + '\n';
    if (::ftruncate(descriptor, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(descriptor, text.constData(), text.size(), 0);
}

} // namespace

OutputLock::OutputLock(const OutputPlace& place, Use use)
    : m_outputPath(place.Name()), m_target(place.Target()), m_lockPath(place.LockPath()), m_use(use)
{
    if (std::shared_ptr<JobClaims::Held> held = JobClaims::Find(m_lockPath))
        TakeOver(std::move(held));
    else
        Take();
}

OutputLock::OutputLock(const OutputPlace& place, OfTheJobTag)
    : m_outputPath(place.Name()), m_target(place.Target()), m_lockPath(place.LockPath())
{
    Take();
}

void OutputLock::TakeOver(std::shared_ptr<JobClaims::Held> held)
{
    bool lent = false;
    if (held->Lent.compare_exchange_strong(lent, true))
        m_takenOver = std::move(held);
    else
        m_reason = QString("another step of this job is writing output %1").arg(Printable(m_outputPath));
}

void OutputLock::Take()
{
    // A device or a pipe is never an output: nothing is put beside it, not even a lock. A folder is claimed
    // whole by a step that writes a tree of files into it.
    if (const QString objection = QFileInfo(m_target).isDir() ? QString() : NotARegularFile(m_target);
        !objection.isEmpty()) {
        m_reason = objection;
        return;
    }
    const QByteArray path = QFile::encodeName(m_lockPath);
    const FolderGuard guard(m_lockPath);
    if (guard.Stopped()) {
        m_reason =
            QString("the job was stopped while it waited to claim output %1").arg(Printable(m_outputPath));
        return;
    }
    for (int attempt = 0; attempt < MostAttempts; ++attempt) {
        const int descriptor = OpenLockFile(path);
        if (descriptor < 0) {
            m_reason = QString("cannot claim output %1 (lock file %2): %3")
                           .arg(Printable(m_outputPath), Printable(m_lockPath), SystemReason());
            return;
        }
        if (Lock(descriptor) != 0) {
            if (errno == EWOULDBLOCK) {
                m_reason = Refusal(Holder(descriptor), m_outputPath);
            } else {
                m_reason = QString("cannot claim output %1 (lock file %2): %3")
                               .arg(Printable(m_outputPath), Printable(m_lockPath), SystemReason());
            }
            ::close(descriptor);
            return;
        }
        if (StillNamed(descriptor, path)) {
            WriteHolder(descriptor, m_use);
            m_descriptor = descriptor;
            return;
        }
        // The claimer before released it and removed the file after this one had opened it.
        ::close(descriptor);
    }
    m_reason = QString("cannot claim output %1: its lock file %2 keeps changing")
                   .arg(Printable(m_outputPath), Printable(m_lockPath));
}

bool OutputLock::IsHeldElsewhere(const QString& reason)
{
    return std::ranges::any_of(HeldStarts, [&](const char* start) { return reason.startsWith(start); });
}

QString OutputLock::CannotWrite(const QString& output, const QString& reason)
{
    return QString("output file %1 cannot be written: %2.  %3")
        .arg(Printable(output), reason,
             IsHeldElsewhere(reason) ? "Wait for that job, or correct and resubmit."
                                     : "Correct and resubmit.");
}

OutputLock::~OutputLock()
{
    if (m_takenOver)
        m_takenOver->Lent = false;
    if (m_descriptor < 0)
        return;
    // While still locked: a claimer that opened this file before the removal finds it no longer named.
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_descriptor);
}
