#include "steps/kit/DatasetWriter.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "base/SavingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

bool MayWrite(VokConsole* console, const DatasetPlace& place, const FilesInUse& inUse)
{
    const QString objection = DatasetWriter::Objection(place, inUse);
    return objection.isEmpty() || console->Fail(objection + ".  Correct and resubmit.", true);
}

OpenMode Mode(const OutputFile& file) { return file.IsReadBack ? OpenMode::Rewrite : OpenMode::Write; }

/// What the new file at `path` describes: the shape, with the keys that the output indexes, among them those
/// by which its records are ordered, so that it reads back in its order. Nothing where its format cannot
/// hold the shape: such a dataset says why, and touches nothing.
std::optional<DatasetDescription> Describe(VokConsole* console, const OutputFile& file,
                                           const DatasetDescription& shape, const QString& path)
{
    DatasetDescription described = shape;
    described.HeaderKeys = file.IndexKeys;
    described.HeaderKeys.Merge(shape.HeaderKeys);
    for (const TraceHeaderKey key : shape.SortKeys.Keys())
        if (key != TraceHeaderKey::None)
            described.HeaderKeys.AddKey(key);
    if (!SegyData::CanHold(file.Format, shape)) {
        [[maybe_unused]] const SegyData refused(console, path, Mode(file), file.Format, described);
        return std::nullopt;
    }
    return described;
}

bool IsProtected(const QString& path)
{
    return QFileInfo::exists(path) && !QFile(path).open(QIODevice::Append);
}

/// The new file reaches the disk while it is written, so that the flush at the commit waits for little.
constexpr qint64 WriteBackPart = 16 << 20;
/// A real-time append puts what it has in its index at most this often, all day: the index merges its runs
/// in tiers, so that a day of commits leaves a few runs that a reader takes at a glance.
constexpr qint64 RealTimeCommitSeconds = 2;

/// The output for this job alone, with what a killed job left of it removed.
std::unique_ptr<OutputLock> Claim(VokConsole* console, const DatasetPlace& place)
{
    const QString& path = place.Data.Name();
    auto lock = std::make_unique<OutputLock>(place.Data);
    if (!lock->IsHeld()) {
        console->Fail(OutputLock::CannotWrite(path, lock->Reason()), true);
        return nullptr;
    }
    // Two datasets whose names differ only in their extension would have one index, and each job that
    // reads or writes one would take the other's for its own.
    if (const QStringList sharers = SegyIndex::SharersOf(path); !sharers.isEmpty()) {
        console->Fail(QString("output file %1 cannot be written: its index %2 is also that of %3.  Name the "
                              "output otherwise, or correct and resubmit.")
                          .arg(Printable(path), place.Index.Name(), sharers.front()),
                      true);
        return nullptr;
    }
    // An earlier job's commit is finished before its leftovers go.
    SegyIndex::Settle(console, path, true);
    QStringList removed;
    FileResult cleared = place.Data.RemoveLeftovers(&removed);
    if (cleared)
        cleared = place.Index.RemoveLeftovers(&removed);
    if (!cleared) {
        console->Fail(QString("cannot remove what an earlier job left of output file %1: %2")
                          .arg(Printable(path), cleared.Reason),
                      true);
        return nullptr;
    }
    if (!removed.isEmpty())
        console->Message(QString("Removed the temporary files that an unfinished job left of %1: %2")
                             .arg(Printable(path), removed.join(", ")));
    return lock;
}

std::optional<QString> SyncFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    return SyncToDisk(file.handle());
}

std::optional<QString> Rename(const QString& from, const QString& to)
{
    if (const std::optional<QString> failure = PlaceFile(from, to))
        return failure;
    return SyncFolder(QFileInfo(to).path());
}

/// The rename reaches the disk too.
std::optional<QString> PutInPlace(const OutputPlace& place, const QString& newFile)
{
    if (const std::optional<QString> reason = place.PutInPlace(newFile))
        return reason;
    return SyncFolder(place.Folder());
}

void RemoveTemporary(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    static_cast<void>(SavingFile::RemoveLeftovers(path));
}

