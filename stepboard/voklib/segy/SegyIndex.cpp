#include "voklib/segy/SegyIndex.h"

#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "base/OutputLock.h"
#include "base/OwnFiles.h"
#include "base/SavingFile.h"
#include "voklib/segy/FileOrder.h"
#include "voklib/segy/IndexGeometry.h"
#include "voklib/segy/RecordCut.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyScan.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <new>

namespace {

constexpr const char* IndexSuffix = ".indx";
constexpr int MostLinksFollowed = 40;
/// The type word and the version.
constexpr qint64 SignatureSize = 8;
/// The journal's third word, of an append that keeps what it appended.
constexpr const char* KeptWord = "kept";

bool RemoveIfThere(const QString& path) { return !QFile::exists(path) || QFile::remove(path); }

/// Runs `work`, which allocates in proportion to the trace count. If memory runs out, warns and fails.
template <typename Work>
bool WithRows(VokConsole* console, const char* operation, Work work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        console->Warning(QString("Unable to allocate memory for TraceHeadersList in %1.").arg(operation),
                         true);
        return false;
    }
}

} // namespace

QString SegyIndex::IndexPath(const QString& path)
{
    // A data file that is a link has its index beside the file that the link leads to, where a job that
    // writes through the link puts it, and where that file's own readers find it.
    QFileInfo file(path);
    if (path.endsWith(IndexSuffix) || !file.isSymLink())
        return WithSuffix(path, IndexSuffix);
    for (int links = 0; links < MostLinksFollowed && file.isSymLink(); ++links)
        file.setFile(file.symLinkTarget());
    return WithSuffix(file.filePath(), IndexSuffix);
}

QString SegyIndex::IndexBesideName(const QString& path) { return WithSuffix(path, IndexSuffix); }

QStringList SegyIndex::SharersOf(const QString& path)
{
    const OutputPlace data(DataPath(path));
    const QString ownName = data.TargetName();
    const QString indexName = WithSuffix(ownName, IndexSuffix);
    const QDir folder(data.Folder());
    const QStringList written = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    const auto isDataName = [&](const QString& name) {
        return name != ownName && !name.endsWith(IndexSuffix) &&
               !name.endsWith(QString(IndexSuffix) + "bak") && !name.contains(".sbtmp-") &&
               WithSuffix(name, IndexSuffix) == indexName;
    };
    // The name that the index now there records is that of a dataset, whatever its extension.
    SegyIndexFile present;
    const QString recorded = present.ReadHeader(VokConsole::Silent(), folder.filePath(indexName))
                                 ? QFileInfo(present.DatasetName).fileName()
                                 : QString();
    QStringList sharers;
    for (const QString& name : written) {
        if (name.startsWith('.') && name.endsWith(".lock")) {
            // A job is writing or reading a dataset of that name, which may not be there yet.
            const QString locked = name.mid(1, name.size() - 6);
            if (isDataName(locked) && !sharers.contains(folder.filePath(locked)) &&
                !OutputLock(folder.filePath(locked), OutputLock::Clearing).IsHeld())
                sharers.append(folder.filePath(locked));
            continue;
        }
        if (!isDataName(name) || sharers.contains(folder.filePath(name)))
            continue;
        const QString extension = QFileInfo(name).suffix().toLower();
        if (name == recorded || extension == "sgy" || extension == "segy" || extension == "seg" ||
            extension == "sy")
            sharers.append(folder.filePath(name));
    }
    return sharers;
}

QString SegyIndex::DataPath(const QString& path)
{
    return path.endsWith(IndexSuffix) ? WithSuffix(path, ".sgy") : path;
}

bool SegyIndex::Exists(const QString& path) { return QFile::exists(IndexPath(path)); }

int SegyIndex::ReadHeader(VokConsole* console, const QString& path)
{
    SegyIndexFile file;
    if (file.ReadHeader(console, IndexPath(path)))
        return file.Version;
    // An old file whose version word reads is old, whatever follows it.
    return file.Version > 0 && file.Version < OldestUsableVersion ? file.Version : CurrentVersion;
}

bool SegyIndex::RemoveFiles(const QString& path)
{
    const bool indexIsGone = RemoveIfThere(IndexPath(path));
    return RemoveIfThere(BackupPath(path)) && indexIsGone;
}

IndexCheck SegyIndex::Check(const QString& path)
{
    const QString indexPath = IndexPath(path);
    if (!QFile::exists(indexPath))
        return {};
    const QString dataPath = DataPath(path);
    const std::optional<FileStamp> earlier = ReadJournal(dataPath);
    const std::optional<FileStamp> data = earlier ? earlier : FileStamp::Of(dataPath);
    SegyIndexFile file;
    // Of the appends that the index holds, the one that describes the data file as a reader takes it.
    file.WantedData = data;
    if (!file.ReadHeader(VokConsole::Silent(), indexPath)) {
        if (file.Version > 0 && file.Version < OldestUsableVersion)
            return {.State = IndexState::Old};
        // A pipe or a device in the index's place is not ours to replace either: its reading says what it is.
        if (!NotARegularFile(indexPath).isEmpty() || QFileInfo(indexPath).isSymLink())
            return {.State = IndexState::Unreadable};
        // One that does not even hold its signature is cut short too; a file of another kind, or of a later
        // release, is not ours to replace.
        const std::optional<int> version = SegyIndexFile::SignatureVersion(indexPath);
        if (version ? *version > CurrentVersion : QFileInfo(indexPath).size() >= SignatureSize)
            return {.State = IndexState::Unreadable};
        return {.State = IndexState::Damaged, .Reason = QString("its header cannot be read")};
    }
    if (file.Version < OldestUsableVersion)
        return {.State = IndexState::Old};

    if (data && file.Describes(*data)) {
        if (file.Keys.ColumnOf(TraceHeaderKey::None) != 0 ||
            !file.Properties.IsSound(file.Format.TraceHeaderSize))
            return {.State = IndexState::Damaged,
                    .Reason = QString("its description of the dataset is garbled")};
        if (const std::optional<QString> damage = file.RowDamage(indexPath))
            return {.State = IndexState::Damaged, .Reason = *damage, .HeaderIsSound = true};
        return {.State = IndexState::Current, .EarlierData = earlier};
    }
    const QString now = data ? data->Text() : QString("no such file");
    const QString then = file.BuiltFrom ? file.BuiltFrom->Text()
                         : file.Version >= IndexProperties::FirstVersionWithDataStamp
                             ? QString("a file that it does not record")
                             : QString("%1 traces of %2 bytes")
                                   .arg(file.Properties.Description.TotalTraces)
                                   .arg(file.Properties.Description.TraceLength);
    return {.State = IndexState::Stale,
            .Reason = QString("it was built from %1, and the data file is %2").arg(then, now),
            .SameSize = data && file.BuiltFrom && file.BuiltFrom->Size == data->Size,
            .EarlierData = earlier};
}

QString SegyIndex::JournalPath(const QString& path)
{
    const QFileInfo target(ResolvedPath(DataPath(path)));
    return target.dir().filePath('.' + target.fileName() + ".appending");
}

