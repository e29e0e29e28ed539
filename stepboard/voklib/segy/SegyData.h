// A SEG-Y file as a dataset. Without an index its traces come in file order; with one, in the order of
// any four header keys.
//
// A job's workers may share ReadRecordAt, EncodeRecord, AppendRecord, WriteRecord, WriteRecordAt and, with
// an index, HeaderFromIndex and HeaderFromIndexAt. All else is for one thread at a time. Test IsValid after
// any constructor.
//
// SegyData.cpp opens files and handles their headers, SegyDataRecords.cpp reads and writes traces, and
// SegyDataIndex.cpp builds, sorts and selects.
#pragma once

#include "voklib/devices/DiskDevice.h"
#include "voklib/segy/AppendedRuns.h"
#include "voklib/segy/SegyBinaryHeader.h"
#include "voklib/segy/SegyFormat.h"
#include "voklib/segy/SegyIndex.h"
#include "voklib/segy/SegyLayout.h"
#include "voklib/segy/SegyTraceEncoder.h"
#include "voklib/segy/TraceRowTally.h"
#include "voklib/seismic/SeismicData.h"
#include "voklib/seismic/WrittenSamples.h"

#include <QStringList>

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

/// A record as its bytes in the file. Use one again and again: it keeps its buffer.
struct EncodedRecord
{
    std::vector<char> Bytes;
    /// Those that are written; they learn their byte positions. A null stands for a trace that is gone
    /// by the time it is written, and learns nothing.
    std::vector<SeismicTrace*> Traces;
    float MaximumAbsoluteAmplitude = 0;
    /// What the index learns of the traces, where the dataset tallies them (TallyWrittenTraces).
    TraceRowTally Rows;
    /// The first header value that its word cannot hold, of which trace; a record with one is not written.
    QString Unheld;
};

class SegyData : public SeismicData
{
public:
    struct FileList
    {};
    struct Appending
    {};

    /// The most traces that a dataset holds: its counts of traces and records are 32-bit.
    static constexpr int MostTraces = std::numeric_limits<int>::max();

    /// The memory that a sort of the index may take beside the order itself, in bytes; what does not fit
    /// goes into scratch files beside the index.
    std::size_t SortMemory = SortScratch::DefaultMemory;
    /// The bytes that sorts of the index have written to scratch files.
    qint64 SortScratchWritten = 0;

    /// Opens a file without its index, as one record. `mode` is Read or Update.
    SegyData(VokConsole* console, const QString& path, OpenMode mode, const SegyFormat& format);
    /// Opens a file through its index, which brings the format and the description. An index that holds no
    /// order of its own is sorted as it opens, and that sort ends where `abortRequested`, kept as
    /// AbortRequested, says yes: the dataset is then not valid, and nothing was said of it.
    SegyData(VokConsole* console, const QString& path, IndexMode mode, AbortTest abortRequested = {});
    /// Opens a file through its index for a read in the index's order, or in `order` where one is given,
    /// that ApplyRangeLimits then selects from by `limits`, with `supergathers` as CreateSupergathers: an
    /// index that holds no order of its own sorts, as SetSortKeysWithinLimits, only the traces that the
    /// limits can pass, and only once (SortedOnOpening). That sort ends where `abortRequested`, kept as
    /// AbortRequested, says yes: the dataset is then not valid, and nothing was said of it.
    SegyData(VokConsole* console, const QString& path, const std::array<RangeLimit, SortLevelCount>& limits,
             bool supergathers, std::optional<DataSortKeys> order = std::nullopt,
             AbortTest abortRequested = {});
    /// Whether the open sorted the rows, of an index that holds no order of its own, by the order that it
    /// was given within its limits: a SetSortKeysWithinLimits by those keys would sort them again the same.
    bool SortedOnOpening() const { return m_sortedOnOpening; }
    /// Opens the files beside `path` that have its suffix, in name order, as one record each; see
    /// ReadNextRecord. The description changes with each file.
    SegyData(VokConsole* console, const QString& path, FileList, const SegyFormat& format);
    /// Creates a file shaped after `shape` and writes its headers, so the samples per trace and the
    /// interval are fixed from here on. `mode` is Write, or Rewrite for a file that is also read back.
    /// An index left by an earlier file of that name is the caller's to remove. A file that is written
    /// under a temporary name is named in messages by `shownPath`, the name of the file that it becomes.
    SegyData(VokConsole* console, const QString& path, OpenMode mode, const SegyFormat& format,
             const DatasetDescription& shape, const QString& shownPath = {});
    /// Opens an indexed file to append records of the `incoming` kind to it.
    SegyData(VokConsole* console, const QString& path, Appending, const DatasetDescription& incoming);

