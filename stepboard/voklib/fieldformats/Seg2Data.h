// The reader of SEG-2 field files, one record a file, in either byte order. Like the SEG-D reader it reads
// the file that its device holds and asks the device for the next one before each later record. Pointers,
// sizes and string chains are checked against the file and the block that holds them. A record holds one
// sample interval, so a trace that names another is refused; a trace whose sample count is 0, or more than
// its data block holds, is read by the block.
#pragma once

#include "voklib/fieldformats/FieldBytes.h"
#include "voklib/fieldformats/FieldData.h"

#include <optional>
#include <vector>

class Seg2Data : public FieldData
{
public:
    /// With `ignoreDataBlockSize` a trace's samples are its sample count times the sample size, whatever
    /// its descriptor says.
    Seg2Data(std::unique_ptr<VokDevice> device, bool ignoreDataBlockSize);

    // What the user sets in place of the files' own values; they hold for every file.
    std::optional<float> IntervalOverride;
    std::optional<int> SampleCountOverride;
    std::optional<int> ChannelOverride;

    bool ReadRecord(SeismicRecord& record) override;
    bool ReadTrace(SeismicTrace& trace) override;

    /// The traces of the file that is open.
    int TracesInFile() const { return static_cast<int>(m_pointers.size()); }
    /// Applies the overrides to the description; done for every file, and by the step after it sets them.
    void ApplyOverrides();

private:
    struct TraceValues
    {
        int Format = 0;
        float Descaling = 1;
        float GainFactor = 1;
        int Stack = 1;
        std::optional<float> Interval;
        bool HasDescaling = false, HasGain = false, HasStack = false;
    };

    bool DescribeFile() override;
    bool ReadFileDescriptor();
    bool ReadTraceDescriptor(int index);
    bool TakeStrings(int index, const FieldBytes& strings, bool list);
    int SamplesInBlock(qint64 bytes) const;
    int SamplesToDecode(qint64 blockBytes);
    bool CheckTraceInterval();
    void TakeEntry(const QString& text);
    void DecodeSamples(std::span<char> bytes, int count, int format);
    void Decode20Bit(const FieldBytes& bytes);
    bool Listing() const { return !m_listed; }

    bool m_ignoreDataBlockSize;
    bool m_listed = false;
    bool m_warnedOfBlock = false; ///< Of a trace of the current file that is read by its data block.
    std::endian m_order = std::endian::little;
    int m_stringTerminatorSize = 1;
    QByteArray m_fileDescriptor;
    std::vector<std::uint32_t> m_pointers;
    QByteArray m_traceDescriptor;
    QByteArray m_strings;
    qint64 m_dataBlockSize = 0;
    int m_traceSamples = 0;
    int m_blockSize = 0;
    TraceValues m_first;   ///< Of the file's first trace.
    TraceValues m_current; ///< Of the trace being read.
    int m_shotSequence = 0;
    int m_channelNumber = 0;
    float m_sourceLocation = 0;
    float m_receiverLocation = 0;
    double m_delay = 0; ///< Seconds, as the file gives every time.
    int m_traceCounter = 0;
    int m_traceIndex = 0;
    QByteArray m_raw;
    std::vector<float> m_floats;
};
