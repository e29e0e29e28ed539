// The reader of demultiplexed SEG-D field records, one record a file, and the base of the recorder readers.
// It reads the file that its device holds; before each later record it asks the device for the next one.
// Every count, size and offset that a file gives is checked against the file and the bytes read: a file
// that does not hold what its headers announce is refused with a message that names it.
#pragma once

#include "voklib/fieldformats/FieldBytes.h"
#include "voklib/fieldformats/FieldData.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

/// One channel set descriptor.
struct SegdChannelSet
{
    int ScanType = 0;
    int Number = 0;
    int StartTime = 0;
    int EndTime = 0;
    int Extensions = 0; ///< Trace header extensions of the set's traces.
    float Descale = 0;  ///< Multiplies the samples; 0 leaves them alone.
    int Channels = 0;
    int Type = 0; ///< 1 is seismic.
    int Subscans = 0;
    int GainControl = 0;
    int AliasFrequency = 0;
    int AliasSlope = 0;
    int LowCutFrequency = 0;
    int LowCutSlope = 0;
    int Notches[3] = {};
    int VerticalStack = 0;
    int StreamerCable = 0;
    int ArrayForming = 0;
    bool ExtendedHeaderFlag = false;
    int SampleCount = 0;      ///< Samples of each trace; 0 takes the record's.
    float SampleInterval = 0; ///< Milliseconds, where the descriptor gives one.
    QByteArray Descriptor;    ///< As stored.

    bool IsSeismic() const { return Type == 1; }
};

/// The 20-byte header of one trace and its first two extensions.
struct SegdTraceHeader
{
    int FileNumber = 0;
    int ScanType = 0;
    int ChannelSet = 0;
    int TraceNumber = 0;
    int FirstTimingWord = 0;
    int Extensions = 0;
    int SampleSkew = 0;
    int TraceEdit = 0;
    int TimeBreakWindow = 0;
    int ExtendedChannelSet = 0;
    int ExtendedFileNumber = 0;
    int ReceiverLine = 0;
    int ReceiverPoint = 0;
    int ReceiverPointIndex = 0;
    int SamplesPerTrace = 0;
    double ReceiverEasting = 0;
    double ReceiverNorthing = 0;
    double ReceiverElevation = 0;
    int ChannelSetIndex = 0; ///< Of the record's channel sets, from 0.
};

/// The SEG-D sample formats that the reader decodes.
enum class SegdSamples {
    None,
    Bits20,
    Quaternary8,
    Quaternary16,
    Int24,
    Int32,
    Hex8,
    Hex16,
    Ibm32,
    Ieee32,
    Int16
};

/// The decoder and size of a format code, by its last two digits; None for a code the reader does not know.
SegdSamples SegdSamplesOf(int formatCode);
float SegdBytesPerSample(SegdSamples samples);

/// Midpoint, offset and azimuth from the source and receiver positions that the header holds; the source line
/// is the record's, before it was cut to a whole number. The azimuth
/// runs clockwise from east, in hundredths of a degree.
void SetMidpointGeometry(TraceHeaderValues& header, double sourceLine);

class SegdData : public FieldData
{
public:
    ~SegdData() override;

    /// Reads the file that the device holds, or if its headers have been read as a record already, the next
    /// one. A false result after a stop request reads nothing and leaves Status at Success.
    bool ReadRecord(SeismicRecord& record) override;
    /// Reads the next trace of the record.
    bool ReadTrace(SeismicTrace& trace) override;

    /// Replaces the device with a disk file and reads its headers, for the analyser.
    bool SetFieldFile(const QString& path, int recordNumber = 1);

