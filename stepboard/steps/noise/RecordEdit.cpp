#include "steps/noise/RecordEdit.h"

#include "base/FileWriting.h"
#include "engine/SbProcessingStep.h"
#include "steps/kit/Units.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace RecordEdit {

QString Now() { return QDateTime::currentDateTime().toString(TimeFormat); }

QString General(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

bool UsesTrace(const LinkedCard<ExclusionZone>& zones, bool exclusive, bool inclusive,
               const SeismicTrace& trace)
{
    if (!zones)
        return true;
    const bool inside = zones->ContainsPoint({trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing});
    if (exclusive)
        return !inside;
    if (inclusive)
        return inside;
    return true;
}

namespace {

std::optional<SampleRange> Ended(int first, int last, int samples)
{
    const int end = std::min(samples, last);
    return first < end ? std::optional(SampleRange{first, end}) : std::nullopt;
}

} // namespace

std::optional<SampleRange> TableRange(float start, float end, float offsetStart, float offsetEnd,
                                      const SeismicTrace& trace, float sampleInterval, int samples)
{
    const float offset = std::abs(trace.Header.Offset);
    if (offset < offsetStart || offset > offsetEnd)
        return std::nullopt;
    return Ended(std::max(SamplesIn(start, sampleInterval), 0), SamplesIn(end, sampleInterval), samples);
}

std::optional<SampleRange> CardRange(const WindowDefinition& card, const SeismicTrace& trace,
                                     float sampleInterval, int samples)
{
    const OutlineWindow times = card.WindowAtTrace(trace);
    return Ended(SampleInTrace(times.Top, sampleInterval, samples),
                 SampleInTrace(times.Bottom, sampleInterval, samples), samples);
}

void WriteRecordStart(ReportStream& out, const SeismicTrace& first)
{
    const TraceHeaderValues& header = first.Header;
    out << "\n";
    out.Width(30) << Now();
    out.Align(QTextStream::AlignCenter).Fixed();
    out.Width(16).Decimals(0) << header.FieldFile;
    out.Width(3) << "";
    out.Width(16) << header.SourceLine;
    out.Width(3) << "";
    out.Width(16) << static_cast<int>(header.SourceLocation);
    out.Width(3) << "";
    out.Width(18).Decimals(2) << header.SourceEasting;
    out.Width(3) << "";
    out.Width(18) << header.SourceNorthing;
    out.Width(3) << "";
}

void WriteRecordTitles(ReportStream& out, const char* timeTitle)
{
    out.Width(24).Align(QTextStream::AlignLeft) << "\n\nBegin reporting.....";
    out.Width(36).Align(QTextStream::AlignCenter) << "\n"
                                                  << "\n"
                                                  << timeTitle;
    for (const char* title :
         {"Field file number", "Source line", "Source location", "Source easting", "Source northing"}) {
        out.Width(3) << "|";
        out.Width(18) << title;
    }
    out.Width(3) << "|";
}

void Journal::Add(int record, const QString& line)
{
    const std::scoped_lock lock(Lock);
    Lines[record] = line;
}

QString Journal::Text()
{
    const std::scoped_lock lock(Lock);
    QString text;
    for (const auto& [record, line] : Lines)
        text += line;
    return text;
}

bool CanWriteReport(const QString& path)
{
    const QFileInfo report(path);
    return !path.isEmpty() && !report.isDir() && report.dir().exists() &&
           (!report.exists() || report.isWritable());
}

bool WriteReport(SbProcessingStep& step, const QString& path, bool append, const QString& text)
{
    QByteArray contents;
    QFile earlier(path);
    if (append && earlier.exists()) {
        if (!earlier.open(QIODevice::ReadOnly))
            return step.Fail(QString("failed to open report file: %1").arg(path));
        contents = earlier.readAll() + "\n\n" + QByteArray(120, '-') + "\n";
    }
    contents += text.toUtf8();
    if (const FileResult written = ReplaceFile(path, contents); !written)
        return step.Fail(
            QString("%1: the report %2 cannot be written: %3").arg(step.GetName(), path, written.Reason));
    return true;
}

} // namespace RecordEdit
