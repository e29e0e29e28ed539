// The flex locations file: for every live trace that CMP binning puts on the grid, a record for each bin in
// which the trace is used, its own and those it is flexed into. The binning job writes it; the bin fold
// limit reads it back, selects among the records and looks up the bins of each trace; a fold file can be
// made from it.
//
// The file is a big-endian data stream with every real as a double: a header at byte 0, the survey block
// at 200 and the records, 60 bytes each, from 400. It is written in place, so that a job can append to it.
//
// Only the flow's own copy of a step opens and prepares the file. Several workers may write records at
// once, and look up bins at once once the records are prepared.
#pragma once

#include "base/OutputLock.h"
#include "base/VokConsole.h"
#include "project/ProjectCodes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class QDataStream;
class QFile;
struct SurveyRecord;

struct FlexRecord
{
    std::int32_t TraceId = 0;
    std::int32_t FlexFlag = 0; ///< 0 in the trace's own bin, 1 for a copy in another.
    std::int32_t CmpLine = 0;  ///< Of the trace's own bin.
    float CmpLocation = 0;
    std::int32_t BinLine = 0; ///< Of the bin that this record puts the trace in.
    float BinLocation = 0;
    float CentreDistance = 0; ///< From the midpoint to the centre of the bin, in bins.
    float EdgeDistance = 0;   ///< Beyond the edge of the bin, in bins; 0 inside.
    float Offset = 0;
    std::int32_t FieldFileId = 0;

    bool operator==(const FlexRecord&) const = default;
};

/// The counts and the ranges of the records.
struct FlexFileHeader
{
    std::int32_t RecordCount = 0;
    std::int32_t MinTraceID = 0;
    std::int32_t MaxTraceID = 0;
    std::int32_t FirstCMPLine = 0;
    std::int32_t LastCMPLine = 0;
    std::int32_t FirstCMPLocation = 0;
    std::int32_t LastCMPLocation = 0;
    double MinOffset = 0;
    double MaxOffset = 0;
    double DatasetOffsetInterval = 0; ///< Set by the binning job before it closes the file.
    std::int32_t MinFFID = 0;
    std::int32_t MaxFFID = 0;

    bool operator==(const FlexFileHeader&) const = default;
};

/// The survey and the bin grid under which the records were made.
struct FlexFileInfo
{
    std::int32_t SurveyDimension = 0; ///< 2, 3 or 4, as the project's.
    std::int32_t BinDefinition = 0;   ///< 0: the origin is the centre of a bin; else its corner.
    double OriginEasting = 0;
    double OriginNorthing = 0;
    double InlineSine = 0;
    double InlineCosine = 0;
    std::int32_t FirstInline = 0;
    std::int32_t FirstCrossline = 0;
    float InlineBinSize = 0;
    float CrosslineBinSize = 0;
    float InlineIncrement = 0;    ///< Of line numbers.
    float CrosslineIncrement = 0; ///< Of location numbers.
    float InlineBinFlexPcent = 0;
    float CrosslineBinFlexPcent = 0;
    float InlineOffsetPcentFlex = 0;
    float CrosslineOffsetPcentFlex = 0;

    bool operator==(const FlexFileInfo&) const = default;
};

/// What the fold file counts, and over which bins.
struct FoldFileSettings
{
    bool UseFlex = true;  ///< Count a record in the bin it assigns; else only a trace's own record, there.
    int MaximumFold = 60; ///< No cap below 1.
    bool OneTracePerOffset = true;
    float OffsetInterval = 1;
    bool SpecifyFoldFileLinesRange = false;
    bool SpecifyFoldFileLocationsRange = false;

    int FirstFoldFileLine = 0;
    int LastFoldFileLine = 0;
    int FoldLineStep = 0;
    float FirstFoldFileLocation = 0;
    float LastFoldFileLocation = 0;
    int FoldLocationStep = 0;
};

/// Ten fields, every real as a double.
FlexRecord ReadFlexRecord(QDataStream& stream);

class FlexLocations
{
public:
    static constexpr std::int32_t FileType = 1008;
    static constexpr std::int32_t Version = 3;
    static constexpr std::int32_t BeginInfo = 200;
    static constexpr std::int32_t BeginRecords = 400;
    static constexpr qint64 HeaderSize = 76;
    static constexpr qint64 InfoSize = 112;
    static constexpr qint64 RecordSize = 60;

    FlexLocations();
    virtual ~FlexLocations();
    Q_DISABLE_COPY_MOVE(FlexLocations)

    /// Add to the file that is there, if its survey agrees; else it is kept beside the new one as "_copy".
    /// A failed append switches this off. Either way the records are written to a new file beside the old
    /// one, which takes its place at CloseFile; until then the old file stays as it was, and a second
    /// writer of the file is refused.
    bool AppendOutput = false;
    FlexFileHeader FileHeader;
    FlexFileInfo FileInfo;
    bool DebugReport = false;

