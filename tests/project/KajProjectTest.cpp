/*
 * Tests how a project derives its folders, converts paths, and creates, updates and saves its
 * files. Path rules are checked on plain strings or a ready-made temporary project, while creation
 * starts from the NewProject fixture, whose scratch folders are empty. After an operation the
 * tests look at the disk itself, by listing folders or reading files back, so that success in
 * memory alone is not enough.
 */
#include "project/KajProject.h"

#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"

#include <QDirIterator>

#include <gmock/gmock.h>

#include <thread>

using testing::HasSubstr;

namespace {

// Lists everything below the folder as relative paths. The folder must come without a trailing
// slash, because one character after its name is cut off. Sorting is needed since the iterator
// promises no order.
QStringList EntriesBelow(const QString& folder)
{
    QStringList entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        entries << walk.next().mid(folder.size() + 1);
    entries.sort();
    return entries;
}

// A project with a name and a root but nothing on disk yet. Its description goes to a second
// folder, so that the listings of the root show project folders only. The project is declared last
// and is therefore destroyed before the folders it points to.
class NewProject : public testing::Test
{
protected:
    NewProject()
    {
        project.Name = "Prj";
        project.RootDirectory = root.Path();
        project.ProjectFilesDirectory = descriptions.Path();
    }

    ScratchFolder root;
    ScratchFolder descriptions;
    KajProject project;
};

} // namespace

TEST(KajProject, TheRootIsTheProjectFolderOnlyWhenItHasExactlyItsName)
{
    KajProject project;
    project.Name = "Prj";
    // The name is appended unless the last part of the root equals it, including case. A trailing
    // slash makes that last part empty, so "/gone/Prj/" gets a second "Prj". An empty root gives
    // an empty path.
    for (const auto& [root, survey] : {std::pair{"/gone/Data", "/gone/Data/Prj/Survey"},
                                       {"/gone/Prj", "/gone/Prj/Survey"},
                                       {"/gone/prj", "/gone/prj/Prj/Survey"},
                                       {"/gone/Prj/", "/gone/Prj//Prj/Survey"},
                                       {"", ""}}) {
        project.RootDirectory = root;
        EXPECT_EQ(project.GetSurveyDirectory(), survey);
    }
    EXPECT_EQ(project.GetJobDirectory(), "");
    // An overlong root gives an empty path too, not a shortened one.
    project.RootDirectory = QString(1025, 'x');
    EXPECT_EQ(project.GetReportDirectory(), "");
}

TEST_F(NewProject, GettersMakeTheirFoldersButNeverTheProject)
{
    // The path is returned although the project folder does not exist, and nothing is created.
    EXPECT_EQ(project.GetJobDirectory(), root.Path("Prj/Flows/Jobs"));
    EXPECT_EQ(EntriesBelow(root.Path()), QStringList());

    QDir(root.Path()).mkdir("Prj");
    EXPECT_EQ(project.GetServerJobDirectory(), root.Path("Prj/Flows/ServerJobs"));
    EXPECT_EQ(project.GetFieldDataDirectory(), root.Path("Prj/Seismic/FieldData"));
    EXPECT_EQ(project.GetSurveyFile(), root.Path("Prj/Survey/Survey.xml"));
    EXPECT_EQ(project.GetWellLogDirectory(), root.Path("Prj/WellLogs"));
    // Once the project folder exists, the server job and field data getters create their folders
    // with the parents. The survey file and well log getters only return a path. Jobs is absent
    // because it was asked for before the project folder was there.
    EXPECT_EQ(EntriesBelow(root.Path("Prj")).join(' '), "Flows Flows/ServerJobs Seismic Seismic/FieldData");
}

