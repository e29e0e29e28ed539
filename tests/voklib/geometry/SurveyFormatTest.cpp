/*
 * Checks how column layouts are written to and read from small XML descriptions that lie beside a
 * survey file, under its name with ".fmt" added. The fixture puts a description into a scratch
 * folder and hands back a format object, which reads it into a layout the caller has filled with
 * defaults. Fields the description does not mention keep what that layout, or the user's default
 * file, gave them. The default file lies outside the scratch folder and would be seen by later
 * tests, so the fixture removes its directory when a test ends.
 */
#include "support/core/Files.h"
#include "voklib/geometry/SpsFormat.h"
#include "voklib/geometry/VspFormat.h"

#include <QDir>

#include <gmock/gmock.h>

using enum SurveyFileKind;
using testing::HasSubstr;

namespace {

const SurveyColumnLayout SpsPoints = SurveyColumnLayout().SetSpsPointDefaults();
const SurveyColumnLayout SpsRelations = SurveyColumnLayout().SetSpsRelationDefaults();
const SurveyColumnLayout VspPoints = SurveyColumnLayout().SetVspPointDefaults();
const SurveyColumnLayout VspRelations = SurveyColumnLayout().SetVspRelationDefaults();

// Gives field n, counted from 0, the columns 3n and 40 - 3n, so that two fields cannot be
// exchanged unnoticed. From n = 7 on the end lies before the start (21 and 19), and writer and
// reader must carry such pairs as they are.
SurveyColumnLayout Rearranged(SurveyColumnLayout layout, bool withLoadFlags)
{
    layout.FirstLine = 4;
    int column = -3;
    for (SurveyColumnLayout::Field& field : layout.Fields) {
        field.StartColumn = column += 3;
        field.EndColumn = 40 - column;
        // VSP field elements are written without a Load attribute, so a flag turned there would be
        // lost in the file and the layouts would differ.
        if (withLoadFlags || field.Name == "Point ID")
            field.Load = !field.Load;
    }
    return layout;
}

class SurveyFormat : public testing::Test
{
protected:
    ~SurveyFormat() override { defaults.removeRecursively(); }

    SpsFormat Sps(SurveyFileKind kind, const QByteArray& contents) const
    {
        // The survey file itself is not created: the description is found by name alone.
        folder.Write("line.sps.fmt", contents);
        return {folder.Path("line.sps"), kind};
    }

    ScratchFolder folder;
    // The receivers' default lies in this directory too, so one removal covers both.
    QDir defaults = QFileInfo(SpsFormat::DefaultName(Sources)).dir();
};

} // namespace

TEST_F(SurveyFormat, EveryLayoutIsReadAsItWasWritten)
{
    // The layout is a copy used twice: as the pattern for the written one, then, still holding its
    // defaults, as the target of the read. Equality therefore shows that the read replaced what
    // differs.
    const auto roundTrip = [&]<class Format>(Format format, SurveyColumnLayout layout, auto write, auto read,
                                             const char* line) {
        const SurveyColumnLayout written = Rearranged(layout, std::same_as<Format, SpsFormat>);
        EXPECT_TRUE((format.*write)(written, {}));
        EXPECT_TRUE((format.*read)(layout));
        EXPECT_EQ(layout, written);
        EXPECT_EQ(format.DisplayName, folder.Path("a.txt.fmt"));
        EXPECT_THAT(folder.Read("a.txt.fmt").toStdString(), HasSubstr(line));
    };
    const QString name = folder.Path("a.txt");
    roundTrip(SpsFormat(name, Sources), SpsPoints, &SpsFormat::WritePointFormat, &SpsFormat::ReadPointFormat,
              R"(<StartOfFile ReadPointId="false" FirstLine="4"/>
    <PointRecord>
        <PointField Name="Point ID" Load="false" StartColumn="0" EndColumn="40"/>)");
    // The fifteenth field: 14 * 3 = 42, and 40 - 42 = -2.
    roundTrip(SpsFormat(name, Relations), SpsRelations, &SpsFormat::WriteRelationFormat,
              &SpsFormat::ReadRelationFormat,
              R"(<RelationField Name="Receiver index" Load="true" StartColumn="42" EndColumn="-2"/>)");
    // The seventh field: 6 * 3 = 18, and 40 - 18 = 22.
    roundTrip(VspFormat(name), VspPoints, &VspFormat::WritePointFormat, &VspFormat::ReadPointFormat,
              R"(<PointField Name="Uphole elevation" StartColumn="18" EndColumn="22"/>)");
    roundTrip(VspFormat(name), VspRelations, &VspFormat::WriteRelationFormat, &VspFormat::ReadRelationFormat,
              R"(<VspRelationFormat Version="2.0.1")");
}

