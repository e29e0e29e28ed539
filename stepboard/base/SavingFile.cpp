#include "base/SavingFile.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"
#include "base/JobClaims.h"
#include "base/JobCommit.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

constexpr int MostNameAttempts = 100;

} // namespace

SavingFile::SavingFile(const QString& target) : m_place(target) {}

SavingFile::SavingFile(OutputPlace place) : m_place(std::move(place)) {}

SavingFile::~SavingFile()
{
    if (m_pending)
        Discard({});
}

bool SavingFile::open(OpenMode mode)
{
    if (m_pending || !(mode & WriteOnly) || (mode & Append)) {
        setErrorString("a saving file is opened once, and for writing");
        return false;
    }
    // Nothing is put beside a device or a pipe, which is never replaced.
    if (const QFileInfo target(m_place.Target()); target.exists() && !target.isDir() && !target.isFile()) {
        setErrorString(NotARegularFile(m_place.Target()));
        return false;
    }
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        setFileName(m_place.NewTemporaryPath());
        if (QFile::open(mode | NewOnly)) {
            m_pending = true;
            return true;
        }
        if (!exists())
            return false;
    }
    return false;
}

bool SavingFile::Finish()
{
    if (!m_pending)
        return false;
    if (m_finished)
        return true;
    if (!m_writeFailure.isEmpty())
        return Discard(m_writeFailure);
    if (!Flush())
        return Discard(m_writeFailure);
    if (error() != NoError)
        return Discard(errorString());
    if (QFile::exists(m_place.Target()))
        setPermissions(QFile::permissions(m_place.Target()));
    if (const std::optional<QString> reason = SyncToDisk(handle()))
        return Discard(*reason);
    close();
    if (error() != NoError)
        return Discard(errorString());
    m_finished = true;
    return true;
}

bool SavingFile::commit()
{
    if (!Finish())
        return false;

    if (JobCommit::Current())
        RemoveLeftoversOfKilledJobs();
    if (const std::optional<QString> failure = PlaceFile(fileName(), m_place.Target()))
        return Discard(*failure);
    m_pending = false;
    return true;
}

// Under the job's claim on the target, so that no live job's file goes: what a killed job left beside it,
// but for this file and those that the job's commit is to put in place.
void SavingFile::RemoveLeftoversOfKilledJobs() const
{
    const QString targetName = m_place.TargetName();
    if (targetName.contains(".sbtmp-") || !JobClaims::InAJob() ||
        !JobClaims::ClaimForThreadsJob(m_place).isEmpty())
        return;
    const QDir folder(m_place.Folder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (OutputPlace::MayBeLeftover(name, targetName) && OutputPlace::IsLeftoverName(name, targetName) &&
            path != fileName() && !IsHeldForCommit(path))
            QFile::remove(path);
    }
}

bool SavingFile::Flush()
{
    errno = 0;
    if (flush())
        return m_writeFailure.isEmpty();
    // Where the system gave no reason, it gives one when the rest is tried.
    if (errno == 0)
        flush();
    if (m_writeFailure.isEmpty())
        m_writeFailure = SystemReason();
    return false;
}

qint64 SavingFile::writeData(const char* data, qint64 length)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    if (written != length && m_writeFailure.isEmpty())
        m_writeFailure = SystemReason();
    return written;
}

// Qt's own words lack the file-size limit, and a write that stops short has none.
QString SavingFile::SystemReason() const
{
    if (errno != 0)
        return WriteFailureText(errno);
    return errorString().isEmpty() ? QString("a write stopped short") : errorString();
}

bool SavingFile::Discard(const QString& reason)
{
    m_pending = false;
    m_finished = false;
    close();
    QFile::remove(fileName());
    if (!reason.isEmpty())
        setErrorString(reason);
    return false;
}

QString SavingFile::TemporaryPath(const QString& target) { return OutputPlace(target).TemporaryPath(); }

bool SavingFile::IsTemporaryName(const QString& fileName, const QString& targetName)
{
    return OutputPlace::IsTemporaryName(fileName, targetName);
}

FileResult SavingFile::RemoveLeftovers(const QString& target, QStringList* removed)
{
    return OutputPlace(target).RemoveLeftovers(removed);
}