    ~SegyData() override;

    /// Why records of the `incoming` description cannot be appended to the `existing` dataset at `file`:
    /// the first of their shape that differs, with both values; empty when they match. The incoming sample
    /// format is the one in which they would be written.
    static QString AppendRefusal(const DatasetDescription& existing, const DatasetDescription& incoming,
                                 const QString& file);
    /// The sample format of a file that is created with `format`.
    static SampleFormat WrittenSampleFormat(const SegyFormat& format);

    /// Whether a file of this format can be created for such traces. Nothing is reported.
    static bool CanHold(const SegyFormat& format, const DatasetDescription& shape);

    /// False if what was written may be incomplete. The index can still be built afterwards.
    bool Close();

    /// The dataset's own copy, with the byte order found. Changes to its words, like changes to
    /// SampleFormatCode, govern the next trace that is read; the trace length stays.
    SegyFormat& Format() { return m_format; }
    const SegyFormat& Format() const { return m_format; }
    const SegyLayout& Layout() const { return m_layout; }

    const QString& TextHeader() const { return m_textHeader; }
    /// For a file that is written from this one: without the zeros that pad it, which read as dots.
    QString UnpaddedTextHeader() const;
    /// For a file that is written from this one: the description takes the text header, as text and as
    /// the bytes that a file in the same code keeps.
    void DescribeTextHeader();
    /// As in the file, followed by any extended text headers: those that the binary header announces from
    /// revision 1 on, or up to the end-of-text stanza, or in a file of revision 0 (or of none) those that
    /// read as text or that leave whole traces after them.
    const QByteArray& RawTextHeaders() const { return m_rawTextHeaders; }
    /// The words as the file has them; an index may know better.
    const SegyBinaryHeader& BinaryHeader() const { return m_binaryHeader; }

    bool SeekRecord(int record) override;
    /// Only without an index.
    bool SeekRecordTrace(int record, int trace) override;
    bool SeekTrace(int traceOfFile) override { return SeekRecordTrace(1, traceOfFile); }
    /// Only with an index.
    bool SeekTraceInRecord(int trace);
    bool SeekEnd();
    int TracesInCurrentRecord() const;

    /// `number` counts the records that the range limits have selected, if any; the record gets the
    /// number that it has among all. The current record and trace stay as they are.
    bool ReadRecordAt(SeismicRecord& record, int number) override;
    bool ReadRecord(SeismicRecord& record) override;
    /// `number` is 1 for the file that the constructor opened; any higher one opens the next file.
    bool ReadNextRecord(SeismicRecord& record, int number) override;
    /// At the device's position. False, with the status Success, when the traces have ended.
    bool ReadTrace(SeismicTrace& trace) override;
    bool ReadTraceOfRecord(SeismicTrace& trace, int number) override;
    bool ReadTraceAt(SeismicTrace& trace, int record, int number) override;
    /// ReadTraceAt for workers that share the dataset: the trace is read at its own position, and the
    /// current record and trace stay as they are.
    bool ReadTraceSharedAt(SeismicTrace& trace, int record, int number);
    /// From here on the traces that are read keep their header bytes, for an output that exports the full
    /// input header. Before the workers start.
    void KeepSourceHeaders() { m_keepsSourceHeaders = true; }
    /// For the analyser: like ReadTrace, but it hands over the bytes too and decodes fewer words.
    bool DecodeTraceHeader(QByteArray& bytes, SeismicTrace& trace);

    /// Sets the header fields that the index carries. `position` counts from 0, in sort order.
    bool HeaderFromIndex(SeismicTrace& trace, int position) const;
    /// Without an index it only seeks the trace.
    bool HeaderFromIndexAt(SeismicTrace& trace, int record, int number);

    /// The work of writing, which needs no lock and no order. `record` must last until it is appended.
    void EncodeRecord(SeismicRecord& record, EncodedRecord& encoded) const;
    /// One write at the end of the file. If it fails, the file ends where it did before.
    bool AppendRecord(const EncodedRecord& encoded);
    bool WriteRecord(SeismicRecord& record) override;
    /// Rewrites a record with as many traces as it has, dead ones too; past the last one, appends.
    bool WriteRecordAt(SeismicRecord& record, int number) override;
    /// At the device's position. At the end of the file the trace becomes a record of its own.
    bool WriteTrace(SeismicTrace& trace);
    bool WriteTraceAt(SeismicTrace& trace, int number) override;