TEST_F(SurveyFormat, AnSpsFieldHasThreeOrFourAttributes)
{
    // A field name matches whatever its case, but "True" with a capital counts as false. A fifth
    // attribute, or a Name that does not come first, leaves the field at its defaults.
    SurveyColumnLayout expected = SpsPoints;
    *expected.Find("Line name") = {"Line name", 2, 11, false};
    *expected.Find("Point code") = {"Point code", 7, 8, true};

    SurveyColumnLayout layout = SpsPoints;
    // Turned off beforehand to show that a missing Load attribute sets the flag rather than
    // leaving it alone.
    layout.Find("Point code")->Load = false;
    EXPECT_TRUE(Sps(Sources, R"(<SpsPointFormat>
        <PointField Name="LINE NAME" Load="True" StartColumn="2" EndColumn="11"/>
        <PointField Name="Point code" StartColumn="7" EndColumn="8"/>
        <PointField Name="Point depth" Load="true" StartColumn="7" EndColumn="8" Unit="m"/>
        <PointField StartColumn="7" EndColumn="8" Name="Water depth" Load="true"/></SpsPointFormat>)")
                    .ReadPointFormat(layout));
    EXPECT_EQ(layout, expected);
}

TEST_F(SurveyFormat, TheLastWordDecidesReadPointId)
{
    const QByteArray off = R"(<StartOfFile ReadPointId="false"/>)";
    const QByteArray bare = R"(<%1Field Name="Point ID" StartColumn="1" EndColumn="1"/>)";
    const QByteArray loaded = R"(<%1Field Name="Point ID" Load="true" StartColumn="1" EndColumn="1"/>)";

    // Elements take effect in document order. A point field without Load does not undo an earlier
    // ReadPointId="false", whereas a relation field without Load does.
    for (const auto& [elements, inPoints, inRelations] :
         {std::tuple<QByteArray, bool, bool>(off + bare, false, true),
          {off + loaded, true, true},
          {loaded + off, false, false}}) {
        // A single arg() call fills in each %1, those inside the elements included.
        const QString text = "<Sps%1Format>" + elements + "</Sps%1Format>";
        SurveyColumnLayout points = SpsPoints;
        SurveyColumnLayout relations = SpsRelations;
        EXPECT_TRUE(Sps(Sources, text.arg("Point").toUtf8()).ReadPointFormat(points));
        EXPECT_TRUE(Sps(Relations, text.arg("Relation").toUtf8()).ReadRelationFormat(relations));
        EXPECT_EQ(std::pair(points.ReadPointId(), relations.ReadPointId()), std::pair(inPoints, inRelations))
            << text;
    }
}

TEST_F(SurveyFormat, TheUsersDefaultLiesUnderTheFilesOwnDescription)
{
    const QByteArray own = R"(<SpsPointFormat><StartOfFile FirstLine="7"/></SpsPointFormat>)";
    SurveyColumnLayout layout = SpsPoints;
    EXPECT_TRUE(Sps(Receivers, own).ReadPointFormat(layout));
    // Reading without a default must not create its directory.
    EXPECT_FALSE(defaults.exists());

    const QString defaultFile = defaults.filePath("RPS Default Format.fmt");
    WriteFileBytes(defaultFile, "");
    auto expected = Rearranged(SpsPoints, true);
    ASSERT_TRUE(SpsFormat(SpsFormat::DefaultName(Receivers), Receivers).WritePointFormat(expected));
    // The default gives FirstLine 4 and the columns; the file's own description then replaces the
    // 4 by 7.
    expected.FirstLine = 7;
    EXPECT_TRUE(Sps(Sources, own).ReadPointFormat(layout));
    // The receivers' default must not reach a file of sources.
    EXPECT_NE(layout, expected);
    EXPECT_TRUE(Sps(Receivers, own).ReadPointFormat(layout));
    EXPECT_EQ(layout, expected);

    // A broken default is passed over; one of another kind ends the read. Both are errors.
    for (const auto& [contents, firstLine] :
         {std::pair("<SpsPointFormat>", 7), {"<SpsRelationFormat/>", 1}}) {
        WriteFileBytes(defaultFile, contents);
        SpsFormat format = Sps(Receivers, own);
        // The layout still holds the values of the read before, which would hide whether the
        // default was applied.
        layout = SpsPoints;
        EXPECT_FALSE(format.ReadPointFormat(layout));
        EXPECT_EQ(layout.FirstLine, firstLine);
        EXPECT_THAT(format.ErrorText().toStdString(), HasSubstr("RPS Default Format.fmt"));
    }
}

TEST_F(SurveyFormat, ADamagedDescriptionIsUsedWholeOrNotAtAll)
{
    VspFormat format(folder.Path("well"));
    ASSERT_TRUE(format.WritePointFormat(Rearranged(VspPoints, false)));
    SurveyColumnLayout relations = VspRelations;
    EXPECT_FALSE(format.ReadRelationFormat(relations));
    EXPECT_THAT(format.ErrorText().toStdString(), HasSubstr("This is not a SPS format file"));

    const QByteArray whole = folder.Read("well.fmt");
    // The format object is reused, so a read that succeeds after a failed one must also clear the
    // old error text.
    for (unsigned seed = 0; seed < 200; ++seed) {
        folder.Write("well.fmt", Mutated(whole, seed));
        SurveyColumnLayout layout = VspPoints;
        const bool read = format.ReadPointFormat(layout);
        EXPECT_EQ(read, format.ErrorText().isEmpty());
        // The written layout differs from the defaults in its first line and columns, so a layout
        // still equal to them means that nothing was taken over.
        EXPECT_EQ(read, layout != VspPoints) << seed;
    }
}
