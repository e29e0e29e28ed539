/*
 * Carries each output from a temporary name to its final one, with an entry in m_files for every
 * target begun. Claim takes the output first; Open or Reserve then makes the entry through Begin,
 * and Finish, Prepare and End drive its Sync and Commit. An entry is either a SavingFile or a bare
 * reserved path, and both steps branch on which it is. Cleanup rests on destructors: erasing an
 * entry removes a reserved file that was not committed, so the failure paths need only erase or
 * Discard.
 */
#include "steps/kit/JobOutputFiles.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "engine/SbProcessingStep.h"
#include "voklib/segy/SegyIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

QString WriteFailure(const QString& target, const QString& reason)
{
    return QString("Write failure occured for file : %1 (%2)").arg(target, reason);
}

/// Puts what the closed file at `path` holds on the disk.
bool Sync(const QString& path, QString& reason)
{
    // The writer has closed the file, so it is opened again just to get a handle to sync.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    if (const std::optional<QString> unsynced = SyncToDisk(file.handle())) {
        reason = *unsynced;
        return false;
    }
    return true;
}

bool MoveInPlace(const QString& path, const QString& target, QString& reason)
{
    if (const std::optional<QString> failure = PlaceFile(path, target)) {
        reason = *failure;
        return false;
    }
    return true;
}

/// A dataset's index and its backup, at once or at the job's commit.
bool RemoveIndexFiles(const QString& data)
{
    // Held in a variable so that the backup is removed even when removing the index fails.
    const bool indexIsGone = RemoveFromPlace(SegyIndex::IndexPath(data));
    return RemoveFromPlace(SegyIndex::BackupPath(data)) && indexIsGone;
}

} // namespace

JobOutputFiles::NewFile::~NewFile()
{
    // A SavingFile looks after its own file. Path is empty before a name is found, after a move
    // and once Commit has placed the data, so what is removed here is a reserved file still under
    // its temporary name.
    if (Saving || Path.isEmpty())
        return;
    QFile::remove(Path);
    if (IsDataset)
        SegyIndex::RemoveFiles(Path);
}

bool JobOutputFiles::NewFile::Sync(QString& reason)
{
    // Only the first call does the work, and only that call can report a failure. This lets End
    // sync every file again after Prepare at no cost.
    if (std::exchange(IsOnTheDisk, true))
        return true;
    if (Saving) {
        if (Saving->Finish())
            return true;
        reason = Saving->errorString();
        return false;
    }
    // The index is optional: a dataset whose writer left none is synced by its data alone.
    const QString index = SegyIndex::IndexPath(Path);
    return ::Sync(Path, reason) && (!IsDataset || !QFile::exists(index) || ::Sync(index, reason));
}

bool JobOutputFiles::NewFile::Commit(QString& reason)
{
    if (Saving) {
        if (Saving->commit())
            return true;
        reason = Saving->errorString();
        return false;
    }
    // Without an index for a while, never with one that belongs to other data.
    if (IsDataset && (!RemoveIndexFiles(Place.Data.Name()) || !RemoveIndexFiles(Place.Data.Target()))) {
        reason = "its earlier index cannot be deleted";
        return false;
    }
    // The old index is gone by now, so a failure here leaves the earlier data without one.
    if (const std::optional<QString> failure = Place.Data.PutInPlace(Path)) {
        reason = *failure;
        return false;
    }
    // Emptied as soon as the data is in place, so that the destructor does not treat it as an
    // unfinished file. The old name is kept because the index's temporary name derives from it.
    const QString data = std::exchange(Path, {});
    if (IsDataset && QFile::exists(SegyIndex::IndexPath(data))) {
        QFile::remove(SegyIndex::BackupPath(data));
        // Where a reader of the target looks for it: beside the file that the name leads to.
        if (!MoveInPlace(SegyIndex::IndexPath(data), Place.Index.Name(), reason))
            return false;
    }
    // One beside a link would describe the data from before.
    if (const QString beside = IsDataset ? Place.IndexBesideLink() : QString(); !beside.isEmpty()) {
        RemoveFromPlace(beside);
        RemoveFromPlace(beside + "bak");
    }
    return true;
}

JobOutputFiles::~JobOutputFiles() { Discard(); }

JobOutputFiles& JobOutputFiles::operator=(JobOutputFiles&& other)
{
    // Files begun here go while their claims are still held, before the members are replaced.
    Discard();
    m_files = std::move(other.m_files);
    m_claims = std::move(other.m_claims);
    m_leftovers = std::move(other.m_leftovers);
    return *this;
}

bool JobOutputFiles::Claim(SbProcessingStep& step, const QString& output)
{
    const OutputPlace place(output);
    auto lock = std::make_unique<OutputLock>(place);
    if (!lock->IsHeld())
        return step.Refuse(lock->Reason());
    if (const FileResult removed = place.RemoveLeftovers(); !removed)
        return step.Fail(removed.Reason);
    // Kept only once the leftovers are gone; an earlier return destroys the lock and so lets the
    // output go.
    m_claims.push_back(std::move(lock));
    return true;
}

