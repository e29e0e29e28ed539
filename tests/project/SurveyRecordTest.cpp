/*
 * Writes small XML survey files from "key=value" text, loads them into a SurveyRecord, and checks
 * its fields or the text that saving it gives back. Loaded and Saved are the two halves of that
 * round trip, and both work in one scratch folder: Loaded overwrites Survey.xml and Saved
 * overwrites Saved.xml, so a test that needs earlier contents must read them before the next call.
 * The last tests turn to the view of the survey that a step is given and to the texts that report
 * unusable parameters.
 */
#include "project/SurveyRecord.h"

#include "base/FlatXml.h"
#include "project/SurveyDescriptionXml.h"
#include "support/core/Files.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// The keys stand in the order in which Save writes them, because the round trip compares whole
// texts. SpsSourceRecord comes twice, s2 before s1, to show that a repeated key keeps its values
// in file order, unsorted. The space at the end lets a test append its own keys directly.
const QString GeneralSection =
    "ProjectName=P ProjectRootDirectory=/r SurveyRootDirectory=/s SpsBaseMap=b SpsElevationMap=e "
    "SpsFoldMap=f SpsOffsetMap=o SpsAzimuthMap=a SpsSourceRecord=s2 SpsSourceRecord=s1 VspSpsSourceRecord=vs "
    "SpsReceiverRecord=r VspSpsReceiverRecord=vr SpsRelationRecord=x VspSpsRelationRecord=vx "
    "SurveyIsDefined=true SurveyOrientationMethod=Origin+CrosslineAzimuth BinDefinition=BinCenter "
    "CoordinateOrientation=LeftHanded ";

// Parameters go in and come out as "key=value key=value".
class SurveyFile : public testing::Test
{
protected:
    // Splits at spaces, so a value can't hold one, and a doubled space would add a parameter
    // without a name. The key ends at the first equals sign and the rest is the value, which may
    // be empty. Values go into the XML unescaped, so they must not hold quotes, ampersands or
    // angle brackets.
    SurveyRecord Loaded(const QString& parameters) const
    {
        QString text = "<SurveyDescription>";
        for (const QString& parameter : parameters.split(' '))
            text += QString(R"(<Parameter Name="%1" Value="%2"/>)")
                        .arg(parameter.section('=', 0, 0), parameter.section('=', 1));
        SurveyRecord survey(folder.Write("Survey.xml", (text + "</SurveyDescription>").toUtf8()));
        EXPECT_TRUE(survey.Load());
        return survey;
    }

    // Takes the record by value, so that the new FilePath stays with the copy and the caller's
    // record still points to its own file. The attributes are read by position, not by name: both
    // Name="SpsBaseMap" Value="b" and Type="SpsSourceRecord" Name="s1" come out as key=value.
    std::string Saved(SurveyRecord survey) const
    {
        survey.FilePath = folder.Path("Saved.xml");
        EXPECT_TRUE(survey.Save());
        FlatXml document;
        EXPECT_TRUE(document.Read(survey.FilePath, "SurveyDescription", ""));
        QStringList parameters;
        for (const XmlElement& element : document.Elements)
            parameters << element.Attributes.at(0).Value + '=' + element.Attributes.at(1).Value;
        return parameters.join(' ').toStdString();
    }

    ScratchFolder folder;
};

} // namespace

