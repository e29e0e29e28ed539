// The trace-header index of a SEG-Y dataset: a row of header values for each trace, and the order in
// which the traces are read. It is kept in a file beside the data, of which there may be a backup.
#pragma once

#include "base/FileWriting.h"
#include "voklib/segy/SegyIndexFile.h"
#include "voklib/segy/SortList.h"

#include <optional>

class SegyData;
struct RowChange;
struct TraceExtremes;

/// How an index stands to the data file beside it.
enum class IndexState {
    Missing,
    Unreadable, ///< Not an index of a version that this release reads; opening it says why.
    Old,        ///< Of a version that must be rebuilt.
    Stale,      ///< Not built from the data file as it is now.
    Damaged,    ///< Cut short or garbled, though of the data file as it is now, as far as can be told.
    Current
};

struct IndexCheck
{
    IndexState State = IndexState::Missing;
    /// For a stale index, what it was built from and what the data file is; for a damaged one, what is
    /// wrong with it.
    QString Reason;
    /// For a damaged index: whether what precedes its rows reads whole (the header layout, the description
    /// and the keys of the dataset), so that only the rows, which the data file holds too, are lost.
    bool HeaderIsSound = false;
    /// For a stale index: whether the data file has the size that it had, so that it was only touched or
    /// copied, as far as can be told.
    bool SameSize = false;
    /// While another job appends to the dataset: the data file as it was before, which the index describes
    /// and beyond which nothing is read.
    std::optional<FileStamp> EarlierData;
};

/// Where a record lies in the order of its index: its first position, from 0, and its trace count.
struct RecordPositions
{
    int First = 0;
    int Count = 0;
};

class SegyIndex
{
public:
    /// The version that an index is written in.
    static constexpr int CurrentVersion = IndexProperties::CurrentVersion;
    /// An index of an older version must be rebuilt.
    static constexpr int OldestUsableVersion = 12;

    // These take the path of a data file or of its index. The data file of an index ends in ".sgy".
    static QString IndexPath(const QString& path);
    /// The index's name beside the path itself, even where the path is a link: where the index of a dataset
    /// written through a link once lay.
    static QString IndexBesideName(const QString& path);
    /// The other datasets in the folder of the file that `path` leads to whose index is its own, as their
    /// names differ only in what follows the last ".": SEG-Y files there, the one that the index records,
    /// and names that another job holds, which need not be there yet.
    static QStringList SharersOf(const QString& path);
    static QString BackupPath(const QString& path) { return IndexPath(path) + "bak"; }
    static QString DataPath(const QString& path);
    static bool Exists(const QString& path);
    /// The index file's version. If its header cannot be read, that is reported and the version is
    /// given as the current one, so that nobody takes the file for merely old.
    static int ReadHeader(VokConsole* console, const QString& path);
    /// Deletes the index and its backup. False if one of them remains.
    static bool RemoveFiles(const QString& path);

    /// Whether the index beside the data file at `path` was built from that file as it is now, after any
    /// unfinished append was settled (see Settle). Says nothing to the console.
    static IndexCheck Check(const QString& path);