// The index of the new, empty dataset, built from its headers beside the output before they take the
// output's name, takes the place of the earlier index. A kill leaves it beside the earlier records, the new
// headers or the records written since: the next reader finds that it was not built from them, and indexes
// every whole record.
bool PlaceEmptyIndex(VokConsole* console, const OutputFile& file, const DatasetDescription& described,
                     const DatasetPlace& place, const QString& headers)
{
    SegyData emptied(console, headers, OpenMode::Read, file.Format);
    emptied.SortKeys = described.SortKeys;
    emptied.Dimension = described.Dimension;
    emptied.Kind = described.Kind;
    emptied.SetIndexFileName(place.Index.Name(), QFileInfo(place.Data.Name()).fileName());
    if (!emptied.IsValid() || !emptied.RebuildIndex(described.HeaderKeys))
        return console->Fail("cannot write the index of output file: " + Printable(file.Path), true);
    QFile::remove(SegyIndex::BackupPath(place.Data.Name()));
    // One beside a link would describe the data from before.
    if (const QString beside = place.IndexBesideLink(); !beside.isEmpty())
        SegyIndex::RemoveFiles(beside);
    return true;
}

} // namespace

DatasetWriter::DatasetWriter(std::unique_ptr<SegyData> dataset, const OutputFile& file, DatasetPlace place,
                             std::unique_ptr<OutputLock> lock)
    : m_dataset(std::move(dataset)), m_writesIndex(file.WritesIndex), m_place(std::move(place)),
      m_lock(std::move(lock))
{
    m_dataset->WriteDeadTraces = !file.DropsDeadTraces;
    m_dataset->NoteWrittenSamples(m_written);
}

void DatasetWriter::NoteWrittenIn(WrittenSamples& written)
{
    m_written = &written;
    m_dataset->NoteWrittenSamples(m_written);
}

QString DatasetWriter::Objection(const DatasetPlace& place, const FilesInUse& inUse)
{
    const QString& path = place.Data.Name();
    if (path.isEmpty())
        return "the output file has no name";
    if (path == SegyIndex::IndexPath(path) || path == SegyIndex::BackupPath(path))
        return QString("output file %1 is named like an index").arg(Printable(path));
    // Asked before either is opened, to be read or replaced: a pipe would hold the job there.
    for (const OutputPlace* file : {&place.Data, &place.Index})
        if (const QString odd = NotARegularFile(file->Name()); !odd.isEmpty())
            return QString("output file %1 cannot be written: %2").arg(Printable(path), odd);
    if (const QString clash = inUse.FindClash(place); !clash.isEmpty())
        return QString("output file %1, or its index, is also that of %2, which this segment uses")
            .arg(Printable(path), clash);
    return {};
}

bool DatasetWriter::CheckAhead(VokConsole* console, const OutputFile& file, const FilesInUse& inUse,
                               bool appends)
{
    DatasetPlace place(file.Path);
    if (!MayWrite(console, place, inUse))
        return false;
    if (!appends && IsProtected(file.Path))
        return console->Fail("failed to open disk file: " + Printable(file.Path), true);
    if (!Claim(console, place))
        return false;
    // An append, and a real-time dataset made in place that is indexed as it grows, keep a journal.
    if (appends || (file.IsRealTime && file.WritesIndex && !file.IsReadBack))
        if (const QString objection = SegyIndex::JournalObjection(file.Path); !objection.isEmpty())
            return console->Fail(
                QString("cannot append to file: %1: %2").arg(Printable(file.Path), objection), true);
    return true;
}

std::unique_ptr<DatasetWriter> DatasetWriter::Create(VokConsole* console, const OutputFile& file,
                                                     const DatasetDescription& shape, const FilesInUse& inUse)
{
    DatasetPlace place(file.Path);
    if (!MayWrite(console, place, inUse))
        return nullptr;
    const OpenMode mode = Mode(file);
    const std::optional<DatasetDescription> described = Describe(console, file, shape, file.Path);
    if (!described)
        return nullptr;
    if (IsProtected(file.Path)) {
        console->Error("failed to open disk file: " + Printable(file.Path), true);
        return nullptr;
    }
    std::unique_ptr<OutputLock> lock = Claim(console, place);
    if (!lock)
        return nullptr;

    if (file.IsRealTime)
        return CreateInPlace(console, file, *described, mode, std::move(place), std::move(lock));

    const QString data = place.Data.TemporaryPath();
    const QString index = place.Index.TemporaryPath();
    if (data.isEmpty() || index.isEmpty()) {
        console->Fail("cannot find a name for the new file beside output file: " + Printable(file.Path),
                      true);
        return nullptr;
    }
    return CreateNew(console, file, *described, mode, std::move(place), std::move(lock), data, index);
}

