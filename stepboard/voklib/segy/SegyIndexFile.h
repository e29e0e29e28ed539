// What an index file (".indx") holds, and how it and its backup (".indxbak") are read and written. Both
// are Qt data streams, and both are replaced atomically. Every failure is reported to the console.
#pragma once

#include "base/FileSync.h"
#include "base/VokConsole.h"
#include "voklib/segy/IndexFileUnderway.h"
#include "voklib/segy/IndexProperties.h"
#include "voklib/segy/IndexRows.h"
#include "voklib/segy/SegyFormat.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <functional>

enum class IndexMode { FullRead, HeaderOnly };

struct SegyIndexFile
{
    int Version = IndexProperties::CurrentVersion;
    QString DatasetName; ///< As it was when the index was made; files get renamed.
    SegyFormat Format;
    IndexProperties Properties;
    TraceHeaderKeyMap Keys;
    /// One for each trace, in file order. Those of an index file that was read whole stay in the file, and
    /// are read from it as they are needed; those of a backup are held in memory.
    IndexRows Rows;
    /// Where the rows of an index being built are written as they come, if they are: the file that Write
    /// then completes and puts in place.
    std::shared_ptr<IndexFileUnderway> Underway;
    /// The data file that the index was built from, as it was then; files of version 13 and later.
    std::optional<FileStamp> BuiltFrom;
    /// Whether sorting the rows by the sort keys of the properties leaves every trace where it is, so that
    /// the records are runs of traces in file order; files of version 14 and later.
    bool RowsInOrder = false;
    /// Of rows not in order: whether the file holds, after the rows, the order that a sort of them by the
    /// sort keys of the properties gives (the trace at each position, from 0) and the starts of its
    /// records, so that a read in that order takes them from the file and sorts nothing; files of version
    /// 15 and later.
    bool OrderStored = false;
    /// Set before a Write of an order: the trace at each position of it.
    std::function<int(int position)> OrderTraces;
    /// Of rows in order, or of a stored order, whose records are not all of one trace: the first position of
    /// each record, from 0, which the file holds after the rows and the order. Set before Write; a file that
    /// is read keeps them.
    std::vector<std::int32_t> RecordStarts;
    // Written back as read.
    std::array<qint32, 3> ReservedValues{};
    std::array<qint32, 200> ReservedBlock{};
    /// For a read: the data file as the reader takes it, where an append may have moved on since (its
    /// journal's record of the file before it). Of the appends that the index holds, those after the last
    /// one that describes it are not read.
    std::optional<FileStamp> WantedData;

