// What the record edit steps have in common: which traces the exclusion zones leave, the samples of a
// window, the report's text stream, and the report that collects one line for each record.
#pragma once

#include "steps/kit/LinkedCard.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/WindowDefinition.h"

#include <QTextStream>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

class ParameterTable;
class SbAuxiliary;
class SbProcessingStep;

namespace RecordEdit {

inline const QString TimeFormat = "ddd MMMM d yy hh:mm:ss";
inline const QString Stars = QString(69, '*');

QString Now();
QString General(float value);

/// Without a zone card every trace is used. Leaving the zones out wins over keeping only them.
bool UsesTrace(const LinkedCard<ExclusionZone>& zones, bool exclusive, bool inclusive,
               const SeismicTrace& trace);

/// The samples from First to before End.
struct SampleRange
{
    int First = 0;
    int End = 0;
};

/// A table window takes the traces in its offset range, up to the sample at its end time.
std::optional<SampleRange> TableRange(float start, float end, float offsetStart, float offsetEnd,
                                      const SeismicTrace& trace, float sampleInterval, int samples);
/// A card's window ends before the sample at its bottom, and before the last sample.
std::optional<SampleRange> CardRange(const WindowDefinition& card, const SeismicTrace& trace,
                                     float sampleInterval, int samples);

/// Every item, separators and line ends too, is written at the field width that the stream has then.
struct ReportStream
{
    explicit ReportStream(QString& text) : Out(&text) {}
    ~ReportStream() { Out.flush(); }

    ReportStream& Width(int width)
    {
        Out.setFieldWidth(width);
        return *this;
    }
    ReportStream& Align(QTextStream::FieldAlignment alignment)
    {
        Out.setFieldAlignment(alignment);
        return *this;
    }
    ReportStream& Decimals(int decimals)
    {
        Out.setRealNumberPrecision(decimals);
        return *this;
    }
    ReportStream& Fixed()
    {
        Out.setRealNumberNotation(QTextStream::FixedNotation);
        return *this;
    }
    template <class Item>
    ReportStream& operator<<(const Item& item)
    {
        Out << item;
        return *this;
    }

    QTextStream Out;
};

/// The start of a record's line: the time, and the field file and source of its first trace.
void WriteRecordStart(ReportStream& out, const SeismicTrace& first);
/// The titles of the record lines, after "Begin reporting".
void WriteRecordTitles(ReportStream& out, const char* timeTitle);

/// The report's path: the name as it is when absolute, else within the project's Report folder.
QString ReportPath(const SbProcessingStep& step, const QString& fileName);
/// Written for the flow editor: the file of the card that is linked to the port.
void DescribeLinkedFile(ParameterTable& table, const char* name, const SbAuxiliary* linked);

/// A window's times, the start and the end held to the record and the end to the start.
struct TimeWindow
{
    float Start, End, OffsetStart, OffsetEnd;
};
TimeWindow ClampedWindow(float start, float end, float offsetStart, float offsetEnd, float recordLength);

/// With criteria 0 all windows must fail, with 1 any; 2 only analyses. A record without windows passes.
bool FailsByCriteria(int criteria, int failingWindows, int windows);

/// The table of the windows, each row a window's times and offsets.
void WriteWindowTable(ReportStream& out, const char* introduction, std::initializer_list<const char*> titles,
                      int wideTitle, int rowEndWidth, const std::vector<std::vector<float>>& rows);

/// The record lines of a job, kept in record order by the step and its copies.
struct Journal
{
    std::mutex Lock;
    std::map<int, QString> Lines;

    void Add(int record, const QString& line);
    QString Text();
};

/// Tried at the start of a job; the report is written whole at its end.
bool CanWriteReport(const QString& path);
/// After a line of dashes when appending to a report that exists. A failure fails the job.
bool WriteReport(SbProcessingStep& step, const QString& path, bool append, const QString& text);

} // namespace RecordEdit
