/*
 * Collects renames and removals as steps, then either runs them under a folder lock with a record
 * on the disk, or drops them and deletes the new files. PlaceFile and RemoveFromPlace feed the
 * steps through a thread-local pointer to the current commit; with none set they act at once.
 * Apply and RollForward share Run, which in its finishing mode tolerates steps that were already
 * made. Reading holds the same folder lock in shared mode, and Waiting lets it go for a while.
 */
#include "base/JobCommit.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"
#include "base/OutputPlace.h"
#include "base/VokConsole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

// Each thread has its own pointer: a helper thread started while a Placing lives does not inherit
// it, and puts its files in place at once unless it gets its own Placing.
thread_local JobCommit* ThreadsCommit = nullptr;
thread_local JobCommit::Reading* ThreadsReading = nullptr;

constexpr const char* RecordStart = ".sbcommit-";
constexpr const char* RecordSuffix = ".txt";
constexpr const char* RecordHeading = "StepBoard outputs to put in place 1";

// Looks at the file name alone; a folder with the mark in its name does not make its files
// temporary.
bool IsTemporary(const QString& path) { return QFileInfo(path).fileName().contains(".sbtmp-"); }

// On POSIX systems the rename replaces an existing target in one step, but cannot cross file
// systems, so the new file must lie on the same one as its target.
std::optional<QString> RenameNow(const QString& from, const QString& to)
{
    std::error_code failure;
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), failure);
    if (failure)
        return QString::fromStdString(failure.message());
    return std::nullopt;
}

/// The folder's lock, taken as asked; -1 where the folder cannot hold one, which leaves the commit unguarded
/// as it was before commits were guarded.
int LockFolder(const QString& folder, int operation)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(JobCommit::LockName()));
    int descriptor = -1;
    do
        descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return -1;
    // An flock belongs to the open file, and each call here opens its own, so two locks within one
    // process conflict too. A job must therefore let go its own Reading of the folder before
    // Apply, which would otherwise wait for it.
    int result = 0;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        // close may change errno, and Reading::Take needs it to tell a lock held elsewhere
        // (EWOULDBLOCK) from a folder that cannot be locked.
        errno = error;
        return -1;
    }
    return descriptor;
}

// Closing the descriptor releases the lock; the lock file itself stays. The -1 of a failed
// LockFolder is accepted.
void Unlock(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
}

// Spaces and line breaks are encoded, so they can separate words and lines in the record: "/out/a
// b.xml" becomes "/out/a%20b.xml". Slashes stay readable.
QByteArray Encoded(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }

QByteArray RecordText(const std::vector<JobCommit::Step>& steps)
{
    QByteArray text = QByteArray(RecordHeading) + '\n';
    for (const JobCommit::Step& step : steps) {
        if (step.From.isEmpty())
            text += "remove " + Encoded(step.To) + '\n';
        else
            text += "rename " + Encoded(step.From) + ' ' + Encoded(step.To) + '\n';
    }
    return text;
}

// All or nothing: a wrong heading or a single unknown line rejects the whole record, so that no
// part of it is run. The empty piece after the last line break is accepted.
std::optional<std::vector<JobCommit::Step>> ReadRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.front() != RecordHeading)
        return std::nullopt;
    std::vector<JobCommit::Step> steps;
    for (qsizetype line = 1; line < lines.size(); ++line) {
        const QList<QByteArray> words = lines[line].split(' ');
        const auto decoded = [&](int word) { return QUrl::fromPercentEncoding(words[word]); };
        if (words.size() == 2 && words[0] == "remove")
            steps.push_back({{}, decoded(1)});
        else if (words.size() == 3 && words[0] == "rename")
            steps.push_back({decoded(1), decoded(2)});
        else if (!lines[line].isEmpty())
            return std::nullopt;
    }
    return steps;
}

/// Writes the record whole, on the disk, under its own name.
std::optional<QString> WriteRecord(const QString& path, const QByteArray& text)
{
    const QString part = path + ".part";
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    const bool written = file.write(text) == text.size() && file.flush();
    // The contents must be on the disk before the rename; otherwise a crash could leave a record
    // under its final name with missing text.
    std::optional<QString> reason = written ? SyncToDisk(file.handle()) : std::optional(file.errorString());
    file.close();
    if (!reason && file.error() != QFile::NoError)
        reason = file.errorString();
    if (!reason)
        reason = RenameNow(part, path);
    // The rename itself lasts only once the folder is synced, and Apply must not start on the
    // outputs before that.
    if (!reason)
        reason = SyncFolder(QFileInfo(path).path());
    if (reason)
        QFile::remove(part);
    return reason;
}

