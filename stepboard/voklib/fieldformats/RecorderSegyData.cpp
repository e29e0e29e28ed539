/*
 * Reads SEG-Y shot files, one file a record, in three dialects told apart by a layout table, and
 * writes copies of one dialect. DescribeFile settles a file's geometry in steps that build on each
 * other: the fixed headers, the first trace, the additional trace headers, the sample count, then
 * the trace length. ReadRecord relies on the members that this leaves, walks the whole traces with
 * ReadOneTrace and lastly warns of a file that ends early. The writer mirrors the AutoSeis branch
 * of ReadOneTrace offset by offset, so the two must change together; its calls go text header,
 * binary header, records.
 */
#include "voklib/fieldformats/RecorderSegyData.h"

#include "voklib/fieldformats/FieldBytes.h"
#include "voklib/fieldformats/SegySamples.h"
#include "voklib/segy/SegyFileStart.h"
#include "voklib/segy/SegyTraceLength.h"
#include "voklib/seismic/SampleConversions.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Counted from 1, as the standard counts bytes; DescribeFile reads the same word as I16(24),
// counted from 0.
constexpr SegyWordLocation SampleFormatWord{25, SegyDataType::Int16};

/// The revision and the words that it gives meaning to, in the recorder's byte order.
SegyBinaryHeader RevisionWords(const QByteArray& binary, std::endian order)
{
    SegyFormat format;
    format.SetDefaults(false);
    // The layout states the byte order, so it is not left to detection from the data.
    format.ByteOrderFromData = false;
    format.ByteOrder = order == std::endian::big ? SegyByteOrder::BigEndian : SegyByteOrder::LittleEndian;
    return SegyBinaryHeader::Decode(binary, format);
}

} // namespace

RecorderSegyData::RecorderSegyData(const RecorderSegyLayout& layout, std::unique_ptr<VokDevice> device,
                                   bool stripAuxiliary)
    : FieldData(std::move(device)), m_layout(layout), m_stripAuxiliary(stripAuxiliary)
{
    FormatKind = layout.Kind;
    SwapBytes = layout.Order != std::endian::native;
    // Comes last because the layout, the format kind and the swap flag must stand before any
    // reading, and because a virtual call made from the base constructor would not reach this
    // class's overrides.
    Start();
}

double RecorderSegyData::VersionIn(const QByteArray& text)
{
    // Without a ")" this is empty, no "n" is found and the version is 0.
    const QByteArray before = text.left(text.indexOf(')'));
    const int letter = before.lastIndexOf('n');
    if (letter < 0)
        return 0;
    // Skips the "n" and the one character after it: "(Version 3.21)" leaves "3.21", which gives
    // 3.21.
    const QByteArray rest = before.mid(letter + 2).trimmed();
    // The number that the rest begins with.
    int length = 0;
    // Stops at the first character that cannot belong to a number, so "3.2b" gives 3.2. A second
    // point is let through, and then the conversion fails: "1.2.3" gives 0.
    while (length < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[length])) ||
                                    rest[length] == '.' || (length == 0 && rest[length] == '-')))
        ++length;
    bool ok = false;
    const double version = rest.left(length).toDouble(&ok);
    return ok ? version : 0;
}

