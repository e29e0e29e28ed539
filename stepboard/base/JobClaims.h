// The outputs that a job claims at its start, every one that any of its segments will write, held until the
// job ends: a second job that would write one of them is refused at its start, not when a later segment of
// the first begins.
//
// A step of the job claims its output as it always does (OutputLock). Made on a thread that works for the
// job (within a JobClaims::Working), such a lock takes the job's claim over for as long as it lives, rather
// than finding the output held, so that the job's own steps, and a later segment that reads back what an
// earlier one wrote, are never refused by their own job. One step at a time holds a claim: a second lock
// on it is refused, as between two jobs. What a job finds that it writes only once its steps run (a card, a
// report, a geometry file) it claims then, for the rest of the job (ClaimForThreadsJob).
#pragma once

#include "base/OutputPlace.h"
#include "base/ScopedValue.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class OutputLock;

class JobClaims
{
public:
    JobClaims();
    /// Lets every output go.
    ~JobClaims();
    JobClaims(const JobClaims&) = delete;
    JobClaims& operator=(const JobClaims&) = delete;

    /// Claims the output for the job; an output claimed already is held once. Empty when held, else why
    /// not, naming the output (OutputLock::Reason).
    QString Claim(const OutputPlace& place);
    /// Claims the output for the job that the thread works for, from now until the job ends, as its start
    /// claims the others. Empty when held (or when the thread works for no job), else why not.
    static QString ClaimForThreadsJob(const OutputPlace& place);
    /// Whether the thread works for a job.
    static bool InAJob();
    /// Claims made, as their outputs were named.
    QStringList Outputs() const;

    /// What a claim of the job does while it waits for another job's claim in the same folder: `say` tells
    /// the user, and `stopping` tells it that the job is being stopped, which ends the wait and fails the
    /// claim. Set before any claim is made.
    void WatchWaits(std::function<void(const QString&)> say, std::function<bool()> stopping);
    /// For the thread's job, if any: tells the user of a wait.
    static void SayWaiting(const QString& text);
    /// Whether the thread's job is being stopped; false for a thread that works for no job.
    static bool Stopping();

    /// For as long as it lives, the thread works for the job: the locks that it makes take over the job's
    /// claims. Made before any step of the job runs on the thread; the claims outlive it.
    class Working : ScopedValue<JobClaims*>
    {
    public:
        explicit Working(JobClaims* claims);
    };

    /// A claim of the job, and whether a lock of one of its steps has it now.
    struct Held
    {
        std::unique_ptr<OutputLock> Lock;
        std::atomic<bool> Lent = false;
    };

    /// The job's claim on the lock file, for the thread's job; null for none.
    static std::shared_ptr<Held> Find(const QString& lockPath);

private:
    std::function<void(const QString&)> m_sayWaiting;
    std::function<bool()> m_stopping;
    mutable std::mutex m_lock;
    std::map<QString, std::shared_ptr<Held>> m_held; ///< By lock file.
};