namespace {

constexpr const char* JournalHeading = "StepBoard append journal 2";
/// The journal's word for an append that is cut back unless it commits.
constexpr const char* CutWord = "cut";
/// A journal is one line.
constexpr qint64 MostJournalBytes = 512;
/// The bytes of the data file before its earlier end that the journal's mark covers.
constexpr qint64 MarkedTailBytes = 4096;

/// What a journal says before its mark.
QByteArray JournalClaims(const FileStamp& earlier, const FileIdentity& identity, qint64 process, bool keeps)
{
    return QByteArray(JournalHeading) + ' ' + QByteArray::number(earlier.Size) + ' ' +
           QByteArray::number(earlier.ModifiedNs) + ' ' + QByteArray::number(identity.Device) + ' ' +
           QByteArray::number(identity.Inode) + ' ' + QByteArray::number(process) + ' ' +
           (keeps ? KeptWord : CutWord);
}

/// The job's mark: a digest of what the journal claims and of the data file's last bytes before the
/// append, which no append changes. None where those bytes cannot be read.
std::optional<QByteArray> JournalMark(const QString& dataPath, const QByteArray& claims,
                                      const FileStamp& earlier, const FileIdentity& identity)
{
    const qint64 from = std::max<qint64>(0, earlier.Size - MarkedTailBytes);
    const std::optional<QByteArray> tail = ReadRegularFileAt(dataPath, identity, from, earlier.Size - from);
    if (!tail || tail->size() != earlier.Size - from)
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(claims);
    digest.addData("\n", 1);
    digest.addData(*tail);
    return digest.result().toHex().left(32);
}

} // namespace

SegyIndex::Journal SegyIndex::ReadJournalWhole(const QString& path)
{
    const QString journalPath = JournalPath(path);
    const OwnFile file = ReadOwnFile(journalPath, MostJournalBytes);
    Journal journal{.Stands = file.Exists};
    if (!file.Exists)
        return journal;
    const auto refused = [&](const QString& why) {
        journal.Objection = why;
        return journal;
    };
    if (!file.Objection.isEmpty())
        return refused(file.Objection);
    const QString dataPath = ResolvedPath(DataPath(path));
    const QString isNot = QString("%1 is not the journal of an append to %2")
                              .arg(Printable(journalPath), Printable(DataPath(path)));
    const QList<QByteArray> words = file.Contents.simplified().split(' ');
    const int headingWords = int(QByteArray(JournalHeading).count(' ')) + 1;
    if (words.size() != headingWords + 7 || words.mid(0, headingWords).join(' ') != JournalHeading)
        return refused(isNot + ": it is not one that this program writes");
    bool read[5] = {};
    FileStamp earlier{.Size = words[headingWords].toLongLong(&read[0]),
                      .ModifiedNs = words[headingWords + 1].toLongLong(&read[1])};
    const FileIdentity identity{words[headingWords + 2].toULongLong(&read[2]),
                                words[headingWords + 3].toULongLong(&read[3])};
    const qint64 process = words[headingWords + 4].toLongLong(&read[4]);
    const QByteArray kind = words[headingWords + 5];
    if (!std::all_of(std::begin(read), std::end(read), [](bool each) { return each; }) || earlier.Size < 0 ||
        (kind != KeptWord && kind != CutWord))
        return refused(isNot + ": it is not one that this program writes");
    const bool keeps = kind == KeptWord;
    if (IdentityOf(dataPath) != std::optional(identity))
        return refused(isNot + ": it was written for another file");
    const std::optional<FileStamp> data = FileStamp::Of(dataPath);
    if (!data || data->Size < earlier.Size)
        return refused(isNot + ": the file is shorter than the journal says that it was");
    if (JournalMark(dataPath, JournalClaims(earlier, identity, process, keeps), earlier, identity) !=
        std::optional(words[headingWords + 6]))
        return refused(isNot + ": its mark does not match the file");
    // An append writes its journal before its first byte: data older than the journal were not appended.
    if (!keeps && data->Size > earlier.Size && data->ModifiedNs < file.ModifiedNs)
        return refused(isNot + ": it was written after the file last changed");
    journal.Earlier = earlier;
    journal.Keeps = keeps;
    return journal;
}

std::optional<FileStamp> SegyIndex::ReadJournal(const QString& path)
{
    return ReadJournalWhole(path).Earlier;
}

QString SegyIndex::EarlierIndexPath(const QString& path) { return JournalPath(path) + ".indx"; }

void SegyIndex::TakeBackEarlierIndex(const QString& path)
{
    const QString earlier = EarlierIndexPath(path);
    // Kept as a link of the index itself, or a copy: a regular file, whatever else may stand there.
    if (!QFileInfo(earlier).isFile() || QFileInfo(earlier).isSymLink())
        return;
    std::error_code failure;
    std::filesystem::rename(earlier.toStdU16String(), IndexPath(path).toStdU16String(), failure);
}

bool SegyIndex::JournalKeepsAppended(const QString& path) { return ReadJournalWhole(path).Keeps; }

FileResult SegyIndex::WriteJournal(const QString& path, const FileStamp& earlier, bool keepsAppended)
{
    const QString journal = JournalPath(path);
    const QString dataPath = ResolvedPath(DataPath(path));
    // The index is replaced, never written over, so a link keeps it as it is.
    const QString index = IndexPath(path), kept = EarlierIndexPath(path);
    for (const QString& own : {journal, kept})
        if (const QString objection = NotAFileOfItsOwn(own);
            !objection.isEmpty() && !(own == kept && QFileInfo(own).isFile() && !QFileInfo(own).isSymLink()))
            return FileResult::Failure(objection);
    const std::optional<FileIdentity> identity = IdentityOf(dataPath);
    const QByteArray claims =
        identity ? JournalClaims(earlier, *identity, QCoreApplication::applicationPid(), keepsAppended)
                 : QByteArray();
    const std::optional<QByteArray> mark =
        identity ? JournalMark(dataPath, claims, earlier, *identity) : std::nullopt;
    if (!mark)
        return FileResult::Failure("cannot read " + Printable(DataPath(path)));
    QFile::remove(kept);
    // The append adds to the index in place: it must be the index itself, not what a link leads to.
    if (const QString objection = NotAFileOfItsOwn(index); !objection.isEmpty())
        return FileResult::Failure(objection);
    if (QFile::exists(index)) {
        std::error_code failure;
        std::filesystem::create_hard_link(index.toStdU16String(), kept.toStdU16String(), failure);
        if (failure && !QFile::copy(index, kept))
            return FileResult::Failure("cannot keep the index as it is before the append in " + kept);
    }
    const FileResult written = ReplaceOwnFile(journal, claims + ' ' + *mark + '\n');
    // Without its journal nothing is appended, and the kept index would be a leftover.
    if (!written) {
        QFile::remove(kept);
        return written;
    }
    const std::optional<QString> reason = SyncFolder(QFileInfo(journal).path());
    return reason ? FileResult::Failure(*reason) : FileResult{};
}