    // Writing, in this order. CloseFile writes the header.

    /// False, without a message, when a file is open already.
    bool OpenFile();
    /// Writes the block of a new file, or checks that of the file appended to.
    bool WriteFileInfo(const FlexFileInfo& required);
    /// Those whose TraceId is not above the file's highest are passed over.
    bool WriteRecords(std::span<const FlexRecord> records);
    bool CloseFile();

    // Reading.

    bool OpenForReading() { return OpenExisting(FlexFileName()); }
    /// Reads the header and the survey block. False, without a message, for a missing or empty file.
    bool OpenExisting(const QString& path);
    /// Whether the file was made on this survey's grid.
    bool CheckSurveyParameters(const SurveyRecord& survey, SurveyType dimension);
    /// Counts the whole records anew and rewrites the header.
    bool ScanRecords();
    /// Writes nothing: a file being written is abandoned, and the old one stays.
    bool CloseStream();
    bool IsOpen() const { return m_file != nullptr; }

    // The records in memory, for the bin fold limit.

    bool ReadRecords();
    /// Each offset becomes the number of its interval.
    void QuantizeOffsets(float interval);
    bool FlexOffsetSort(bool useEdgeDistance, int perOffsetInterval);
    bool FlexSort(bool useEdgeDistance, bool removeNonFlex, int maximumFold);
    /// Back into the order of the traces' own bins.
    bool FlexReSort();
    /// One flag for each record; the first record always stays.
    void RemoveRecords(const std::vector<bool>& keep);
    /// Over the traces' own bins. False, after a message, when the file's grid cannot be indexed.
    bool BuildBinIndex();
    int CountBinRecords(float line, float location) const;
    /// The bins of one trace in its own bin.
    bool GetBinRecords(float line, float location, int traceId, std::vector<float>& lines,
                       std::vector<float>& locations) const;
    const std::vector<FlexRecord*>& Records() const { return m_records; }

    void ReportRanges(const QString& label);
    void ReportFlexRanges(const QString& label);

    // The fold file.

    QString FlexDescription() const;
    QString DefaultFoldFileName(const FoldFileSettings& settings) const;
    /// Reads the records of the step's file and writes the fold of each bin of the settings' grid.
    void MakeFoldFile(const QString& foldPath, const FoldFileSettings& settings);
    /// From line and location to easting and northing; nothing for a file without increments.
    std::optional<std::array<double, 6>> GridTransform() const;

protected:
    virtual QString FlexFileName() const = 0;
    virtual VokConsole& FlexConsole() const = 0;

private:
    struct BinIndex;
    struct BinPosition
    {
        int Row;
        int Column;
    };

    bool Fail(const QString& text) const { return FlexConsole().Fail(text, true); }
    void ResetRanges();
    void Widen(const FlexRecord& record);
    bool FileHasData() const;
    bool WriteFileHeader();
    bool ReadFileHeader();
    /// The first record that the file cannot have been written with, said with the file and its byte.
    QString MisfitRecord() const;
    /// "FILE, byte N:", of a word of the header.
    QString HeaderWord(qint64 byte) const;
    bool ReadFileInfo();
    struct Comparison
    {
        bool IncludeFlex = false;
        bool BinSizeMagnitudes = false;
        bool TwoD = false; ///< Leaves out the cross-line bin size and the line increment.
    };
    bool CompareFileInfo(const FlexFileInfo& required, Comparison comparison);
    bool StreamFailed(const QString& what) const;
    bool SeekForWriting(qint64 position);
    qint64 WholeRecordsInFile() const;

    /// Keeps the first `limit` records of each group; `always` is kept whatever the count.
    void SelectRecords(int keyCount, int limit, bool keepOwnBins, const QString& label);
    std::optional<BinPosition> LookupBin(float line, float location) const;

    std::vector<std::vector<int>> CountFold(const FoldFileSettings& settings) const;
    std::vector<std::vector<int>> CountOffsetFold(const FoldFileSettings& settings) const;

    bool OpenNewFile(const QString& path, bool withEarlierRecords);
    bool SetEarlierAside(const QString& path);

    std::unique_ptr<QFile> m_file; ///< When writing, a SavingFile.
    std::unique_ptr<OutputLock> m_claim;
    bool m_setsEarlierAside = false;
    std::unique_ptr<QDataStream> m_stream;
    std::int32_t m_lastTraceId = 0;
    mutable std::recursive_mutex m_fileLock;

    std::vector<FlexRecord> m_recordBuffer;
    std::vector<FlexRecord*> m_records;
    std::unique_ptr<BinIndex> m_index;
};