bool RecorderSegyData::DescribeFile()
{
    if (!m_device->Seek(0))
        return TakeDeviceFailure();
    QByteArray text;
    if (!ReadExactly(TextHeaderSize, text, "the text header") ||
        !ReadExactly(BinaryHeaderSize, m_binary, "the binary header"))
        return false;
    const QString notSegy = NotSegyReason(text + m_binary, TextHeaderSize, SampleFormatWord, m_device->Size(),
                                          SampleFormatStatement::Impossible);
    if (!notSegy.isEmpty())
        return Refuse(notSegy);
    const SegyBinaryHeader revision = RevisionWords(m_binary, m_layout.Order);
    // The text ends at its first NUL, so padding such as WriteTextHeader appends does not become
    // part of it.
    m_text = text.left(static_cast<qsizetype>(qstrnlen(text.constData(), text.size())));
    if (m_layout.HasVersion) {
        m_version = VersionIn(m_text);
        // Recomputed for each file of a layout with versions; a text without a readable version
        // gives 0 and so false.
        GeometryAssigned = m_version >= 3.0;
    }

    const FieldBytes binary(m_binary, m_layout.Order);
    // Signedness matters from 32768 on: a count word of 40000 read as signed would be -25536 and
    // be refused below as an invalid number of samples.
    const int dataTraces = m_layout.UnsignedCounts ? binary.U16(12) : binary.I16(12);
    const int microseconds = binary.I16(16);
    int samples = m_layout.UnsignedCounts ? binary.U16(20) : binary.I16(20);
    int format = binary.I16(24);
    if (format == 1) // the recorders write IEEE floats under code 1
        format = 5;
    const int width = SegySampleBytes(format);
    // Where the binary header's count and the first trace header's disagree, the one that gives whole
    // traces holds; this needs the sample size and where the traces begin.
    if (width > 0) {
        // A provisional length, without additional headers, which the next steps need for judging
        // what fits in the file. The calls must keep this order: the additional headers are judged
        // from the first trace on, the sample count needs both, and the last check needs the
        // settled count.
        TraceLength = TraceHeaderSize + samples * width;
        if (!FindFirstTrace(revision) || !TakeAdditionalTraceHeaders(revision) ||
            !TakeTraceSampleCount(samples, width) || !CheckTraceLength(samples, width))
            return false;
    }
    const QString path = FilePath();
    const QString shown = Printable(path);
    if (RecordsRead() > 0) {
        // An exact float comparison works because both sides come from the same division of a
        // whole number of microseconds.
        if (static_cast<float>(microseconds) / 1000 != SampleInterval)
            return Fail(DeviceStatus::WrongKind, "mismatch in sample interval for file: " + shown);
        // AutoSeis files are exempt, since ReadOneTrace pads or cuts their traces to
        // SamplesPerTrace.
        if (samples != SamplesPerTrace && m_layout.TraceFields == RecorderSegyLayout::Fields::Recorder)
            return Fail(DeviceStatus::WrongKind, "mismatch in number of samples for file: " + shown);
        // Compares the code after 1 has become 5, so files under either code may follow each
        // other.
        if (format != m_format)
            return Fail(DeviceStatus::WrongKind, "mismatch in sample format for file: " + shown);
    }
    if (width == 0)
        return Fail(DeviceStatus::WrongKind,
                    QString("unsupported sample format %1 for file: ").arg(format) + shown);
    if (samples < 1)
        return Fail(DeviceStatus::WrongKind,
                    QString("invalid number of samples %1 for file: ").arg(samples) + shown);
    if (microseconds <= 0)
        return Fail(DeviceStatus::WrongKind,
                    QString("invalid sample interval %1 microseconds for file: ").arg(microseconds) + shown);

    CheckFileSamples(samples, m_device->FileName());
    // Kept apart from SamplesPerTrace: this count says how many samples lie in the file's traces,
    // the other how many the dataset's traces have.
    m_fileSamples = samples;
    // Looks at the whole path, file name included, and minds upper and lower case.
    m_sourceKind = path.contains("VIBROSEIS") ? 1 : 4;
    m_format = format;
    SampleInterval = static_cast<float>(microseconds) / 1000;
    SampleFormatCode = static_cast<SampleFormat>(format);
    BytesPerSample = static_cast<float>(width);
    // Computed anew because the sample count may have changed since the provisional length. With
    // 1000 samples of 4 bytes and no additional headers it is 240 + 4000 = 4240.
    TraceLength = TraceHeaderSize + m_additionalBytes + samples * width;
    // The division drops an unfinished trace and the remainder keeps its size: 42500 bytes of
    // trace data at 4240 a trace are 10 whole traces and 100 cut bytes.
    m_tracesInFile = static_cast<int>((m_device->Size() - m_firstTrace) / TraceLength);
    m_cutBytes = (m_device->Size() - m_firstTrace) % TraceLength;
    m_declaredDataTraces = dataTraces;
    if (m_tracesInFile < 1)
        return Refuse(dataTraces > 0
                          ? QString("there is no whole trace of the %1 data traces that the binary "
                                    "header declares")
                                .arg(dataTraces)
                          : QString("there is no whole trace"));
    // Stripped, the declared data traces are the best estimate before the trace types are read,
    // held to what the file has. ReadRecord counts the data traces itself and does not depend on
    // this.
    TracesPerRecord =
        m_stripAuxiliary && dataTraces > 0 ? std::min(dataTraces, m_tracesInFile) : m_tracesInFile;
    TotalTraces = TracesPerRecord;
    Records = 1;
    m_trace.resize(TraceLength);
    return true;
}