    // What the last headers gave.
    const QByteArray& RecordHeaders() const { return m_recordHeaders; }
    const std::vector<SegdChannelSet>& ChannelSets() const { return m_channelSets; }
    const std::vector<SegdTraceHeader>& TraceHeaders() const { return m_traceHeaders; }
    int FileNumber() const { return m_fileNumber; }
    int FormatCode() const { return m_formatCode; }
    const QString& RecordDate() const { return m_recordDate; }
    const QString& RecordTime() const { return m_recordTime; }
    int ManufacturerCode() const { return m_manufacturerCode; }
    int ManufacturerSerial() const { return m_manufacturerSerial; }
    int BytesPerScan() const { return m_bytesPerScan; }
    int RecordType() const { return m_recordType; }
    float RecordLengthMs() const { return m_recordLength; }
    int ScanTypes() const { return m_scanTypes; }
    int ChannelSetsPerScanType() const { return m_channelSetsPerScanType; }
    int ChannelSetCount() const { return static_cast<int>(m_channelSets.size()); }
    int AuxiliaryTraces() const { return m_auxiliaryTraces; }
    int SeismicTraces() const { return m_seismicTraces; }
    int SkewBlocks() const { return m_skewBlocks; }
    int GeneralHeaderBlocks() const { return m_generalBlocks; }
    int ExtendedHeaderBlocks() const { return m_extendedBlocks; }
    int ExternalHeaderBlocks() const { return m_externalBlocks; }
    int GeneralTrailerBlocks() const { return m_trailerBlocks; }
    float Revision() const { return m_revision; }
    float SourceLine() const { return m_sourceLine; }
    float SourcePoint() const { return m_sourcePoint; }
    int SourcePointIndex() const { return m_sourcePointIndex; }
    int SourceSet() const { return m_sourceSet; }
    double SourceEasting() const { return m_sourceEasting; }
    double SourceNorthing() const { return m_sourceNorthing; }
    double SourceElevation() const { return m_sourceElevation; }
    bool SeismicChannelsOnly() const { return m_seismicOnly; }
    const QString& NavigationText() const { return m_navigationText; }

protected:
    SegdData(std::unique_ptr<VokDevice> device, bool seismicChannelsOnly);

    bool DescribeFile() override;
    // The hooks of the recorder readers.
    virtual bool ReadRecordHeaders();
    virtual SegdChannelSet DecodeChannelSet(const FieldBytes& descriptor);
    /// Decodes the raw header of the trace being read and appends it to TraceHeaders.
    virtual void DecodeTraceHeader(const FieldBytes& header);
    virtual double NavigationEasting() { return 0; }
    virtual double NavigationNorthing() { return 0; }
    virtual float NavigationValue() { return 0; }
    virtual float NavigationAzimuth() { return 0; }
    virtual float NavigationShotPoint() { return 0; }

    // For the recorder readers.

    /// The standard general headers, channel sets, skew, extended and external headers from `start` on.
    /// `extraSample` adds one to the samples of each trace.
    bool ReadStandardHeaders(qint64 start, bool extraSample);
    bool SeekTo(qint64 position);
    /// Chooses the decoder; false, with the message given, for a code the reader does not know.
    bool SelectFormat(int formatCode);
    /// The count of a channel set's traces of the record, and the trace size that goes with them, after
    /// the channel sets have been decoded. False when the file cannot hold the traces.
    bool FinishRecordHeaders(int samplesPerTrace);
    /// False, refused, for a file of revision 3 or later, whose general headers (at least two blocks here)
    /// and channel sets the standard reading would take for junk.
    bool RefuseRevision3(const FieldBytes& general);
    /// The channel set descriptors of the record headers; false, refused, for one with digits not decimal.
    bool ReadChannelSets(const FieldBytes& header, qint64 channelSetCount);
    /// The samples a trace of each channel set, placed; false when the file cannot hold them.
    bool TakeSampleCounts(bool extraSample);
    /// Where the revision has traces state their sample count (2 and later, below 3), the count that the
    /// first trace of each channel set states replaces the set's entry of `counts`.
    void TakeStatedSampleCounts(std::vector<int>& counts);
    /// The record's count from one count per channel set, each set that differs keeping its own; then
    /// FinishRecordHeaders.
    bool PlaceSampleCounts(const std::vector<int>& counts);
    /// Whether traces of that many samples could lie in the file at all. The count sizes every trace of
    /// the dataset, so one that could not is refused before it allocates anything.
    bool SamplesFitFile(qint64 samples) const;
    bool RefuseSamples(qint64 samples);
    /// Refuses the block that `bytes` holds, from `blockStart` in the record's headers, for the first digit
    /// above 9 that its BCD fields hold, naming the field and its byte in the file.
    bool RefuseDigits(const QString& block, const FieldBytes& bytes, qint64 blockStart, bool channelSet);
    /// The byte of the file, counted from 1, at `offset` in the record's headers.
    qint64 ByteInFile(qint64 offset) const { return m_headerStart + offset + 1; }
    /// The trace's header bytes, as read.
    FieldBytes CurrentTraceHeader() const { return m_traceHeader; }
    const SegdChannelSet& CurrentChannelSet() const { return m_channelSets[m_channelSetIndex]; }
    /// Multiplies the samples of the trace, as a recorder's own scale.
    static void Scale(SeismicTrace& trace, double factor);

