/*
 * Finds where a report goes, tests and claims that place when the job starts, and replaces the
 * whole file at the end. In between, Journal collects lines under its lock from the step and its
 * copies, in whatever order they finish their records. WriteReport puts the earlier contents, when
 * appending, and the new text into one byte array, so that the file is replaced in a single step.
 */
#include "steps/kit/Reports.h"

#include "base/FileWriting.h"
#include "base/JobClaims.h"
#include "base/OutputLock.h"
#include "base/OutputPlace.h"
#include "engine/SbProcessingStep.h"
#include "project/KajProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Reports {

QString Now() { return QDateTime::currentDateTime().toString(TimeFormat); }

QString ReportPath(const SbProcessingStep& step, const QString& fileName)
{
    // A relative name stays as it is when the step has no project to place it in.
    if (fileName.isEmpty() || QFileInfo(fileName).isAbsolute() || !step.Project())
        return fileName;
    return step.Project()->MakeReportPathAbsolute(fileName);
}

void Journal::Add(int record, const QString& line)
{
    const std::scoped_lock lock(Lock);
    // A second line for the same record replaces the first.
    Lines[record] = line;
}

QString Journal::Text()
{
    const std::scoped_lock lock(Lock);
    QString text;
    // The map is walked by rising record number, so lines added for records 7 and then 3 come out
    // as 3, 7. Nothing is put between them: each line brings its own line end.
    for (const auto& [record, line] : Lines)
        text += line;
    return text;
}

bool CanWriteReport(const QString& path) { return ReportObjection(path, {}).isEmpty(); }

QString ReportObjection(const QString& path, const QString& parameter)
{
    const QFileInfo report(path);
    if (path.isEmpty())
        return QString("%1 is empty").arg(parameter);
    if (report.isDir())
        return QString("%1 is a folder").arg(Printable(path));
    if (const QString odd = NotARegularFile(path); !odd.isEmpty())
        return odd;
    if (!report.dir().exists())
        return QString("%1, whose folder %2 does not exist")
            .arg(Printable(path), Printable(report.dir().path()));
    // Asked only of a file that exists, because Qt reports a missing file as not writable, and a
    // new report in an existing folder is allowed.
    if (report.exists() && !report.isWritable())
        return QString("%1, which cannot be written").arg(Printable(path));
    return {};
}

bool TryReport(SbProcessingStep& step, const QString& path, const QString& parameter)
{
    if (const QString objection = ReportObjection(path, parameter); !objection.isEmpty())
        return step.Fail("failed to open report file: " + objection);
    return ClaimFile(step, path);
}

bool ClaimFile(SbProcessingStep& step, const QString& path)
{
    // The file is the job's own from its start, as its datasets are, and what a killed writer left goes.
    const OutputPlace place(path);
    if (const QString reason = JobClaims::ClaimForThreadsJob(place); !reason.isEmpty())
        return step.Fail(QString("%1: %2").arg(step.GetName(), OutputLock::CannotWrite(path, reason)));
    // Leftovers go only once the claim has succeeded, since until then the file may belong to
    // another job.
    if (const FileResult removed = JobClaims::InAJob() ? place.RemoveLeftovers() : FileResult{}; !removed)
        return step.Fail(removed.Reason);
    return true;
}

bool WriteReport(SbProcessingStep& step, const QString& path, bool append, const QString& text,
                 const QByteArray& separator)
{
    QByteArray contents;
    QFile earlier(path);
    // Without an earlier file, appending writes the text alone, with no separator at its head.
    if (append && earlier.exists()) {
        if (!earlier.open(QIODevice::ReadOnly))
            return step.Fail(QString("failed to open report file: %1").arg(Printable(path)));
        contents = earlier.readAll() + separator;
    }
    contents += text.toUtf8();
    if (const FileResult written = ReplaceFile(path, contents); !written)
        return step.Fail(QString("%1: the report %2 cannot be written: %3")
                             .arg(step.GetName(), Printable(path), written.Reason));
    return true;
}

} // namespace Reports