bool RecorderSegyData::FindFirstTrace(const SegyBinaryHeader& revision)
{
    const SegyHeaderExtent extent{TextHeaderSize, BinaryHeaderSize, m_device->Size(), TraceLength};
    // The bytes wanted are given by the size that the buffer already has. TakeDeviceFailure()
    // stands behind the "or", so it runs just when the seek fails.
    const SegyBytesReader read = [this](qint64 position, QByteArray& bytes) {
        return (m_device->Seek(position) || TakeDeviceFailure()) &&
               ReadExactly(bytes.size(), bytes, "the extended text headers");
    };
    QByteArray extended;
    const SegyHeaderResult result = ReadExtendedTextHeaders(revision, extent, read, extended);
    if (!result.Succeeded)
        return result.Refusal.isEmpty() || Refuse(result.Refusal);
    // The extended headers lie between the binary header and the traces: one of 3200 bytes moves
    // the first trace from 3600 to 6800.
    m_firstTrace = extent.HeadersEnd() + extended.size();
    return true;
}

/// Needs the first trace and the trace length without additional headers.
bool RecorderSegyData::TakeAdditionalTraceHeaders(const SegyBinaryHeader& revision)
{
    const SegyTraceExtent traces{m_device->Size() - m_firstTrace, TraceLength};
    QString warning;
    if (const SegyHeaderResult additional =
            AdditionalTraceHeaderBytes(revision, traces, m_additionalBytes, warning);
        !additional.Succeeded)
        return Refuse(additional.Refusal);
    if (!warning.isEmpty())
        Console()->Warning(warning + ", in file: " + Printable(FilePath()));
    // Adds to the provisional length, which DescribeFile sets anew for each file; a second call
    // without that would count the additional headers twice.
    TraceLength += m_additionalBytes;
    return true;
}

/// Needs the first trace and the additional trace headers. A file too short for a trace header keeps the
/// binary header's count, and holds no whole trace.
bool RecorderSegyData::TakeTraceSampleCount(int& samples, int sampleSize)
{
    constexpr int CountOffset = 114; // bytes 115-116 of the trace header
    const qint64 dataSize = m_device->Size() - m_firstTrace;
    // Too short to hold the count word, so there is nothing to compare; DescribeFile then finds no
    // whole trace and refuses the file.
    if (dataSize < CountOffset + 2)
        return true;
    QByteArray word;
    if (!m_device->Seek(m_firstTrace + CountOffset))
        return TakeDeviceFailure();
    if (!ReadExactly(2, word, "the first trace header"))
        return false;
    // Read as unsigned in all layouts, unlike the binary header's count.
    const int traceHeaderCount = FieldBytes(word, m_layout.Order).U16(0);
    // The second value is here the length of a trace's headers alone, because the sample count
    // that would complete the trace length is what is being decided.
    const SegyTraceExtent traces{dataSize, qint64{TraceHeaderSize} + m_additionalBytes};
    const SegySampleCount count = TraceSampleCount(samples, traceHeaderCount, traces, sampleSize);
    if (!count.Refusal.isEmpty())
        return Refuse(count.Refusal);
    if (!count.Warning.isEmpty())
        Console()->Warning(count.Warning + ", in file: " + Printable(FilePath()));
    // Handed back through the reference, so that DescribeFile sizes and decodes the traces by the
    // settled count.
    samples = count.Samples;
    return true;
}

/// Needs the sample count that the traces are read by.
bool RecorderSegyData::CheckTraceLength(int samples, int sampleSize)
{
    const FieldBytes binary(m_binary, m_layout.Order);
    // The format code and BinaryCount are the header's own words, while SamplesPerTrace and
    // SampleSize are the settled values; where code 1 was taken as 5, or the trace header's count
    // won, the two differ.
    const SegyTraceLengthQuery query{
        .DataStart = m_firstTrace,
        .FileSize = m_device->Size(),
        .HeaderBytes = TraceHeaderSize + m_additionalBytes,
        .SamplesPerTrace = samples,
        .SampleSize = sampleSize,
        .SampleFormatCode = binary.I16(24),
        .BinaryCount = m_layout.UnsignedCounts ? binary.U16(20) : binary.I16(20),
        .Order = m_layout.Order,
    };
    const SegyTraceLengthResult result =
        ::CheckTraceLength(query, [this](qint64 position, QByteArray& bytes) {
            return (m_device->Seek(position) || TakeDeviceFailure()) &&
                   ReadExactly(bytes.size(), bytes, "a trace header");
        });
    // A failure without a refusal text, such as a read that failed, returns false without a second
    // message.
    return result.Succeeded || (!result.Refusal.isEmpty() && Refuse(result.Refusal));
}