/// Makes the steps, in order, and puts them on the disk. Where `finishing`, a rename whose new file has
/// gone was made already, and a removal is left out where a later rename put a new file at its place.
std::optional<QString> Run(const std::vector<JobCommit::Step>& steps, bool finishing)
{
    std::set<QString> folders;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        const JobCommit::Step& step = steps[at];
        folders.insert(QFileInfo(step.To).path());
        if (step.From.isEmpty()) {
            // Take the steps "remove A" and "rename T to A", with a kill after both. On the second
            // run T is gone, so A is already the new file, and removing it would lose the output.
            const bool replacedSince =
                finishing &&
                std::any_of(steps.begin() + at + 1, steps.end(), [&](const JobCommit::Step& later) {
                    return !later.From.isEmpty() && later.To == step.To && !QFileInfo::exists(later.From);
                });
            if (!replacedSince && QFileInfo::exists(step.To) && !QFile::remove(step.To))
                return QString("cannot remove %1").arg(step.To);
            continue;
        }
        // Only a finishing run may take a missing new file for a rename already made; in a first
        // run the rename below fails and reports it.
        if (finishing && !QFileInfo::exists(step.From))
            continue;
        if (const std::optional<QString> reason = RenameNow(step.From, step.To))
            return QString("cannot put %1 in place: %2").arg(step.To, *reason);
    }
    // Each folder is synced once, after all steps. Callers delete the record only after this
    // succeeds, so the renames are on the disk before the record goes.
    for (const QString& folder : folders) {
        if (const std::optional<QString> reason = SyncFolder(folder))
            return QString("cannot put the folder %1 on the disk: %2").arg(Printable(folder), *reason);
    }
    return std::nullopt;
}

// Removals are left out, and a file that is renamed onto twice is listed once, at its first place.
QStringList TargetsOf(const std::vector<JobCommit::Step>& steps)
{
    QStringList targets;
    for (const JobCommit::Step& step : steps) {
        if (!step.From.isEmpty() && !targets.contains(step.To))
            targets << step.To;
    }
    return targets;
}

} // namespace

JobCommit::~JobCommit() { Abandon(); }

JobCommit::Placing::Placing(JobCommit* commit) : ScopedValue(ThreadsCommit, commit) {}

// A null pointer hides the commit of an enclosing Placing, so Current() finds none.
JobCommit::AtOnce::AtOnce() : ScopedValue(ThreadsCommit, nullptr) {}

JobCommit* JobCommit::Current() { return ThreadsCommit; }

void JobCommit::AddRename(const QString& from, const QString& to)
{
    const std::scoped_lock lock(m_lock);
    m_steps.push_back({from, to});
}

void JobCommit::AddRemoval(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    m_steps.push_back({{}, path});
}

// Removals do not count: a commit can be empty by this test and still have files to remove in
// Apply.
bool JobCommit::IsEmpty() const
{
    const std::scoped_lock lock(m_lock);
    return std::none_of(m_steps.begin(), m_steps.end(),
                        [](const Step& step) { return !step.From.isEmpty(); });
}

bool JobCommit::Holds(const QString& path) const
{
    const std::scoped_lock lock(m_lock);
    return std::any_of(m_steps.begin(), m_steps.end(), [&](const Step& step) { return step.From == path; });
}

QStringList JobCommit::Targets() const
{
    const std::scoped_lock lock(m_lock);
    return TargetsOf(m_steps);
}

