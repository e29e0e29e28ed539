// The SEG-Y shot files that the ARAM, DAQ III and AutoSeis recorders write during acquisition, one file a
// record: a 3200-byte text header, a 400-byte binary header, any extended text headers that it announces,
// and fixed-length traces, ARAM little-endian and the others big-endian. The revision, the extended
// headers and the additional trace headers are read as the SEG-Y datasets read them, and so is the sample
// count where the binary header and the first trace header disagree. Each keeps line numbers
// in trace-header bytes that the standard leaves unassigned. Every file must have the first one's sample
// interval and format; of the ARAM and DAQ III files also its sample count, while an AutoSeis file of another
// count is padded or cut to the first one's.
#pragma once

#include "voklib/fieldformats/FieldData.h"
#include "voklib/segy/SegyBinaryHeader.h"

#include <QIODevice>

#include <bit>
#include <mutex>

struct RecorderSegyLayout
{
    /// Where the trace header keeps what the reader takes.
    enum class Fields { Recorder, AutoSeis };

    const char* Name;
    /// As the watched directory takes them.
    const char* Suffixes;
    std::endian Order;
    /// Whether the header fields of counts are unsigned.
    bool UnsignedCounts;
    /// Whether the text header names the recorder's version.
    bool HasVersion;
    Fields TraceFields = Fields::Recorder;
    DataFormatKind Kind = DataFormatKind::Segy;
};

namespace RecorderSegyLayouts {
inline constexpr RecorderSegyLayout Aram{"ARAM", ".SGY .SEGY .sgy .segy", std::endian::little, true, true};
inline constexpr RecorderSegyLayout Daq3{"DAQ III", ".sgy .segy", std::endian::big, false, false};
inline constexpr RecorderSegyLayout AutoSeis{"AutoSeis",
                                             ".sgy .segy",
                                             std::endian::big,
                                             false,
                                             false,
                                             RecorderSegyLayout::Fields::AutoSeis,
                                             DataFormatKind::AutoSeis};
} // namespace RecorderSegyLayouts

class RecorderSegyData : public FieldData
{
public:
    static constexpr int TextHeaderSize = 3200, BinaryHeaderSize = 400, TraceHeaderSize = 240;

    RecorderSegyData(const RecorderSegyLayout& layout, std::unique_ptr<VokDevice> device,
                     bool stripAuxiliary);

    bool ReadRecord(SeismicRecord& record) override;
    bool ReadTrace(SeismicTrace& trace) override;

    const RecorderSegyLayout& Layout() const { return m_layout; }
    /// The number after the last "n" and one character before the first ")" of the text header; 0 without.
    double RecorderVersion() const { return m_version; }
    const QByteArray& TextHeader() const { return m_text; }
    const QByteArray& BinaryHeader() const { return m_binary; }
    /// The traces that the file holds, auxiliary ones included.
    int TracesInFile() const { return m_tracesInFile; }
    /// AutoSeis: the coordinate scalar of the current file's first trace.
    int CoordinateScalar() const { return m_scalar; }
    /// AutoSeis: 1 for a file under a "VIBROSEIS" folder, 4 for an impulsive source.
    int SourceKind() const { return m_sourceKind; }

    static double VersionIn(const QByteArray& text);

private:
    bool DescribeFile() override;
    /// After the extended text headers that the binary header announces.
    bool FindFirstTrace(const SegyBinaryHeader& revision);
    bool TakeAdditionalTraceHeaders(const SegyBinaryHeader& revision);
    /// The binary header's `samples`, or the first trace header's where only that one gives whole traces.
    bool TakeTraceSampleCount(int& samples, int sampleSize);
    /// Refuses traces whose length the trace headers gainsay.
    bool CheckTraceLength(int samples, int sampleSize);
    bool ReadOneTrace(SeismicTrace& trace);
    void WarnOfCutFile(const SeismicRecord& record) const;

    const RecorderSegyLayout& m_layout;
    bool m_stripAuxiliary;
    double m_version = 0;
    int m_format = 0;
    int m_tracesInFile = 0;
    int m_declaredDataTraces = 0; ///< By the binary header; 0 where it declares none.
    qint64 m_cutBytes = 0;        ///< Of a trace that the file does not finish.
    int m_tracesLeft = 0;         ///< Of the file, before the next trace.
    int m_fileSamples = 0;
    qint64 m_firstTrace = TextHeaderSize + BinaryHeaderSize;
    int m_additionalBytes = 0; ///< Of the headers that follow each trace header, from revision 2 on.
    int m_scalar = 0;
    int m_sourceKind = 4;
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

/// Shot files of an AutoSeis tree, read as they arrive; and, over a file of its own, their copies.
class AutoSeisData : public RecorderSegyData
{
public:
    /// The reader.
    AutoSeisData(std::unique_ptr<VokDevice> device, bool stripAuxiliary)
        : RecorderSegyData(RecorderSegyLayouts::AutoSeis, std::move(device), stripAuxiliary)
    {}
};

/// Writes a copy of a record read from an AutoSeis file: the reader's text header and binary header (with
/// the record's sample count), then each trace's header fields where the reader takes them, and its samples
/// in the binary header's format, all big-endian. The coordinates carry the reader's scalar. The file is the
/// caller's, open for writing; a write that fails says so.
class AutoSeisWriter
{
public:
    AutoSeisWriter(VokConsole* console, QIODevice& file);

    bool WriteTextHeader(const QByteArray& text);
    bool WriteBinaryHeader(const QByteArray& binary, int samplesPerTrace);
    bool WriteRecord(const SeismicRecord& record, int scalar);

private:
    bool Write(const QByteArray& bytes);

    QIODevice& m_file;
    VokConsole* m_console;
    int m_format = 5;
};