    /// Of the traces appended since the index was written whole: how many runs of them it holds after its
    /// own rows, each with its rows, the starts of its records and the description of the dataset as it
    /// then stood. A reader takes them as the file's rows and records; a write makes the file whole again.
    int AppendedRunCount() const { return static_cast<int>(m_segments.size()); }
    /// The most runs that an index holds before an append writes it whole. Runs are merged in tiers as they
    /// come (see MergeStart), so that an index holds a few of each tier and no append comes near this.
    static constexpr int MostAppendedRuns = 256;
    /// How many runs of a tier are merged into one of the next, which holds about as many times the traces.
    static constexpr int MergeFanout = 4;
    /// The head of a run of appended traces, as the file holds it.
    struct RunHead
    {
        qint32 FirstTrace = 0, TraceCount = 0, FirstRecord = 0, RecordCount = 0, ColumnCount = 0;
        qint64 PropertiesSize = 0;
        FileStamp BuiltFrom;
        bool Sorted = false;
        qint32 TouchedCount = 0;
    };
    /// A merge under way: the runs that it takes (by their first trace and record and their counts), the
    /// size of its run, how much of that is written, and where its room begins in the file.
    struct Reservation
    {
        qint32 FirstTrace = 0;
        qint32 TraceCount = 0;
        qint32 FirstRecord = 0;
        qint32 RecordCount = 0;
        qint64 Size = 0;
        qint64 Done = 0;
        qint64 Start = 0;
    };
    /// The merges under way, of the runs taken.
    const std::vector<Reservation>& MergesUnderWay() const { return m_merges; }
    /// After what the index at `path` holds, the rows of the traces appended to its data file, the first
    /// trace of each of their records (from 0, in the whole dataset), and the description as it now stands,
    /// built from `data`. The earlier contents stay as they are, so that a reader who opened them reads them
    /// on; a run cut short by a kill is no run, and the next one takes its place. False, with a message,
    /// where it cannot be written, and nothing that a reader takes has changed.
    static bool AppendRun(VokConsole* console, const QString& path, const IndexProperties& properties,
                          const FileStamp& data, const IndexRows& rows,
                          std::span<const std::int32_t> recordStarts);
    /// A record of the order after a run that carries its own order: one that the run's traces begin or
    /// join. `Number` counts from 1 in that order; `Older` is how many of its traces the record held
    /// before, 0 for a new one; `Traces` how many it holds after.
    struct TouchedRecord
    {
        std::int32_t Number = 0;
        std::int32_t Older = 0;
        std::int32_t Traces = 0;
    };
    /// The table of the records of a run that carries its own order, as read and checked: each record, and
    /// for each and for the end, the new records before it, the run's traces in the records before it and
    /// the place of its traces in the run's list.
    struct RunRecordTable
    {
        std::vector<TouchedRecord> Touched;
        std::vector<std::int32_t> NewBefore;
        std::vector<std::int32_t> AddedBefore;
        std::vector<qint64> ListedBefore;
    };
    /// The most runs that carry their own order which an index holds before an append writes it whole:
    /// a reader looks a record up through each of them.
    static constexpr int MostSortedRuns = 96;
    int SortedRunCount() const;
    /// Whether the order is no longer that of the rows or of the order stored after them, but runs merge
    /// into it.
    bool HasSortedRuns() const { return SortedRunCount() > 0; }
    /// As AppendRun, for traces that do not go on in the order: besides their rows, the records of the
    /// order that they begin or join, in that order, and the traces of each of those records in their order
    /// (the whole dataset's numbers, from 0), one record after the other, so that a reader finds every
    /// record that the run touched in it and every other one where it was.
    static bool AppendSortedRun(VokConsole* console, const QString& path, const IndexProperties& properties,
                                const FileStamp& data, const IndexRows& rows,
                                std::span<const TouchedRecord> touched, std::span<const std::int32_t> traces);
    /// Of an index whose data file is cut back to `data`: what it holds after the run that describes that
    /// goes. False where it cannot be cut.
    static bool CutBackTo(const QString& path, const FileStamp& data);

    /// Up to the key map, of any version.
    bool ReadHeader(VokConsole* console, const QString& path);
    /// The version of a file that begins with the type word of an index, whatever follows it.
    static std::optional<int> SignatureVersion(const QString& path);
    /// After ReadHeader of a file of version 10 or later: why its rows are not whole, if they are not. The
    /// size is checked, and the first and the last value, so that this costs little.
    std::optional<QString> RowDamage(const QString& path) const;
    /// Whether the index describes a data file of that stamp: the one that it was built from or, for a file
    /// older than version 13, one of the size that the traces that it lists take, after headers of a
    /// whole number of text blocks.
    bool Describes(const FileStamp& data) const;
    /// For a data file whose traces were rewritten in place: an index of version 13 or later that was built
    /// from `before` is marked as built from `after`. Nothing else changes.
    static bool Restamp(const QString& path, const FileStamp& before, const FileStamp& after);
    /// A version before 10 gives false without a word. Every row is read and checked, and is then left in
    /// the file, which stays open; with `inFileOrder`, rows in order are not read here but checked as they
    /// are read, as are the starts of their records.
    bool Read(VokConsole* console, const QString& path, IndexMode mode, bool inFileOrder = false);
    /// After a Read with `inFileOrder`: whether the rows are in order and were left to be checked as they
    /// are read.
    bool IsReadInFileOrder() const { return m_recordsFile != nullptr; }
    /// After a Read in file order of a stored order, or of one that runs merge into: the trace at `position`
    /// of it, read from the file. Nothing if it cannot be read or lies outside the traces.
    std::optional<int> StoredTraceAt(int position) const;
    /// The first position of `record` (from 1) and the one after its last, where runs merge into the order.
    /// A StoredTraceAt of the record's positions that follows, on the same thread, reads no more of the file
    /// to find it. Nothing if the file cannot be read there or disagrees with itself.
    std::optional<std::pair<int, int>> MergedRecord(int record) const;
    /// After a Read in file order: the first trace of `record` (from 1), read on its own, for a search
    /// among the records that reads little of the file.
    std::optional<int> FirstTraceOf(int record) const;
    /// The first trace of `record` (from 1), from 0, of rows in order: as the file holds it, for a file read
    /// in file order, or as the starts set hold it, for rows built in order. The one after the last gives
    /// the trace count. Nothing if it cannot be read.
    std::optional<int> RecordStart(int record) const;
    /// The field files that a part of the rows holds, the file's own or a run's, as the list after it
    /// gives them: its traces and, where the list is found whole, the least and the greatest of them and
    /// where the list lies. A part without a list, or with one that does not prove itself, is read row by
    /// row.
    struct FieldFilePart
    {
        int FirstTrace = 0;
        int TraceCount = 0;
        bool Listed = false;
        int Minimum = 0;
        int Maximum = 0;
        int Count = 0;
        qint64 EntriesStart = 0;
        quint32 Checksum = 0;
    };
    /// The file's own rows, then each run taken, of the file last read or written; none before.
    const std::vector<FieldFilePart>& FieldFileParts() const { return m_fieldFileParts; }
    /// The field files of a part, sorted and each once, read from `file` (the one the rows were read from);
    /// nothing where they do not agree with their checksum.
    static std::optional<std::vector<int>> ListedFieldFiles(const QFile& file, const FieldFilePart& part);
    /// The list of the field files of `rows`, which are traces from `firstTrace` on, as the file holds it
    /// after them; empty where the keys hold no field file or a row holds one that is no whole number.
    static QByteArray FieldFileList(const TraceHeaderKeyMap& keys, const IndexRows& rows, int firstTrace);

