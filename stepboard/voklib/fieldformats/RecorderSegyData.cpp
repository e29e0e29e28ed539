#include "voklib/fieldformats/RecorderSegyData.h"

#include "voklib/fieldformats/FieldBytes.h"
#include "voklib/fieldformats/SegySamples.h"

#include <cmath>

RecorderSegyData::RecorderSegyData(const RecorderSegyLayout& layout, std::unique_ptr<VokDevice> device,
                                   bool stripAuxiliary)
    : FieldData(std::move(device)), m_layout(layout), m_stripAuxiliary(stripAuxiliary)
{
    FormatKind = DataFormatKind::Segy;
    SwapBytes = layout.Order != std::endian::native;
    Start();
}

double RecorderSegyData::VersionIn(const QByteArray& text)
{
    const QByteArray before = text.left(text.indexOf(')'));
    const int letter = before.lastIndexOf('n');
    if (letter < 0)
        return 0;
    const QByteArray rest = before.mid(letter + 2).trimmed();
    // The number that the rest begins with.
    int length = 0;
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
    m_text = text.left(static_cast<qsizetype>(qstrnlen(text.constData(), text.size())));
    if (m_layout.HasVersion) {
        m_version = VersionIn(m_text);
        GeometryAssigned = m_version >= 3.0;
    }

    const FieldBytes binary(m_binary, m_layout.Order);
    const int dataTraces = m_layout.UnsignedCounts ? binary.U16(12) : binary.I16(12);
    const int microseconds = binary.I16(16);
    const int samples = m_layout.UnsignedCounts ? binary.U16(20) : binary.I16(20);
    int format = binary.I16(24);
    if (format == 1) // the recorders write IEEE floats under code 1
        format = 5;
    const QString path = FilePath();
    if (RecordsRead() > 0) {
        if (static_cast<float>(microseconds) / 1000 != SampleInterval)
            return Fail(DeviceStatus::WrongKind, "mismatch in sample interval for file: " + path);
        if (samples != SamplesPerTrace)
            return Fail(DeviceStatus::WrongKind, "mismatch in number of samples for file: " + path);
        if (format != m_format)
            return Fail(DeviceStatus::WrongKind, "mismatch in sample format for file: " + path);
    }
    const int width = SegySampleBytes(format);
    if (width == 0)
        return Fail(DeviceStatus::WrongKind, QString("unsupported sample format %1 for file: ").arg(format) + path);
    if (samples < 1)
        return Fail(DeviceStatus::WrongKind, QString("invalid number of samples %1 for file: ").arg(samples) + path);
    if (microseconds <= 0)
        return Fail(DeviceStatus::WrongKind,
                    QString("invalid sample interval %1 microseconds for file: ").arg(microseconds) + path);

    CheckFileSamples(samples);
    m_format = format;
    SampleInterval = static_cast<float>(microseconds) / 1000;
    SampleFormatCode = static_cast<SampleFormat>(format);
    BytesPerSample = static_cast<float>(width);
    TraceLength = TraceHeaderSize + samples * width;
    m_tracesInFile = static_cast<int>((m_device->Size() - FirstTrace) / TraceLength);
    if (m_tracesInFile < 1)
        return Refuse("there is no whole trace");
    TracesPerRecord = m_stripAuxiliary && dataTraces > 0 ? std::min(dataTraces, m_tracesInFile) : m_tracesInFile;
    TotalTraces = TracesPerRecord;
    Records = 1;
    m_trace.resize(TraceLength);
    return true;
}

bool RecorderSegyData::ReadTrace(SeismicTrace& trace)
{
    for (;;) {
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
    if (type != 1 && values.Channel > 0)
        values.Channel = -values.Channel;
    values.SourceLocation = static_cast<float>(header.I32(16));
    values.TraceType = type;
    values.Fold = header.I16(30);
    values.UpholeTime = static_cast<float>(header.I16(94));
    values.ReceiverLocation = static_cast<float>(header.I32(180));
    values.ReceiverLine = header.I32(224);
    values.SourceLine = header.I32(228);
    trace.SetSampleCount(SamplesPerTrace);
    DecodeSamples(std::span(m_trace.constData(), m_trace.size()).subspan(TraceHeaderSize), m_format,
                  m_layout.Order, trace.Samples());
    return true;
}

bool RecorderSegyData::ReadRecord(SeismicRecord& record)
{
    const std::scoped_lock lock(m_mutex);
    if (!TakeFile())
        return false;
    if (!m_device->Seek(FirstTrace))
        return TakeDeviceFailure();
    m_tracesLeft = m_tracesInFile;
    // Stripped, the record holds the data traces that the file has, whatever its header announced.
    record.ResizeForOverwrite(m_tracesInFile);
    int kept = 0;
    while (m_tracesLeft > 0) {
        if (!ReadOneTrace(record[kept]))
            return false;
        if (!m_stripAuxiliary || record[kept].Header.TraceType == 1)
            ++kept;
    }
    record.Resize(kept);
    RecordTaken();
    return true;
}