JobOutputFiles::NewFile& JobOutputFiles::Begin(const QString& target)
{
    // The destructor of an entry begun earlier for this target removes its reserved file, so this
    // comes before a new one is made.
    m_files.erase(target);
    DatasetPlace place(target);
    // What a killed job left of the target goes; the step holds the output that the target belongs to, so
    // that no other job is writing it. Each folder is listed once in a job, not once for every file.
    const QString folder = place.Data.Folder(), targetName = place.Data.TargetName();
    auto listed = m_leftovers.find(folder);
    if (listed == m_leftovers.end()) {
        std::vector<QString> hidden;
        for (const QString& name :
             QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
            if (name.startsWith('.'))
                hidden.push_back(name);
        listed = m_leftovers.emplace(folder, std::move(hidden)).first;
    }
    std::erase_if(listed->second, [&](const QString& name) {
        if (!OutputPlace::MayBeLeftover(name, targetName) || !OutputPlace::IsLeftoverName(name, targetName) ||
            IsHeldForCommit(QDir(folder).filePath(name)))
            return false;
        // The name leaves the cached list whether or not the deletion succeeds, so it is tried
        // once in a job. Names held for a commit stay in the list and on the disk.
        QFile::remove(QDir(folder).filePath(name));
        return true;
    });
    // The entry was erased above, so this always inserts. References into a std::map stay valid
    // while other targets are added.
    return m_files.try_emplace(target, std::move(place)).first->second;
}

SavingFile* JobOutputFiles::Open(SbProcessingStep& step, const QString& target, QIODevice::OpenMode mode)
{
    NewFile& entry = Begin(target);
    entry.Saving = std::make_unique<SavingFile>(entry.Place.Data);
    if (!entry.Saving->open(mode)) {
        // The message is built before the erase, which destroys the entry and its error text.
        step.Fail(QString("cannot create a new file for %1: %2").arg(target, entry.Saving->errorString()));
        m_files.erase(target);
        return nullptr;
    }
    return entry.Saving.get();
}

bool JobOutputFiles::Finish(SbProcessingStep& step, const QString& target)
{
    const auto found = m_files.find(target);
    // A target that was never begun, or that has already been put in place, gives false without
    // failing the job.
    if (found == m_files.end())
        return false;
    NewFile& file = found->second;
    QString reason;
    if (!step.IsRealTime()) {
        // Outside real time nothing is renamed yet. A reserved file passes straight through here
        // and is synced in Prepare or End.
        if (!file.Saving || file.Saving->Finish())
            return true;
        reason = file.Saving->errorString();
    } else if (file.Sync(reason) && file.Commit(reason)) {
        m_files.erase(found);
        return true;
    }
    // Erasing the entry drops the new file; the reason was copied out before.
    m_files.erase(found);
    return step.Fail(WriteFailure(target, reason));
}

std::optional<ReservedDataset> JobOutputFiles::Reserve(SbProcessingStep& step, const QString& target)
{
    NewFile& entry = Begin(target);
    entry.Path = entry.Place.Data.TemporaryPath();
    if (entry.Path.isEmpty()) {
        step.Fail(QString("cannot find a free name for a new file beside %1").arg(target));
        m_files.erase(target);
        return std::nullopt;
    }
    return ReservedDataset{
        .Place = entry.Place, .Data = entry.Path, .Index = SegyIndex::IndexPath(entry.Path)};
}

std::optional<ReservedDataset> JobOutputFiles::ReserveDataset(SbProcessingStep& step, const QString& target)
{
    std::optional<ReservedDataset> reserved = Reserve(step, target);
    // Set on the stored entry, since Reserve returns a copy of the names. From here on Sync,
    // Commit and the destructor take the index along with the data.
    if (reserved)
        m_files.at(target).IsDataset = true;
    return reserved;
}

bool JobOutputFiles::Prepare(SbProcessingStep& step)
{
    for (auto& [target, file] : m_files) {
        // The first failure stops the loop; the entries stay until End or the destructor discards
        // them.
        if (QString reason; !file.Sync(reason))
            return step.Fail(WriteFailure(target, reason));
    }
    return true;
}

bool JobOutputFiles::End(SbProcessingStep& step, bool endsWell)
{
    // All are on the disk before the first takes its place, so that the renames follow each other closely.
    bool committed = true;
    // The first pass, with false, syncs every file; the second, with true, renames them.
    for (const bool renames : {false, true}) {
        for (auto& [target, file] : m_files) {
            QString reason;
            // Once committed is false nothing more is synced or renamed. If the second of three
            // files fails to commit, the first stays in place, and the third is never renamed and
            // goes in Discard.
            if (committed && endsWell && !(renames ? file.Commit(reason) : file.Sync(reason)))
                committed = step.Fail(WriteFailure(target, reason));
        }
    }
    // Commit does not take entries out of the map, so it is empty here only when no file was left
    // for End to place.
    if (committed && endsWell && !m_files.empty()) {
        for (const auto& claim : m_claims)
            step.OutputPutInPlace(claim->OutputPath());
    }
    Discard();
    return committed;
}

void JobOutputFiles::Discard()
{
    // The files go before the claims, so that no other job can take an output while unfinished
    // files of this one still lie beside it.
    m_files.clear();
    m_claims.clear();
    m_leftovers.clear();
}
