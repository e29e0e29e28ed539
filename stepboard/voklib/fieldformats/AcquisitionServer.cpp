/*
 * Turns an acquisition server's text lines and HTTP replies into parsed lines, line headers and
 * seismic records. A line goes through ParseServerLine, after which LineRewrite can fill in a
 * field file number. Line and shot numbers give the download URLs; ReadServerLineHeader takes the
 * counts from the line header reply, and a ShotLayout with such counts tells DecodeShotReply how
 * to cut a shot reply into traces. Byte orders differ: the line header is little-endian, trace
 * headers and samples are big-endian but for one field. Only LineRewrite keeps state between
 * calls.
 */
#include "voklib/fieldformats/AcquisitionServer.h"

#include "base/RecordBudget.h"
#include "base/VokConsole.h"
#include "voklib/fieldformats/FieldBytes.h"

#include <QList>
#include <QUrlQuery>

#include <algorithm>

namespace {

constexpr int TraceHeaderBytes = 240;
constexpr int BytesPerSample = 4;
/// Put into VspComponent of every decoded trace.
constexpr int DecodedTraceMark = 1988;

// Line header fields: 16-bit, little-endian, from the start of the reply.
constexpr int DataTracesOffset = 3212;
constexpr int AuxiliaryTracesOffset = 3214;
constexpr int IntervalOffset = 3216; ///< microseconds
constexpr int SamplesOffset = 3220;
constexpr int FormatOffset = 3224;
constexpr int FileHeaderBytes = 3600;

/// Field `index` (from 1, after the keyword) as an integer.
std::optional<int> IntegerField(const QList<QByteArray>& fields, int index)
{
    // A missing field gives null rather than 0, because 0 is a field file number that LineRewrite
    // acts on.
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const int value = fields[index].trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<ServerLine> ParseServerLine(const QByteArray& text, QString* problem)
{
    ServerLine line;
    line.Text = text;
    while (line.Text.endsWith('\n') || line.Text.endsWith('\r'))
        line.Text.chop(1);
    // The keyword may stand anywhere in the line and the first match wins, so a line with both
    // MTSTOPPED and MTSHOT is a stop. A line with no keyword is returned as Other with its text,
    // not as a failure.
    if (line.Text.contains("MTSTOPPED"))
        line.Type = ServerLine::Kind::Stop;
    else if (line.Text.contains("MTSHOT"))
        line.Type = ServerLine::Kind::Shot;
    else if (line.Text.contains("MTSTARTED"))
        line.Type = ServerLine::Kind::Start;
    else
        return line;

    const QList<QByteArray> fields = line.Text.split(',');
    const auto refuse = [&](const char* what) -> std::optional<ServerLine> {
        if (problem)
            *problem = QString("%1 \"%2\"").arg(what, Printable(QString::fromLatin1(line.Text.left(80))));
        return std::nullopt;
    };
    if (line.Type == ServerLine::Kind::Start) {
        const std::optional<int> id = IntegerField(fields, 1);
        if (!id)
            return refuse("a start line without an integer line id:");
        line.LineId = *id;
    } else if (line.Type == ServerLine::Kind::Shot) {
        const std::optional<int> fieldFile = IntegerField(fields, 1);
        const std::optional<int> shot = IntegerField(fields, 2);
        const std::optional<int> id = IntegerField(fields, 3);
        if (!fieldFile || !shot || !id)
            return refuse("a shot line without three integer fields:");
        line.FieldFile = *fieldFile;
        line.Shot = *shot;
        line.LineId = *id;
    }
    return line;
}

// Needs the shot lines in order of arrival, through one object, since the number is the distance
// to the shot seen last. After shot 1001, a line with field file 0 and shot 1004 gets 1004 - 1001
// = 3. While m_previousShot is 0 the line keeps its 0.
void LineRewrite::Apply(ServerLine& line)
{
    if (line.Type != ServerLine::Kind::Shot)
        return;
    if (line.FieldFile == 0 && m_previousShot != 0) {
        line.FieldFile = line.Shot - m_previousShot;
        line.Text = QString("MTSHOT,%1,%2,%3").arg(line.FieldFile).arg(line.Shot).arg(line.LineId).toLatin1();
    }
    // Kept for each shot line, also one that was not rewritten, or the next difference would span
    // several shots.
    m_previousShot = line.Shot;
}

QUrl LineHeaderUrl(const QString& host, int lineId)
{
    QUrl url;
    url.setScheme("http");
    url.setHost(host);
    url.setPort(ServerDownloadPort);
    url.setPath("/datadownload");
    url.setQuery(QString("lid=%1").arg(lineId));
    return url;
}

QUrl ShotUrl(const QString& host, int lineId, int shot)
{
    QUrl url = LineHeaderUrl(host, lineId);
    url.setQuery(QString("lid=%1&sid=%2").arg(lineId).arg(shot));
    return url;
}

std::optional<ServerLineHeader> ReadServerLineHeader(const QByteArray& reply, QString* problem)
{
    const auto refuse = [problem](const QString& text) -> std::optional<ServerLineHeader> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    const FieldBytes bytes(reply, std::endian::little);
    // The format field is the last of those read, so this one check covers them all; 3226 bytes
    // are enough. Without it FieldBytes would give 0 for fields beyond the end, and the message
    // would blame the counts instead of the length.
    if (!bytes.Holds(FormatOffset, 2))
        return refuse(QString("the line header of %1 bytes is too short to hold a SEG-Y file header")
                          .arg(reply.size()));
    ServerLineHeader header;
    header.DataTraces = bytes.I16(DataTracesOffset);
    header.AuxiliaryTraces = bytes.I16(AuxiliaryTracesOffset);
    const int interval = bytes.I16(IntervalOffset);
    header.SampleInterval = static_cast<float>(interval * 0.001);
    header.SamplesPerTrace = bytes.I16(SamplesOffset);
    header.SampleFormat = bytes.I16(FormatOffset);
    // The fields are signed 16-bit, so a stored 40000 reads as -25536 and is refused here.
    if (header.DataTraces < 1 || header.AuxiliaryTraces < 0 || interval < 1 || header.SamplesPerTrace < 1)
        return refuse(QString("the line header gives %1 data traces, %2 auxiliary traces, an interval of %3 "
                              "microseconds and %4 samples")
                          .arg(header.DataTraces)
                          .arg(header.AuxiliaryTraces)
                          .arg(interval)
                          .arg(header.SamplesPerTrace));
    if (const QString beyond = ShotBeyondBudget(header, "the line header"); !beyond.isEmpty())
        return refuse(beyond);
    return header;
}

QString ShotBeyondBudget(const ServerLineHeader& header, const QString& source)
{
    return RecordBeyondBudget(qint64{header.DataTraces} + header.AuxiliaryTraces, header.SamplesPerTrace,
                              QString("the %1 data traces, %2 auxiliary traces and %3 samples of %4")
                                  .arg(header.DataTraces)
                                  .arg(header.AuxiliaryTraces)
                                  .arg(header.SamplesPerTrace)
                                  .arg(source));
}

qint64 LongestShotReply(const ServerLineHeader& header)
{
    // Negative counts are taken as 0, so they cannot pull the limit below 3600 bytes. With 24 data
    // and 2 auxiliary traces of 1000 samples it is 26 * 4240 + 3600 = 113840 bytes.
    const qint64 traces = std::max<qint64>(qint64{header.DataTraces} + header.AuxiliaryTraces, 0);
    const qint64 traceBytes = TraceHeaderBytes + qint64{BytesPerSample} * std::max(header.SamplesPerTrace, 0);
    return traces * traceBytes + FileHeaderBytes;
}

qint64 WholeShotReply(const ShotLayout& layout)
{
    const qint64 traces = std::max<qint64>(qint64{layout.DataTraces} + layout.AuxiliaryTraces, 0);
    return traces * (TraceHeaderBytes + qint64{BytesPerSample} * std::max(layout.SamplesPerTrace, 0));
}

QString ShotFitWarning(ShotFit fit, qint64 received, qint64 whole)
{
    const QString sizes =
        QString(" (%1 bytes received, %2 bytes of whole traces expected)").arg(received).arg(whole);
    switch (fit) {
    case ShotFit::NoTraceLength:
        return " Trace lenght of the http data is smaller or equat to zero!!" + sizes;
    case ShotFit::OtherSize:
        return " The received data is not the same size as the excpected, traces will be padded filled with "
               "zeros!" +
               sizes;
    default: return {};
    }
}

namespace {

// Offsets count from 0 at the trace's first byte, and `bytes` must be big-endian. Coordinates and
// depths are stored as read; the two scalars are kept beside them, not applied here.
void DecodeTraceHeader(const FieldBytes& bytes, const ShotLayout& layout, SeismicTrace& trace)
{
    using enum TraceHeaderKey;
    TraceHeaderValues& header = trace.Header;
    trace.SetHeaderValueInt(Channel, bytes.I32(12));
    trace.SetHeaderValueDouble(Offset, bytes.I32(36));
    trace.SetHeaderValueDouble(ShotDepth, bytes.I32(60));
    trace.SetHeaderValueDouble(ReceiverDepth, bytes.I32(64));
    header.ElevationScalar = bytes.I16(68);
    header.CoordinateScalar = bytes.I16(70);
    trace.SetHeaderValueDouble(SourceEasting, bytes.I32(72));
    trace.SetHeaderValueDouble(SourceNorthing, bytes.I32(76));
    trace.SetHeaderValueDouble(ReceiverEasting, bytes.I32(80));
    trace.SetHeaderValueDouble(ReceiverNorthing, bytes.I32(84));
    trace.SetHeaderValueFloat(VspMeasuredDepth, static_cast<float>(bytes.I16(156)));
    trace.SetHeaderValueFloat(VspTrueDepth, static_cast<float>(bytes.I16(158)));
    trace.SetHeaderValueFloat(VspOneWayTime, static_cast<float>(bytes.I16(160)));
    trace.SetHeaderValueFloat(VspOneWayTimeGround, static_cast<float>(bytes.I16(162)));
    trace.SetHeaderValueFloat(VspTwoWayTimeGround, static_cast<float>(bytes.I16(164)));
    trace.SetHeaderValueDouble(CmpEasting, bytes.I32(180));
    trace.SetHeaderValueDouble(CmpNorthing, bytes.I32(184));
    trace.SetHeaderValueInt(CmpLine, bytes.I32(188));
    trace.SetHeaderValueDouble(CmpLocation, bytes.I32(192));
    // Bytes 214 and 215, counted from 1, are in the sender's own order.
    const FieldBytes little(bytes.Span(), std::endian::little);
    trace.SetHeaderValueFloat(UserDefined9, static_cast<float>(little.I16(213)));
    trace.SetHeaderValueInt(VspComponent, DecodedTraceMark);

    // Uses the offset decoded above, so it has to come after it. With velocity 1.5 and window 100,
    // offset 1500 gives arrival 1000 and limits 900 and 1000; offset 75 gives arrival 50, the
    // start is held at 0 and the limits are 0 and 100. A velocity of 0 or less turns the window
    // off and avoids the division.
    if (layout.WindowVelocity > 0) {
        const float arrival = trace.HeaderValueFloat(Offset) / layout.WindowVelocity;
        const float upper = std::max(0.0F, arrival - layout.Window);
        if (layout.UpperLimitKey != None)
            trace.SetHeaderValueFloat(layout.UpperLimitKey, upper);
        if (layout.LowerLimitKey != None)
            trace.SetHeaderValueFloat(layout.LowerLimitKey, upper + layout.Window);
    }
}

// `bytes` must hold four bytes for each element of `samples`; the caller sees to that.
void DecodeTraceSamples(std::span<const char> bytes, std::span<double> samples)
{
    for (std::size_t index = 0; index < samples.size(); ++index) {
        // Read as unsigned, because a plain char may be signed and its sign bits would spill into
        // the higher bytes. The last cast brings the sign back: FF FF FF FE becomes -2.
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.data() + BytesPerSample * index);
        const std::uint32_t word = (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                                   (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
        samples[index] = static_cast<std::int32_t>(word);
    }
}

} // namespace

ShotFit DecodeShotReply(const QByteArray& reply, const ShotLayout& layout, SeismicRecord& record,
                        std::vector<AsciiLogEntry>& log)
{
    using enum TraceHeaderKey;
    const qint64 tracesInReply = qint64{layout.DataTraces} + layout.AuxiliaryTraces;
    const qint64 expected = TraceHeaderBytes + qint64{BytesPerSample} * layout.SamplesPerTrace;
    // The sample bytes of one trace, or 0 for a layout without traces, which avoids a division by
    // zero. For 26 traces of 1000 samples, 110240 / 26 - 240 = 4000. Ten stray bytes still give
    // 4000, so only the comparison with the whole size catches them.
    const qint64 traceLength = tracesInReply > 0 ? reply.size() / tracesInReply - TraceHeaderBytes : 0;
    // Stray bytes fewer than the traces leave the length of a trace whole, and would shift every sample.
    const ShotFit fit = traceLength < 1                          ? ShotFit::NoTraceLength
                        : reply.size() != WholeShotReply(layout) ? ShotFit::OtherSize
                                                                 : ShotFit::Whole;
    // A record may take fewer traces than the reply holds, say 24 of 26, but not more.
    const int traces = static_cast<int>(std::clamp<qint64>(layout.TracesPerRecord, 0, tracesInReply));
    record.Reset(traces);
    log.clear();
    log.reserve(traces);
    for (int index = 0; index < traces; ++index) {
        SeismicTrace& trace = record[index];
        trace.SetSampleCount(layout.SamplesPerTrace);
        trace.SetHeaderValueInt(FieldFile, layout.FieldFile);
        trace.SetHeaderValueInt(SourceLine, layout.LineId);
        trace.SetHeaderValueDouble(SourceLocation, layout.Shot);
        if (fit != ShotFit::Whole) {
            trace.ZeroSamples();
            log.push_back({.FieldFile = layout.FieldFile, .Channel = index});
            continue;
        }
        // A whole reply is exactly tracesInReply * expected bytes and `index` stays below
        // tracesInReply, so the slice lies inside it. This pointer arithmetic relies on the fit
        // check above.
        const FieldBytes bytes(
            std::span(reply.constData() + index * expected, static_cast<std::size_t>(expected)));
        if (layout.LineCounter)
            trace.SetHeaderValueInt(GatherIndex, *layout.LineCounter);
        DecodeTraceHeader(bytes, layout, trace);
        log.push_back({.FieldFile = layout.FieldFile,
                       .Channel = bytes.I32(12),
                       .Year = static_cast<qint16>(bytes.I16(156)),
                       .Day = static_cast<qint16>(bytes.I16(158)),
                       .Hour = static_cast<qint16>(bytes.I16(160)),
                       .Minute = static_cast<qint16>(bytes.I16(162)),
                       .Second = static_cast<qint16>(bytes.I16(164))});
        DecodeTraceSamples(bytes.Span().subspan(TraceHeaderBytes), trace.Samples());
    }
    return fit;
}