    /// Where the samples that are written are noted, from here on; null notes nothing. Samples that no
    /// dataset can hold are written as 0 either way.
    void NoteWrittenSamples(WrittenSamples* written) { m_written = written; }

    /// For a new file that is written by appending records: from here on each trace's row and extremes are
    /// taken as it is encoded, so that the index needs no scan of the file. A trace written in any other way
    /// leaves the scan to the index. Before the workers start.
    void TallyWrittenTraces();
    /// The rows of the traces written, for an index of these columns, when they are those of every trace of
    /// the file; the description then takes their ranges and amplitude, as from a scan. Taken once.
    std::optional<BuiltRows> TakeWrittenRows(const TraceHeaderKeyMap& keys);
    /// For a file opened to be appended to: from here on each appended trace's row and extremes are taken
    /// as it is encoded, for the columns of the index, so that IndexAppendedTraces needs no scan. Before the
    /// workers start.
    void TallyAppendedTraces();
    /// Once the file is closed: adds what was appended to the index after what it holds, where that can be
    /// done without the traces that were there (see SegyIndex::AppendRows). Nothing where it cannot, which
    /// leaves the index to be rebuilt; false after a failure, which is reported.
    std::optional<bool> IndexAppendedTraces();
    /// The same, between the records of an append that goes on, whose data are on the disk: the index is
    /// then read again as it stands, and the tally goes on from the next trace.
    std::optional<bool> IndexAppendedSoFar();

    /// For a file that is to be flushed to the disk when it is whole: the system writes it out while it is
    /// being appended to, a part of this many bytes at a time, so that the flush has little left to do.
    void WriteBackEvery(qint64 bytes) { m_writeBackPart = bytes; }
    /// For a writer that only appends: the file is then indexed anew, or cut back to what the index
    /// describes, so the index keeps its record of the data file as it stands, even where a write that
    /// failed before the file grew has changed the file's time.
    void LeaveIndexStamp() { m_indexedData.reset(); }
    /// For a file that was written under another name and renamed while open: it is `path` from now on.
    void Renamed(const QString& path) { Disk().Renamed(path); }
    /// For the thread that appends the records, between them: where the file lies in memory, gives it the
    /// pages of a part of what lies within `bytes` after its end and before `end`, so that writing them
    /// later costs only the copy. False once that is all taken, or where the file does not lie in memory.
    /// Close gives back what no trace took.
    bool ReserveAhead(qint64 bytes, qint64 end = std::numeric_limits<qint64>::max());

    bool IsIndexed() const { return m_index != nullptr; }
    /// Where the index is read and written: beside the data file, unless another place was given.
    QString IndexFileName() const;
    /// For a dataset that is written under a temporary name: its index is written at `path`, not beside
    /// it, and names the data file `dataName`, as it will be called.
    void SetIndexFileName(const QString& path, const QString& dataName)
    {
        m_indexPath = path;
        m_indexedName = dataName;
    }
    /// The data file's name as its index records it.
    QString IndexedName() const { return m_indexedName.isEmpty() ? m_device->FileName() : m_indexedName; }
    /// Null without an index.
    const SegyIndex* Index() const { return m_index.get(); }
    /// The values of a key over the indexed traces, as whole numbers, such as field file numbers; none
    /// where the index does not hold the key or its rows cannot be read.
    std::set<int> IndexedValues(TraceHeaderKey key) const;
    /// Whether an indexed trace has `value` as the whole number of `key`, found by a search where the
    /// order that the index file holds is by that key first, as a few rows; of a field file in other
    /// orders, from the lists of field files that the index file holds, and from the rows that it lists
    /// none of; nothing in other orders of other keys, where it would take them all (IndexedValues), or
    /// where the rows cannot be read.
    std::optional<bool> IndexHoldsValue(TraceHeaderKey key, int value) const;
    /// Scans the file for these keys, sorts by the dataset's sort keys and writes the index file, which
    /// replaces the earlier one once it is whole. It works on a file that is being written, too. After a
    /// failure the dataset has no index, and the index file stays as it was.
    bool RebuildIndex(TraceHeaderKeyMap keys);
    /// For a dataset opened without its index, in the header layout of that index, whose rows are damaged
    /// and whose header is sound: the rows are read again from the file, and the index keeps all else that
    /// it holds (the kind of data and its description, the keys and the order).
    bool RebuildIndexRows();
    /// Gives a dataset that is about to be written an empty index, which WriteIndex fills.
    bool CreateIndex(TraceHeaderKeyMap keys);
    /// First scans the file if the index is empty, or traces have been written since it was made.
    bool WriteIndex();
    void RemoveIndexFile();
    bool BackupIndex() override;
    bool RestoreIndex() override;

