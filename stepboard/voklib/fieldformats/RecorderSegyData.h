// The SEG-Y shot files that the ARAM and DAQ III recorders write during acquisition, one file a record:
// a 3200-byte text header, a 400-byte binary header and fixed-length traces, ARAM little-endian and DAQ III
// big-endian. Both keep line numbers in trace-header bytes that the standard leaves unassigned. Every file
// must have the first one's sample interval, sample count and format.
#pragma once

#include "voklib/fieldformats/FieldData.h"

#include <bit>
#include <mutex>

struct RecorderSegyLayout
{
    const char* Name;
    /// As the watched directory takes them.
    const char* Suffixes;
    std::endian Order;
    /// Whether the header fields of counts are unsigned.
    bool UnsignedCounts;
    /// Whether the text header names the recorder's version.
    bool HasVersion;
};

namespace RecorderSegyLayouts {
inline constexpr RecorderSegyLayout Aram{"ARAM", ".SGY .SEGY .sgy .segy", std::endian::little, true, true};
inline constexpr RecorderSegyLayout Daq3{"DAQ III", ".sgy .segy", std::endian::big, false, false};
} // namespace RecorderSegyLayouts

class RecorderSegyData : public FieldData
{
public:
    static constexpr int TextHeaderSize = 3200, BinaryHeaderSize = 400, TraceHeaderSize = 240;
    static constexpr int FirstTrace = TextHeaderSize + BinaryHeaderSize;

    RecorderSegyData(const RecorderSegyLayout& layout, std::unique_ptr<VokDevice> device, bool stripAuxiliary);

    bool ReadRecord(SeismicRecord& record) override;
    bool ReadTrace(SeismicTrace& trace) override;

    const RecorderSegyLayout& Layout() const { return m_layout; }
    /// The number after the last "n" and one character before the first ")" of the text header; 0 without.
    double RecorderVersion() const { return m_version; }
    const QByteArray& TextHeader() const { return m_text; }
    const QByteArray& BinaryHeader() const { return m_binary; }
    /// The traces that the file holds, auxiliary ones included.
    int TracesInFile() const { return m_tracesInFile; }

    static double VersionIn(const QByteArray& text);

private:
    bool DescribeFile() override;
    bool ReadOneTrace(SeismicTrace& trace);

    const RecorderSegyLayout& m_layout;
    bool m_stripAuxiliary;
    double m_version = 0;
    int m_format = 0;
    int m_tracesInFile = 0;
    int m_tracesLeft = 0; ///< Of the file, before the next trace.
    QByteArray m_text, m_binary, m_trace;
    std::mutex m_mutex;
};

class AramData : public RecorderSegyData
{
public:
    AramData(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
        : RecorderSegyData(RecorderSegyLayouts::Aram, std::move(device), stripAuxiliary)
    {}
};

class DAQ3Data : public RecorderSegyData
{
public:
    DAQ3Data(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
        : RecorderSegyData(RecorderSegyLayouts::Daq3, std::move(device), stripAuxiliary)
    {}
};