std::optional<QString> JobCommit::Apply()
{
    const std::scoped_lock lock(m_lock);
    // The steps are run once: a second call, or one after Abandon, does nothing and reports no
    // failure.
    if (std::exchange(m_ended, true))
        return std::nullopt;
    // Taking the steps out keeps the destructor's Abandon from deleting new files that a record
    // left by a failed run still names.
    const std::vector<Step> steps = std::exchange(m_steps, {});
    if (steps.empty())
        return std::nullopt;
    // The first rename also supplies the folder for the record when no usable record folder is
    // set.
    const auto first =
        std::find_if(steps.begin(), steps.end(), [](const Step& step) { return !step.From.isEmpty(); });
    // A commit of removals alone has nothing to finish.
    if (first == steps.end())
        return Run(steps, false);

    const QString folder = m_recordFolder.isEmpty() || !QFileInfo(m_recordFolder).isDir()
                               ? QFileInfo(first->To).path()
                               : m_recordFolder;
    // Locked before the record is written, so that a job rolling forward waits here instead of
    // finishing a live commit. Without a lock (-1) the commit goes on all the same.
    const int guard = LockFolder(folder, LOCK_EX);
    const QString record = QDir(folder).filePath(
        RecordStart + QString::number(QRandomGenerator::global()->generate64(), 36) + RecordSuffix);
    // Where not even the record can be written (a full disk), the renames, which need no room, are made all
    // the same, right after each other: a job that ends well puts its outputs in place.
    const bool recorded = !WriteRecord(record, RecordText(steps));
    std::optional<QString> failure = Run(steps, false);
    // After a failure the record is kept, since RollForward needs it to make the remaining steps.
    if (!failure && recorded) {
        QFile::remove(record);
        if (const std::optional<QString> reason = SyncFolder(folder))
            failure = QString("cannot put the folder %1 on the disk: %2").arg(Printable(folder), *reason);
    }
    Unlock(guard);
    return failure;
}

void JobCommit::Abandon()
{
    const std::scoped_lock lock(m_lock);
    m_ended = true;
    // Noted removals are just forgotten. After Apply the list is empty, so the destructor deletes
    // nothing.
    for (const Step& step : std::exchange(m_steps, {})) {
        if (!step.From.isEmpty())
            QFile::remove(step.From);
    }
}

FileResult JobCommit::RollForward(const QString& folder, QStringList* finished)
{
    const QDir dir(folder);
    // The names begin with a dot, so QDir lists them only with the Hidden filter. The lock file
    // has no hyphen after ".sbcommit" and does not match the pattern.
    const auto records = [&](const QString& suffix) {
        return dir.entryList({QString(RecordStart) + '*' + suffix}, QDir::Files | QDir::Hidden | QDir::System,
                             QDir::Name);
    };
    // Most folders hold none, and are not locked for nothing; a commit under way holds its record before
    // it writes it, and is waited for below.
    if (!dir.exists() ||
        (records(RecordSuffix).isEmpty() && records(QString(RecordSuffix) + ".part").isEmpty()))
        return {};
    const int guard = LockFolder(folder, LOCK_EX);
    FileResult result;
    // Listed again under the lock: a commit that was waited for has normally removed its record by
    // now.
    for (const QString& name : records(RecordSuffix)) {
        const QString path = dir.filePath(name);
        const std::optional<std::vector<Step>> steps = ReadRecord(path);
        if (!steps) {
            result = FileResult::Failure(QString("the record %1 cannot be read").arg(Printable(path)));
            break;
        }
        // A failure ends the loop with this record still there for a later try; records finished
        // before it stay finished.
        if (const std::optional<QString> reason = Run(*steps, true)) {
            result = FileResult::Failure(*reason);
            break;
        }
        if (!QFile::remove(path)) {
            result = FileResult::Failure(QString("cannot remove %1").arg(Printable(path)));
            break;
        }
        // A failed sync is ignored: Run has already synced the renames, and if the record came
        // back after a crash, its new files would be missing and those renames skipped.
        static_cast<void>(SyncFolder(folder));
        if (finished)
            *finished << TargetsOf(*steps);
    }
    // What a commit that was killed while it wrote its record left: its new files, which no record names,
    // go with the leftovers of their outputs.
    for (const QString& name : records(QString(RecordSuffix) + ".part"))
        QFile::remove(dir.filePath(name));
    Unlock(guard);
    return result;
}

bool JobCommit::IsNamedByARecord(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // The record may lie in a project folder above the output, so the search climbs to the top:
    // for /a/b/c.xml it looks in /a/b, /a and /. No lock is taken, so the record of a commit under
    // way counts too, and a record that cannot be read is passed over.
    for (QDir dir = QFileInfo(target).absoluteDir();;) {
        const QStringList names = dir.entryList({QString(RecordStart) + '*' + RecordSuffix},
                                                QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            const std::optional<std::vector<Step>> steps = ReadRecord(dir.filePath(name));
            if (steps && std::any_of(steps->begin(), steps->end(), [&](const Step& step) {
                    return QFileInfo(step.To).absoluteFilePath() == target;
                }))
                return true;
        }
        if (!dir.cdUp())
            return false;
    }
}

JobCommit::Reading::Reading(const QStringList& folders, std::function<bool()> givesUp)
    : m_folders(folders), m_givesUp(std::move(givesUp))
{
    // Each folder is locked once, and every Reading locks its folders in the same sorted order.
    m_folders.removeDuplicates();
    m_folders.sort();
    Take();
}

