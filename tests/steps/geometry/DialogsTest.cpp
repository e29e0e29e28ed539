#include "project/KajProject.h"
#include "steps/geometry/SbCrookedLineBinning.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/geometry/SbOffsetBinning.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

TEST(GeometryDialogs, TheOffsetBinningDialogExchangesItsBinsWithTheProject)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.SurveyIsDefined = true; });
    SbOffsetBinning step;
    step.SetProject(job.Project.Get());
    ScriptedPrompts prompts;
    InModalDialog([&] { step.EditParameters(); },
                  [&](const Driver& dialog) {
                      dialog.Click("Ok"); // no bin size yet: it stays open
                      EXPECT_THAT(prompts.ShownText(),
                                  HasSubstr("Please set the offset bin size to a non-zero value"));
                      dialog.Type("offsetsBinSize", "25");
                      dialog.Click("useSignedOffsetBins");
                      dialog.Click("binCenters");
                      dialog.Click("UpdateProject");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.offsetsBinSize, 25);
    EXPECT_TRUE(step.useSignedOffsetBins);
    EXPECT_FALSE(step.BoundariesAtZero);
    const SurveyRecord survey = job.Project->Survey();
    EXPECT_EQ(survey.OffsetBinSize, 25);
    EXPECT_TRUE(survey.SignedOffsetBins);
    EXPECT_FALSE(survey.OffsetBinBoundaryAtZero);

    SbOffsetBinning other;
    other.SetProject(job.Project.Get());
    InModalDialog([&] { other.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("UpdateFromProject");
                      EXPECT_EQ(dialog.Text("offsetsBinSize"), "25");
                      EXPECT_TRUE(dialog.IsChecked("useSignedOffsetBins"));
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(other.offsetsBinSize, 25);
    EXPECT_FALSE(other.BoundariesAtZero);
}

TEST(GeometryDialogs, TheOffsetBinningDialogHasNoSignedBinsIn3D)
{
    TestJob job(SurveyType::ThreeD, [](SurveyRecord& survey) { survey.SurveyIsDefined = true; });
    SbOffsetBinning step;
    step.SetProject(job.Project.Get());
    step.useSignedOffsetBins = true;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("useSignedOffsetBins"));
                      EXPECT_TRUE(dialog.IsChecked("absoluteValues"));
                  });
    EXPECT_FALSE(step.useSignedOffsetBins);
}

TEST(GeometryDialogs, TheCrookedLineDialogTakesTheBinOfACrookedLineSurvey)
{
    TestJob job(SurveyType::CrookedLine, [](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.InlineDimension = 12.5;
        survey.CrosslineDimension = 300;
        survey.FirstCrossline = 2001;
    });
    SbCrookedLineBinning step;
    step.SetProject(job.Project.Get());
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("BinFlexPcent"));
                      dialog.Click("UseFlexBinning");
                      EXPECT_TRUE(dialog.IsEnabled("BinFlexPcent"));
                      dialog.Click("UpdateFromProject");
                      EXPECT_EQ(dialog.Text("InlineDimension"), "12.5");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.Line.MidpointInterval, 12.5);
    EXPECT_EQ(step.Line.LineWidth, 300);
    EXPECT_EQ(step.Line.FirstMidpoint, 2001);
    EXPECT_TRUE(step.FlexBin);

    step.Line.LineWidth = 150;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) { dialog.Click("UpdateProject"); });
    SurveyRecord saved(job.Project->Survey().FilePath);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.CrosslineDimension, 150);
}

TEST(GeometryDialogs, TheGeometryDialogDisablesTheOrientationOfUnsignedOffsets)
{
    SbGeometry step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("SurveyOrientation"));
                      dialog.Click("DefineSurveyOrientation");
                      EXPECT_TRUE(dialog.IsEnabled("SurveyOrientation"));
                      dialog.Click("UseUnsignedOffsets");
                      EXPECT_FALSE(dialog.IsEnabled("DefineSurveyOrientation"));
                      EXPECT_FALSE(dialog.IsEnabled("SurveyOrientation"));
                      dialog.Click("ZeroDegreesEast");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.UseUnsignedOffsets);
    EXPECT_TRUE(step.DefineSurveyOrienation);
    EXPECT_EQ(step.AzimuthDefinition, AzimuthOrigin::ZeroEast);
}