    /// What precedes the rows in the file.
    QByteArray HeaderBytes() const;
    /// Gives `write` what follows the rows, a block at a time with its place from the rows' end: the order,
    /// where one is stored, the record starts, where there are any, and the list of the rows' field files,
    /// where runs are appended after them: `fieldFiles`, where they were gathered as the rows were written,
    /// else from the rows. False where `write` gives false.
    bool WriteAfterRows(const std::function<bool(qint64 offset, const QByteArray& bytes)>& write,
                        const std::optional<std::vector<int>>& fieldFiles = std::nullopt) const;
    /// `shownPath` names the file in messages where it is written under a temporary name.
    bool Write(VokConsole* console, const QString& path, const QString& shownPath = {}) const;
    /// After a Write to `path`: the rows are left in that file, and read from it as they are needed. False,
    /// with nothing changed, if the file does not hold them where they were written.
    bool LeaveRowsIn(const QString& path);

    // A backup holds the properties and the rows. It is read with the format and the keys already here.
    bool ReadBackup(VokConsole* console, const QString& path);
    bool WriteBackup(VokConsole* console, const QString& path) const;

private:
    /// A run of appended traces, as the file holds it.
    struct Segment
    {
        qint64 Start = 0; ///< Of its head.
        int FirstTrace = 0;
        int TraceCount = 0;
        int FirstRecord = 0; ///< The records before it.
        int RecordCount = 0;
        qint64 RowsStart = 0;
        qint64 TableStart = 0;
        qint64 PropertiesStart = 0;
        qint64 End = 0;
        bool Merged = false;         ///< A run that took the place of others.
        std::array<char, 64> Head{}; ///< As the file holds it.
        qint64 PropertiesEnd = 0;
        FieldFilePart FieldFiles;
        FileStamp BuiltFrom;
        /// Of a run that carries its own order: the table of the records it touched, which other reads of
        /// the same run share, and where its list of traces begins.
        bool Sorted = false;
        qint64 ListStart = 0;
        std::shared_ptr<const RunRecordTable> Table;
    };
    /// A record of the order, as the runs give it: the run that lists its traces and its entry there, or,
    /// where none does (Run -1), the record of the order before the runs that it is.
    struct RecordPlace
    {
        int Run = -1;
        std::size_t Entry = 0;
        int Record = 0;
    };

    /// Where a merge left the runs that stand: the head of each, and its first trace.
    struct RunTableEntry
    {
        qint64 Offset = 0;
        qint32 FirstTrace = 0;
    };