    // An append journal records the data file as it was before a job appended to it; it is written before
    // the first appended byte and removed once the job has committed its index, or cut the file back.
    // It lies beside the file that the path leads to. While it is there, readers read the dataset as it
    // was, through the index of that, and nothing after it.
    // A journal names the data file by its identity, gives its length and time as the append found them
    // and the appending job, and bears the job's mark over these and the file's bytes before its earlier
    // end; one that does not prove itself so of this file is no journal.
    static QString JournalPath(const QString& path);
    struct Journal
    {
        /// Whether anything stands at the journal's name.
        bool Stands = false;
        /// The data file as it was before the append, where the journal proves itself.
        std::optional<FileStamp> Earlier;
        bool Keeps = false;
        /// Where something stands that is no journal of an append to this file: what it is, naming it.
        QString Objection;
    };
    static Journal ReadJournalWhole(const QString& path);
    /// The journal's earlier stamp, where it proves itself.
    static std::optional<FileStamp> ReadJournal(const QString& path);
    /// `keepsAppended` for an append whose records cannot be had again (real time): one that does not
    /// commit leaves them, to be indexed by the next reader, and is not cut back.
    static FileResult WriteJournal(const QString& path, const FileStamp& earlier, bool keepsAppended = false);
    /// Why WriteJournal would be refused by what stands at the names of the journal, the index that it keeps
    /// and the index that the append adds to; empty where nothing does.
    static QString JournalObjection(const QString& path);
    /// Whether the journal is of an append that keeps what it appended.
    static bool JournalKeepsAppended(const QString& path);
    static FileResult RemoveJournal(const QString& path);
    /// The index as it was before the append, which the journal keeps beside itself (a link to it, or a
    /// copy) until the append has been committed or cut back; put back in place of the index when the file
    /// is cut back, so that the file and its index are both as they were.
    static QString EarlierIndexPath(const QString& path);
    static void TakeBackEarlierIndex(const QString& path);
    /// Honours the journal of an append that did not finish, where the job that wrote it has ended: if the
    /// index does not describe the whole file, the file is cut back to what it was before, and the journal
    /// is removed. `holdsLock` tells that the caller holds the dataset's OutputLock; otherwise this takes
    /// it for the moment, and leaves a journal whose job still runs. Gives the journal that stays, if any.
    static std::optional<FileStamp> Settle(VokConsole* console, const QString& path, bool holdsLock = false);
    /// Also in Settle: where a job ended after its new data were in place and before its new index was, the
    /// index that it left under a temporary name, built from those data, is put in place.
    static void FinishPuttingInPlace(VokConsole* console, const QString& path, bool holdsLock);
    /// Also in Settle, after that: what a job that ended while it built or rebuilt the index left beside it
    /// under temporary names is removed, under the dataset's OutputLock, so that no live job's file goes;
    /// for a caller that does not hold the lock (a reader), also what a killed writer of the dataset left,
    /// and the lock file.
    static void RemoveUnfinishedIndexes(VokConsole* console, const QString& path, bool holdsLock);

    /// An index without rows, for the dataset's header keys.
    explicit SegyIndex(SegyData& dataset);

    /// Gives the dataset its description, its header keys and its format; see also FitsData. With
    /// `inFileOrder`, rows that stand in the order of the index's own sort keys, or whose order by them the
    /// file holds, are not sorted, nor read whole: the order and the records are those that the file
    /// lists, and each row is checked as it is read. Whatever needs another order, or changes one, sorts
    /// them first.
    bool ReadDiskFile(IndexMode mode, bool inFileOrder = false);
    /// The runs of appended traces that the index file holds after its own rows, as it was last read.
    int AppendedRunCount() const { return m_file.AppendedRunCount(); }
    /// For ReadDiskFile, while another job appends to the data file: the file as it was before, of which
    /// the index is read as it then stood.
    void ReadAsOf(std::optional<FileStamp> data) { m_wantedData = data; }
    /// For the next ReadDiskFile: rows that it would sort are left in file order, with no records, for
    /// the caller to sort at once, as SortTracesKept does; OpenedUnsorted then says so.
    void LeaveUnsortedOnReading() { m_leavesUnsorted = true; }
    bool OpenedUnsorted() const { return m_openedUnsorted; }
    /// Of an index read in the order that its file holds: adds the rows of traces appended to the data
    /// file, now `data`, whose ranges and samples `extremes` gives, to the index file after what it holds;
    /// the index is then read as the whole file's. Where they go on in the order of rows in order and begin
    /// a record of their own, the rows and their records are all that is added; otherwise the run also
    /// carries their order and the records of the order that they begin or join. Nothing where they cannot
    /// be added so, which leaves the index file as it was and the index to be written whole; false after a
    /// failure, which is reported.
    std::optional<bool> AppendRows(const IndexRows& rows, const TraceExtremes& extremes,
                                   const FileStamp& data);
    /// Makes the rows from the data file, for the dataset's header keys, and sorts them by its sort keys;
    /// rows that stand in that order already are taken in file order, with no order held.
    bool Build();
    /// Rows that do not stand in the order of the sort keys are written with that order after them, where
    /// the order held is a sort of the rows as they are by those keys.
    bool Write();
    /// Leaves a backup that exists as it is.
    bool WriteBackup();
    /// Also rewrites the index file. After a failure to read the backup nothing has changed.
    bool RestoreBackup();