QString SegyIndex::JournalObjection(const QString& path)
{
    const QString kept = EarlierIndexPath(path);
    for (const QString& own : {JournalPath(path), kept})
        if (const QString objection = NotAFileOfItsOwn(own);
            !objection.isEmpty() && !(own == kept && QFileInfo(own).isFile() && !QFileInfo(own).isSymLink()))
            return objection;
    // The index that the last journal kept is a second name of the index, which the next journal removes
    // before it looks at the index.
    const QString index = IndexPath(path);
    struct stat indexStatus
    {
    }, keptStatus{};
    if (::lstat(QFile::encodeName(index).constData(), &indexStatus) == 0 && S_ISREG(indexStatus.st_mode) &&
        indexStatus.st_nlink == 2 && ::lstat(QFile::encodeName(kept).constData(), &keptStatus) == 0 &&
        S_ISREG(keptStatus.st_mode) && keptStatus.st_dev == indexStatus.st_dev &&
        keptStatus.st_ino == indexStatus.st_ino)
        return {};
    return NotAFileOfItsOwn(index);
}

FileResult SegyIndex::RemoveJournal(const QString& path)
{
    const QString journal = JournalPath(path);
    if (!RemoveOwnFile(journal))
        return FileResult::Failure("cannot remove " + Printable(journal));
    QFile::remove(EarlierIndexPath(path));
    const std::optional<QString> reason = SyncFolder(QFileInfo(journal).path());
    return reason ? FileResult::Failure(*reason) : FileResult{};
}

// A job that is killed between renaming its data and its index into place leaves the new index under its
// temporary name; it was built from the data that are now in place, so it takes its place.
void SegyIndex::FinishPuttingInPlace(VokConsole* console, const QString& path, bool holdsLock)
{
    const std::optional<FileStamp> data = FileStamp::Of(DataPath(path));
    const QString indexPath = ResolvedPath(IndexPath(path));
    SegyIndexFile current;
    if (!data || (QFile::exists(indexPath) && current.ReadHeader(VokConsole::Silent(), indexPath) &&
                  current.Version >= IndexProperties::FirstVersionWithDataStamp && current.Describes(*data)))
        return;
    const QFileInfo index(indexPath);
    const QDir folder = index.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        SegyIndexFile candidate;
        if (!name.endsWith(".part") || !SavingFile::IsTemporaryName(name, index.fileName()) ||
            !candidate.ReadHeader(VokConsole::Silent(), folder.filePath(name)) || !candidate.BuiltFrom ||
            !(*candidate.BuiltFrom == *data))
            continue;
        std::optional<OutputLock> lock;
        if (!holdsLock && !lock.emplace(DataPath(path), OutputLock::Clearing).IsHeld())
            return;
        std::error_code failure;
        std::filesystem::rename(folder.filePath(name).toStdU16String(), indexPath.toStdU16String(), failure);
        if (failure)
            return;
        static_cast<void>(SyncFolder(folder.path()));
        console->Message(QString("A job that was putting %1 in place ended before its index: the new index, "
                                 "which was built from the data now there, is put in place too.")
                             .arg(Printable(DataPath(path))));
        return;
    }
}