bool RecorderSegyData::ReadTrace(SeismicTrace& trace)
{
    for (;;) {
        // Stops by the count of whole traces and not by the end of the device, so the bytes of an
        // unfinished trace are not asked for. The count includes auxiliaries that the loop skips.
        if (m_tracesLeft <= 0)
            return Refuse(QString("there is no further data trace after trace %1").arg(m_tracesInFile));
        if (!ReadOneTrace(trace))
            return false;
        if (!m_stripAuxiliary || trace.Header.TraceType == 1)
            return true;
    }
}

bool RecorderSegyData::ReadOneTrace(SeismicTrace& trace)
{
    // Taken before the read, which moves the device past the trace.
    const qint64 position = m_device->Position();
    if (!ReadExactly(TraceLength, m_trace, "a trace"))
        return false;
    --m_tracesLeft;
    const FieldBytes header(m_trace, m_layout.Order);
    const int type = header.I16(28);
    trace.ResetHeader();
    TraceHeaderValues& values = trace.Header;
    values.BytePosition = position;
    values.SampleInterval = SampleInterval;
    values.TraceNumber = header.I32(0);
    values.FieldFile = header.I32(8);
    values.Channel = header.I32(12);
    // Traces of a type other than 1 get a negative channel: channel 5 of an auxiliary becomes -5.
    // Zero and negative channels stay as they are. WriteRecord takes this back.
    if (type != 1 && values.Channel > 0)
        values.Channel = -values.Channel;
    values.TraceType = type;
    values.Fold = header.I16(30);
    values.UpholeTime = static_cast<float>(header.I16(94));
    if (m_layout.TraceFields == RecorderSegyLayout::Fields::Recorder) {
        values.SourceLocation = header.I32(16);
        values.ReceiverLocation = header.I32(180);
        values.ReceiverLine = header.I32(224);
        values.SourceLine = header.I32(228);
    } else {
        const int scalar = header.I16(70);
        // The count has just been lowered, so this holds for the file's first trace alone: of 10
        // traces, 9 are left. WriteRecord can be given this scalar to store coordinates as they
        // were.
        if (m_tracesLeft == m_tracesInFile - 1)
            m_scalar = scalar;
        // Under a scalar of 0 the coordinates keep what ResetHeader left.
        if (scalar != 0) {
            const auto scaled = [scalar](int word) { return ApplySegyScalar(word, scalar); };
            values.SourceEasting = scaled(header.I32(72));
            values.SourceNorthing = scaled(header.I32(76));
            values.ReceiverEasting = scaled(header.I32(80));
            values.ReceiverNorthing = scaled(header.I32(84));
        }
        values.ReceiverLine = header.I32(188);
        values.ReceiverLocation = header.I32(192);
        values.SourceLine = header.I32(196);
        values.SourceLocation = header.I32(200);
        // A distance and so never negative: 300 east and 400 north give 500.
        values.Offset = static_cast<float>(std::hypot(values.ReceiverEasting - values.SourceEasting,
                                                      values.ReceiverNorthing - values.SourceNorthing));
        values.SourceComponent = m_sourceKind;
    }
    // A file of fewer samples leaves the rest of the trace 0; one of more is cut.
    trace.SetSampleCount(SamplesPerTrace);
    // Zeroing must come before the decoding, which fills just the front. With 1500 samples in the
    // file and 2000 in the dataset, samples 1500 to 1999 stay 0.
    if (m_fileSamples < SamplesPerTrace)
        trace.ZeroSamples();
    const std::span<double> samples = trace.Samples();
    // The additional headers lie between the trace header and the samples, so both are skipped.
    // The smaller of the two counts bounds the decoding: of 2500 samples in a dataset of 2000, the
    // last 500 are left out.
    DecodeSamples(std::span(m_trace.constData(), m_trace.size()).subspan(TraceHeaderSize + m_additionalBytes),
                  m_format, m_layout.Order,
                  samples.first(std::min<std::size_t>(samples.size(), m_fileSamples)));
    return true;
}