    /// False for an index that is yet to be built, or whose header alone was read.
    bool HasRows() const { return m_hasRows; }
    /// Whether the rows are those of the dataset's file, trace for trace; if not, that is reported. Of rows
    /// read in file order, the first and the last are checked here, and the others as they are read.
    bool FitsData() const { return FitsData(m_file, IndexPath()); }
    /// Whether the rows were read in file order, unsorted, so that each is to be checked as it is read.
    bool ChecksRowsAsRead() const { return m_checksRowsAsRead; }
    /// Whether the order is taken from the index file as it is needed: that of its rows, or the one that
    /// it holds after them.
    bool IsInFileOrder() const { return m_inFileOrder; }
    /// Of an order taken from the index file: whether it is the one that it holds after the rows.
    bool IsStoredOrder() const { return m_inFileOrder && m_storedOrder; }

    const TraceHeaderKeyMap& Keys() const { return m_file.Keys; }
    /// In file order. Those that were read or written are read from the index file as they are needed;
    /// HoldRows brings them into memory, where they change until Write.
    IndexRows& Rows() { return m_file.Rows; }
    const IndexRows& Rows() const { return m_file.Rows; }
    /// False, with a warning, if the rows cannot be read from the index file.
    bool HoldRows();

    // The order; any number of threads may read it at once.
    int TraceCount() const { return m_inFileOrder ? Rows().RowCount() : m_order.TraceCount(); }
    /// The trace at `position` of the order, from 0; -1 where a stored order cannot be read there.
    int TraceAt(int position) const
    {
        if (!m_inFileOrder)
            return m_order.TraceAt(position);
        return m_storedOrder ? m_file.StoredTraceAt(position).value_or(-1) : position;
    }
    int RecordCount() const;
    /// The record's traces, as positions in the order. Nothing for a record that does not exist, or that
    /// the index file does not list whole.
    std::optional<RecordPositions> PositionsOf(int record) const;
    /// In file order, where the file read lists where records start: whether the traces before and after
    /// the record's own belong to other records, as its rows say; always true otherwise. False too if the
    /// rows cannot be read.
    bool RecordEndsHold(int record) const;
    /// A trace's value at a sort level, as the order takes it. Nothing if its row cannot be read.
    std::optional<double> SortValue(int trace, int level) const;
    int FewestTraces() const { return m_file.Properties.FewestTraces; }
    int MostTraces() const { return m_file.Properties.MostTraces; }

    /// False, with a warning, if the rows cannot be read from the index file.
    bool LoadSortValues(DataSortKeys keys);
    /// The dataset takes the keys. The traces are sorted by the values last loaded and cut into records.
    /// False, with a warning, if the rows cannot be read or the sort's scratch file cannot be written.
    bool SetSortKeys(DataSortKeys keys);
    /// The dataset takes the keys, and the order becomes a sort of the traces that `keeps` accepts alone,
    /// cut into records: what a read within limits takes costs what it returns. The order is never written
    /// as the index's, and gives way to a whole one for any other order, the supergathers and a write.
    /// False, with a warning, if the rows cannot be read or the sort's scratch file cannot be written; the
    /// order is then as it was.
    bool SortTracesKept(DataSortKeys keys, const KeepsTrace& keeps);
    /// Whether the order is taken from the index file, and is that of `keys`.
    bool IsFileOrderBy(DataSortKeys keys) const { return m_inFileOrder && m_fileOrderKeys == keys; }
    /// Whether the order is taken from the index file, and is by `key` first.
    bool IsFileOrderFirstBy(TraceHeaderKey key) const
    {
        return m_inFileOrder && m_fileOrderKeys.Primary == key;
    }
    /// Whether the order holds only some of the traces.
    bool IsPartialOrder() const { return !m_inFileOrder && m_order.IsPartial(); }
    /// The number of records in the order of `keys`, which leaves the index's own as it is. Nothing, with an
    /// error, if the rows cannot be read or the sort's scratch file cannot be written.
    std::optional<int> CountRecords(DataSortKeys keys) const;
    /// Moves the record-level values onto the increments of the dataset's range limits, in the rows too,
    /// and joins the records that then agree. An order of some traces stays one where `keepsPartial` says
    /// that it holds every trace that the limits can pass once moved; otherwise all traces are sorted
    /// first. False, with a warning, if the rows cannot be read.
    bool FormSupergathers(bool keepsPartial = false);
    /// The levels whose values supergathers of records by `keys` move.
    static int SupergatherLevelCount(DataSortKeys keys)
    {
        return keys.Flag == RecordFlag::OnEachTrace ? 0 : RecordLevelCount(keys.Flag);
    }