std::unique_ptr<DatasetWriter> DatasetWriter::Create(VokConsole* console, const OutputFile& file,
                                                     const DatasetDescription& shape, const FilesInUse& inUse,
                                                     const ReservedDataset& reserved)
{
    // The job's files hold the output, and removed what a killed job left of it as they began the file.
    if (!MayWrite(console, reserved.Place, inUse))
        return nullptr;
    const std::optional<DatasetDescription> described = Describe(console, file, shape, reserved.Data);
    if (!described)
        return nullptr;
    std::unique_ptr<DatasetWriter> writer = CreateNew(console, file, *described, Mode(file), reserved.Place,
                                                      nullptr, reserved.Data, reserved.Index);
    if (writer)
        writer->m_isReserved = true;
    return writer;
}

std::unique_ptr<DatasetWriter> DatasetWriter::CreateNew(VokConsole* console, const OutputFile& file,
                                                        const DatasetDescription& described, OpenMode mode,
                                                        DatasetPlace place, std::unique_ptr<OutputLock> lock,
                                                        const QString& data, const QString& index)
{
    auto dataset = std::make_unique<SegyData>(console, data, mode, file.Format, described, place.Data.Name());
    if (!dataset->IsValid()) {
        dataset.reset();
        QFile::remove(data);
        return nullptr;
    }
    dataset->SetIndexFileName(index, QFileInfo(place.Data.Name()).fileName());
    dataset->WriteBackEvery(WriteBackPart);
    if (file.WritesIndex && mode == OpenMode::Write)
        dataset->TallyWrittenTraces();
    std::unique_ptr<DatasetWriter> writer(
        new DatasetWriter(std::move(dataset), file, std::move(place), std::move(lock)));
    writer->m_temporaryData = data;
    writer->m_temporaryIndex = index;
    writer->m_expectedTraces = described.TotalTraces;
    return writer;
}

std::unique_ptr<DatasetWriter> DatasetWriter::CreateInPlace(VokConsole* console, const OutputFile& file,
                                                            const DatasetDescription& described,
                                                            OpenMode mode, DatasetPlace place,
                                                            std::unique_ptr<OutputLock> lock)
{
    // The name never holds part of the headers: they are written beside it and renamed over it, and the
    // records follow through the same open file. Never an index beside records that it was not built from,
    // and never the data without an index.
    const QString headers = place.Data.TemporaryPath();
    if (headers.isEmpty()) {
        console->Fail("cannot find a name for the new file beside output file: " + Printable(file.Path),
                      true);
        return nullptr;
    }
    auto removeHeaders = qScopeGuard([&] {
        QFile::remove(headers);
        SegyIndex::RemoveFiles(headers);
    });
    auto dataset = std::make_unique<SegyData>(console, headers, mode, file.Format, described, file.Path);
    if (!dataset->IsValid())
        return nullptr;
    if (!(file.WritesIndex ? PlaceEmptyIndex(console, file, described, place, headers)
                           : RemoveIndex(console, place.Data)))
        return nullptr;
    if (const std::optional<QString> failure = ::PutInPlace(place.Data, headers)) {
        console->Fail(
            QString("cannot put the new file in place of %1: %2").arg(Printable(file.Path), *failure), true);
        return nullptr;
    }
    removeHeaders.dismiss();
    dataset->Renamed(file.Path);
    // Records that come go after the empty dataset's headers, each in place as it comes, and are committed
    // as they go, as those of an append are: readers beside the job read every record of the last commit.
    if (file.WritesIndex && mode == OpenMode::Write) {
        const bool closed = dataset->Close();
        dataset.reset();
        std::unique_ptr<DatasetWriter> writer =
            closed ? AppendInPlace(console, file, described, std::move(place), std::move(lock)) : nullptr;
        if (!writer) {
            console->Fail("cannot write the records of output file: " + Printable(file.Path), true);
            return nullptr;
        }
        writer->m_madeInPlace = true;
        return writer;
    }
    dataset->WriteBackEvery(WriteBackPart);
    if (file.WritesIndex && mode == OpenMode::Write)
        dataset->TallyWrittenTraces();
    std::unique_ptr<DatasetWriter> writer(
        new DatasetWriter(std::move(dataset), file, std::move(place), std::move(lock)));
    writer->m_inPlace = true;
    return writer;
}

