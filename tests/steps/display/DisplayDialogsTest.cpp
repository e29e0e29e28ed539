// The settings dialogs of the trace displays and of the QC maps and plots: what Ok stores, what the
// choosers store at once, and what Cancel keeps.
#include "steps/display/SbRealTimeDataQC.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/SbRealTimeStack.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <QDir>

using testing::HasSubstr;

namespace {

template <class Step>
void Edit(Step& step, const std::function<void(const Driver&)>& act)
{
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); }, act));
}

} // namespace

TEST(SeismicDisplayDialog, WindowsWithoutTheirFilesAreRefusedBeforeAnythingIsStored)
{
    TemporaryProject project;
    RecordingConsole console;
    ScriptedPrompts prompts;
    SbRealTimeSeismic step;
    step.SetDefaults(&console, {.ID = 412});
    step.SetProject(project.Get());

    Edit(step, [&](const Driver& dialog) {
        dialog.Type("DisplayTitle", "Line 7");
        dialog.Click("PlotSNWindows");
        dialog.Click("Ok");
        EXPECT_TRUE(dialog.Window().isVisible());
        prompts.Paths = QStringList{"/data/signal.txt"};
        dialog.Click("FileBrowseSignal");
        EXPECT_EQ(dialog.Text("FileNameSignal"), "/data/signal.txt");
        dialog.Click("Ok");
        EXPECT_TRUE(dialog.Window().isVisible());
    });
    EXPECT_EQ(console.Errors(), (QStringList{"Error: Select a valid file for Signal Window. Correct and re-submit",
                                             "Error: Select a valid file for Noise Window. Correct and re-submit"}));
    EXPECT_FALSE(step.PlotSNWindows);
    EXPECT_EQ(step.Title, "");
    EXPECT_EQ(step.SignalWindowFileName, "/data/signal.txt") << "the chooser stores at once";
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select input file for signal window");
    EXPECT_EQ(prompts.Requests.at(0).Start, project->GetAuxiliaryDirectory());

    prompts.Paths = QStringList{"/data/noise.txt"};
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("PlotSNWindows");
        dialog.Click("FileBrowseNoise");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.PlotSNWindows);
    EXPECT_EQ(step.NoiseWindowFileName, "/data/noise.txt");
}

TEST(SeismicDisplayDialog, KilledRecordsImagesAndTheirControls)
{
    SbRealTimeSeismic step;
    step.SendImageViaFtp = true;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsChecked("SendImageViaFtp"));
        EXPECT_FALSE(dialog.IsEnabled("SendImageViaFtp"));
        dialog.Click("OnlyDisplayKilledRecords");
        EXPECT_FALSE(dialog.IsEnabled("RecordIncrement"));
        dialog.Click("AlsoDisplayKilledRecords");
        EXPECT_FALSE(dialog.IsChecked("OnlyDisplayKilledRecords"));
        EXPECT_TRUE(dialog.IsEnabled("RecordIncrement"));

        EXPECT_FALSE(dialog.IsEnabled("Format"));
        dialog.Click("OutputImages");
        EXPECT_TRUE(dialog.IsEnabled("Format"));
        EXPECT_FALSE(dialog.IsEnabled("OutputColorBar"));
        dialog.Choose("TraceType", "Variable density");
        EXPECT_TRUE(dialog.IsEnabled("OutputColorBar"));
        EXPECT_FALSE(dialog.IsEnabled("TraceExcursion"));
        EXPECT_FALSE(dialog.IsEnabled("WindowLength"));
        dialog.Choose("AmplitudeTreatment", "AGC");
        EXPECT_TRUE(dialog.IsEnabled("WindowLength"));
        dialog.Choose("ImageIncrement", "10");
        dialog.Choose("OutputColorBar", "Yes");
        dialog.Type("RecordIncrement", "3");
        dialog.Click("Cancel");
    });
    EXPECT_FALSE(step.SendImageViaFtp) << "opening clears it, and Cancel keeps that";
    EXPECT_EQ(step.CaptureIncrement, 1);

    Edit(step, [&](const Driver& dialog) {
        dialog.Click("OutputImages");
        dialog.Choose("TraceType", "Variable density");
        dialog.Choose("ImageIncrement", "10");
        dialog.Choose("OutputColorBar", "Yes");
        dialog.Type("RecordIncrement", "3");
        dialog.Click("AlsoDisplayKilledRecords");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.CaptureImages);
    EXPECT_TRUE(step.CaptureColorBar);
    EXPECT_EQ(step.CaptureIncrement, 10);
    EXPECT_EQ(step.TraceType, 1);
    EXPECT_EQ(step.DisplayIncrement, 3);
    EXPECT_TRUE(step.AlsoDisplayKilledRecords);
}

