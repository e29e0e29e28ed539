#include "steps/kit/Reports.h"

#include "support/core/Files.h"

#include <gmock/gmock.h>

TEST(Reports, SayWhyAReportCannotBeWritten)
{
    const ScratchFolder folder;
    folder.Write("old.txt", "earlier report");
    const QString missing = folder.Path("missing");
    const std::vector<std::pair<QString, QString>> cases{
        {"", "ReportFileName is empty"},
        {folder.Path(), folder.Path() + " is a folder"},
        {missing + "/report.txt", missing + "/report.txt, whose folder " + missing + " does not exist"},
        {folder.Path("new.txt"), ""},
        {folder.Path("old.txt"), ""},
    };
    for (const auto& [path, objection] : cases) {
        EXPECT_EQ(Reports::ReportObjection(path, "ReportFileName"), objection) << path.toStdString();
        EXPECT_EQ(Reports::CanWriteReport(path), objection.isEmpty()) << path.toStdString();
    }
}