    QByteArray m_recordHeaders;
    std::vector<SegdChannelSet> m_channelSets;
    std::vector<SegdTraceHeader> m_traceHeaders;
    int m_fileNumber = 0;
    int m_formatCode = 0;
    QString m_recordDate;
    QString m_recordTime;
    int m_manufacturerCode = 0;
    int m_manufacturerSerial = 0;
    int m_bytesPerScan = 0;
    int m_recordType = 0;
    float m_recordLength = 0;
    int m_scanTypes = 0;
    int m_channelSetsPerScanType = 0;
    int m_auxiliaryTraces = 0;
    int m_seismicTraces = 0;
    int m_skewBlocks = 0;
    int m_generalBlocks = 0;
    int m_extendedBlocks = 0;
    int m_externalBlocks = 0;
    int m_trailerBlocks = 0;
    qint64 m_headerStart = 0;      ///< Where the SEG-D headers begin in the file.
    qint64 m_recordHeaderSize = 0; ///< From the start of the headers to the first trace.
    float m_revision = 0;
    float m_sourceLine = 0;
    float m_sourcePoint = 0;
    int m_sourcePointIndex = 0;
    int m_sourceSet = 0;
    double m_sourceEasting = 0;
    double m_sourceNorthing = 0;
    double m_sourceElevation = 0;
    bool m_navigation = false;
    QString m_navigationText;
    SegdSamples m_samples = SegdSamples::None;
    float m_bytesPerSample = 0;
    /// What a record without traces is told with, and whether the stripped auxiliaries are explained.
    const char* m_noTracesText = "no traces to output for Field File %1.";
    bool m_explainsStrippedTraces = true;
    /// Where the headers give the record length and the count of channel sets: a field's name and its
    /// offset in the general header.
    QString m_recordLengthField = "record length";
    qint64 m_recordLengthAt = 25;
    qint64 m_channelSetsAt = 28;
    QString m_firstFile;

private:
    /// Each channel set's sample count from the record length and its interval, the base scan interval
    /// over 2 to the power of its subscan exponent; false when the traces read would not share one.
    bool TakeSubscans(bool extraSample, std::vector<int>& counts);
    bool ReadTraceBytes(const SegdChannelSet& set, qint64 headerSize);
    void DecodeSamples(const SegdChannelSet& set, std::span<const char> bytes, int count);
    bool SkipTraces(const SegdChannelSet& set);
    QString CutTrace() const;
    qint64 TraceBytes(const SegdChannelSet& set) const;
    int SamplesOf(const SegdChannelSet& set) const;

    bool m_seismicOnly;
    float m_firstInterval = 0;
    float m_firstLength = 0;
    int m_channelSetIndex = 0;
    int m_traceCounter = 0;
    int m_seismicCounter = 0;
    QByteArray m_traceBytes;
    FieldBytes m_traceHeader;
    std::vector<float> m_floats;
    std::vector<std::int32_t> m_words;
    std::vector<std::uint16_t> m_halves;
};