TEST(TraceDisplayDialogs, TheTabKeepsItsNameOnlyWhileItIsChecked)
{
    SbRealTimeNearTrace step;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Entries("AmplitudeTreatment").last(), "Gain control");
        EXPECT_FALSE(dialog.IsEnabled("UniqueTabName"));
        dialog.Click("AddDisplayTab");
        dialog.Type("UniqueTabName", "Near");
        dialog.Type("NearOffsetChannel", "-3");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.AddDisplayTab);
    EXPECT_EQ(step.UniqueTabName, "Near");
    EXPECT_EQ(step.NearOffsetChannel, -3);

    Edit(step, [&](const Driver& dialog) {
        dialog.Click("AddDisplayTab");
        dialog.Click("Ok");
    });
    EXPECT_FALSE(step.AddDisplayTab);
    EXPECT_EQ(step.UniqueTabName, "");

    SbRealTimeStack stack;
    Edit(stack, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Entries("HorizontalUnits"), (QStringList{"Traces/in", "Traces/cm"}));
        dialog.Choose("HorizontalUnits", "Traces/cm");
        dialog.Choose("Polarity", "Reverse");
        dialog.Click("Ok");
    });
    EXPECT_EQ(stack.TracePolarity, 1);
    Edit(stack, [&](const Driver& dialog) { EXPECT_EQ(dialog.Text("HorizontalUnits"), "Traces/in"); });
}

TEST(QcMapDialogs, RangesMapFileAndScale)
{
    TemporaryProject project;
    ScriptedPrompts prompts;
    SbRealTimeQCStat step;
    step.SetProject(project.Get());
    step.HorizontalMinimum = 12;
    step.MapFileName = "absent/qc.baf";
    step.HorizontalAxisKey = 7;
    step.VerticalAxisKey = 9;

    Edit(step, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("HorizontalMinimum"), "12.0");
        EXPECT_EQ(dialog.Text("HorizontalMaximum"), "");
        EXPECT_EQ(dialog.Text("FileNameMap"),
                  "Directory containing output file is not mounted! Reassign output file");
        dialog.Type("HorizontalMinimum", "");
        dialog.Type("HorizontalMaximum", "250");
        dialog.Click("ScaleToFitHorizontal");
        dialog.Click("SetHorizontalRangeFromFile");
        EXPECT_FALSE(dialog.IsChecked("SetHorizontalRangeManually"));
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.HorizontalMinimum, 1e9f);
    EXPECT_EQ(step.HorizontalMaximum, 250);
    EXPECT_EQ(step.ItsScaleType, 3);
    EXPECT_TRUE(step.IsExpanding);
    EXPECT_TRUE(step.SetHorizontalFromFile);
    EXPECT_FALSE(step.SetHorizontalManually);
    EXPECT_EQ(step.MapFileName, "absent/qc.baf");
    EXPECT_EQ(step.HorizontalAxisKey, 1);
    EXPECT_EQ(step.VerticalAxisKey, 2);

    const QString chosen = project->GetSurveyDirectory() + "/qc.baf";
    prompts.Paths = QStringList{chosen};
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("FileMapBrowse");
        EXPECT_EQ(dialog.Text("FileNameMap"), chosen);
        dialog.Click("Cancel");
    });
    EXPECT_EQ(step.MapFileName, chosen) << "the chooser stores at once";
    EXPECT_EQ(step.GetMapFileName(), chosen);
    EXPECT_EQ(prompts.Requests.at(0).Filter, "Attribute files (*.baf)");

    step.MapFileName.clear();
    EXPECT_EQ(step.GetMapFileName(), "") << "no map file, not the survey folder";
}

TEST(QcMapDialogs, TheLinePlotShowsOneStatistic)
{
    SbRealTimeQCStatLinePlot step;
    step.PlotAverage = step.PlotMedian = true;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("PlotMedian"));
        EXPECT_FALSE(dialog.IsChecked("PlotAverage"));
        dialog.Click("PlotMode");
        dialog.Type("NumberOfTracesWindow", "250");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.PlotMode);
    EXPECT_FALSE(step.PlotAverage || step.PlotMedian);
    EXPECT_EQ(step.NumberOfTracesWindow, 250);
}

TEST(QcMapDialogs, TheDataQualityMapGivesEachAxisOneWayToItsRange)
{
    SbRealTimeDataQC step;
    step.SetVerticalFromFile = true;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("SetNumberOfHorizontalLocations"));
        EXPECT_TRUE(dialog.IsChecked("SetVerticalRangeFromFile"));
        EXPECT_FALSE(dialog.IsEnabled("HorizontalMinimum"));
        EXPECT_TRUE(dialog.IsEnabled("VerticalFileSelection"));
        dialog.Type("NumberOfHorizontalLocations", "");
        dialog.Click("SetVerticalRangeManually");
        EXPECT_FALSE(dialog.IsEnabled("VerticalFileSelection"));
        dialog.Type("VerticalMaximum", "96");
        dialog.Click("SetSaveToNImage");
        dialog.Type("SaveNImage", "12.5");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.NumberOfHorizontalLocations, 1000);
    EXPECT_TRUE(step.SetVerticalManually);
    EXPECT_FALSE(step.SetVerticalFromFile || step.SetNumberOfVerticalLocations);
    EXPECT_EQ(step.VerticalMinimum, 1e9f);
    EXPECT_EQ(step.VerticalMaximum, 96);
    EXPECT_EQ(step.SaveNImage, 12);
}