TEST(KajProject, EachPairOfConversionsWorksInItsOwnFolder)
{
    const TemporaryProject project;
    using P = KajProject;
    // The first entry spells out the tuple type, and the others convert to it. Color scales and
    // SEG-Y formats lie under the root, shared by its projects, and not in the project's own
    // folder.
    for (const auto& [relative, absolute, folder] : {
             std::tuple{&P::MakeAuxiliaryPathRelative, &P::MakeAuxiliaryPathAbsolute,
                        project.Path("Auxiliary")},
             {&P::MakeColorScalePathRelative, &P::MakeColorScalePathAbsolute,
              project.Root() + "/ColorScaleFormats"},
             {&P::MakeDisplaysPathRelative, &P::MakeDisplaysPathAbsolute, project.Path("Displays")},
             {&P::MakeFlowPathRelative, &P::MakeFlowPathAbsolute, project.Path("Flows")},
             {&P::MakeImagesPathRelative, &P::MakeImagesPathAbsolute, project.Path("Images")},
             {&P::MakeWellLogPathRelative, &P::MakeWellLogPathAbsolute, project.Path("WellLogs")},
             {&P::MakeReportPathRelative, &P::MakeReportPathAbsolute, project.Path("Report")},
             {&P::MakeSegyFormatPathRelative, &P::MakeSegyFormatPathAbsolute,
              project.Root() + "/SegyFormats"},
             {&P::MakeSeismicPathRelative, &P::MakeSeismicPathAbsolute, project.Path("Seismic")},
             {&P::MakeSurveyPathRelative, &P::MakeSurveyPathAbsolute, project.Path("Survey")},
         }) {
        EXPECT_EQ((*project.*relative)(folder + "/sub/a.sgy"), "sub/a.sgy");
        EXPECT_EQ((*project.*absolute)("sub/a.sgy"), folder + "/sub/a.sgy");
        EXPECT_EQ((*project.*absolute)("/other/a.sgy"), "/other/a.sgy");
        // These must come back unchanged: a sibling whose name merely starts with the folder's
        // name, such as "Flows2", a path in different case, and one that is already relative.
        for (const QString& outside : {folder + "2/a.sgy", folder.toUpper() + "/a.sgy", QString("a.sgy")})
            EXPECT_EQ((*project.*relative)(outside), outside);
    }

    // Without a root there is no folder to add or remove, so both directions return their input.
    const KajProject bare;
    EXPECT_EQ(bare.MakeSegyFormatPathRelative("/formats/a.xml"), "/formats/a.xml");
    EXPECT_EQ(bare.MakeSeismicPathAbsolute("a.sgy"), "a.sgy");
}

TEST(KajProject, FindsFormatFiles)
{
    const TemporaryProject project;
    WriteFileBytes(project->GetRootDirectory() + "/Land.fmt", "");
    // The format file of an image is the full image name plus ".fmt". The image itself is not
    // written, which shows that only the format file is looked for.
    project.Write("Images/map.png.fmt", "");

    EXPECT_EQ(project->ResolveFormatFile("Land"), "Land.fmt");
    EXPECT_EQ(project->ResolveFormatFile("land"), "Default");
    EXPECT_TRUE(project->ImageFormatFileExists("map.png"));
    EXPECT_TRUE(project->ImageFormatFileExists(project.Path("Images/map.png")));
    EXPECT_FALSE(project->ImageFormatFileExists("other.png"));
}

TEST_F(NewProject, CreationMakesTheFlaggedFoldersAndOffersToFillThem)
{
    // The prompts must exist before CreateProject runs, because they record the offers to copy
    // files.
    ScriptedPrompts user;
    project.HasFlowDirectory = project.HasSurveyDirectory = project.HasSeismicDirectory = true;
    project.HasLogDirectory = project.CopySurveyFiles = project.CopySeismicFiles = true;
    project.SurveyDimension = SurveyType::Vsp;
    ASSERT_TRUE(project.CreateProject());

    EXPECT_EQ(EntriesBelow(root.Path("Prj")).join(' '),
              "Flows Flows/Display Flows/Jobs Flows/Models Flows/TraceCalculator Seismic Seismic/FieldData "
              "Survey Survey/Survey.xml");
    EXPECT_EQ(EntriesBelow(descriptions.Path()), QStringList{"Prj.xml"});
    EXPECT_THAT(user.CopyOffers,
                testing::ElementsAre(std::pair{root.Path("Prj/Survey"), CopyTarget::Survey},
                                     std::pair{root.Path("Prj/Seismic"), CopyTarget::Seismic}));

    // A separate record reads the file back, so these checks cover what reached the disk and not
    // what the project holds in memory.
    SurveyRecord survey(project.GetSurveyFile());
    ASSERT_TRUE(survey.Load());
    EXPECT_EQ(survey.ProjectName, "Prj");
    EXPECT_EQ(survey.ProjectRootDirectory, root.Path());
    EXPECT_EQ(survey.SurveyRootDirectory, root.Path("Prj/Survey"));
    EXPECT_EQ(survey.SurveyDimension, SurveyType::Vsp);
}