// A rebuild that was killed leaves an index of the full size under its temporary name, which no later job
// would ever take: on a nearly full disk each would hold a whole index's room. A writer that was killed
// leaves its new data and index, as large as the dataset, and its lock file; a reader removes them as the
// next writer would, so that they do not wait for one. A writer removes what the data left itself, once it
// has claimed the output, and says so.
void SegyIndex::RemoveUnfinishedIndexes(VokConsole* console, const QString& path, bool holdsLock)
{
    const OutputPlace data(DataPath(path));
    const OutputPlace index(IndexPath(path));
    const auto leftBeside = [](const OutputPlace& place) {
        const QString targetName = place.TargetName();
        const QStringList names = QDir(place.Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        return std::any_of(names.begin(), names.end(), [&targetName](const QString& name) {
            return OutputPlace::MayBeLeftover(name, targetName) &&
                   OutputPlace::IsLeftoverName(name, targetName);
        });
    };
    bool indexLeft = leftBeside(index);
    // New data that the record of a commit yet to be finished names are that commit's, not leftovers.
    const bool dataLeft = !holdsLock && leftBeside(data) && !JobCommit::IsNamedByARecord(data.Target());
    // A job killed after it put its outputs in place leaves the dataset's lock file alone; taking the lock
    // of no live job and releasing it removes the file.
    const bool lockLeft = !holdsLock && QFileInfo::exists(data.LockPath());
    if (!indexLeft && !dataLeft && !lockLeft)
        return;
    std::optional<OutputLock> lock;
    if (!holdsLock && !lock.emplace(data, OutputLock::Clearing).IsHeld())
        return;
    // An index that is also that of a dataset of another extension may be being written by that dataset's
    // job: what is left of it goes only while no job holds any of them.
    std::vector<std::unique_ptr<OutputLock>> sharers;
    if (indexLeft)
        for (const QString& sharer : SharersOf(path)) {
            sharers.push_back(std::make_unique<OutputLock>(sharer, OutputLock::Clearing));
            indexLeft = indexLeft && sharers.back()->IsHeld();
        }
    QStringList removed;
    FileResult cleared = dataLeft ? data.RemoveLeftovers(&removed) : FileResult{};
    if (dataLeft && !removed.isEmpty())
        console->Message(QString("A job that was writing %1 ended before it had finished: what it left is "
                                 "removed (%2).")
                             .arg(Printable(DataPath(path)), removed.join(", ")));
    if (cleared && indexLeft) {
        removed.clear();
        cleared = index.RemoveLeftovers(&removed);
        if (!removed.isEmpty())
            console->Message(
                QString("A job that was writing the index of %1 ended before it was whole: what it left "
                        "is removed (%2).")
                    .arg(Printable(DataPath(path)), removed.join(", ")));
    }
    if (!cleared)
        console->Warning(cleared.Reason);
}

std::optional<FileStamp> SegyIndex::Settle(VokConsole* console, const QString& path, bool holdsLock)
{
    const QString dataPath = DataPath(path);
    FinishPuttingInPlace(console, path, holdsLock);
    RemoveUnfinishedIndexes(console, path, holdsLock);
    const Journal journal = ReadJournalWhole(dataPath);
    if (!journal.Objection.isEmpty()) {
        // Anyone who shares the project can write there: what does not prove itself an append's journal to
        // this very file cuts nothing, and is not ours to remove.
        console->Warning(QString("%1: it is left as it is, and %2 is read as it stands.")
                             .arg(journal.Objection, Printable(dataPath)));
        return std::nullopt;
    }
    const std::optional<FileStamp> earlier = journal.Earlier;
    if (!earlier) {
        // A job killed while it kept the earlier index, or while it removed its journal, leaves the kept
        // index alone, of no use without its journal.
        const QString kept = EarlierIndexPath(dataPath);
        if (QFileInfo(kept).isFile() && !QFileInfo(kept).isSymLink()) {
            std::optional<OutputLock> lock;
            if (holdsLock || lock.emplace(dataPath, OutputLock::Clearing).IsHeld())
                QFile::remove(kept);
        }
        return std::nullopt;
    }
    std::optional<OutputLock> lock;
    if (!holdsLock) {
        lock.emplace(dataPath, OutputLock::Clearing);
        if (!lock->IsHeld())
            return earlier;
    }
    // Checked without the journal: did the job index what it appended, and then commit? The journal goes
    // in the job's commit, with its other outputs: one that is still there, and that no record of a commit
    // to be finished names, is of a job that ended before its commit, whose cards and reports stay old.
    SegyIndexFile file;
    const std::optional<FileStamp> data = FileStamp::Of(dataPath);
    // What a real-time append acquired stays: the earlier index, which was not built from it, makes the
    // next reader index it.
    const bool committed =
        journal.Keeps ||
        (data && QFile::exists(IndexPath(path)) && file.ReadHeader(VokConsole::Silent(), IndexPath(path)) &&
         file.Describes(*data) && JobCommit::IsNamedByARecord(JournalPath(dataPath)));
    if (!committed && data && data->Size >= earlier->Size) {
        if (const std::optional<QString> reason = CutBackTo(dataPath, *earlier)) {
            console->Warning(QString("cannot remove the records that an unfinished append left in %1: %2")
                                 .arg(Printable(dataPath), *reason));
            return earlier;
        }
        TakeBackEarlierIndex(path);
        static_cast<void>(SegyIndexFile::CutBackTo(IndexPath(path), *earlier));
        console->Message(
            QString("A job that appended to %1 did not finish: the file is cut back to its %2 bytes "
                    "from before, and ends at its earlier last record.")
                .arg(Printable(dataPath))
                .arg(earlier->Size));
    }
    if (const FileResult removed = RemoveJournal(dataPath); !removed)
        console->Warning(removed.Reason);
    return std::nullopt;
}

SegyIndex::SegyIndex(SegyData& dataset) : m_dataset(dataset)
{
    m_file.DatasetName = dataset.IndexedName();
    m_file.Keys = dataset.HeaderKeys;
}

QString SegyIndex::IndexPath() const { return m_dataset.IndexFileName(); }

bool SegyIndex::ReadDiskFile(IndexMode mode, bool inFileOrder)
{
    return WithRows(m_dataset.Console(), "ReadDiskFile", [&] {
        SegyIndexFile file;
        file.Properties.Description = m_dataset.Description();
        file.WantedData = m_wantedData;
        if (!file.Read(m_dataset.Console(), IndexPath(), mode, inFileOrder))
            return false;
        m_dataset.Format() = file.Format;
        return Adopt(std::move(file), mode, inFileOrder);
    });
}

bool SegyIndex::Adopt(SegyIndexFile file, IndexMode mode, bool inFileOrder)
{
    m_file = std::move(file);
    // Those that are written are worked out from the rows.
    m_file.RecordStarts = {};
    m_order = {};
    ForgetOrder();
    m_inFileOrder = false;
    m_storedOrder = false;
    m_checksRowsAsRead = false;
    m_dataset.Description() = m_file.Properties.Description;
    m_dataset.SetSamplesPerTrace(m_dataset.SamplesPerTrace);
    m_dataset.HeaderKeys = Keys();
    m_dataset.TracesPerRecord = std::min(m_dataset.TracesPerRecord, m_dataset.TotalTraces);
    if (mode == IndexMode::HeaderOnly)
        return true;
    const bool leavesUnsorted = std::exchange(m_leavesUnsorted, false);
    m_openedUnsorted = false;
    if ((!inFileOrder || !m_file.IsReadInFileOrder()) && leavesUnsorted) {
        m_order = SortList(Rows().RowCount(), Scratch());
        m_hasRows = m_openedUnsorted = true;
        return true;
    }
    if (!inFileOrder || !m_file.IsReadInFileOrder())
        return SortAllRows();
    // The records are those that the file lists, as a sort would cut them.
    TakeFileOrder(true);
    return true;
}

// An append that goes on in the order of the index, after its last record, leaves every trace before it
// where it was, and every record; the index then needs only what it adds, whatever the dataset holds.
std::optional<bool> SegyIndex::AppendRows(const IndexRows& rows, const TraceExtremes& extremes,
                                          const FileStamp& data)
{
    if (const std::optional<bool> appended = AppendRowsInOrder(rows, extremes, data))
        return appended;
    return AppendSortedRows(rows, extremes, data);
}

std::optional<bool> SegyIndex::AppendRowsInOrder(const IndexRows& rows, const TraceExtremes& extremes,
                                                 const FileStamp& data)
{
    const IndexProperties& before = m_file.Properties;
    const int earlierTraces = before.Description.TotalTraces;
    // A dataset that was made empty, as a real-time input makes it, has no order yet: the appended rows
    // begin its first record, in the order of its sort keys.
    const bool empty = earlierTraces == 0 && Rows().RowCount() == 0 && before.Description.Records == 0;
    const DataSortKeys orderKeys = empty ? before.Description.SortKeys : m_fileOrderKeys;
    if ((!m_inFileOrder && !empty) || m_storedOrder || !m_file.RowsInOrder || m_file.HasSortedRuns() ||
        m_file.Version != CurrentVersion || m_file.AppendedRunCount() >= SegyIndexFile::MostAppendedRuns ||
        (before.MostTraces <= 1 && !empty) || (earlierTraces <= 0 && !empty) ||
        earlierTraces != Rows().RowCount() || rows.RowCount() <= 0 ||
        rows.ColumnCount() != Keys().ColumnCount() || !(m_dataset.SortKeys == orderKeys))
        return std::nullopt;
    FileOrder order(orderKeys, Keys());
    std::optional<FileOrder::Values> previous;
    if (!empty) {
        const std::vector<double> last = Rows().Row(earlierTraces - 1);
        if (last.empty())
            return WarnOfUnreadableRows();
        order.Take(last);
        previous = order.ValuesOf(last);
    }
    std::vector<std::int32_t> starts;
    RecordCut cut;
    const auto columns = static_cast<std::size_t>(rows.ColumnCount());
    const bool read = rows.ForEachBlock([&](int first, std::span<const double> values) {
        for (std::size_t start = 0; start < values.size() && order.InOrder(); start += columns) {
            const std::span<const double> row = values.subspan(start, columns);
            order.Take(row);
            const FileOrder::Values current = order.ValuesOf(row);
            const int trace = earlierTraces + first + static_cast<int>(start / columns);
            if (!previous || !order.IsSameRecord(*previous, current)) {
                if (!starts.empty())
                    cut.Close(trace - starts.front());
                starts.push_back(trace);
            } else if (starts.empty()) {
                return false; // The first goes on with the last record.
            }
            previous = current;
        }
        return order.InOrder();
    });
    if (!read || !order.InOrder() || starts.empty())
        return std::nullopt;
    cut.Close(earlierTraces + rows.RowCount() - starts.front());

    IndexProperties now = before;
    DatasetDescription& described = now.Description;
    described.TotalTraces = earlierTraces + rows.RowCount();
    described.Records = before.Description.Records + static_cast<int>(starts.size());
    now.FewestTraces = empty ? cut.FewestTraces() : std::min(before.FewestTraces, cut.FewestTraces());
    now.MostTraces = std::max(before.MostTraces, cut.MostTraces());
    described.TracesPerRecord = now.MostTraces;
    if (empty) {
        // The ranges of no trace are no ranges.
        for (const TraceHeaderKey key : ScannedRangeKeys())
            described.Ranges[key] = HeaderRange::Empty();
        described.MaximumAbsoluteAmplitude = 0;
    }
    IncludeExtremes(described, extremes);
    return SegyIndexFile::AppendRun(m_dataset.Console(), IndexPath(), now, data, rows, starts);
}

void SegyIndex::IncludeExtremes(DatasetDescription& described, const TraceExtremes& extremes)
{
    const std::vector<TraceHeaderKey>& rangeKeys = ScannedRangeKeys();
    for (std::size_t i = 0; i < rangeKeys.size(); ++i) {
        HeaderRange range = described.Ranges[rangeKeys[i]];
        range.Include(extremes.Ranges[i]);
        described.Ranges[rangeKeys[i]] = range.OrZero();
    }
    described.MaximumAbsoluteAmplitude = std::max(described.MaximumAbsoluteAmplitude, extremes.Amplitude);
}

void SegyIndex::TakeFileOrder(bool checksRowsAsRead)
{
    m_inFileOrder = true;
    m_storedOrder = checksRowsAsRead && (m_file.OrderStored || m_file.HasSortedRuns());
    m_checksRowsAsRead = checksRowsAsRead;
    m_fileOrderKeys = m_dataset.SortKeys;
    m_hasRows = true;
    m_dataset.Records = m_file.Properties.Description.Records;
    m_dataset.TracesPerRecord = m_file.Properties.MostTraces;
}

int SegyIndex::RecordCount() const
{
    return m_inFileOrder ? m_file.Properties.Description.Records : m_order.RecordCount();
}

std::optional<RecordPositions> SegyIndex::PositionsOf(int record) const
{
    if (record < 1 || record > RecordCount())
        return std::nullopt;
    if (!m_inFileOrder) {
        const int first = m_order.RecordStart(record);
        return RecordPositions{first, m_order.RecordStart(record + 1) - first};
    }
    std::optional<int> first, end;
    if (m_file.HasSortedRuns() && m_file.IsReadInFileOrder()) {
        if (const std::optional<std::pair<int, int>> span = m_file.MergedRecord(record))
            std::tie(first, end) = *span;
    } else {
        first = m_file.RecordStart(record);
        end = m_file.RecordStart(record + 1);
    }
    // The starts come from the file: a record lies within the traces, the first begins at the first, and
    // none has more traces than the largest.
    if (!first || !end || *first < 0 || *first >= *end || *end > TraceCount() ||
        (record == 1 && *first != 0) || *end - *first > m_file.Properties.MostTraces)
        return std::nullopt;
    return RecordPositions{*first, *end - *first};
}

bool SegyIndex::RecordEndsHold(int record) const
{
    // Where the rows are in order and every record is one trace, the file lists no starts that could be
    // wrong; starts worked out from the rows in this job are right.
    if (!m_inFileOrder || !m_checksRowsAsRead || (m_file.Properties.MostTraces <= 1 && !m_storedOrder))
        return true;
    const std::optional<RecordPositions> positions = PositionsOf(record);
    if (!positions)
        return false;
    const FileOrder order(m_fileOrderKeys, Keys());
    thread_local std::vector<double> buffer;
    buffer.resize(Keys().ColumnCount());
    const auto valuesAt = [&](int position) -> std::optional<FileOrder::Values> {
        const std::span<const double> row = Rows().Row(TraceAt(position), buffer);
        return row.empty() ? std::nullopt : std::optional(order.ValuesOf(row));
    };
    const int first = positions->First, end = first + positions->Count;
    // Of a stored order, every trace of the record is one that the file holds, and belongs with the one
    // before it.
    std::optional<FileOrder::Values> previous;
    for (int position = first; m_storedOrder && position < end; ++position) {
        const std::optional<FileOrder::Values> own = valuesAt(position);
        if (!own || (previous && !order.IsSameRecord(*previous, *own)))
            return false;
        previous = own;
    }
    // A trace on each side of each end: the record's own, and the next record's or the one before.
    for (const auto& [inside, outside] : {std::pair(first, first - 1), std::pair(end - 1, end)}) {
        if (outside < 0 || outside >= TraceCount())
            continue;
        const std::optional<FileOrder::Values> own = valuesAt(inside), other = valuesAt(outside);
        if (!own || !other || order.IsSameRecord(*own, *other))
            return false;
    }
    return true;
}

std::optional<double> SegyIndex::SortValue(int trace, int level) const
{
    if (!m_inFileOrder)
        return m_order.Value(trace, level);
    thread_local std::vector<double> buffer;
    buffer.resize(Keys().ColumnCount());
    const std::span<const double> row = Rows().Row(trace, buffer);
    if (row.empty() || level < 0 || level >= SortLevelCount)
        return std::nullopt;
    return FileOrder(m_fileOrderKeys, Keys()).ValuesOf(row)[level];
}

SortScratch SegyIndex::Scratch() const
{
    return {.Memory = m_dataset.SortMemory,
            .Folder = QFileInfo(IndexPath()).absolutePath(),
            .GivesUp = m_dataset.AbortRequested,
            .Written = &m_dataset.SortScratchWritten};
}

bool SegyIndex::FailToSort(const SortList& order) const
{
    // The job is ending; it says so itself.
    if (order.GaveUp())
        return false;
    if (const std::optional<ScratchFailure>& failure = order.SortFailure())
        return m_dataset.Console()->Fail("error writing sort scratch file in: " + Printable(failure->Folder) +
                                             " - " + failure->Reason,
                                         true);
    return WarnOfUnreadableRows();
}

bool SegyIndex::SortFileOrder()
{
    if (!m_inFileOrder)
        return true;
    SortList order(Rows().RowCount(), Scratch());
    if (!order.LoadSortValues(m_fileOrderKeys, Keys(), Rows()))
        return WarnOfUnreadableRows();
    if (!order.Sort()) {
        // As any sort that fails, it leaves the traces in file order, without records.
        m_order = std::move(order);
        m_inFileOrder = false;
        m_storedOrder = false;
        return FailToSort(m_order);
    }
    order.BuildRecords(m_fileOrderKeys.Flag);
    m_order = std::move(order);
    m_inFileOrder = false;
    m_storedOrder = false;
    m_loadedKeys = m_sortedBy = m_fileOrderKeys;
    return true;
}

void SegyIndex::ForgetOrder()
{
    m_loadedKeys.reset();
    m_sortedBy.reset();
}

// Only an order that is a sort of the rows as they stand, by the keys that the file records, is written:
// a reader then takes it for what a sort of the rows would give it, and sorts nothing.
void SegyIndex::SetOrderToWrite()
{
    m_file.OrderStored = false;
    m_file.OrderTraces = {};
    const int traceCount = Rows().RowCount();
    if (m_file.RowsInOrder || m_inFileOrder || !m_hasRows || traceCount == 0 ||
        m_sortedBy != m_dataset.SortKeys || m_order.TraceCount() != traceCount ||
        m_order.RecordCount() != m_file.Properties.Description.Records ||
        m_order.MostTraces() != m_file.Properties.MostTraces)
        return;
    m_file.RecordStarts.clear();
    if (m_order.MostTraces() > 1) {
        m_file.RecordStarts.reserve(static_cast<std::size_t>(m_order.RecordCount()));
        for (int record = 1; record <= m_order.RecordCount(); ++record)
            m_file.RecordStarts.push_back(m_order.RecordStart(record));
    }
    m_file.OrderStored = true;
    m_file.OrderTraces = [this](int position) { return m_order.TraceAt(position); };
}

bool SegyIndex::Build()
{
    VokConsole* const console = m_dataset.Console();
    if (m_dataset.SamplesPerTrace < 1)
        return console->Fail("a file whose traces have no samples cannot be indexed: " +
                                 Printable(m_dataset.ShownFileName()),
                             true);

    m_hasRows = false;
    m_order = {};
    ForgetOrder();
    m_inFileOrder = false;
    m_storedOrder = false;
    m_checksRowsAsRead = false;
    m_file.OrderStored = false;
    m_file.Rows = {};
    m_file.Underway.reset();
    m_dataset.HeaderKeys.AddKey(TraceHeaderKey::None);
    m_file.Keys = m_dataset.HeaderKeys;
    return WithRows(console, "ScanSegyHeaders", [&] {
        // A file that the dataset wrote whole has its rows already.
        if (std::optional<BuiltRows> written = m_dataset.TakeWrittenRows(Keys())) {
            m_file.Rows = std::move(written->Rows);
            m_file.Underway = std::move(written->File);
            m_dataset.TotalTraces = Rows().RowCount();
            return OrderBuiltRows();
        }
        QString writeFailure;
        if (!ScanRows(writeFailure))
            return writeFailure.isEmpty()
                       ? console->Fail("Error occurred reading from file: " +
                                           Printable(m_dataset.ShownFileName()) + " - it was not indexed",
                                       true)
                       : FailToWrite(writeFailure);
        m_dataset.TotalTraces = Rows().RowCount();
        return OrderBuiltRows();
    });
}

// Rows made in the order of the dataset's sort keys, as those of a copy or a sorted output are, stay in
// that order: the pass that finds so cuts the records too, and no order of the traces is held for them.
bool SegyIndex::OrderBuiltRows()
{
    m_file.Properties.Description.TotalTraces = Rows().RowCount();
    if (!FindFileOrder("ScanSegyHeaders"))
        return false;
    if (!m_file.RowsInOrder) {
        m_file.RecordStarts = {};
        return SortAllRows();
    }
    TakeFileOrder(false);
    return true;
}

std::shared_ptr<IndexFileUnderway> SegyIndex::BeginFile() const
{
    const QString path = IndexPath();
    if (!IsWritablePath(path))
        return nullptr;
    SegyIndexFile header = m_file;
    header.Rows = {};
    header.Underway.reset();
    header.Format = m_dataset.Format();
    header.BuiltFrom = FileStamp{};
    return IndexFileUnderway::Begin(path, header.HeaderBytes().size(), Keys().ColumnCount(),
                                    Keys().ColumnOf(TraceHeaderKey::FieldFile));
}

bool SegyIndex::IsWritablePath(const QString& path) const
{
    return QFileInfo(path).fileName() != IndexSuffix && !IsSameFile(path, m_dataset.DataFileName());
}

// The rows go into the index file as the scan makes them, where it can be written; otherwise they are
// held in memory until it is. Where the file takes no more, as on a full disk, `writeFailure` says why.
bool SegyIndex::ScanRows(QString& writeFailure)
{
    const int traceCount = m_dataset.Layout().TraceCount;
    if (std::shared_ptr<IndexFileUnderway> file = BeginFile()) {
        const bool scanned =
            ScanSegyHeaders(m_dataset, Keys(), [&](int first, std::span<const double> values) {
                return file->Write(first, values);
            });
        std::optional<IndexRows> rows = scanned ? file->Rows(traceCount) : std::nullopt;
        writeFailure = file->Failure();
        if (!rows)
            return false;
        m_file.Rows = std::move(*rows);
        m_file.Underway = std::move(file);
        return true;
    }
    TraceHeadersList rows(Keys().ColumnCount(), traceCount);
    if (!ScanSegyHeaders(m_dataset, Keys(), [&](int first, std::span<const double> values) {
            std::ranges::copy(values, rows.Values().begin() +
                                          static_cast<std::ptrdiff_t>(first) * rows.ColumnCount());
            return true;
        }))
        return false;
    m_file.Rows = std::move(rows);
    return true;
}

bool SegyIndex::SortAllRows()
{
    m_order = SortList(Rows().RowCount(), Scratch());
    if (!LoadSortValues(m_dataset.SortKeys)) {
        m_order = {};
        return false;
    }
    m_hasRows = true;
    if (SetSortKeys(m_dataset.SortKeys))
        return true;
    m_hasRows = false;
    m_order = {};
    return false;
}

bool SegyIndex::FailToWrite(const QString& reason) const
{
    return m_dataset.Console()->Fail(
        "error writing index file: " + Printable(SegyIndex::IndexPath(m_dataset.ShownFileName())) + " - " +
            reason,
        true);
}

bool SegyIndex::WarnOfUnreadableRows() const
{
    m_dataset.Console()->Warning(
        "the rows of the index cannot be read from its file: " + Printable(IndexPath()), true);
    return false;
}

bool SegyIndex::HoldRows()
{
    return WithRows(m_dataset.Console(), "HoldRows", [&] { return Rows().Hold() || WarnOfUnreadableRows(); });
}

bool SegyIndex::LoadSortValues(DataSortKeys keys)
{
    if (!SortFileOrder())
        return false;
    if (m_order.IsPartial())
        m_order = SortList(Rows().RowCount());
    m_order.SetScratch(Scratch());
    if (m_sortedBy != keys)
        m_sortedBy.reset();
    m_loadedKeys.reset();
    if (!m_order.LoadSortValues(keys, Keys(), Rows()))
        return WarnOfUnreadableRows();
    m_loadedKeys = keys;
    return true;
}

bool SegyIndex::SetSortKeys(DataSortKeys keys)
{
    m_dataset.SortKeys = keys;
    if (!SortFileOrder() || (m_order.IsPartial() && !LoadSortValues(keys)))
        return false;
    m_order.SetScratch(Scratch());
    m_sortedBy.reset();
    if (!m_order.Sort())
        return FailToSort(m_order);
    BuildRecords();
    if (m_loadedKeys == keys)
        m_sortedBy = keys;
    return true;
}

bool SegyIndex::SortTracesKept(DataSortKeys keys, const KeepsTrace& keeps)
{
    std::optional<SortList> order;
    if (!WithRows(m_dataset.Console(), "SortTracesKept", [&] {
            order = SortList::Of(keys, Keys(), Rows(), keeps, Scratch());
            return true;
        }))
        return false;
    if (!order)
        return WarnOfUnreadableRows();
    // The job is ending; it says so itself.
    if (order->GaveUp())
        return false;
    m_dataset.SortKeys = keys;
    if (!order->Sort())
        return FailToSort(*order);
    // The order is no sort of the rows, and what the file holds is left to it.
    m_order = std::move(*order);
    m_inFileOrder = m_storedOrder = false;
    ForgetOrder();
    BuildRecords();
    return true;
}

bool SegyIndex::TakeWholeOrder()
{
    if (!m_order.IsPartial())
        return true;
    const DataSortKeys keys = m_dataset.SortKeys;
    return LoadSortValues(keys) && SetSortKeys(keys);
}

std::optional<int> SegyIndex::CountRecords(DataSortKeys keys) const
{
    SortList list(Rows().RowCount(), Scratch());
    if (!list.LoadSortValues(keys, Keys(), Rows()) || !list.Sort()) {
        if (list.SortFailure())
            FailToSort(list);
        else
            m_dataset.Console()->Fail("the rows of the index cannot be read for file: " +
                                          Printable(m_dataset.ShownFileName()),
                                      true);
        return std::nullopt;
    }
    list.BuildRecords(keys.Flag);
    return list.RecordCount();
}

void SegyIndex::BuildRecords()
{
    if (!m_hasRows)
        return;
    m_order.BuildRecords(m_dataset.SortKeys.Flag);
    if (!m_order.IsPartial()) {
        m_file.Properties.FewestTraces = m_order.FewestTraces();
        m_file.Properties.MostTraces = m_order.MostTraces();
    }
    m_dataset.Records = m_order.RecordCount();
    m_dataset.TracesPerRecord = m_order.MostTraces();
}

bool SegyIndex::FormSupergathers(bool keepsPartial)
{
    // The values change here, in the order and in the rows of its traces. A whole order brings every row
    // into memory for it; an order of some traces changes their rows alone, which are kept apart from the
    // others, so that the read holds what it returns.
    const bool ofSomeTraces = keepsPartial && m_order.IsPartial();
    if (!SortFileOrder() || (!ofSomeTraces && (!TakeWholeOrder() || !HoldRows())) || !m_order.HoldValues())
        return false;
    ForgetOrder();
    const DataSortKeys keys = m_dataset.SortKeys;
    const int levelCount = SupergatherLevelCount(keys);
    std::vector<int> snappedLevels;
    for (int level = 0; level < levelCount; ++level) {
        if (m_dataset.RangeLimits[level].GroupSize > 1 && keys.Keys()[level] != TraceHeaderKey::None)
            snappedLevels.push_back(level);
    }
    const auto snap = [&](int trace, std::span<double> row) {
        for (const int level : snappedLevels) {
            const double snapped =
                m_dataset.RangeLimits[level].SnapToGroup(m_order.Value(trace, level).value_or(0.0));
            m_order.SetValue(trace, level, snapped);
            Keys().SetValue(row, keys.Keys()[level], snapped);
        }
    };
    if (Rows().IsHeld()) {
        for (int position = 0; position < m_order.TraceCount(); ++position) {
            const int trace = m_order.TraceAt(position);
            snap(trace, Rows().Held().Row(trace));
        }
    } else if (!snappedLevels.empty()) {
        std::vector<int> traces(static_cast<std::size_t>(m_order.TraceCount()));
        for (int position = 0; position < m_order.TraceCount(); ++position)
            traces[static_cast<std::size_t>(position)] = m_order.TraceAt(position);
        std::ranges::sort(traces);
        std::optional<TraceHeadersList> rows;
        if (!WithRows(m_dataset.Console(), "FormSupergathers", [&] {
                rows = Rows().RowsOf(traces);
                return true;
            }))
            return false;
        if (!rows)
            return WarnOfUnreadableRows();
        for (std::size_t place = 0; place < traces.size(); ++place)
            snap(traces[place], rows->Row(static_cast<int>(place)));
        Rows().Change(traces, *rows);
    }
    m_order.SetScratch(Scratch());
    if (!m_order.SortStably(levelCount))
        return FailToSort(m_order);
    BuildRecords();
    return true;
}

// Rows in a file go through the change a block at a time, into a new index file, so that they never stand in
// memory together; only where no index file can be written are they brought into memory.
bool SegyIndex::ChangeRows(const RowChange& change)
{
    if (!SortFileOrder())
        return false;
    // The rows change under the order, which is a sort of them no longer.
    ForgetOrder();
    std::shared_ptr<IndexFileUnderway> file = Rows().IsHeld() ? nullptr : BeginFile();
    if (!file) {
        if (!HoldRows())
            return false;
        ::ChangeRows(change, Keys(), Rows().Held(), m_dataset);
        return true;
    }
    std::vector<std::pair<int, HeaderRange>> ranges;
    for (const TraceHeaderKey key : change.Refreshed) {
        if (const std::optional<int> column = Keys().ColumnOf(key))
            ranges.emplace_back(*column, HeaderRange::Empty());
    }
    const auto columns = static_cast<std::size_t>(Keys().ColumnCount());
    std::vector<double> block;
    const bool changed = WithRows(m_dataset.Console(), "ChangeRows", [&] {
        return Rows().ForEachBlock([&](int first, std::span<const double> values) {
            block.assign(values.begin(), values.end());
            for (std::size_t start = 0; start < block.size(); start += columns) {
                const std::span<double> row = std::span(block).subspan(start, columns);
                change.Change(row);
                for (auto& [column, range] : ranges)
                    range.Include(row[column]);
            }
            return file->Write(first, block);
        });
    });
    std::optional<IndexRows> rows = changed ? file->Rows(Rows().RowCount()) : std::nullopt;
    if (const QString failure = file->Failure(); !failure.isEmpty())
        return FailToWrite(failure);
    if (!rows)
        return WarnOfUnreadableRows();
    const TraceHeaderKeyMap& keys = Keys();
    for (const auto& [column, range] : ranges) {
        if (rows->RowCount() > 0)
            m_dataset.Ranges[keys.Keys()[column]] = range.OrZero();
    }
    m_file.Rows = std::move(*rows);
    m_file.Underway = std::move(file);
    return true;
}

bool SegyIndex::FitsData(const SegyIndexFile& file, const QString& path) const
{
    const SegyLayout& layout = m_dataset.Layout();
    const DatasetDescription& stored = file.Properties.Description;
    const int columnCount = file.Rows.ColumnCount();
    const auto liesAtItsTrace = [&](int trace) {
        const std::vector<double> row = file.Rows.Row(trace);
        return !row.empty() && row[0] == static_cast<double>(layout.BytePosition(trace));
    };
    const bool sameCount =
        stored.TraceLength == layout.TraceLength && file.Rows.RowCount() == layout.TraceCount;
    const bool fits =
        sameCount && m_checksRowsAsRead && &file == &m_file
            ? layout.TraceCount == 0 || (liesAtItsTrace(0) && liesAtItsTrace(layout.TraceCount - 1))
            : sameCount && file.Rows.ForEachBlock([&](int first, std::span<const double> values) {
                  for (std::size_t cell = 0; cell < values.size(); cell += columnCount) {
                      const int trace = first + static_cast<int>(cell / columnCount);
                      if (values[cell] != static_cast<double>(layout.BytePosition(trace)))
                          return false;
                  }
                  return true;
              });
    if (fits)
        return true;
    return m_dataset.Console()->Fail(
        QString(
            "the index %1 does not fit its data: it lists %2 traces, and they are not the %3 traces of %4")
            .arg(Printable(path), QString::number(stored.TotalTraces), QString::number(layout.TraceCount),
                 Printable(m_dataset.ShownFileName())),
        true);
}

/// Brings the stored format and properties up to date with the dataset.
bool SegyIndex::PrepareToWrite()
{
    if (!m_hasRows)
        return m_dataset.Console()->Fail(
            "the index has not been built or read for file: " + Printable(m_dataset.ShownFileName()), true);
    // Rows read in file order are sorted first; those built in order are written as they stand. An order
    // of some traces alone describes no index.
    if ((m_checksRowsAsRead && !SortFileOrder()) || !TakeWholeOrder())
        return false;

    const SegyLayout& layout = m_dataset.Layout();
    DatasetDescription& stored = m_file.Properties.Description;
    m_file.Format = m_dataset.Format();
    m_file.Properties.EndsInPartialTrace = layout.EndsInPartialTrace;
    stored = m_dataset.Description();
    stored.TotalTraces = Rows().RowCount();
    stored.TraceLength = layout.TraceLength;
    stored.Records = RecordCount();
    stored.TracesPerRecord = MostTraces();
    m_file.BuiltFrom = FileStamp::Of(m_dataset.DataFileName());
    return true;
}

// From the rows themselves, so that whatever changed them or their keys since they were sorted is
// seen; one pass, which keeps only the row before and the starts of the records.
bool SegyIndex::FindFileOrder(const char* operation)
{
    FileOrder order(m_dataset.SortKeys, Keys());
    const auto columns = static_cast<std::size_t>(Keys().ColumnCount());
    const bool read = WithRows(m_dataset.Console(), operation, [&] {
        return Rows().ForEachBlock([&](int, std::span<const double> values) {
            for (std::size_t start = 0; start < values.size() && order.InOrder(); start += columns)
                order.Take(values.subspan(start, columns));
            return order.InOrder();
        });
    });
    if (!read && order.InOrder())
        return WarnOfUnreadableRows();
    order.Finish();
    m_file.RowsInOrder = order.InOrder();
    m_file.RecordStarts = order.TakeRecordStarts();
    if (order.InOrder()) {
        m_file.Properties.Description.Records = order.RecordCount();
        m_file.Properties.FewestTraces = order.FewestTraces();
        m_file.Properties.MostTraces = order.MostTraces();
    }
    return true;
}

bool SegyIndex::Write()
{
    const QString path = IndexPath();
    if (!IsWritablePath(path))
        return m_dataset.Console()->Fail(
            "error creating index file (could not get name). - QFileDevice Error code 0", true);
    if (!PrepareToWrite() || !FindFileOrder("Write"))
        return false;
    SetOrderToWrite();
    // The record starts are kept by the file alone, but for those of rows that were built in order and are
    // read by them still.
    const auto forgetRecordStarts = qScopeGuard([this] {
        if (!m_inFileOrder || m_file.IsReadInFileOrder())
            m_file.RecordStarts = {};
        m_file.OrderTraces = {};
    });
    const QString shownPath = SegyIndex::IndexPath(m_dataset.ShownFileName());
    // Rows written as they came need only the header in front of them.
    const std::shared_ptr<IndexFileUnderway> underway = std::exchange(m_file.Underway, nullptr);
    if (underway && underway->Holds(Rows()) && underway->Target() == path) {
        const QByteArray header = m_file.HeaderBytes();
        if (header.size() == underway->HeaderSize()) {
            if (!m_file.WriteAfterRows(
                    [&](qint64 offset, const QByteArray& bytes) {
                        return underway->WriteAfterRows(Rows().RowCount(), offset, bytes);
                    },
                    underway->FieldFiles(Rows().RowCount())))
                return FailToWrite(underway->Failure());
            if (const FileResult committed = underway->Commit(header); !committed)
                return FailToWrite(committed.Reason);
            return m_file.LeaveRowsIn(path) || WarnOfUnreadableRows();
        }
    }
    if (!m_file.Write(m_dataset.Console(), path, shownPath))
        return false;
    // The file holds the rows now; they are read from it from here on, and their memory is free.
    m_file.LeaveRowsIn(path);
    return true;
}

bool SegyIndex::WriteBackup()
{
    const QString path = BackupPath(m_dataset.DataFileName());
    return QFile::exists(path) || (PrepareToWrite() && m_file.WriteBackup(m_dataset.Console(), path));
}

bool SegyIndex::RestoreBackup()
{
    const QString path = BackupPath(m_dataset.DataFileName());
    return WithRows(m_dataset.Console(), "RestoreBackup", [&] {
        SegyIndexFile file = m_file;
        file.Properties.Description = m_dataset.Description();
        if (!file.ReadBackup(m_dataset.Console(), path) || !FitsData(file, path))
            return false;
        return Adopt(std::move(file), IndexMode::FullRead) && Write();
    });
}

void SegyIndex::ResetHeaderRanges()
{
    constexpr HeaderRange emptyForIntegers{999'999'999, -999'999'999};
    constexpr HeaderRange emptyForReals{1e9, -1e9};
    for (const TraceHeaderKeyInfo& info : TraceHeaderKeys()) {
        if (info.Key != TraceHeaderKey::CmpDatum)
            m_dataset.Ranges[info.Key] = info.Holds<int>() ? emptyForIntegers : emptyForReals;
    }
    m_dataset.MaximumAbsoluteAmplitude = DatasetDescription::NoAmplitude;
}

std::optional<bool> SegyIndex::HoldsFieldFile(int value) const
{
    const std::optional<int> column = Keys().ColumnOf(TraceHeaderKey::FieldFile);
    if (!column || Rows().ColumnCount() != Keys().ColumnCount())
        return std::nullopt;
    // The lists lie in the file that the rows are read from; rows held in memory may have changed since.
    const QFile* file = Rows().File();
    std::vector<SegyIndexFile::FieldFilePart> parts;
    if (file)
        parts = m_file.FieldFileParts();
    const qint64 listedEnd = parts.empty() ? 0 : qint64{parts.back().FirstTrace} + parts.back().TraceCount;
    if (listedEnd > Rows().RowCount())
        parts.clear();
    const int partsEnd = parts.empty() ? 0 : static_cast<int>(listedEnd);
    if (partsEnd < Rows().RowCount())
        parts.push_back({.FirstTrace = partsEnd, .TraceCount = Rows().RowCount() - partsEnd});
    const auto columns = static_cast<std::size_t>(Rows().ColumnCount());
    for (const SegyIndexFile::FieldFilePart& part : parts) {
        if (part.Listed) {
            if (value < part.Minimum || value > part.Maximum)
                continue;
            if (const std::optional<std::vector<int>> listed = SegyIndexFile::ListedFieldFiles(*file, part)) {
                if (std::ranges::binary_search(*listed, value))
                    return true;
                continue;
            }
        }
        bool found = false;
        const bool read = Rows().ForEachBlockIn(
            part.FirstTrace, part.FirstTrace + part.TraceCount, [&](int, std::span<const double> cells) {
                for (auto cell = static_cast<std::size_t>(*column); cell < cells.size() && !found;
                     cell += columns)
                    found = cells[cell] > value - 1.0 && cells[cell] < value + 1.0 &&
                            static_cast<int>(cells[cell]) == value;
                return !found;
            });
        if (found)
            return true;
        if (!read)
            return std::nullopt;
    }
    return false;
}