DatasetDescription DatasetWriter::Written(const OutputFile& file, const DatasetDescription& shape)
{
    DatasetDescription written = shape;
    written.SampleFormatCode = SegyData::WrittenSampleFormat(file.Format);
    return written;
}

std::unique_ptr<DatasetWriter> DatasetWriter::Append(VokConsole* console, const OutputFile& file,
                                                     const DatasetDescription& incoming,
                                                     const FilesInUse& inUse)
{
    DatasetPlace place(file.Path);
    if (!MayWrite(console, place, inUse))
        return nullptr;
    std::unique_ptr<OutputLock> lock = Claim(console, place);
    if (!lock)
        return nullptr;
    return AppendInPlace(console, file, incoming, std::move(place), std::move(lock));
}

std::unique_ptr<DatasetWriter> DatasetWriter::AppendInPlace(VokConsole* console, const OutputFile& file,
                                                            const DatasetDescription& incoming,
                                                            DatasetPlace place,
                                                            std::unique_ptr<OutputLock> lock)
{
    auto dataset =
        std::make_unique<SegyData>(console, file.Path, SegyData::Appending(), Written(file, incoming));
    if (!dataset->IsValid()) {
        console->Error("cannot append to file: " + Printable(file.Path));
        return nullptr;
    }
    // Before the first appended byte.
    const std::optional<FileStamp> before = FileStamp::Of(place.Data.Target());
    // Readers beside the append read the dataset as it was, through its index, whatever the append adds.
    const FileResult journal = !before ? FileResult::Failure("the file is gone")
                                       : SegyIndex::WriteJournal(file.Path, *before, file.IsRealTime);
    if (!journal) {
        console->Fail(QString("cannot append to file: %1: %2").arg(Printable(file.Path), journal.Reason),
                      true);
        return nullptr;
    }
    dataset->ApplyHeaderKeyChanges(file.IndexKeys);
    dataset->WriteBackEvery(WriteBackPart);
    dataset->LeaveIndexStamp();
    if (file.WritesIndex)
        dataset->TallyAppendedTraces();
    std::unique_ptr<DatasetWriter> writer(
        new DatasetWriter(std::move(dataset), file, std::move(place), std::move(lock)));
    writer->m_inPlace = true;
    writer->m_sizeBeforeAppending = writer->Dataset().Layout().DataEnd();
    if (!file.IsRealTime)
        writer->m_beforeAppending = before;
    writer->m_sinceCommit.start();
    return writer;
}

bool DatasetWriter::CommitSoFar()
{
    if (!GrowsInPlace() || m_beforeAppending || !m_writesIndex || m_ended || !m_commitsSoFar ||
        !m_writtenSinceCommit)
        return true;
    if (m_sinceCommit.elapsed() < 1000 * RealTimeCommitSeconds)
        return true;
    m_sinceCommit.restart();
    // The data reach the disk before an index that describes them.
    const QString data = m_place.Data.Target();
    if (const std::optional<QString> reason = SyncFile(data))
        return Fail(QString("cannot flush file %1 to the disk: %2").arg(Printable(OutputPath()), *reason));
    const std::optional<bool> added = m_dataset->IndexAppendedSoFar();
    if (!added) {
        m_commitsSoFar = false;
        return true;
    }
    if (!*added)
        return false;
    const std::optional<FileStamp> now = FileStamp::Of(data);
    const FileResult journal =
        now ? SegyIndex::WriteJournal(OutputPath(), *now, true) : FileResult::Failure("the file is gone");
    m_writtenSinceCommit = false;
    return journal ||
           Fail(QString("cannot append to file: %1: %2").arg(Printable(OutputPath()), journal.Reason));
}

bool DatasetWriter::RemoveIndex(VokConsole* console, const QString& path)
{
    return RemoveIndex(console, OutputPlace(path));
}

bool DatasetWriter::RemoveIndex(VokConsole* console, const OutputPlace& place)
{
    return (SegyIndex::RemoveFiles(place.Name()) && SegyIndex::RemoveFiles(place.Target())) ||
           console->Fail("cannot delete the index of file: " + Printable(place.Name()), true);
}

bool DatasetWriter::Write(SeismicRecord& record, EncodedRecord& buffer,
                          const std::function<bool()>& waitForTurn)
{
    m_dataset->EncodeRecord(record, buffer);
    if (!waitForTurn())
        return false;
    m_writtenSinceCommit = true;
    return m_dataset->AppendRecord(buffer);
}