JobCommit::Reading::~Reading() { Release(); }

void JobCommit::Reading::Take()
{
    for (const QString& folder : m_folders) {
        if (!QFileInfo(folder).isDir())
            continue;
        // Without a callback there is nobody to ask, so flock itself does the waiting.
        if (!m_givesUp) {
            m_locks.push_back(LockFolder(folder, LOCK_SH));
            continue;
        }
        // A commit under way is short; a job asked to stop while it waits stops.
        int descriptor = LockFolder(folder, LOCK_SH | LOCK_NB);
        // Only a lock held elsewhere is waited for. Any other failure goes into the list as -1,
        // and the folder counts as held though unguarded.
        while (descriptor < 0 && errno == EWOULDBLOCK) {
            // Asked only while waiting, before each pause of 20 ms; a lock that is free at once is
            // taken without asking. Giving up also releases the folders locked so far.
            if (m_givesUp()) {
                Release();
                return;
            }
            ::usleep(20'000);
            descriptor = LockFolder(folder, LOCK_SH | LOCK_NB);
        }
        m_locks.push_back(descriptor);
    }
    m_held = true;
}

void JobCommit::Reading::Release()
{
    // Emptying the list first makes a repeated call harmless, as when the destructor follows
    // Pause.
    for (const int descriptor : std::exchange(m_locks, {}))
        Unlock(descriptor);
    m_held = false;
}

// Commits may fall between this and Resume, so what was read before may not match what is read
// afterwards.
void JobCommit::Reading::Pause() { Release(); }

bool JobCommit::Reading::Resume()
{
    if (!m_held)
        Take();
    return m_held;
}

JobCommit::Reading::OfThread::OfThread(Reading* reading) : ScopedValue(ThreadsReading, reading) {}

// Keeps the plain pointer for its whole life, so the Reading must outlive it.
JobCommit::Reading::Waiting::Waiting() : m_reading(ThreadsReading)
{
    if (m_reading)
        m_reading->Pause();
}

JobCommit::Reading::Waiting::~Waiting()
{
    // The result is lost here; a caller that must know whether the reading is held again has to
    // call Resume itself.
    if (!m_resumed)
        static_cast<void>(Resume());
}

bool JobCommit::Reading::Waiting::GivesUp() const
{
    return m_reading && m_reading->m_givesUp && m_reading->m_givesUp();
}

bool JobCommit::Reading::Waiting::Resume()
{
    // Set even when resuming fails, so that the destructor does not start the wait a second time.
    m_resumed = true;
    return !m_reading || m_reading->Resume();
}

QString JobCommit::LockName() { return ".sbcommit.lock"; }

bool JobCommit::IsRecordName(const QString& fileName)
{
    return fileName.startsWith(RecordStart) && fileName.endsWith(RecordSuffix);
}

std::optional<QString> PlaceFile(const QString& from, const QString& to)
{
    // A device or a pipe is never renamed over: a name that leads to one is not an output.
    if (const QFileInfo target(to);
        target.exists() && !target.isSymLink() && !target.isDir() && !target.isFile())
        return NotARegularFile(to);
    // The rename puts the new file with its own permissions at the target's name, so the old ones
    // are copied first. In a commit they are those at the time of noting, not of Apply.
    if (QFile::exists(to))
        QFile::setPermissions(from, QFile::permissions(to));
    if (JobCommit* const commit = JobCommit::Current(); commit && !IsTemporary(to)) {
        // What the rename would refuse is refused now, naming the file, rather than in the commit.
        if (QFileInfo(to).isDir() && !QFileInfo(to).isSymLink())
            return QString::fromLocal8Bit(std::strerror(EISDIR));
        // Success here means only that the rename is noted: until Apply, a read of the target
        // still finds the old file, and a rename that fails is reported by Apply.
        commit->AddRename(from, to);
        return std::nullopt;
    }
    return RenameNow(from, to);
}

bool IsHeldForCommit(const QString& path)
{
    const JobCommit* const commit = JobCommit::Current();
    return commit && commit->Holds(path);
}

bool RemoveFromPlace(const QString& path)
{
    // Within a commit, true means noted, not removed; a removal that fails comes out as the reason
    // from Apply.
    if (JobCommit* const commit = JobCommit::Current(); commit && !IsTemporary(path)) {
        commit->AddRemoval(path);
        return true;
    }
    return !QFileInfo::exists(path) || QFile::remove(path);
}