TEST_F(SurveyFile, EveryKeyComesBackInItsPlaceWithItsDecimals)
{
    // One text for each kind of survey, with the keys that its kind saves. The numbers are written
    // as Save formats them: four decimals for 3D coordinates, six for azimuths and sines, two for
    // offsets. Values such as 9.125 and 15.0625 need more than their usual two and keep them.
    // Unassigned must come back as that word.
    for (
        const char* rest : {
            "SurveyDimension=2D DefinesTomoModel=false StartLineEasting=1.0001 StartLineNorthing=2.0000 "
            "EndLineEasting=3.0000 EndLineNorthing=4.0000 LineNumber=5 LineAzimuth=6.000001 FirstMidpoint=7 "
            "MidpointIncrement=8 MidpointDimension=9.01 MinimumOffset=10.00 MaximumOffset=11.00 "
            "InlineSine=0.600000 InlineCosine=0.800000 FirstBin=12 BinInterval=13",

            "SurveyDimension=2.5D DefinesTomoModel=false LineDefinition=l StartLineEasting=1.0000 "
            "StartLineNorthing=2.0000 EndLineEasting=3.0000 EndLineNorthing=4.0000 LineFitMethod=ManualLinear "
            "NumberOfPoints=5 NumberOfSplineNodes=6 SpreadWeight=7.00 InlineDimension=8.00 "
            "CrosslineDimension=9.125 LineNumber=10 FirstCrossline=11 CrosslineIncrement=12 "
            "MinimumOffset=Unassigned MaximumOffset=Unassigned",

            "SurveyDimension=3D DefinesTomoModel=false OriginEasting=1.0000 OriginNorthing=2.0000 "
            "CornerTwoEasting=3.0000 CornerTwoNorthing=4.0000 CornerThreeEasting=5.0000 "
            "CornerThreeNorthing=6.0000 CornerFourEasting=7.0000 CornerFourNorthing=8.0000 "
            "InlineAzimuth=9.000000 InlineRange=10.0000 InlineOffset=11.0000 CrosslineAzimuth=12.000000 "
            "CrosslineRange=13.0000 CrosslineOffset=14.0000 InlineBinSize=15.0000 FirstInline=16 "
            "InlineIncrement=17 CrosslineBinSize=18.0000 FirstCrossline=Unassigned CrosslineIncrement=19 "
            "InlineSine=0.600000 InlineCosine=0.800000 MinimumOffset=20.00 MaximumOffset=21.00",

            "SurveyDimension=VSP DefinesTomoModel=false WellName=w WellNumber=1 WellEasting=2.0000 "
            "WellNorthing=3.0000 KellyBushing=4.0000 GroundElevation=5.0000 SeismicReferenceDatum=6.0000 "
            "MeanSeaLevel=7.0000",

            "SurveyDimension=Undefined DefinesTomoModel=true FirstBreaks=fb LayerDefinition=ld SourceStatics=ss "
            "ReceiverStatics=rs TomoModelCornerOneEasting=1.00 TomoModelCornerOneNorthing=2.00 "
            "TomoModelCornerTwoEasting=3.00 TomoModelCornerTwoNorthing=4.00 TomoModelCornerThreeEasting=5.00 "
            "TomoModelCornerThreeNorthing=6.00 TomoModelCornerFourEasting=7.00 TomoModelCornerFourNorthing=8.00 "
            "TomoModelInlineLength=9.00 TomoModelCrosslineLength=10.00 TomoModelDepth=11.00 "
            "TomoModelDepthDimension=12.00 TomoModelInlineDimension=13.00 TomoModelCrosslineDimension=14.00 "
            "TomoModelDatum=15.0625 TomoModelWeatheringVelocity=1600",
        }) {
        // Comparing whole texts catches a missing, extra or moved key as well as a changed
        // decimal.
        EXPECT_EQ(Saved(Loaded(GeneralSection + rest)), (GeneralSection + rest).toStdString());
    }
    // Saved drops the attribute names, so the raw file is searched for the two forms of a
    // parameter. Saved.xml holds the last text of the loop here.
    EXPECT_TRUE(folder.Read("Saved.xml").contains(R"(<Parameter Name="SpsBaseMap" Value="b"/>)"));
    EXPECT_TRUE(folder.Read("Saved.xml").contains(R"(<Parameter Type="SpsSourceRecord" Name="s1"/>)"));
}

TEST_F(SurveyFile, BinsAndMidpointsKeepTheDigitsThatTheyNeed)
{
    // The usual decimals are a minimum: two would turn 3.125 into another bin size, and four would
    // do so to 6.03125, while 12.5 is still padded to 12.5000. The space that ends each expected
    // piece rules out further digits.
    const std::string saved = Saved(Loaded("SurveyDimension=2D MidpointDimension=3.125 MinimumOffset=0.005"));
    EXPECT_THAT(saved,
                testing::AllOf(HasSubstr("MidpointDimension=3.125 "), HasSubstr("MinimumOffset=0.005 ")));
    EXPECT_THAT(Saved(Loaded("SurveyDimension=2.5D InlineDimension=3.125")),
                HasSubstr("InlineDimension=3.125 "));
    EXPECT_THAT(Saved(Loaded("SurveyDimension=3D InlineBinSize=6.03125 CrosslineBinSize=12.5")),
                testing::AllOf(HasSubstr("InlineBinSize=6.03125 "), HasSubstr("CrosslineBinSize=12.5000 ")));
}