void DatasetWriter::BeginWritingBehind(std::size_t mostWaiting, std::function<bool()> hasFailed,
                                       std::function<void()> fail)
{
    m_failBehind = fail;
    // Between records, a new file that lies in memory takes the pages of the records to come, as many as
    // may wait to be written at once; the write then only copies into them. None are taken beyond the
    // traces that the description gives, since giving them back at the end would delay the commit.
    RecordWriteQueue::Idle reserve;
    if (!m_inPlace) {
        const SegyLayout& layout = m_dataset->Layout();
        const qint64 record = qint64{std::max(m_dataset->TracesPerRecord, 1)} * layout.TraceLength;
        const qint64 ahead =
            std::clamp<qint64>(record * static_cast<qint64>(mostWaiting), 1 << 20, 256 << 20);
        const qint64 end =
            m_expectedTraces > 0 ? layout.BytePosition(m_expectedTraces) : std::numeric_limits<qint64>::max();
        reserve = [this, ahead, end] { return m_dataset->ReserveAhead(ahead, end); };
    }
    m_behind = std::make_unique<RecordWriteQueue>(
        [this, hasFailed = std::move(hasFailed), fail = std::move(fail)](const EncodedRecord& encoded) {
            try {
                if (hasFailed() || m_dataset->AppendRecord(encoded))
                    return true;
            } catch (...) {
                // Like a worker that runs out of memory in a step, which is all that can throw here.
                m_dataset->Console()->Message(
                    QString("\tThe program encountered a problem while attempting to allocate memory (%1)")
                        .arg(Printable(m_dataset->ShownFileName())),
                    Qt::red);
            }
            fail();
            return false;
        },
        mostWaiting, std::move(reserve));
}

void DatasetWriter::WriteBehind(SeismicRecord& record, const TurnRunner& runInTurn)
{
    std::shared_ptr<EncodedRecord> buffer = m_behind->Buffer();
    m_dataset->EncodeRecord(record, *buffer);
    std::ranges::fill(buffer->Traces, nullptr);
    runInTurn([this, buffer = std::move(buffer)]() mutable {
        try {
            m_behind->Queue(std::move(buffer));
        } catch (...) {
            // Only memory can run out here.
            m_dataset->Console()->Message(
                QString("\tThe program encountered a problem while attempting to allocate memory (%1)")
                    .arg(Printable(m_dataset->ShownFileName())),
                Qt::red);
            m_failBehind();
        }
    });
}

/// Every record handed over is written, or the writing has failed.
bool DatasetWriter::FinishWritingBehind()
{
    if (!m_behind)
        return true;
    const bool written = m_behind->Drain();
    m_behind.reset();
    return written;
}

bool DatasetWriter::Close()
{
    const bool closed = m_dataset->Close();
    m_writeFailed = !closed || m_dataset->Status() == DeviceStatus::WriteFailed;
    return !m_writeFailed;
}

bool DatasetWriter::Fail(const QString& text) const { return m_dataset->Console()->Fail(text, true); }

// A new dataset is made whole beside the output: on the disk, with its index under its temporary name. What
// is written in place (an append, a real-time file) gets its index only at the commit, since it would
// describe the file to every reader from then on.
bool DatasetWriter::Prepare()
{
    if (m_ended)
        return false;
    if (m_prepared)
        return true;
    const bool written = FinishWritingBehind();
    // The data reach the disk before an index that describes them is in place.
    const QString data = IsInPlace() ? m_place.Data.Target() : m_temporaryData;
    const auto flushed = [&] {
        const std::optional<QString> reason = SyncFile(data);
        m_writeFailed = m_writeFailed || reason.has_value();
        return !reason ||
               Fail(QString("cannot flush file %1 to the disk: %2").arg(Printable(OutputPath()), *reason));
    };
    const auto indexed = [&] {
        return IsInPlace() || !m_writesIndex || m_dataset->RebuildIndex(m_dataset->HeaderKeys);
    };
    if (!Close() || !written || !flushed() || !indexed()) {
        Abandon();
        return false;
    }
    m_prepared = true;
    return true;
}

