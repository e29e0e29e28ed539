/*
 * Checks that project descriptions survive reading and writing byte for byte, and that odd or
 * damaged input has a defined result. Each test writes XML into a scratch folder and loads it
 * through KajProject. Unusual values reset single fields, whereas a damaged file is refused as a
 * whole, with a reason that says where reading stopped.
 */
#include "project/KajProject.h"
#include "support/core/Files.h"

#include <QDir>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// The text is compared with saved files as bytes, so indentation, attribute order and the final
// line break must match what Save writes.
const QByteArray Description = R"(<?xml version="1.0" encoding="UTF-8"?>
<ProjectDescription Version="1.0.0" Name="Prj" Location="/data/north" Description="">
    <ProjectAttributes SurveyDimension="VSP" ProjectIdentifier="1491408532000" Units="Feet" AcquisitionType="Transition" DataComponentType="4-C"/>
    <FlowDirectory Exists="true"/>
    <SeismicDirectory Exists="false"/>
    <SurveyDirectory Exists="true"/>
    <AuxiliaryDirectory Exists="false"/>
    <LogDirectory Exists="true"/>
    <ImageDirectory Exists="false"/>
    <ReportDirectory Exists="true"/>
    <SegyFormat UseDefault="true"/>
    <SegyFormat FormatFile="Nodes.xml"/>
    <ColorScaleFormat UseDefault="true"/>
    <ColorScaleFormat FormatFile="Rainbow.xml"/>
</ProjectDescription>
)";

} // namespace

TEST(ProjectDescriptionXml, IsReadAndWrittenBackUnchanged)
{
    const ScratchFolder folder;
    KajProject project(folder.Write("Prj.xml", Description));
    ASSERT_TRUE(project.Load());
    EXPECT_EQ(project.GetSurveyDirectory(), "/data/north/Prj/Survey");
    EXPECT_EQ(project.SurveyDimension, SurveyType::Vsp);
    EXPECT_EQ(project.Units, LengthUnits::Feet);
    EXPECT_EQ(project.AcquisitionType, Acquisition::Transition);
    EXPECT_EQ(project.DataComponentType, DataComponents::Four);

    // The saved text still says "Prj", so the name is taken from the file and not from this field.
    // Removing the file first ensures that the later comparison sees new output.
    project.Name = "The file's name counts";
    QFile::remove(project.ProjectFile);
    ASSERT_TRUE(project.Save());
    EXPECT_EQ(folder.Read("Prj.xml"), Description);

    // Saving fails as long as this object exists, and the file already on disk must stay complete.
    const FullDisk full(100);
    EXPECT_FALSE(project.Save());
    EXPECT_EQ(folder.Read("Prj.xml"), Description);
}

TEST(ProjectDescriptionXml, OddValuesKeepOrResetTheirFields)
{
    const ScratchFolder folder;
    KajProject project(folder.Write("Prj.xml", R"(<ProjectDescription Location="data\north">
        <ProjectAttributes SurveyDimension="Undefined" ProjectIdentifier="x" Units="feet"/>
        <Group><FlowDirectory Exists="True"/><ImageDirectory Exists="true"/></Group>
        <SegyFormat UseDefault="false"/><SegyFormat FormatFile="Nodes.xml"/></ProjectDescription>)"));
    // The flag is set beforehand to show that "True" does not merely fail to set it but clears it:
    // only lower-case "true" counts. The image flag shows that elements nested in a group are
    // found as well.
    project.HasFlowDirectory = true;
    ASSERT_TRUE(project.Load());

    // Backslashes become slashes, and a relative location is resolved against the current folder.
    EXPECT_EQ(project.GetRootDirectory(), QDir::currentPath() + "/data/north");
    EXPECT_EQ(project.GetSurveyDimensionText(), "3D");
    EXPECT_EQ(project.Identifier, 0);
    EXPECT_EQ(project.Units, LengthUnits::Meters);
    EXPECT_FALSE(project.HasFlowDirectory);
    EXPECT_TRUE(project.HasImageDirectory);
    EXPECT_EQ(project.GetSegyFormatFile(), "SEGY Standard.xml");
}

TEST(ProjectDescriptionXml, ADamagedFileIsNamedAndChangesNothing)
{
    const ScratchFolder folder;
    KajProject project(folder.Path("Prj.xml"));
    // Keeps a copy of the attributes alone, to compare with after each failed load.
    const ProjectAttributes before = project;
    EXPECT_THAT(project.Load().Reason.toStdString(), HasSubstr("Prj.xml"));

    // The last case is a whole valid description followed by a second root element. The error
    // comes after all fields have been read, so they may be taken over only once the entire
    // document is accepted.
    for (const auto& [contents, reason] : {std::pair{QByteArray(), "Prj.xml, line 1"},
                                           {"<Flow/>", "This is not a project description file"},
                                           {Description.left(200), "Prj.xml, line 3"},
                                           {Description + "<More/>", "Prj.xml, line 16"}}) {
        folder.Write("Prj.xml", contents);
        EXPECT_THAT(project.Load().Reason.toStdString(), HasSubstr(reason));
        EXPECT_TRUE(before == project);
    }
}