TEST_F(SurveyFile, ALineAlsoDescribesAGrid)
{
    // The keys of a line also fill the fields of a grid: the start gives the origin, LineNumber
    // the first inline, FirstMidpoint the first crossline and MidpointDimension the inline bin
    // size, with 0 across the line. An Unassigned start leaves the origin's northing of 7 alone.
    // The direction is fixed at sine 1 and cosine 0; an azimuth of 30 degrees would otherwise give
    // 0.5 and 0.866.
    const SurveyRecord survey =
        Loaded("StartLineEasting=500 OriginNorthing=7 StartLineNorthing=Unassigned "
               "LineAzimuth=30 MidpointDimension=12.5 LineNumber=3 FirstMidpoint=101");
    EXPECT_EQ(survey.OriginEasting, 500);
    EXPECT_EQ(survey.OriginNorthing, 7);
    EXPECT_EQ(survey.InlineSine, 1);
    EXPECT_EQ(survey.InlineCosine, 0);
    EXPECT_EQ(survey.InlineBinSize, 12.5);
    EXPECT_EQ(survey.CrosslineBinSize, 0);
    EXPECT_EQ(survey.FirstInline, 3);
    EXPECT_EQ(survey.FirstCrossline, 101);
}

// What the file gives itself stands, before or after the key that implies it.
TEST_F(SurveyFile, ALinesOwnDirectionAndBinsStandWhereverTheyAre)
{
    for (const char* text :
         {"InlineSine=-1 InlineCosine=0 LineAzimuth=90 InlineBinSize=6 MidpointDimension=12.5",
          "LineAzimuth=90 MidpointDimension=12.5 InlineSine=-1 InlineCosine=0 InlineBinSize=6"}) {
        SCOPED_TRACE(text);
        const SurveyRecord survey = Loaded(QString("SurveyDimension=2D ") + text);
        EXPECT_EQ(survey.InlineSine, -1);
        EXPECT_EQ(survey.InlineCosine, 0);
        EXPECT_EQ(survey.InlineBinSize, 6);
        // The file gives no crossline bin size, so the 0 that MidpointDimension implies remains,
        // even though the inline size is the file's own.
        EXPECT_EQ(survey.CrosslineBinSize, 0);
        EXPECT_EQ(survey.MidpointDimension, 12.5);
    }
}

TEST_F(SurveyFile, OddTextsAndCodes)
{
    // Texts that don't parse as the field's number, such as 1.5 for an integer, an empty text or
    // nan, load as 0. The codes are case-sensitive, so bincenter is not BinCenter and falls back
    // to Corner. ProjectName=WellNumber and Unknown=FirstInline have values that look like keys,
    // and must not be taken for them.
    SurveyRecord survey =
        Loaded(R"(SurveyIsDefined=false FirstBin=1.5 InlineRange= CrosslineRange=nan )"
               R"(BinDefinition=bincenter ProjectName=WellNumber SurveyRootDirectory=D:\a\b )"
               R"(SurveyDimension=VSP SurveyDimension=4D Unknown=FirstInline)");
    EXPECT_TRUE(survey.SurveyIsDefined);
    EXPECT_EQ(survey.FirstBin, 0);
    EXPECT_EQ(survey.InlineRange, 0);
    EXPECT_EQ(survey.CrosslineRange, 0);
    EXPECT_EQ(survey.BinDefinition, BinReference::Corner);
    EXPECT_EQ(survey.ProjectName, "WellNumber");
    EXPECT_EQ(survey.SurveyRootDirectory, "D:/a/b");
    EXPECT_EQ(survey.FirstInline, UndefinedInt);

    // A method code without a text is saved as an empty value.
    survey.SurveyOrientationMethod = LayoutMethod{3};
    EXPECT_THAT(Saved(survey), HasSubstr("SurveyOrientationMethod= "));
    // The keys of a well are written, so the unknown dimension 4D left the earlier VSP in place.
    EXPECT_THAT(Saved(survey), HasSubstr("WellName=Unassigned WellNumber=Unassigned"));
    EXPECT_THAT(Saved(SurveyRecord()), testing::EndsWith("SurveyDimension=Undefined DefinesTomoModel=false"));
}