bool DatasetWriter::Commit(const std::function<void(DatasetDescription&)>& amend)
{
    if (!Prepare())
        return false;
    const auto index = [&] {
        if (!m_writesIndex)
            return GrowsInPlace() ? RemoveIndex(m_dataset->Console(), m_place.Data) : true;
        // What an append adds goes after what the index holds, where it can; otherwise the file is indexed
        // anew.
        const std::optional<bool> added =
            GrowsInPlace() && !amend ? m_dataset->IndexAppendedTraces() : std::nullopt;
        if (added)
            return *added;
        if (IsInPlace() && !m_dataset->RebuildIndex(m_dataset->HeaderKeys))
            return false;
        if (!amend)
            return true;
        amend(*m_dataset);
        return m_dataset->WriteIndex();
    };
    if (!index() || !PutInPlace()) {
        Abandon();
        return false;
    }
    m_ended = true;
    m_lock.reset();
    return true;
}

// The data first: until the index follows, the earlier index does not describe the new data, and a reader
// rebuilds it. Whatever is left of the earlier index goes last.
bool DatasetWriter::PutInPlace()
{
    const QString& name = m_place.Data.Name();
    if (GrowsInPlace()) {
        // The backup holds the rows of the traces that were there before. The journal goes in the job's
        // commit: until then a kill leaves the append to be cut back, as the job's other outputs stay old.
        RemoveFromPlace(SegyIndex::BackupPath(name));
        if (JobCommit::Current()) {
            RemoveFromPlace(SegyIndex::EarlierIndexPath(name));
            RemoveFromPlace(SegyIndex::JournalPath(name));
        } else if (const FileResult removed = SegyIndex::RemoveJournal(name); !removed)
            m_dataset->Console()->Warning(removed.Reason);
        return true;
    }
    if (IsInPlace()) {
        QFile::remove(SegyIndex::BackupPath(name));
        return true;
    }
    // The job's files rename the data and the index where they are.
    if (m_isReserved) {
        m_temporaryData.clear();
        m_temporaryIndex.clear();
        return true;
    }
    if (const std::optional<QString> reason = ::PutInPlace(m_place.Data, m_temporaryData))
        return Fail(QString("cannot put the new file in place of %1: %2").arg(Printable(name), *reason));
    m_temporaryData.clear();

    // The index goes beside the data, even where the name is a link, so that the readers of the file that
    // the link leads to find it there.
    const QString& indexPath = m_place.Index.Name();
    if (m_writesIndex) {
        if (const std::optional<QString> reason = Rename(m_temporaryIndex, indexPath))
            return Fail(
                QString("cannot put the new index in place of %1: %2").arg(Printable(indexPath), *reason));
        m_temporaryIndex.clear();
    } else {
        RemoveFromPlace(indexPath);
    }
    RemoveFromPlace(SegyIndex::BackupPath(name));
    if (const QString beside = m_place.IndexBesideLink(); !beside.isEmpty()) {
        RemoveFromPlace(beside);
        RemoveFromPlace(beside + "bak");
    }
    RemoveFromPlace(SegyIndex::JournalPath(name));
    return true;
}

void DatasetWriter::Abandon()
{
    if (std::exchange(m_ended, true))
        return;
    if (m_behind)
        m_behind->Cancel();
    m_behind.reset();
    if (m_dataset->Device()->IsOpen())
        Close();
    if (m_beforeAppending) {
        const std::optional<QString> reason = CutBackTo(OutputPath(), *m_beforeAppending);
        if (!reason) {
            SegyIndex::TakeBackEarlierIndex(OutputPath());
            static_cast<void>(
                SegyIndexFile::CutBackTo(SegyIndex::IndexPath(OutputPath()), *m_beforeAppending));
        }
        if (reason || !SegyIndex::RemoveJournal(OutputPath()))
            m_dataset->Console()->Error(
                "cannot remove the appended traces from file: " + Printable(OutputPath()), true);
    } else if (IsInPlace()) {
        // The records that a real-time job acquired cannot be had again. Its index is that of the emptied
        // file, one half made, or that of the file before it was appended to, and a reader indexes them
        // again, once the journal of an append, which would keep it to the earlier records, is gone.
        if (GrowsInPlace())
            if (const FileResult removed = SegyIndex::RemoveJournal(OutputPath()); !removed)
                m_dataset->Console()->Warning(removed.Reason);
    } else {
        RemoveTemporary(m_temporaryData);
        RemoveTemporary(m_temporaryIndex);
        m_temporaryData.clear();
        m_temporaryIndex.clear();
    }
    m_lock.reset();
}
