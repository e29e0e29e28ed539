// One SEG-Y dataset in a flow. At the head of a segment the step reads it through its index, in the order of
// up to four header keys; anywhere else it writes the records that reach it and hands them on. It is also
// the base of the other steps that read or write a dataset.
//
// SbSeismicFile.cpp has the parameters, files and links; SbSeismicFileInput.cpp and
// SbSeismicFileOutput.cpp have the two roles.
#pragma once

#include "base/FileWriting.h"
#include "engine/SbProcessingStep.h"
#include "steps/kit/DatasetWriter.h"
#include "steps/kit/FollowingFile.h"
#include "steps/seismicfile/SortLevel.h"

#include <atomic>
#include <mutex>
#include <set>
#include <span>

class QWidget;

class SbSeismicFile : public SbProcessingStep, public ReplaceableOutput
{
public:
    static const StepInfo Info;

    std::array<SortLevel, SortLevelCount> Levels;
    RecordFlag RecordKey = RecordFlag::OnPrimary;
    bool CreateSupergathers = false;
    bool OverrideSort = false;

    bool AppendOutput = false;
    bool ExportFullInputHeader = false;
    bool DropDeadTraces = true;
    bool DoNotOutput = false;
    bool DoNotWriteIndex = false;
    bool UserConfirmOverwriteOutput = false; ///< An existing file is not overwritten.

    TraceHeaderKeyMap IndexKeys;
    SegyFormat Format; ///< Of a file that is created, or opened without its index.

    // Parameters of derived steps.
    int Dimension = 0; ///< 2 or 3; 0 when nobody has said.
    QString FormatName;
    QString FolderName;