TEST_F(SurveyFile, FailuresChangeNeitherTheRecordNorTheFile)
{
    const SurveyRecord good = Loaded(GeneralSection + "SurveyDimension=3D");
    const QByteArray contents = folder.Read("Survey.xml");
    {
        // Saving fails while this object lives. The block ends its life before the test writes its
        // other files.
        const FullDisk full(100);
        EXPECT_THAT(good.Save().Reason.toStdString(), HasSubstr("Survey.xml"));
    }
    EXPECT_EQ(folder.Read("Survey.xml"), contents);
    // This record was given no path to save to.
    EXPECT_FALSE(SurveyRecord().Save());

    EXPECT_THAT(SurveyRecord(folder.Write("Other.xml", "<Flow/>")).Load().Reason.toStdString(),
                HasSubstr("This is not a survey description file"));
    // Cutting five bytes leaves the closing tag unfinished, so the XML is no longer well formed.
    EXPECT_FALSE(SurveyRecord(folder.Write("Cut.xml", contents.chopped(5))).Load());
    // Damage may leave a file that still loads. If it doesn't, the record must equal a new one
    // with the same path, so no half-read values stay behind. The seed in the message lets a
    // failing case be repeated.
    for (unsigned seed = 0; seed < 200; ++seed) {
        SurveyRecord survey(folder.Write("Survey.xml", Mutated(contents, seed)));
        EXPECT_TRUE(survey.Load() || survey == SurveyRecord(survey.FilePath)) << seed;
    }
}

// A step sees a parameter that it declares, under any of the keys that share its value, and the values that
// the file does not hold; every other parameter is as a file without it leaves it.
TEST_F(SurveyFile, AStepSeesOnlyTheParametersThatItReads)
{
    // The step declares LineNumber and InlineBinSize. The first shares its value with FirstInline,
    // so both show 7, and the second is visible as 12.5 although the file gave it through
    // MidpointDimension, which itself stays hidden.
    SurveyRecord survey =
        Loaded("ProjectName=P LineNumber=7 FirstMidpoint=101 MidpointDimension=12.5 StartLineEasting=5 "
               "SpsSourceRecord=s1 SurveyDimension=2D");
    // Set after loading, so it stands for a value that the file does not hold and the step must
    // still see.
    survey.NominalGroupInterval = 25;
    const SurveyRecord seen = SurveyWithOnly(survey, {"LineNumber", "InlineBinSize"});

    EXPECT_EQ(seen.FirstInline, 7);
    EXPECT_EQ(seen.InlineBinSize, 12.5);
    EXPECT_TRUE(seen.SurveyIsDefined);
    EXPECT_EQ(seen.SurveyDimension, SurveyType::TwoD);
    EXPECT_EQ(seen.NominalGroupInterval, 25);
    EXPECT_EQ(seen.FilePath, survey.FilePath);
    EXPECT_EQ(seen.FirstCrossline, UndefinedInt);
    EXPECT_EQ(seen.MidpointDimension, UndefinedDouble);
    EXPECT_EQ(seen.CrosslineBinSize, UndefinedDouble); // 0 in the file's survey, as MidpointDimension sets it
    EXPECT_EQ(seen.OriginEasting, UndefinedDouble);
    EXPECT_TRUE(seen.ProjectName.isEmpty());
    EXPECT_TRUE(seen.SpsSourceRecord.isEmpty());
    // A hidden value is listed under each key that holds it, so FirstMidpoint brings
    // FirstCrossline along and StartLineEasting brings OriginEasting. The match is exact: the
    // declared parameters and the values outside the file must not appear.
    EXPECT_THAT(ChangedSurveyParameters(survey, seen),
                testing::UnorderedElementsAre("ProjectName", "SpsSourceRecord", "FirstMidpoint",
                                              "FirstCrossline", "MidpointDimension", "CrosslineBinSize",
                                              "StartLineEasting", "OriginEasting"));
}

TEST(SurveyParameter, FaultsNameTheParametersTheFileAndTheStandIn)
{
    // One name takes the singular wording, several take the plural with "and" before the last. The
    // optional second argument adds the step's own parameter as another way out.
    EXPECT_EQ(
        SurveyParameterFaultText({"InlineBinSize"}),
        "Survey parameter InlineBinSize is unassigned or not positive. Give it in the project's survey file "
        "Survey/Survey.xml.");
    EXPECT_EQ(
        SurveyParameterFaultText({"OriginEasting", "CornerTwoEasting", "CornerThreeEasting"}, "Corners"),
        "Survey parameters OriginEasting, CornerTwoEasting and CornerThreeEasting are unassigned or not "
        "positive. Give them in the project's survey file Survey/Survey.xml, or set the step's parameter "
        "Corners in their place.");
    // Only A, with 1, passes. Zero, the undefined value and NoOffset with either sign are
    // reported, in the order in which they were given.
    EXPECT_EQ(UnassignedOrNotPositive({{"A", 1},
                                       {"B", 0},
                                       {"C", UndefinedDouble},
                                       {"D", -SurveyRecord::NoOffset},
                                       {"E", SurveyRecord::NoOffset}}),
              QStringList({"B", "C", "D", "E"}));
}
