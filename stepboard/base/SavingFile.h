// A file that replaces another only once it is whole. It is written under a new name beside its target,
// flushed to the disk, closed and checked, and only then renamed over the target, so that the target
// holds either its old contents or all the new ones. Qt's own saving file overlooks a failed flush to
// the disk and a failed close.
//
// The new file's name is hidden and marked (OutputPlace), so that what a killed job leaves can be told from
// anything else and removed by the next job that writes the target (while it holds the target's
// OutputLock). While a job puts its outputs in place (JobCommit), the rename waits for the job's commit, and
// what killed jobs left beside the target goes as the file is committed.
#pragma once

#include "base/FileWriting.h"
#include "base/OutputPlace.h"

#include <QFile>
#include <QStringList>

class SavingFile : public QFile
{
public:
    /// Links in the target's path are followed: the file that they lead to is the one replaced.
    explicit SavingFile(const QString& target);
    /// For an output whose place a job has resolved already.
    explicit SavingFile(OutputPlace place);
    /// Without a commit the new file is removed and the target stays as it was.
    ~SavingFile() override;
    SavingFile(const SavingFile&) = delete;
    SavingFile& operator=(const SavingFile&) = delete;

    /// Creates the new file, for writing and, if asked, reading back what was written.
    bool open(OpenMode mode) override;
    /// Puts what was written on the disk and closes the new file, which waits for commit: a job that writes
    /// many files need not hold them all open. False, with errorString() saying why, removes it.
    bool Finish();
    /// Replaces the target with what was written, finishing it first if need be. False, with errorString()
    /// saying why, leaves the target as it was.
    bool commit();

    const QString& Target() const { return m_place.Target(); }
    /// Writes out what Qt buffers. False, with WriteFailure saying why, where that or an earlier write
    /// failed.
    bool Flush();
    /// The system's reason for the first write that failed, such as a full disk or the file-size limit;
    /// empty while none has.
    const QString& WriteFailure() const { return m_writeFailure; }

    // OutputPlace's, for a caller that has a name rather than a place.

    static QString TemporaryPath(const QString& target);
    static bool IsTemporaryName(const QString& fileName, const QString& targetName);
    static FileResult RemoveLeftovers(const QString& target, QStringList* removed = nullptr);

protected:
    /// Remembers a write that failed: Qt forgets it once a later write succeeds.
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool Discard(const QString& reason);
    void RemoveLeftoversOfKilledJobs() const;
    /// Of a write or flush that just failed.
    QString SystemReason() const;

    OutputPlace m_place;
    bool m_pending = false;
    bool m_finished = false;
    QString m_writeFailure;
};