    SbSeismicFile() : SbSeismicFile(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EndOfData() override;
    void FinalizeJob() override;
    void EditParameters() override;
    /// Opens the index viewer on the data file, if there is one long enough for its headers.
    bool ShowIndexViewer(QWidget* parent);

    void SetDatasetRole(DatasetRole role) override { m_role = role; }
    bool NeedsInputRecord() const override { return m_role == DatasetRole::Write; }
    std::unique_ptr<SeismicData> OpenAsLinked(LinkedRecords records) override;
    QStringList DatasetFiles() const override;
    QStringList OutputsToClaim(DatasetRole role) const override;
    bool CheckOutputAhead(const std::vector<SbProcessingStep*>& segment) override;
    QString JobStartObjection(const std::vector<SbProcessingStep*>& segment) const override;
    /// At the head of a segment: the description that the dataset's index holds, where the index was built
    /// from the data file as it stands, or from the same bytes.
    std::optional<DatasetDescription> ForeseenDataset() const override;
    /// Records are appended only to a dataset of their kind and sampling, as they would be written.
    QString InputObjection(const DatasetDescription& input) const override;
    /// The records as the output file holds them: in the sample format that it writes.
    std::optional<DatasetDescription> DescribeWritten(const DatasetDescription& received) const override;
    /// A real-time dataset that holds no whole trace, as one killed after its file headers, takes an append
    /// as a new one would.
    bool KeepsEarlierRecords() const override
    {
        return AppendOutput && SegyFileExists() && !(IsRealTime() && HoldsNoTrace());
    }
    bool ReplaceDataset(const DatasetDescription& description, std::span<SeismicRecord> records) override;

    bool CopyFrom(VokConsole* console, const KajStep& other, int threadIndex) override;
    bool CheckFiles() const override;
    bool CanConnect(const KajStep& other) const override;
    bool CheckConnections(QString& message) const override;

    DataSortKeys SortKeys() const;
    void SetSortKeys(DataSortKeys keys);

    // The step's files.

    /// Absolute; a relative name counts from the project's Seismic folder.
    QString GetFileName() const override;
    QString GetAbsoluteFileName() const { return GetFileName(); }
    QString GetAbsoluteFormatName() const;
    /// Where a file chooser starts.
    QString GetBrowseFolder() const;
    /// There is a file that is long enough for a text and a binary header.
    bool SegyFileExists() const;
    /// The file ends before its first whole trace header.
    bool HoldsNoTrace() const;
    /// "input seismic file %1 is missing" (`lead` in place of "input") with its cause on the next line: the
    /// file is empty, shorter than its file headers, or a folder.
    QString MissingFileMessage(const QString& lead = "input") const;
    bool IndexExists() const { return SegyIndex::Exists(GetFileName()); }
    bool DeleteIndexFile() const { return SegyIndex::RemoveFiles(GetFileName()); }
    /// Reads the format file into Format; without a name, the standard one. If that fails, Format is the
    /// standard layout, marked not valid, and the result says why.
    FileResult LoadFormat();

    // The dataset, for reading. These also serve the dialogs.

    /// Null unless ReadFile has succeeded.
    SegyData* Dataset() const { return m_dataset.get(); }
    /// Opens the file, through its index if it has one. The step takes the index's header keys and, unless
    /// OverrideSort is set, its sort keys. False, with the message given, when it does not open.
    bool ReadFile(IndexMode mode);
    void CloseFile() { m_dataset.reset(); }
    /// Indexes the open dataset by the step's header keys and sort keys. The new index replaces the old one
    /// once it is whole, and the old one's backup goes; after a failure both stay as they were.
    bool BuildIndexFile();
    /// Settles an unfinished append, and rebuilds an index of an older version, one that was not built
    /// from the data file as it is now or one that is damaged, saying so; see RebuildDamagedIndex. Of an
    /// input without an index it only says so. The new index replaces the old one only once whole. False,
    /// after saying why, where the index must be rebuilt and cannot be: another job is writing the dataset,
    /// what the index held is lost, or the new index cannot be written (a full disk); the old index then
    /// stays as it was.
    bool RebuildOldIndex();

protected:
    explicit SbSeismicFile(const StepInfo& info);

    void DescribeFile(ParameterTable& table, const QString& meaning);
    void DescribeFormat(ParameterTable& table);
    /// FolderName as "Directory", in which "$$PROJECT$$" stands for the project's Seismic folder.
    void DescribeFolder(ParameterTable& table, const QString& meaning);
    /// `primaryKeyMeaning` where the primary key means more than the other levels' keys.
    void DescribeOrder(ParameterTable& table, const char* primaryKeyMeaning = nullptr);
    QString WithSeismicFolder(QString path) const;
    /// The format file that is read: FormatName, or the standard one.
    QString FormatPath() const;
    bool FolderOfFileExists() const;
    /// For an input: FormatName becomes the path that is read, and a file that does not read gets a warning.
    void LoadFormatOrStandard();
    void LogStage(const QString& text) const { Console()->LowLevel(text); }

    // Reading.

    /// Leaves the dataset open, ordered and limited. On the flow's own step only.
    virtual bool OpenInput();
    /// What ReadFile takes over from a dataset that has opened.
    virtual void TakeKeysFrom(const SegyData& dataset);
    bool OpenWithoutIndex();
    bool OpenWithoutIndex(const SegyFormat& format);
    /// The description that the index beside the file holds, where it describes the data file's bytes.
    std::optional<DatasetDescription> IndexedDescription() const;
    /// Indexes the open dataset by the step's header keys, the keys of `order` and those of the step's
    /// sort keys, in that order. The dataset's traces start at the first trace's delay.
    bool BuildIndexFileBy(DataSortKeys order);
    /// Whether a damaged index whose header cannot be read is built anew by the step's own parameters, as
    /// an import indexes a file from outside, which holds nothing that the step does not say again.
    virtual bool IndexesByOwnParameters() const { return false; }
    /// The dataset, for its index to be written, while nothing else writes it; null, after saying why the
    /// index `need`s it, while another job holds it. A job that is putting the dataset in place is waited
    /// for.
    std::unique_ptr<OutputLock> ClaimForIndexing(const QString& need) const;
    /// Those of the keys that the traces are `sortedBy` and of the `flagged` ones that `indexed` lacks.
    static std::vector<TraceHeaderKey> KeysLacked(const TraceHeaderKeyMap& indexed, DataSortKeys sortedBy,
                                                  const TraceHeaderKeyMap& flagged);
    /// "CMP line, CMP location".
    static QString KeyNames(const std::vector<TraceHeaderKey>& keys);
    /// The keys of the levels that sort, as KeyNames gives them.
    static QString SortKeyNames(DataSortKeys order);
    /// ReadFile for a job: anything but a whole index is an error. With `withinLimits`, for a read that the
    /// levels' limits then select from, in the index's order or with OverrideSort in the flow's, an index
    /// that holds no order sorts, in that order, only the traces that they can pass.
    bool OpenThroughIndex(bool withinLimits = false);
    /// OpenThroughIndex, once an index that is out of date has been rebuilt by RebuildOldIndex; where it
    /// cannot be, the job fails saying why and the index stays as it was. The flow's own input and a
    /// dataset linked to a port both open this way.
    bool OpenThroughCurrentIndex(bool withinLimits = false);
    /// Brings the open dataset into processing order and selects its records.
    bool InitOutputRecord();
    /// Why no record passes the limits of `recordLevels`, naming the rows that the flow turned on.
    QString EmptySelection(std::span<const SortLevel> recordLevels) const;
    /// InitializeJob of an input.
    bool StartReading();
    /// For an input that opens its files itself: what its copies share with it, and an output with them.
    void ShareRun() { m_run = &Shared<Run>(); }
    /// An output of the segment exports the full input header: the traces that are read keep their
    /// header bytes.
    bool KeepsSourceHeaders() const { return m_run && m_run->KeepsSourceHeaders; }

    // Writing.

    /// The file that the step's parameters describe.
    virtual OutputFile DescribeOutputFile() const;
    /// Where the format exports the full input header: that of the binary header of the segment's source.
    void TakeInputMeasurementSystem(SegyFormat& format) const;
    /// Opens the file. On the flow's own step only.
    virtual bool OpenOutput();
    bool CreateOutput();
    /// InitializeJob of an output.
    bool StartWriting(SeismicRecord& input);
    /// The step before this one writes into the dataset itself.
    bool SelfWritingInput() const { return m_run->SelfWritingInput; }
    SeismicRecord& IncomingRecord() const { return *m_incoming; }

    enum class OutputEnd { NoFile, Committed, Abandoned, WriteFailed };
    /// Commits the file or, if the job has failed, abandons it. A failure fails the job. Only the flow's own
    /// step has a file to end, and WriteFailed is said of a new one only.
    OutputEnd FinishWriting();

private:
    /// What the step and its copies have in common during a job.
    struct Run
    {
        std::shared_ptr<SegyData> Source;
        std::unique_ptr<DatasetWriter> Writer;
        bool SelfWritingInput = false;
        bool WritesBehind = false; ///< Workers leave their writes to the turn; see DatasetWriter.
        bool Replaced = false;     ///< By the step before this one.
        bool KeepsSourceHeaders = false;
        /// Of an append or a real-time job: the field files that the dataset held before the job, as far
        /// as the index was asked for them (once one of the job's falls within their range), so that an
        /// append that goes on after them reads nothing of it.
        std::set<int> HeldFieldFiles;
        /// The field files of the records that the job has written.
        std::set<int> WrittenFieldFiles;
        HeaderRange EarlierFieldFiles = HeaderRange::Empty();
        bool EarlierFieldFilesRead = false;
        std::mutex WarningLock;
        std::atomic<int> AppendedRecords = 0; ///< Records with traces, of an append.
        std::atomic<int> WrittenRecords = 0;  ///< Records with traces, of an append or a real-time job.
        /// Of those, the records of a field file that the dataset held already.
        std::atomic<int> RepeatedRecords = 0;
    };

    void Describe(ParameterTable& table) override;

    /// Rebuilds the rows of a damaged index whose header reads, keeping the rest; otherwise builds it anew,
    /// or refuses, naming the index and what to do.
    bool RebuildDamagedIndex(const IndexCheck& check);
    /// Whether the open dataset's index holds the keys that the step sorts by and those of `flowKeys`; if
    /// not, the step refuses, naming them.
    bool IndexHolds(const TraceHeaderKeyMap& flowKeys) const;
    /// After the keys were taken from the index in place of `flowKeys`, those of the flow.
    void WarnOfReplacedSortKeys(DataSortKeys flowKeys) const;
    bool ReadRecord();
    void ApplyTraceLimits();

    bool AppendToOutput();
    /// Before records are appended: an earlier job's commit finished, a torn last trace cut off, and an index
    /// that does not fit the data rebuilt, or the append refused.
    bool SettleBeforeAppending(const OutputFile& file, const FilesInUse& inUse);
    /// Where the user asked that an existing output be kept, says so.
    bool RefusesToOverwrite() const;
    bool CutTornTrace();
    bool IndexRealTimeDataset();
    /// The seismic file step at the head of the segment, where it is one and not this.
    const SbSeismicFile* SegmentHead() const;
    /// The SEG-Y file that the segment reads, where the head of the segment reads one.
    SegyData* SegmentSource() const;
    bool WriteRecord();
    /// In the record's turn, of the field files of a record written: each that the dataset holds already.
    void WarnOfHeldFieldFiles(const std::set<int>& fieldFiles);
    /// Whether the record is of an append or a real-time job, whose field files are weighed so.
    bool NamesHeldFieldFiles() const;
    /// Whether each record that the step writes is one shot's, as a field file's records are.
    bool RecordsAreShots() const;
    QString RepeatedRecordsText() const;
    void ReportRecordsHeld(const DatasetWriter& writer) const;
    void DeleteEarlierOutput();
    void DeleteFailedOutput() const;

    DatasetRole m_role = DatasetRole::Read;
    std::unique_ptr<SegyData> m_dataset;
    Run* m_run = nullptr;
    SeismicRecord* m_incoming = nullptr;
    EncodedRecord m_encoded;
};