    bool SetSortKeys(DataSortKeys keys) override;
    /// As SetSortKeys, for a read that ApplyRangeLimits then selects from: where limits are on at the levels
    /// that make the records (and no supergathers are made), the traces of no record that can pass them
    /// are left out before the sort, which so holds and writes what the read returns. The records are then
    /// those of the traces kept.
    bool SetSortKeysWithinLimits(DataSortKeys keys);
    bool SortRecords(SortOrder order) override;
    void UpdateSortKeys(DataSortKeys keys) override;
    void CopySortKeys(DataSortKeys keys) override { SortKeys = keys; }
    bool ResortIndex() { return SetSortKeys(SortKeys); }

    // The number of records in these orders; 0 after an error. The dataset keeps its own order.
    int CmpCount() { return CountRecords(SortOrder::Cmp); }
    int InlineCount() { return CountRecords(SortOrder::Inline); }
    int CrosslineCount() { return CountRecords(SortOrder::Crossline); }

    bool ApplyRangeLimits() override;
    int NumberOfRecords() const override;

    // Both change the rows of the index, not the data file, and save the index.
    bool ComputeCmpCoordinates() override;
    bool UpdateIndexGeometry() override;

private:
    /// Traces of the file, counted from 0.
    using TraceList = std::vector<int>;

    SegyData(VokConsole* console, const SegyFormat& format);

    DiskDevice& Disk() const { return static_cast<DiskDevice&>(*m_device); }
    bool CheckOpenMode(const QString& path, OpenMode mode, bool creates) const;
    bool OpenDevice(const QString& path, OpenMode mode);
    bool OpenThroughIndex(const QString& path, OpenMode openMode, IndexMode indexMode,
                          bool withinLimits = false);
    bool CheckAppendCompatibility(const DatasetDescription& incoming) const;
    bool ListInputFiles(const QString& path);
    bool OpenNextFile();
    bool RereadHeaders();
    bool FailForFile(DeviceStatus status, const QString& text) const;
    /// After traces were rewritten in place: the index that described the file still does.
    void KeepIndexStamp();

    bool ReadHeaders();
    bool ReadHeaderBytes(qint64 position, qint64 size, QByteArray& bytes) const;
    bool ReadTextHeader();
    void TakeTextHeaderCode();
    bool ReadBinaryHeader();
    bool ReadExtendedTextHeaders();
    bool TakeAdditionalTraceHeaders(int samplesPerTrace);
    bool TakeTraceSampleCount(int& samplesPerTrace);
    bool TakeShapeFromBinaryHeader();
    bool TakeIndexedSampleFormat();
    bool RefuseUnreadSampleFormat(SampleFormat code);
    void WarnOfUndefinedSampleFormat(SampleFormat code) const;
    bool SetTraceShape(SampleFormat code, int samplesPerTrace);
    bool CheckTraceLength(int samplesPerTrace);
    bool TakeSampleInterval();
    bool CountTraces();
    bool ShapeAfter(const DatasetDescription& shape);
    bool WriteTextHeader();
    bool WriteBinaryHeader();
    void WarnOfFixedPointSamples() const;

    bool ReadsThroughIndex() const { return m_index && m_index->HasRows(); }
    bool CheckRecordNumber(int record) const;
    bool CheckTraceNumber(qint64 trace, int traceCount) const;
    TraceRun RunOfRecord(int record) const;
    int TraceCountOf(int record) const;
    int TraceOfRecord(int record, int number) const;
    TraceList TracesOfRecord(int record) const;
    std::optional<int> TraceAtPosition() const;
    bool SeekFileTrace(int fileTrace, int record, int number);
    bool ReadTraces(SeismicRecord& record, int number);
    std::optional<int> ReadTraceBytes(QByteArray& bytes);
    /// False if the trace's row of the index cannot be read; that is reported.
    bool Decode(std::span<const char> bytes, int fileTrace, int number, SeismicTrace& trace) const;
    /// Warns once of a scalar that the standard does not give, naming its byte in the file.
    void WarnOfOddScalar(SegyKeyWord word, int scalar, qint64 tracePosition, const Once& once) const;
    void Encode(std::span<SeismicTrace> traces, bool withDeadTraces, int firstNumber,
                EncodedRecord& encoded) const;
    /// The trace's row and extremes, from its bytes as the file will hold them; the samples' largest
    /// magnitude from their words, unless it is given.
    void TallyTrace(std::span<const char> bytes, std::optional<float> largest, TraceRowTally& rows) const;
    /// After traces were written over others: the index is left to a scan.
    void StopTallying() { m_writtenRows.reset(); }
    TraceRowTally::FileMaker IndexFileMaker(const TraceHeaderKeyMap& keys) const;
    bool CanWrite() const;
    bool CanAppend() const;
    bool Append(const EncodedRecord& encoded);
    void TallyAppended(const EncodedRecord& encoded, TraceRun run);
    bool WriteRun(const EncodedRecord& encoded, int place, TraceRun run);
    bool HoldsWords(const EncodedRecord& encoded) const;

