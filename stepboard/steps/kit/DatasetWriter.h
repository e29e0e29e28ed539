// The one way in which a job writes a SEG-Y dataset: open, write in order, then commit or abandon.
//
// The output's name is resolved once, into a DatasetPlace, and every part of the writing works from it. The
// writer claims the output (OutputLock) for the time it writes it, taking over the claim that its job made
// at its start (JobClaims), so that a second job refuses at once, and first removes what a killed job left
// of it. A new dataset is written under a temporary name in the
// folder of the file that the output's name leads to, and its index under one beside the index's place;
// the earlier dataset stays as it was until Commit. Commit flushes both to the disk and renames the data
// and then the index over the earlier ones; a job that ends otherwise removes them. An index records the
// data file that it was built from, so that whenever the process ends, the output's name holds the
// earlier dataset or the whole new one, and no index is taken for data that it was not built from.
//
// The output of a job whose input is real time (a watched folder, a TCP/IP feed, a tape) is written in
// place under its own name, as each record comes. Such a job may run for hours, it ends by a stop, and the
// records it acquires cannot be shot again: a file under a temporary name would be removed as a leftover
// once the job was killed, and would not be at the output's name when it is uploaded after each record.
// The earlier index goes before the file is emptied, and an index of the emptied file follows. Where the
// output is indexed, the records are then appended to the emptied file as to any dataset in real time, so
// that readers beside the job read every record of its last commit; otherwise the index of the records is
// written at the end. After a kill the output's name holds every whole record, beside an index that was not
// built from them all, and the next reader indexes them again.
//
// A dataset that is one of a job's files (JobOutputFiles) is made at the names that those reserved beside the
// target that they resolved; its writer takes that place as it is, holds no lock of its own, and leaves the
// rename to the job's files.
//
// An append writes in place. Before its first byte it leaves a journal of the file as it was; an append
// that does not commit cuts the file back to that, and whoever next opens the dataset honours the journal
// of one that was killed (SegyIndex::Settle). While the journal is there, a reader reads the dataset as
// the journal records it, through the index as it stood for that. A real-time append keeps each record as it
// comes, as a new real-time dataset does: its journal says so, and is never honoured by cutting the file
// back; now and then it indexes what it has so far and moves the journal on to it (CommitSoFar); after a kill
// or a failure the earlier index, which was not built from the grown file, makes the next reader index every
// whole record. Every failure is reported to the console; failing the job is the caller's part.
#pragma once

#include "base/OutputLock.h"
#include "steps/kit/DatasetPlace.h"
#include "steps/kit/FilesInUse.h"
#include "steps/kit/RecordWriteQueue.h"
#include "voklib/segy/SegyData.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct OutputFile
{
    QString Path;
    SegyFormat Format;           ///< A file that is appended to keeps its own.
    TraceHeaderKeyMap IndexKeys; ///< Besides those of the incoming dataset, or of the one appended to.
    bool WritesIndex = true;
    bool DropsDeadTraces = false;
    bool IsReadBack = false; ///< Records are read and rewritten through Dataset.
    bool IsRealTime = false; ///< Written in place, for a job whose input is real time.
};

class DatasetWriter
{
public:
    /// Makes a new dataset for records like `shape`'s, which Commit puts in place of whatever is at the
    /// path. Null on failure, which leaves the old file and its index alone. A real-time one is the file at
    /// the path, emptied once its index is gone.
    static std::unique_ptr<DatasetWriter> Create(VokConsole* console, const OutputFile& file,
                                                 const DatasetDescription& shape, const FilesInUse& inUse);
    /// What Create or, where `appends`, Append refuses of `file` before any record is written, as they
    /// refuse it: its name, what stands at its own files' names, its claim, what a killed job left of it.
    /// For a job whose records may come long after its start; it writes no record.
    static bool CheckAhead(VokConsole* console, const OutputFile& file, const FilesInUse& inUse,
                           bool appends);
    /// Why no dataset may be written at `place`, among the files `inUse`; empty where one may.
    static QString Objection(const DatasetPlace& place, const FilesInUse& inUse);
    /// Makes the new dataset of a job's file at the names reserved, where Commit closes and indexes it; the
    /// job's files hold the output and put the file in place. The reserved place stands for the path, and
    /// nothing of it is resolved again.
    static std::unique_ptr<DatasetWriter> Create(VokConsole* console, const OutputFile& file,
                                                 const DatasetDescription& shape, const FilesInUse& inUse,
                                                 const ReservedDataset& reserved);
    /// Records of the `shape` as `file` holds them once they are written.
    static DatasetDescription Written(const OutputFile& file, const DatasetDescription& shape);
    /// Null unless the dataset is indexed, ends at its last indexed trace and agrees with `incoming` as it
    /// is written.
    static std::unique_ptr<DatasetWriter> Append(VokConsole* console, const OutputFile& file,
                                                 const DatasetDescription& incoming, const FilesInUse& inUse);
    /// Deletes a dataset's index and its backup, also those beside the file that `path` is a link to.
    static bool RemoveIndex(VokConsole* console, const QString& path);

    /// Abandons a dataset that was not committed.
    ~DatasetWriter() { Abandon(); }
    Q_DISABLE_COPY_MOVE(DatasetWriter)

