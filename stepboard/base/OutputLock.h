// A job's claim on one output for the time it writes it, so that two jobs never write one output at once.
//
// The claim is an advisory lock (flock) on a lock file beside the file that the output's name leads to,
// through any links: two names of one file make one claim. The kernel drops the lock when the process
// ends however it ends, so a killed job leaves no stale claim; its lock file may stay, and is taken over
// by the next claimer. A claim is exclusive also within one process: a second OutputLock on the same
// output is not held while the first is.
//
// The lock file is removed at release. That is safe because a claimer, once it has locked, checks that
// the lock file's name still leads to the file that it locked, and starts again if not.
//
// The holder writes its process number into the lock file as it takes the lock, and what it does with the
// output. Claims in one folder are
// made one at a time, under a short lock on the folder, so that a claimer that is refused always reads the
// number of the holder, never an empty file or the number of a holder that has gone.
//
// The lock file is the program's own: it is made anew, or taken over only where it is a regular file of that
// one name. A link, a pipe, a device or a folder at its name is never opened, written or removed, and the
// claim is refused naming it. The names of the files that the program keeps beside its outputs (an index, a
// lock, a journal, a temporary file, a commit's files) are no outputs: a claim of one is refused.
//
// On a thread that works for a job which claimed the output at its start (JobClaims), a lock takes over
// the job's claim instead, and gives it back at release.
#pragma once

#include "base/JobClaims.h"
#include "base/OutputPlace.h"

class OutputLock
{
public:
    /// What the holder does with the output, as a refused claimer is told.
    enum Use {
        Writing,
        Indexing, ///< A reader that builds the output's index.
        Clearing  ///< A reader that removes what a killed job left of the output.
    };
    /// Claims the output at once, without waiting.
    explicit OutputLock(const OutputPlace& place, Use use = Writing);
    explicit OutputLock(const QString& outputPath, Use use = Writing)
        : OutputLock(OutputPlace(outputPath), use)
    {}
    /// The job's own claim, which takes over no other.
    enum OfTheJobTag { OfTheJob };
    OutputLock(const OutputPlace& place, OfTheJobTag);
    /// Releases the claim and removes the lock file.
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

    bool IsHeld() const { return m_descriptor >= 0 || m_takenOver; }
    /// Empty when held. Otherwise that another job is writing the output, naming it, or the system's
    /// reason why the claim could not be made.
    QString Reason() const { return m_reason; }
    /// Whether a refusal's reason is that another job, or another step of this one, holds the output, which
    /// a wait can mend, rather than that the output cannot be claimed at all.
    static bool IsHeldElsewhere(const QString& reason);
    /// The job's refusal of an output that it cannot claim, for the reason given: it asks the user to wait
    /// only where another job holds it.
    static QString CannotWrite(const QString& output, const QString& reason);

    /// The output as named.
    const QString& OutputPath() const { return m_outputPath; }
    /// The file that the output's name leads to, whose folder holds the lock file.
    const QString& Target() const { return m_target; }

private:
    /// Locks the lock file.
    void Take();
    void TakeOver(std::shared_ptr<JobClaims::Held> held);

    QString m_outputPath;
    QString m_target;
    QString m_lockPath;
    QString m_reason;
    Use m_use = Writing;
    int m_descriptor = -1;
    /// The job's claim, while this lock has it.
    std::shared_ptr<JobClaims::Held> m_takenOver;
};