bool RecorderSegyData::ReadRecord(SeismicRecord& record)
{
    // Held for the whole record, because the device position, m_tracesLeft and the trace buffer
    // are shared by all its traces.
    const std::scoped_lock lock(m_mutex);
    if (!TakeFile())
        return false;
    if (!m_device->Seek(m_firstTrace))
        return TakeDeviceFailure();
    m_tracesLeft = m_tracesInFile;
    // Stripped, the record holds the data traces that the file has, whatever its header announced.
    record.ResizeForOverwrite(m_tracesInFile);
    int kept = 0;
    // Calls ReadOneTrace and not ReadTrace, which would refuse a stripped file that ends in
    // auxiliaries because no data trace follows them.
    while (m_tracesLeft > 0) {
        if (!ReadOneTrace(record[kept]))
            return false;
        // An auxiliary does not advance the slot, so the next trace overwrites it: types 2, 1, 1
        // end with two kept traces. The last slot may still hold an auxiliary, which the Resize
        // below removes.
        if (!m_stripAuxiliary || record[kept].Header.TraceType == 1)
            ++kept;
    }
    record.Resize(kept);
    // Needs the record at its final size, since it counts the data traces in it.
    WarnOfCutFile(record);
    RecordTaken();
    return true;
}

// A recorder that stopped while it wrote a shot leaves fewer traces than the binary header declares, or
// the start of a trace. The whole traces make the record; the bytes of an unfinished trace are never read.
void RecorderSegyData::WarnOfCutFile(const SeismicRecord& record) const
{
    // Counted by type, because an unstripped record also holds auxiliaries, which the declared
    // number leaves out.
    const auto dataTraces = static_cast<int>(
        std::ranges::count_if(record, [](const SeismicTrace& trace) { return trace.Header.TraceType == 1; }));
    const bool fewer = m_declaredDataTraces > 0 && dataTraces < m_declaredDataTraces;
    if (!fewer && m_cutBytes == 0)
        return;
    // The record is empty when stripping removed all traces; the number is then 0.
    const int fieldFile = record.TraceCount() > 0 ? static_cast<int>(record[0].Header.FieldFile) : 0;
    QString text = QString("Field file %1 (%2) is cut short: it holds %3 whole %4")
                       .arg(fieldFile)
                       .arg(Printable(QFileInfo(FilePath()).fileName()))
                       .arg(m_tracesInFile)
                       .arg(m_tracesInFile == 1 ? "trace" : "traces");
    if (dataTraces != m_tracesInFile)
        text += QString(", %1 of them data traces,").arg(dataTraces);
    if (m_declaredDataTraces > 0)
        text += QString(" of the %1 data traces that its binary header declares").arg(m_declaredDataTraces);
    // With 10 whole traces of 4240 bytes and 100 bytes left over, the text says that the file ends
    // 100 bytes into trace 11 of 4240 bytes.
    if (m_cutBytes > 0)
        text += QString(", and ends %1 bytes into trace %2 of %3 bytes")
                    .arg(m_cutBytes)
                    .arg(m_tracesInFile + 1)
                    .arg(TraceLength);
    text += QString(". Its record holds the %1 whole %2; no cut trace is read.")
                .arg(record.TraceCount())
                .arg(record.TraceCount() == 1 ? "trace" : "traces");
    Console()->Warning(text);
}