    qint64 m_rowsStart = 0; ///< Found by ReadHeader, and by Write.
    // What the file holds before its runs of appended traces: its own counts of traces and records, and
    // its largest record.
    int m_ownTraces = 0;
    int m_ownRecords = 0;
    int m_ownMostTraces = 0;
    std::vector<Segment> m_segments; ///< Those taken, up to the one that WantedData asked for.
    /// The list of the field files of the file's own rows, where it has one, and its size.
    FieldFilePart m_ownFieldFiles;
    qint64 m_ownListSize = 0;
    /// Those and the lists of the runs taken, as the file that the rows are read from holds them.
    std::vector<FieldFilePart> m_fieldFileParts;
    /// Whether the file goes on after the runs taken: later runs, or one that was cut short.
    bool m_goesOn = false;
    std::vector<Reservation> m_merges; ///< Of the runs taken.
    /// Where the runs taken end, with the rooms of merges under way among them; -1 before they are read.
    qint64 m_walkedEnd = -1;
    /// The file's size when its runs were read: an append beside a reader makes the file grow meanwhile,
    /// and what it writes after that size is no part of what the reader took.
    qint64 m_sizeRead = 0;
    /// Where the record starts are read from, in a file read in file order.
    std::shared_ptr<const QFile> m_recordsFile;
    /// Which read in file order of any index this is, from 1: a stored order read before is known by it.
    std::uint64_t m_readNumber = 0;

