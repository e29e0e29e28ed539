// The plain-text reports of steps: a text stream that pads every item, the record lines that the step
// and its copies collect, and the file, which is tried when a job starts and written whole at its end.
//
//     m_journal = &Shared<Reports::Journal>();               // InitializeJob, on every copy
//     if (!IsCopy() && !Reports::CanWriteReport(path))       // and by the flow's own step
//         return Fail(...);
//     m_journal->Add(CurrentRecordNumber(), line);           // ProcessRecord
//     Reports::WriteReport(*this, path, append, text);       // FinalizeJob, under WritesProducts
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <map>
#include <mutex>

class SbProcessingStep;

namespace Reports {

inline const QString TimeFormat = "ddd MMMM d yy hh:mm:ss";
inline const QString Stars = QString(69, '*');

QString Now();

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

/// The record lines of a job, kept in record order by the step and its copies.
struct Journal
{
    std::mutex Lock;
    std::map<int, QString> Lines;

    void Add(int record, const QString& line);
    QString Text();
};

/// The report's path: the name as it is when absolute, else within the project's Report folder.
QString ReportPath(const SbProcessingStep& step, const QString& fileName);

/// Two empty lines and a line of 120 dashes.
inline const QByteArray DashedSeparator = "\n\n" + QByteArray(120, '-') + "\n";

/// Tried at the start of a job; the report is written whole at its end.
bool CanWriteReport(const QString& path);
/// Why the report at `path` cannot be written ("ReportFileName is empty", "... is a folder"), the
/// parameter that names it being `parameter`; empty when it can.
QString ReportObjection(const QString& path, const QString& parameter);
/// CanWriteReport, or fails the job with "failed to open report file: " and the objection.
bool TryReport(SbProcessingStep& step, const QString& path, const QString& parameter);
/// Claims the file that the step writes at the end of the job for the job, from its start: a second job that
/// would write it is refused, naming the holder. What a killed writer of it left goes. False has refused or
/// failed the job.
bool ClaimFile(SbProcessingStep& step, const QString& path);
/// After `separator` when appending to a report that exists. A failure fails the job, naming the file.
bool WriteReport(SbProcessingStep& step, const QString& path, bool append, const QString& text,
                 const QByteArray& separator = DashedSeparator);

} // namespace Reports
