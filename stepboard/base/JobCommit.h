// A job's outputs put in place as one: all of them old, or, once the next job has run, all of them new,
// however the job ends and wherever a kill falls.
//
// While a segment ends, the renames and removals that put its outputs in place are not made at once but
// noted (PlaceFile, RemoveFromPlace), each new file whole on the disk beside its target. Once every step has
// ended well the commit is applied: a record of what is to be put where is written beside the project (or
// the first output), synced and renamed into place; then the renames are made, in order, their folders
// synced, and the record removed. A job that does not end well abandons the commit: its new files go, and
// every output stays as it was.
//
// A job killed while it applied leaves its record. The next job that starts beside it finishes the renames
// that the record names (RollForward) before it reads or writes anything, and says so. A commit under way is
// held under an exclusive lock on `.sbcommit.lock` in the record's folder; a job rolls forward under the same
// lock, so that it waits for a live commit rather than finishing it, and it reads its inputs under a shared
// one (Reading), so that no commit falls between two of its reads: a reader takes every output of a commit
// old, or every one new.
#pragma once

#include "base/FileWriting.h"
#include "base/ScopedValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class JobCommit
{
public:
    JobCommit() = default;
    /// A commit that was not applied is abandoned.
    ~JobCommit();
    JobCommit(const JobCommit&) = delete;
    JobCommit& operator=(const JobCommit&) = delete;

    /// For as long as it lives, what the thread puts in place goes into the commit.
    class Placing : ScopedValue<JobCommit*>
    {
    public:
        explicit Placing(JobCommit* commit);
    };
    /// For as long as it lives, what the thread puts in place is put there at once, as a file that is read
    /// back by its own name must be.
    class AtOnce : ScopedValue<JobCommit*>
    {
    public:
        AtOnce();
    };
    /// The commit of the thread's job while its outputs are being put in place; null otherwise.
    static JobCommit* Current();

    /// Notes that the closed, synced file `from` is to replace `to`. The commit owns `from` from now on.
    void AddRename(const QString& from, const QString& to);
    /// Notes that `path` is to go, in its turn among the renames.
    void AddRemoval(const QString& path);
    bool IsEmpty() const;
    /// Whether `path` is a new file that the commit is to put in place.
    bool Holds(const QString& path) const;
    /// The files that the commit puts in place, in order.
    QStringList Targets() const;

    /// Where the record lies: the project's folder. Without one, beside the first output.
    void SetRecordFolder(const QString& folder) { m_recordFolder = folder; }
    /// Puts every file in place, as the header says. The reason on failure, naming the file; the record
    /// then stays, for the next job to finish.
    std::optional<QString> Apply();
    /// Removes the new files, leaving every output as it was.
    void Abandon();

    /// Finishes what killed jobs left undone in the folder, waiting for a commit under way. The targets of
    /// the records finished, in `finished`; the reason when one cannot be finished.
    static FileResult RollForward(const QString& folder, QStringList* finished);
    /// Whether the record of a commit that has yet to be finished, in the folder of `path` or one above it,
    /// names `path` among what it puts in place or removes: that commit has been made, and the next job
    /// finishes it.
    static bool IsNamedByARecord(const QString& path);

    /// For as long as it lives, no commit is applied in the folders given (a commit under way is waited
    /// for first).
    class Reading
    {
    public:
        /// While it waits for a commit under way, `givesUp` is asked every few milliseconds: a yes ends the
        /// wait, and IsHeld is false.
        explicit Reading(const QStringList& folders, std::function<bool()> givesUp = {});
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

        bool IsHeld() const { return m_held; }
        /// Lets commits be applied for a while, as where a step waits for data that may be hours away; Resume
        /// holds them off again, waiting as the start did. False where it gave up.
        void Pause();
        bool Resume();

        /// For as long as it lives, the reading is that of the job whose steps the thread starts.
        class OfThread : ScopedValue<Reading*>
        {
        public:
            explicit OfThread(Reading* reading);
        };
        /// For as long as it lives, the thread waits for another job: the reading of the thread's job, if
        /// any, lets commits be applied meanwhile, so that no job of the project waits on this one's wait.
        class Waiting
        {
        public:
            Waiting();
            /// Resumes, unless Resume has.
            ~Waiting();
            Waiting(const Waiting&) = delete;
            Waiting& operator=(const Waiting&) = delete;

            /// Whether the job asks to give up the wait, as when it is stopped.
            bool GivesUp() const;
            /// Holds commits off again, waiting for one under way; false where the job gave up.
            bool Resume();

        private:
            Reading* m_reading;
            bool m_resumed = false;
        };

    private:
        void Take();
        void Release();

        QStringList m_folders;
        std::function<bool()> m_givesUp;
        std::vector<int> m_locks;
        bool m_held = false;
    };

    /// The name of the folder's lock, and whether a file name is one of a commit's record.
    static QString LockName();
    static bool IsRecordName(const QString& fileName);

    struct Step
    {
        QString From; ///< Empty for a removal.
        QString To;
    };

private:
    mutable std::mutex m_lock;
    std::vector<Step> m_steps;
    QString m_recordFolder;
    bool m_ended = false;
};

/// Renames the closed file `from` over `to`, with `to`'s permissions where it exists: at once, or, while the
/// thread's job puts its outputs in place, at its commit. A temporary name is always taken at once. The
/// system's reason on failure.
std::optional<QString> PlaceFile(const QString& from, const QString& to);
/// Whether `path` is a new file that the commit of the thread's job is to put in place, and so no leftover.
bool IsHeldForCommit(const QString& path);
/// Removes `path` if it is there: at once, or at the commit of the thread's job. False where it cannot.
bool RemoveFromPlace(const QString& path);
