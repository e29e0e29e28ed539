/*
 * Tests what opening a project file does when the project, its survey or its root folder is
 * intact, damaged or gone. The fixture builds a complete project on disk, each test spoils part of
 * it, and Open then loads it from there again. Results are read from the returned pointer, the
 * console texts and the messages shown to the user.
 */
#include "project/ProjectOpening.h"

#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"

#include <QDir>

#include <gmock/gmock.h>

using testing::HasSubstr;

class ProjectOpening : public testing::Test
{
protected:
    std::unique_ptr<KajProject> Open()
    {
        return OpenProjectFile(ProjectFileIn(made.Root(), TemporaryProject::Name), made.Root(), console);
    }

    // The survey is given a different dimension from the project, so the tests can tell which one
    // wins. The inline number shows that the rest of the survey was really read.
    TemporaryProject made{SurveyType::TwoD, [](SurveyRecord& survey) {
                              survey.SurveyDimension = SurveyType::ThreeD;
                              survey.FirstInline = 7;
                          }};
    RecordingConsole console;
    ScriptedPrompts user;
};

TEST_F(ProjectOpening, TheProjectsDimensionWinsOverTheSurveys)
{
    const auto project = Open();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetSegyFormatDirectory(), made.Root() + "/SegyFormats");
    EXPECT_EQ(project->Survey().FirstInline, 7);
    EXPECT_EQ(project->Survey().SurveyDimension, SurveyType::TwoD);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(ProjectOpening, DamagedFilesGiveAnErrorAndNoProject)
{
    made.Write("Survey/Survey.xml", "<SurveyDescription>");
    EXPECT_FALSE(Open());
    EXPECT_THAT(console.ErrorText(), HasSubstr("Survey.xml, line 1"));

    // The survey is still damaged here, yet the error names the project file, which is therefore
    // read first.
    WriteFileBytes(made->ProjectFile, "garbage");
    EXPECT_FALSE(Open());
    EXPECT_THAT(console.ErrorText(), HasSubstr("Demo.xml, line 1"));

    QFile::remove(made->ProjectFile);
    EXPECT_FALSE(Open());
    EXPECT_THAT(console.ErrorText(), HasSubstr("for project file :" + made->ProjectFile.toStdString()));
}

TEST_F(ProjectOpening, AMissingSurveyOrRootGivesADefaultSurveyThatIsNeverSaved)
{
    QFile::remove(made->GetSurveyFile());
    // A missing survey is only a warning, unlike a damaged one. The default survey takes the
    // project's dimension, but it is not marked as defined and saving it is refused, so no file
    // appears.
    const auto project = Open();
    ASSERT_TRUE(project);
    EXPECT_THAT(console.WarningText(), HasSubstr("Survey.xml is missing"));
    EXPECT_FALSE(project->Survey().SurveyIsDefined);
    EXPECT_EQ(project->Survey().SurveyDimension, SurveyType::TwoD);
    EXPECT_FALSE(project->SaveSurvey());
    EXPECT_FALSE(QFile::exists(made->GetSurveyFile()));
    EXPECT_TRUE(user.Shown.empty());

    // The description file lies outside this folder, so the project still opens. The user gets a
    // message, and the console stays free of errors.
    QDir(made->GetRootDirectory()).removeRecursively();
    EXPECT_TRUE(Open());
    EXPECT_THAT(user.ShownText(), HasSubstr("/Projects is not accessable for the Demo project."));
    EXPECT_EQ(console.ErrorText(), "");
}