namespace {

// Big-endian whatever the machine's order. The low 16 bits are kept: 70000 is stored as 4464.
void Put16(QByteArray& bytes, int offset, int value)
{
    bytes[offset] = static_cast<char>(value >> 8 & 0xFF);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

void Put32(QByteArray& bytes, int offset, qint64 value)
{
    // Narrowing to 32 bits and then to unsigned gives the two's-complement pattern, so -2 becomes
    // FF FF FF FE.
    const auto word = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<char>(word >> (24 - 8 * index) & 0xFF);
}

constexpr int ExtendedHeaderCountOffset = 304;
constexpr int AdditionalTraceHeadersOffset = 306;

/// The word that a coordinate has under the scalar; 0 leaves it unscaled.
qint64 Unscaled(double value, int scalar)
{
    // The inverse of the reader's scaling: a positive scalar multiplies on reading and so divides
    // here, a negative one the other way round. Under -100, 12345.67 is stored as 1234567.
    const double word = scalar > 0 ? value / scalar : scalar < 0 ? value * -scalar : value;
    // Clamped before rounding, so that a coordinate too large for the word is stored as its limit
    // and does not wrap.
    return std::llround(std::clamp(word, double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

// Without a console, messages go to the silent one, so m_console is never null. The file is held
// by reference and must outlive the writer.
AutoSeisWriter::AutoSeisWriter(VokConsole* console, QIODevice& file)
    : m_file(file), m_console(console ? console : VokConsole::Silent())
{}

// A partial write counts as a failure.
bool AutoSeisWriter::Write(const QByteArray& bytes) { return m_file.write(bytes) == bytes.size(); }

bool AutoSeisWriter::WriteTextHeader(const QByteArray& text)
{
    QByteArray block = text.left(RecorderSegyData::TextHeaderSize);
    block.append(RecorderSegyData::TextHeaderSize - block.size(), '\0');
    // Goes back to the start of the file; the later writes follow on from wherever the one before
    // ended.
    if (m_file.seek(0) && Write(block))
        return true;
    m_console->Error("failed to write AutoSeis segy text header.");
    return false;
}

bool AutoSeisWriter::WriteBinaryHeader(const QByteArray& binary, int samplesPerTrace)
{
    QByteArray block = binary.left(RecorderSegyData::BinaryHeaderSize);
    block.append(RecorderSegyData::BinaryHeaderSize - block.size(), '\0');
    const int format = FieldBytes(block).I16(24);
    // A format code without a known sample size becomes 5. The member must be set before
    // WriteRecord, which encodes by it, or the samples would not match the header.
    m_format = SegySampleBytes(format) != 0 ? format : 5;
    Put16(block, 24, m_format);
    // The record's count replaces the one in the reader's header, which may differ after padding
    // or cutting. The traces written later must have this count, since a reader steps by one fixed
    // length.
    Put16(block, 20, samplesPerTrace);
    // The copy has neither extended text headers nor additional trace headers, so it announces none.
    Put16(block, ExtendedHeaderCountOffset, 0);
    Put32(block, AdditionalTraceHeadersOffset, 0);
    if (Write(block))
        return true;
    m_console->Error("failed to write AutoSeis segy binary header.");
    return false;
}

bool AutoSeisWriter::WriteRecord(const SeismicRecord& record, int scalar)
{
    // The recorders' code 1 stands for IEEE floats.
    const int format = m_format == 1 ? 5 : m_format;
    QByteArray bytes;
    for (const SeismicTrace& trace : record) {
        const std::span<const double> samples = trace.Samples();
        // Resizes and clears the buffer for each trace, so header bytes that are not set below are
        // 0.
        bytes.fill('\0', RecorderSegyData::TraceHeaderSize +
                             static_cast<qsizetype>(samples.size()) * SegySampleBytes(format));
        const TraceHeaderValues& values = trace.Header;
        Put32(bytes, 0, values.TraceNumber);
        Put32(bytes, 8, values.FieldFile);
        // Undoes the sign that ReadOneTrace gives to the channels of auxiliaries.
        Put32(bytes, 12, values.TraceType != 1 ? std::abs(values.Channel) : values.Channel);
        Put16(bytes, 28, values.TraceType);
        Put16(bytes, 30, values.Fold);
        // One scalar serves the whole record, and the four coordinates below are converted with
        // it; storing another one here would shift them on reading.
        Put16(bytes, 70, scalar);
        Put32(bytes, 72, Unscaled(values.SourceEasting, scalar));
        Put32(bytes, 76, Unscaled(values.SourceNorthing, scalar));
        Put32(bytes, 80, Unscaled(values.ReceiverEasting, scalar));
        Put32(bytes, 84, Unscaled(values.ReceiverNorthing, scalar));
        Put16(bytes, 94, static_cast<int>(std::lround(values.UpholeTime)));
        Put32(bytes, 188, values.ReceiverLine);
        Put32(bytes, 192, std::lround(values.ReceiverLocation));
        Put32(bytes, 196, values.SourceLine);
        Put32(bytes, 200, std::lround(values.SourceLocation));
        EncodeSamples(samples, format, std::endian::big,
                      std::span(bytes.data(), bytes.size()).subspan(RecorderSegyData::TraceHeaderSize));
        // Stops at the first failure; the traces before it stay in the file.
        if (!Write(bytes))
            return false;
    }
    return true;
}