    /// Changes every row, and the dataset's ranges of the keys that the change refreshes; Write keeps the
    /// rows. False, with a warning, if the rows cannot be read or written.
    bool ChangeRows(const RowChange& change);

    /// Gives the dataset's ranges the values that any trace will replace.
    void ResetHeaderRanges();

private:
    QString IndexPath() const;
    std::optional<bool> AppendRowsInOrder(const IndexRows& rows, const TraceExtremes& extremes,
                                          const FileStamp& data);
    /// Sorts the appended traces and finds, record by record, where each record of theirs goes among the
    /// records there: a search that reads a row for each record it passes, and the traces of each record
    /// that they join.
    std::optional<bool> AppendSortedRows(const IndexRows& rows, const TraceExtremes& extremes,
                                         const FileStamp& data);
    static void IncludeExtremes(DatasetDescription& described, const TraceExtremes& extremes);
    bool FitsData(const SegyIndexFile& file, const QString& path) const;
    bool Adopt(SegyIndexFile file, IndexMode mode, bool inFileOrder = false);
    /// Works out whether the rows are in the order of the dataset's sort keys, and if so their records.
    bool FindFileOrder(const char* operation);
    bool IsWritablePath(const QString& path) const;
    /// The index file, to be filled with rows as they come; null where it cannot be written.
    std::shared_ptr<IndexFileUnderway> BeginFile() const;
    bool ScanRows(QString& writeFailure);
    /// Says that the index file cannot be written, and why.
    bool FailToWrite(const QString& reason) const;
    bool SortAllRows();
    /// After Build: the rows' own order where they stand in the order of the sort keys, else a sort.
    bool OrderBuiltRows();
    /// The order becomes that of the rows, or that which the file read holds, by the dataset's sort keys,
    /// with the records that the file's properties count; `checksRowsAsRead` for rows read from a file,
    /// unchecked.
    void TakeFileOrder(bool checksRowsAsRead);
    /// Before a Write of rows not in order: the order to be written after them, if there is one.
    void SetOrderToWrite();
    void ForgetOrder();
    /// Where the order holds only some traces, sorts them all by the dataset's keys.
    bool TakeWholeOrder();
    /// For a sort of the rows: the dataset's memory for it, and the index's folder for its scratch files.
    SortScratch Scratch() const;
    /// Says why the sort failed.
    bool FailToSort(const SortList& order) const;
    /// Sorts rows read in file order, which then stay in memory as any others do. False, with a warning,
    /// if the rows cannot be read; then nothing has changed.
    bool SortFileOrder();
    bool WarnOfUnreadableRows() const;
    void BuildRecords();
    bool PrepareToWrite();

    SegyData& m_dataset;
    SegyIndexFile m_file;
    SortList m_order;
    bool m_hasRows = false;
    /// Instead of m_order, the order of the file's rows, or the order that the file holds, by these keys.
    bool m_inFileOrder = false;
    bool m_storedOrder = false;
    /// The keys whose values m_order last loaded from the rows as they are, and those by which it is a
    /// sort of them, if it is; a stored order is written from it only then.
    std::optional<DataSortKeys> m_loadedKeys;
    std::optional<DataSortKeys> m_sortedBy;
    DataSortKeys m_fileOrderKeys;
    bool m_checksRowsAsRead = false;
    std::optional<FileStamp> m_wantedData;
    bool m_leavesUnsorted = false;
    bool m_openedUnsorted = false;
};
