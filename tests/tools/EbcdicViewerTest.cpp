/*
 * Tests a dialog that loads a text header from a chosen file, with scripted prompts supplying the
 * path for each click. A good load is followed by an empty file, a missing one and a cancel, and
 * the good text must survive all three.
 */
#include "tools/segy/EbcdicViewer.h"

#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

TEST(EbcdicViewer, LoadsWholeLinesAndKeepsThemWhenAnotherFileFails)
{
    const TemporaryProject project;
    ScriptedPrompts prompts;
    prompts.Paths = QStringList{project.Write("Report/header.txt", "C 1 CLIENT\r\nC 2 <b>LINE</b>\nC 3"),
                                project.Write("Report/empty.txt", ""), project.Path("Report/missing.txt")};
    EbcdicViewer viewer(project.Get());
    const Driver user(viewer);
    for (int choice = 0; choice < 4; ++choice) // The last one is cancelled.
        user.Click("LoadText");
    SavePicture(viewer, "EbcdicViewer");
    user.Click("OK");

    EXPECT_EQ(viewer.result(), QDialog::Accepted);
    // CRLF becomes a plain line feed, the unfinished last line gains one, and the markup stays
    // literal text.
    EXPECT_EQ(viewer.GetTextHeader(), "C 1 CLIENT\nC 2 <b>LINE</b>\nC 3\n");
    EXPECT_EQ(prompts.Requests[0].Start, project.Path("Report"));
    ASSERT_EQ(prompts.Shown.size(), 2U);
    EXPECT_EQ(prompts.Shown[0].Text, "Selected file is empty!");
    EXPECT_THAT(prompts.Shown[1].Text.toStdString(),
                testing::ContainsRegex("Cannot read text file .*missing.txt:"));
}