    qint64 RowsEnd() const;
    /// Of the runs taken, those that carry their own order, which follow all others.
    std::size_t FirstSortedRun() const;
    /// The records and traces of the order before the runs that carry their own.
    int BaseRecords() const;
    int BaseTraces() const;
    std::optional<int> BaseRecordStart(int record) const;
    std::optional<int> BaseTraceAt(int position) const;
    /// The first position of `record` in the order after every run; the one after the last gives the end.
    std::optional<int> MergedStart(int record) const;
    RecordPlace PlaceOf(int record) const;
    /// Of the runs taken, from `busy` on: the first of those that an append that added the last one
    /// merges, if it merges.
    std::optional<std::size_t> MergeStart(std::size_t busy = 0) const;
    /// Of the runs from `first` to `end`, which carry their own order: the records that they touched, in
    /// the order after the last, with what each held before the first; and for each, the run and the entry
    /// that list its traces. Nothing where the runs disagree.
    std::optional<std::vector<TouchedRecord>>
    MergedTouches(std::size_t first, std::size_t end,
                  std::vector<std::pair<std::size_t, std::size_t>>& lists) const;
    /// A part of a merged run: bytes of the file from `From`, or `Bytes`.
    struct Piece
    {
        qint64 From = 0;
        qint64 Size = 0;
        QByteArray Bytes;
    };
    /// The run that holds what the runs from `first` to `end` hold: its head, and what follows it.
    struct MergedRun
    {
        RunHead Head;
        std::vector<Piece> Pieces;
        qint64 Size = 0; ///< With the head.
    };
    std::optional<MergedRun> MergeOf(const QFile& file, std::size_t first, std::size_t end) const;
    static std::optional<Reservation> DecodeReservation(std::span<const char, 64> bytes);
    /// Writes the merged run on into its room, at most `budget` bytes, and its head once it is whole: it
    /// then takes the place of the runs that it merges. A reader who took them reads them on, and a kill
    /// leaves them as they were. The reason where it cannot.
    static std::optional<QString> Advance(QFile& file, const Reservation& reservation,
                                          const MergedRun& merged, qint64 budget);
    /// After an append of `added` bytes to the index at `path`: merges its runs where their tiers ask it.
    static bool MergeTiers(VokConsole* console, const QString& path, qint64 added);
    /// Reads and checks the table of records of a run that carries its own order: from the file, or as it
    /// was read before of the same run of the same file, where the file holds its ends.
    bool ReadTouched(const QFile& file, Segment& segment, std::size_t count, int recordsBefore,
                     int tracesBefore) const;
    /// The size of the order of a file read, after its rows.
    qint64 OrderSize() const;
    /// The size of the record starts of a file read, after its rows and its order.
    qint64 RecordTableSize() const;
    /// The record starts as the file holds them, after the rows and the order, if it holds them.
    QByteArray RecordTableBytes() const;
    /// Whether the counts of the records of rows in order agree with each other and with the traces.
    bool RecordCountsAreSound() const;
    /// Whether the flag and the record starts that are set can be written: rows whose record starts are
    /// not all there are written as not in order.
    bool WritesInOrder() const;
    /// Likewise for a stored order: one without its traces or its record starts is not written.
    bool WritesStoredOrder() const;
    bool ReadFileHeader(VokConsole* console, QFile& file, QDataStream& stream);
    /// After the header: the runs of appended traces that follow what the file itself holds.
    bool ReadSegments(const QFile& file);
    bool WalkSegments(const QFile& file, std::span<const RunTableEntry> table);
    /// Whether `head` is that of a sound run that follows the `traces` and `records` taken so far, after a
    /// run that carries an order of its own where `sortedBefore`.
    bool FollowsAsRun(const RunHead& head, qint64 traces, qint64 records, bool sortedBefore) const;
    /// The descriptions of `runs`, read one after the other: the runs stand up to the first whose
    /// description does not read or does not agree with its head.
    std::vector<IndexProperties> DescribeRuns(const QFile& file, std::span<const Segment> runs) const;
    /// How many of the runs `found` the index as it stands takes: up to the last that describes the data
    /// file wanted, else all of them, or none where what the file itself holds describes it. Nothing where
    /// the runs were found from a table (`listed`) and it may be one of the runs that the table passes.
    std::optional<std::size_t> RunsTaken(std::span<const Segment> found, bool listed) const;
    qint64 ReservedBlockStart() const;
    /// The table of runs that the last merge wrote, if the file holds a sound one, with its sequence number.
    std::vector<RunTableEntry> ReadRunTable(const QFile& file, quint32* sequence = nullptr) const;
    /// Writes the table into the slot that does not hold the newer one. A table that cannot be written is
    /// none: the runs are then found one after the other.
    void WriteRunTable(const QString& path, std::span<const RunTableEntry> entries) const;
    bool ClearRunTable(QFile& file) const;
    /// Where what the file itself holds ends, and where the runs taken end.
    qint64 OwnEnd() const { return RowsEnd() + OrderSize() + RecordTableSize(); }
    /// Where the runs begin: after what the file itself holds and the list of its field files.
    qint64 RunsStart() const { return OwnEnd() + m_ownListSize; }
    qint64 End() const
    {
        return m_walkedEnd >= 0 ? m_walkedEnd : m_segments.empty() ? RunsStart() : m_segments.back().End;
    }
    /// The size of the list of field files at `at`, where its own head holds.
    static std::optional<qint64> FieldFileListExtent(const QFile& file, qint64 at, qint64 size);
    /// Of the list of field files at `at`, of the traces from `firstTrace` on: its size, where its own head
    /// holds; then `part` is that of a list that names those traces, or one without a list.
    static std::optional<qint64> ReadFieldFileList(const QFile& file, qint64 at, qint64 size, int firstTrace,
                                                   int traceCount, FieldFilePart& part);
    /// Whether the file is one whose runs are read after its own rows.
    bool TakesRuns() const
    {
        return Version >= IndexProperties::CurrentVersion && RowsInOrder != OrderStored;
    }
    int OwnTraces() const { return m_segments.empty() ? Properties.Description.TotalTraces : m_ownTraces; }
    int OwnRecords() const { return m_segments.empty() ? Properties.Description.Records : m_ownRecords; }
    /// Whether the file's size is that of what it holds: that of the runs taken, or more where it goes on.
    bool HasItsSize(qint64 size) const { return size == End() || (size > End() && m_goesOn); }
    std::vector<IndexRows::FilePart> RowParts() const;
    void ReadFormat(QDataStream& stream);
    /// With `after` bytes after the rows.
    bool RowsFillTheRest(const QDataStream& stream, qint64 after, qint64 size) const;
    bool ReadRecordStarts(const QFile& file);
    bool ReadTraceSortList(VokConsole* console, QDataStream& stream);
    bool CheckRows(VokConsole* console, std::shared_ptr<const QFile> file);
    bool CheckEnds(const QFile& file) const;
    bool WriteSections(VokConsole* console, QFileDevice& file) const;
    /// `finish` ends each section; false from it ends the write.
    bool WriteHeader(QDataStream& stream, const std::function<bool(const char*)>& finish) const;
    void WriteTraceSortList(VokConsole* console, QDataStream& stream) const;
};
