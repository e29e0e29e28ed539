/*
 * Checks the exact objection given for each report path, and that Reports::CanWriteReport accepts
 * a path exactly when Reports::ReportObjection returns nothing.
 */
#include "steps/kit/Reports.h"

#include "support/core/Files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

TEST(Reports, SayWhyAReportCannotBeWritten)
{
    const ScratchFolder folder;
    folder.Write("old.txt", "earlier report");
    const QString missing = folder.Path("missing");
    // A pipe would hold the job when the report is read to be appended to, or written.
    const QString pipe = folder.Path("pipe.txt");
    // The pipe has to exist before the loop, since a path with nothing at it in an existing
    // folder, such as new.txt, meets no objection.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const std::vector<std::pair<QString, QString>> cases{
        {"", "ReportFileName is empty"},
        {folder.Path(), folder.Path() + " is a folder"},
        {missing + "/report.txt", missing + "/report.txt, whose folder " + missing + " does not exist"},
        {pipe, pipe + " is a pipe (FIFO), not a regular file"},
        {folder.Path("new.txt"), ""},
        {folder.Path("old.txt"), ""},
    };
    for (const auto& [path, objection] : cases) {
        EXPECT_EQ(Reports::ReportObjection(path, "ReportFileName"), objection) << path.toStdString();
        EXPECT_EQ(Reports::CanWriteReport(path), objection.isEmpty()) << path.toStdString();
    }
}