    bool NeedIndexRows() const;
    /// Of the index's rows, for the sort keys; a failure is reported.
    bool LoadSortValues(DataSortKeys keys);
    bool AttachNewIndex(TraceHeaderKeyMap keys);
    bool BuildIndex();
    bool SaveIndex();
    int CountRecords(SortOrder order);
    /// Nothing if the rows of the index cannot be read.
    std::optional<bool> RecordPassesLimits(int record) const;
    /// The records that the limits can pass: where the order is the file's, only those whose first
    /// values at the first level lie near its limit, found by halving; all of them otherwise. Nothing if
    /// the rows of the index cannot be read.
    std::optional<std::pair<int, int>> RecordsInReach() const;
    /// Says that the order of the index cannot be read for the record; false.
    bool FailToReadOrder(int record) const;
    /// Whether the row of the index is that of the trace, where rows are checked as they are read;
    /// if not, that is reported.
    bool RowFitsTrace(std::span<const double> row, int fileTrace) const;

    SegyFormat m_format;
    SegyLayout m_layout;
    QString m_textHeader;
    QByteArray m_rawTextHeaders;
    /// For a file that is created: the text header's bytes as its source has them, written as they stand.
    QByteArray m_keptTextHeader;
    SegyBinaryHeader m_binaryHeader;
    QStringList m_inputFiles; ///< Those of a list that are yet to be opened.

    std::unique_ptr<SegyIndex> m_index;
    QString m_indexPath, m_indexedName;
    QString m_shownPath; ///< Empty for a file that is named as it is opened.
    /// While another job appends to the file: where the dataset ended before, and nothing after is read.
    std::optional<qint64> m_sizeLimit;
    qint64 m_writeBackPart = 0, m_writtenBack = 0;
    qint64 m_reservedEnd = 0; ///< Where the pages taken by ReserveAhead end.
    bool m_reserving = true;  ///< Until the device takes no pages ahead.
    /// The data file as the index that was read describes it.
    std::optional<FileStamp> m_indexedData;
    bool m_headerOnly = false; ///< The index was read without its rows, so records cannot be found.
    /// The order that a read within limits opens in, where it is not the index's own.
    std::optional<DataSortKeys> m_openingOrder;
    bool m_sortedOnOpening = false;
    bool m_writtenSinceIndexing = false;
    bool m_keepsSourceHeaders = false;
    std::vector<int> m_selectedRecords;
    /// The dataset's records in the order of its keys, where its order holds only some of its traces:
    /// known where that order is the one that the dataset had before.
    std::optional<int> m_wholeRecords;
    /// The limits that an order of some traces was made for, as supergathers of them: those supergathers
    /// are made of it alone.
    std::optional<std::array<RangeLimit, SortLevelCount>> m_supergathersWithin;
    AppendedRuns m_appendedRecords; ///< The last records, where the index does not know them yet.

    EncodingWarnings m_warnings;
    WrittenSamples* m_written = nullptr;
    /// The columns of the rows that are tallied as traces are encoded; fixed while workers encode.
    std::optional<TraceHeaderKeyMap> m_tallyKeys;
    /// The rows of every trace written so far, while they are all known: from the first, or from the first
    /// appended.
    std::unique_ptr<TraceRowTally> m_writtenRows;
    int m_tallyFirst = 0;
    bool m_tallyAppends = false; ///< The tally is of an append, which may begin at the first trace.
    Once m_fixedPointWarning;
    Once m_coordinateScalarWarning, m_elevationScalarWarning;
    mutable std::mutex m_mutex; ///< Covers the file's position and all that writing changes.
};