    SegyData& Dataset() const { return *m_dataset; }
    /// Onto a dataset that was there before the job.
    bool IsAppending() const { return GrowsInPlace() && !m_madeInPlace; }
    /// Written at the output's name from the start: a real-time dataset, or one appended to.
    bool IsInPlace() const { return m_inPlace; }
    /// Real time: what was written stays, however the job ends.
    bool KeepsWhatItWrote() const { return m_inPlace && !m_beforeAppending; }
    /// After Commit or Abandon: whether a write, by any worker, or the close has failed.
    bool WriteFailed() const { return m_writeFailed; }
    /// What was written, over every worker: samples written as 0 that no dataset could hold, traces, and
    /// whether any sample was not 0. See ReportWrittenOutput.
    const WrittenSamples& Written() const { return *m_written; }
    /// From here on the samples are noted in `written`, for an output of several datasets that is spoken
    /// of as one. It must outlast the writer.
    void NoteWrittenIn(WrittenSamples& written);

    /// For several workers at once, each with a buffer of its own: encodes, waits for the turn, and writes.
    /// The traces get the number, type and position that they have in the file.
    bool Write(SeismicRecord& record, EncodedRecord& buffer, const std::function<bool()>& waitForTurn);
    /// For several workers at once, where nothing looks at the record once it is written: from here on the
    /// records go through WriteBehind, and a thread of the writer's own writes them in record order, with
    /// about `mostWaiting` records encoded and not yet written. A write does nothing after `hasFailed`, and
    /// calls `fail` when it fails itself. Before the workers start.
    void BeginWritingBehind(std::size_t mostWaiting, std::function<bool()> hasFailed,
                            std::function<void()> fail);
    /// Encodes into a buffer of the writer's, and hands the write to `runInTurn`, which runs it in the
    /// record's turn; the worker need not wait. The traces do not learn their positions.
    using TurnRunner = std::function<void(std::function<void()> work)>;
    void WriteBehind(SeismicRecord& record, const TurnRunner& runInTurn);
    /// For one thread.
    bool Write(SeismicRecord& record)
    {
        m_writtenSinceCommit = true;
        return m_dataset->WriteRecord(record);
    }
    /// For a real-time append, between records or while the input waits for one: now and then, the records
    /// appended so far are put on the disk, added to the index after what it holds, and named by the journal,
    /// so that a reader from then on reads them too; the append goes on. The longer the index's list of
    /// appends, the less often. Nothing happens where the index cannot take them so, which leaves them to the
    /// end. False after a failure, which is reported.
    bool CommitSoFar();

    /// Once the records are through, before the job's outputs are put in place: closes a new file, puts it on
    /// the disk and writes its index under its temporary name, so that Commit has only to put it in place. If
    /// that fails, the dataset is abandoned. For a job that is to end well; Commit does it where it was not.
    bool Prepare();
    /// Closes the file, indexes it and puts it in place. If that fails, the dataset is abandoned. `amend`
    /// changes what the index records of the dataset, where the trace headers cannot say it, before the
    /// index is saved again. Only for a job that ends well.
    bool Commit(const std::function<void(DatasetDescription&)>& amend = {});
    /// A new file is removed, and the earlier one stays as it was. One that was appended to is cut back to
    /// what its index describes. A real-time one, new or appended to, keeps the records written. After
    /// Commit, nothing happens.
    void Abandon();
    /// The output as it is named.
    const QString& OutputPath() const { return m_place.Data.Name(); }

private:
    DatasetWriter(std::unique_ptr<SegyData> dataset, const OutputFile& file, DatasetPlace place,
                  std::unique_ptr<OutputLock> lock);

    static std::unique_ptr<DatasetWriter> CreateInPlace(VokConsole* console, const OutputFile& file,
                                                        const DatasetDescription& described, OpenMode mode,
                                                        DatasetPlace place, std::unique_ptr<OutputLock> lock);
    static std::unique_ptr<DatasetWriter> AppendInPlace(VokConsole* console, const OutputFile& file,
                                                        const DatasetDescription& incoming,
                                                        DatasetPlace place, std::unique_ptr<OutputLock> lock);
    static std::unique_ptr<DatasetWriter> CreateNew(VokConsole* console, const OutputFile& file,
                                                    const DatasetDescription& described, OpenMode mode,
                                                    DatasetPlace place, std::unique_ptr<OutputLock> lock,
                                                    const QString& data, const QString& index);
    static bool RemoveIndex(VokConsole* console, const OutputPlace& place);
    /// Records go after what the dataset held, and are added to its index: an append, or a real-time
    /// dataset that the job made empty.
    bool GrowsInPlace() const { return m_sizeBeforeAppending.has_value(); }
    bool Close();
    bool FinishWritingBehind();
    bool Fail(const QString& text) const;
    bool PutInPlace();

    std::unique_ptr<SegyData> m_dataset;
    WrittenSamples m_ownWritten;
    WrittenSamples* m_written = &m_ownWritten;
    std::unique_ptr<RecordWriteQueue> m_behind;
    std::function<void()> m_failBehind;
    bool m_writesIndex;
    const DatasetPlace m_place;
    std::unique_ptr<OutputLock> m_lock;
    /// Of a new dataset, until it is put in place.
    QString m_temporaryData, m_temporaryIndex;
    std::optional<qint64> m_sizeBeforeAppending;
    int m_expectedTraces = 0; ///< Of a new dataset, as its description gives them; 0 where unknown.
    std::optional<FileStamp> m_beforeAppending; ///< Of an append that is cut back unless it commits.
    bool m_inPlace = false;
    bool m_madeInPlace = false; ///< A real-time dataset that the job made, and appends its records to.
    bool m_isReserved = false;  ///< Put in place by the job's files.
    bool m_writeFailed = false;
    bool m_prepared = false;
    bool m_ended = false;
    QElapsedTimer m_sinceCommit; ///< Of a real-time append, since it began or last committed what it had.
    bool m_commitsSoFar = true;
    /// Of a real-time append: records that CommitSoFar has yet to commit. Set by the workers in their turns
    /// and while the input waits.
    std::atomic<bool> m_writtenSinceCommit = false;
};