TEST_F(NewProject, CreationAndUpdateNameTheFileThatWasNotWritten)
{
    project.HasFlowDirectory = true;
    // Without the survey flag there is no Survey folder to write into. The folders made before the
    // failure stay behind.
    EXPECT_THAT(project.UpdateProject().Reason.toStdString(), HasSubstr("Survey.xml"));
    EXPECT_EQ(EntriesBelow(root.Path("Prj")).join(' '), "Flows Flows/Jobs");
    EXPECT_THAT(project.CreateProject().Reason.toStdString(), HasSubstr("Survey.xml"));

    project.HasSurveyDirectory = true;
    project.ProjectFilesDirectory = descriptions.Path("missing");
    // UpdateProject writes the description first, so its failure leaves no survey file.
    // CreateProject writes the survey first, and the file is there although the call fails. The
    // update has to be tested first, since creation leaves that file behind.
    EXPECT_THAT(project.UpdateProject().Reason.toStdString(), HasSubstr("Prj.xml"));
    EXPECT_FALSE(QFile::exists(project.GetSurveyFile()));
    EXPECT_THAT(project.CreateProject().Reason.toStdString(), HasSubstr("Prj.xml"));
    EXPECT_TRUE(QFile::exists(project.GetSurveyFile()));
}

TEST(KajProject, UpdateKeepsTheSurveyAndLeavesADamagedOneAlone)
{
    const TemporaryProject project(SurveyType::TwoD, [](SurveyRecord& survey) {
        survey.ProjectName = "Old";
        survey.SpsSourceRecord = QStringList{"a.s01"};
        survey.MidpointDimension = 12.5;
    });
    // The project and its survey now disagree on the dimension. An update renews the project name
    // in the survey but keeps the survey's own dimension and its other fields.
    project->SurveyDimension = SurveyType::ThreeD;
    ASSERT_TRUE(project->UpdateProject());
    EXPECT_EQ(project->Survey().ProjectName, TemporaryProject::Name);
    EXPECT_EQ(project->Survey().SpsSourceRecord, QStringList{"a.s01"});
    EXPECT_EQ(project->Survey().SurveyDimension, SurveyType::TwoD);
    EXPECT_TRUE(project.Read("Survey/Survey.xml").contains(R"("MidpointDimension" Value="12.50")"));

    // The first 400 bytes are not a complete document. The update must fail without replacing
    // them, since what is left of the file may still be of use.
    const QByteArray cut = project.Read("Survey/Survey.xml").left(400);
    project.Write("Survey/Survey.xml", cut);
    EXPECT_FALSE(project->UpdateProject());
    EXPECT_EQ(project.Read("Survey/Survey.xml"), cut);

    // With no file to keep, a new survey is written, and it takes the dimension from the project,
    // 3D.
    QFile::remove(project->GetSurveyFile());
    EXPECT_TRUE(project->UpdateProject());
    EXPECT_TRUE(project.Read("Survey/Survey.xml").contains(R"("SurveyDimension" Value="3D")"));
}

TEST(KajProject, WorkersChangeAndSaveTheSurveySideBySide)
{
    const TemporaryProject project;
    const auto addFiles = [&] {
        for (int file = 0; file < 500; ++file)
            project->ChangeSurvey([](SurveyRecord& survey) { survey.SpsSourceRecord << "a.s01"; });
        EXPECT_TRUE(project->SaveSurvey());
    };
    {
        // The threads join at the end of this block, so the file is loaded only after the last
        // save. A lost change would show as a count below 3 * 500.
        const std::jthread workers[] = {std::jthread(addFiles), std::jthread(addFiles),
                                        std::jthread(addFiles)};
    }
    ASSERT_TRUE(project->LoadSurvey());
    EXPECT_EQ(project->Survey().SpsSourceRecord.size(), 1500);
}
