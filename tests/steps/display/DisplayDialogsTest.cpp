// The settings dialogs of the trace displays and of the QC maps and plots: what Ok stores, what the
// choosers store at once, and what Cancel keeps.
#include "steps/display/SbRealTimeAmpSpecPlot.h"
#include "steps/display/SbRealTimeDataQC.h"
#include "steps/display/SbRealTimeNearTrace.h"
#include "steps/display/SbRealTimeQCStat.h"
#include "steps/display/SbRealTimeQCStatLinePlot.h"
#include "steps/display/SbRealTimeReceiverSpread.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/display/SbRealTimeStack.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <QDir>
#include <QTableWidget>

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

// Opens the step's dialog and runs `act` on it while EditParameters is still waiting. The
// assertion sits in a helper, so a failure leaves Edit alone and the calling test goes on. An act
// may return with the dialog still open, as the refused one in the first test does.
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

    // Each Ok reports the first missing file only. The first one stops at the signal window; once
    // that file is chosen, the second one stops at the noise window, which gives the two errors in
    // this order.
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
    EXPECT_EQ(console.Errors(), (QStringList{"Select a valid file for Signal Window. Correct and re-submit",
                                             "Select a valid file for Noise Window. Correct and re-submit"}));
    // The refused Ok came after a title was typed and the box was checked, so these two show that
    // the files are tested before the first setting is stored.
    EXPECT_FALSE(step.PlotSNWindows);
    EXPECT_EQ(step.Title, "");
    EXPECT_EQ(step.SignalWindowFileName, "/data/signal.txt") << "the chooser stores at once";
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select input file for signal window");
    EXPECT_EQ(prompts.Requests.at(0).Start, project->GetAuxiliaryDirectory());

    prompts.Paths = QStringList{"/data/noise.txt"};
    // The signal file is still there from the first dialog, so only the noise file is missing now.
    // The box must be clicked again, because its state was never stored.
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
    // The box is shown checked but disabled, so the user cannot change it. The flag starts as true
    // because a dialog that reset it to the default would otherwise go unnoticed.
    step.SendImageViaFtp = true;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("SendImageViaFtp"));
        EXPECT_FALSE(dialog.IsEnabled("SendImageViaFtp"));
        // The increment is disabled while only killed records are displayed. Choosing to display
        // them as well clears the first box, as the two exclude each other, and gives the
        // increment back.
        dialog.Click("OnlyDisplayKilledRecords");
        EXPECT_FALSE(dialog.IsEnabled("RecordIncrement"));
        dialog.Click("AlsoDisplayKilledRecords");
        EXPECT_FALSE(dialog.IsChecked("OnlyDisplayKilledRecords"));
        EXPECT_TRUE(dialog.IsEnabled("RecordIncrement"));

        // The controls depend on one another in steps: the format needs image output, and the
        // color bar needs image output and a variable density display. That display in turn
        // disables the trace excursion, and the window length waits for AGC.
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
    EXPECT_TRUE(step.SendImageViaFtp) << "the dialog keeps what it does not offer";
    // The increment of 10 was chosen before Cancel, so a value of 1 shows that the choice never
    // reached the step.
    EXPECT_EQ(step.CaptureIncrement, 1);

    // The same choices are made again, this time ending with Ok. The dialog starts from the step's
    // untouched settings, so image output has to be switched on anew.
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
        // A channel below 1 is stored as typed. The dialog does not refuse it; the display warns
        // of it later, as the tests of declared ranges expect.
        dialog.Type("NearOffsetChannel", "-3");
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.AddDisplayTab);
    EXPECT_EQ(step.UniqueTabName, "Near");
    EXPECT_EQ(step.NearOffsetChannel, -3);

    // The box opens checked from the stored flag, so this click clears it. Ok then drops the name
    // "Near" as well, so that no name remains for a tab that is not added.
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
    // The polarity is stored by Ok, but the unit is not: the dialog opens with Traces/in again
    // although Traces/cm was chosen before.
    Edit(stack, [&](const Driver& dialog) { EXPECT_EQ(dialog.Text("HorizontalUnits"), "Traces/in"); });
}

TEST(QcMapDialogs, RangesMapFileAndScale)
{
    TemporaryProject project;
    ScriptedPrompts prompts;
    SbRealTimeQCStat step;
    step.SetProject(project.Get());
    // Each starting value is one that the dialog must treat specially: a set minimum to be
    // emptied, a map file in a folder that does not exist, and axis keys other than the fixed 1
    // and 2.
    step.HorizontalMinimum = 12;
    step.MapFileName = "absent/qc.baf";
    step.HorizontalAxisKey = 7;
    step.VerticalAxisKey = 9;

    Edit(step, [&](const Driver& dialog) {
        EXPECT_EQ(dialog.Text("HorizontalMinimum"), "12.0");
        EXPECT_EQ(dialog.Text("HorizontalMaximum"), "");
        // The field shows a message in place of the path. Ok must not store that message as the
        // file name, which is why MapFileName is compared with the original path further down.
        EXPECT_EQ(dialog.Text("FileNameMap"),
                  "Directory containing output file is not mounted! Reassign output file");
        // Emptying the field turns the minimum of 12 into the unset value 1e9, not into 0, while
        // the typed 250 is stored as it is.
        dialog.Type("HorizontalMinimum", "");
        dialog.Type("HorizontalMaximum", "250");
        dialog.Click("ScaleToFitHorizontal");
        // The ways to set a range exclude each other: taking it from the file clears the manual
        // choice, and Ok stores both flags accordingly.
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

    // The name is cleared directly on the step, since joining an empty name to the survey folder
    // would yield the folder itself and pass it off as a map file.
    step.MapFileName.clear();
    EXPECT_EQ(step.GetMapFileName(), "") << "no map file, not the survey folder";
}

TEST(QcMapDialogs, TheLinePlotShowsOneStatistic)
{
    SbRealTimeQCStatLinePlot step;
    // A step may hold several statistics at once, but the dialog shows one. With average and
    // median both set it checks the median, and choosing the mode then clears both of the others.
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
    // The horizontal axis keeps its default way, a number of locations, while the vertical one
    // starts from the file. The fields of the ways not chosen are disabled, so the horizontal
    // minimum cannot be typed into.
    step.SetVerticalFromFile = true;
    Edit(step, [&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("SetNumberOfHorizontalLocations"));
        EXPECT_TRUE(dialog.IsChecked("SetVerticalRangeFromFile"));
        EXPECT_FALSE(dialog.IsEnabled("HorizontalMinimum"));
        EXPECT_TRUE(dialog.IsEnabled("VerticalFileSelection"));
        // An emptied count takes the dialog's 1000. The image number below is typed with a decimal
        // point, and "12.0" is stored as the whole number 12.
        dialog.Type("NumberOfHorizontalLocations", "");
        dialog.Click("SetVerticalRangeManually");
        EXPECT_FALSE(dialog.IsEnabled("VerticalFileSelection"));
        dialog.Type("VerticalMaximum", "96");
        dialog.Click("SetSaveToNImage");
        dialog.Type("SaveNImage", "12.0");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.NumberOfHorizontalLocations, 1000);
    EXPECT_TRUE(step.SetVerticalManually);
    EXPECT_FALSE(step.SetVerticalFromFile || step.SetNumberOfVerticalLocations);
    EXPECT_EQ(step.VerticalMinimum, 1e9f);
    EXPECT_EQ(step.VerticalMaximum, 96);
    EXPECT_EQ(step.SaveNImage, 12);
}

namespace {

// Writes one SPS receiver record in fixed columns: the line in 2 to 17, the point in 18 to 25, the
// easting in 47 to 55 and the northing in 56 to 65. The widths and the 18 blanks must stay as they
// are, and a number wider than its field would shift everything after it.
QByteArray Receiver(int line, int point, double easting, double northing)
{
    return QString::asprintf("R%16d%8d1G1%18s%9.1f%10.1f%6.1f\n", line, point, "", easting, northing, 120.5)
        .toLatin1();
}

} // namespace

TEST(ReceiverSpreadDialog, SpsFilesJoinAtOnceAndGiveTheExtentOfTheirPick)
{
    TemporaryProject project;
    ScriptedPrompts prompts;
    SbRealTimeReceiverSpread step;
    step.SetProject(project.Get());
    // The first file holds a smaller easting than the second, 512000 against 512500.5. An extent
    // taken over both files would therefore differ from one taken over the last pick.
    const QString first = project.Write("Survey/a.rps", Receiver(3, 101, 512000, 6543000));
    const QString second = project.Write("Survey/b.rps", Receiver(4, 140, 512500.5, 6544000) +
                                                             Receiver(4, 141, 512600, 6544100));

    Edit(step, [&](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsEnabled("AddFiles"));
        EXPECT_EQ(dialog.Text("HorizontalMinimum"), "");
        dialog.Click("InitializeFromSPS");
        prompts.Paths = QStringList{first};
        dialog.Click("AddFiles");
        prompts.Paths = QStringList{second};
        dialog.Click("AddFiles");
        // The extent is written with six significant digits, so 512500.5 shows as 512501 and the
        // northing 6544100, which has seven digits, shows as 6.5441e+06.
        EXPECT_EQ(dialog.Text("HorizontalMinimum"), "512501") << "six digits, of the last pick alone";
        EXPECT_EQ(dialog.Text("VerticalMaximum"), "6.5441e+06");
        prompts.Paths = QStringList{project->GetSurveyDirectory() + "/spread.baf"};
        dialog.Click("FileBrowse");
        dialog.Click("Cancel");
    });
    // Cancel drops the SPS choice and the extent shown in the fields, but the choosers wrote to
    // the step when they were used, so both the list of files and the map file survive it.
    EXPECT_EQ(step.SpsFileNames, (std::vector<QString>{first, second})) << "Cancel keeps the files";
    EXPECT_EQ(step.MapFileName, project->GetSurveyDirectory() + "/spread.baf") << "and the map file";
    EXPECT_EQ(prompts.Requests.at(0).Filter, "SPS receiver files (*.*)");
    EXPECT_FALSE(step.UseSPS);
    EXPECT_EQ(step.HorizontalMinimum, 1e9f);

    Edit(step, [&](const Driver& dialog) {
        dialog.Click("InitializeFromSPS");
        EXPECT_EQ(dialog.Text("FixedScaleTxt"), "Fixed scale");
        // Fitting the vertical side leaves the user one scale to give, the horizontal one, so the
        // label changes and the scale field is open for typing.
        dialog.Click("ScaleToFitVertical");
        EXPECT_EQ(dialog.Text("FixedScaleTxt"), "Horizonal scale");
        EXPECT_TRUE(dialog.IsEnabled("UserScale"));
        // The row must be current before the click, since removal goes by the selected row. Row 0
        // is the first file, so only the second one is left after Ok.
        dialog.Find<QTableWidget>("FileView").setCurrentCell(0, 0);
        dialog.Click("RemoveFiles");
        dialog.Type("HorizontalMaximum", "513000");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.SpsFileNames, (std::vector<QString>{second}));
    EXPECT_TRUE(step.UseSPS);
    EXPECT_EQ(step.HorizontalMaximum, 513000);
    // The field was empty when the dialog opened and was not typed into, so the unset value stays.
    // An unset range is thus inverted, with its minimum of 1e9 above its maximum of -1e9.
    EXPECT_EQ(step.HorizontalMinimum, 1e9f) << "an empty field is no range";
    EXPECT_EQ(step.VerticalMaximum, -1e9f);
    EXPECT_EQ(step.ItsScaleType, 2);
    EXPECT_TRUE(step.IsExpanding);
}

TEST(ReceiverSpreadDialog, AnImageIsUsedOnceItIsLoadedAndPlaced)
{
    TemporaryProject project;
    ScriptedPrompts prompts;
    RecordingConsole console;
    SbRealTimeReceiverSpread step;
    step.SetDefaults(&console, {.ID = 417});
    step.SetProject(project.Get());
    // A real picture is written to disk, because the load status depends on the file being
    // readable as an image.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = project.Path("Images/field.png");
    ASSERT_TRUE(image.save(path));

    prompts.Paths = QStringList{path};
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("DisplayBackgroundImage");
        dialog.Click("LoadImageFile");
        EXPECT_TRUE(dialog.IsChecked("LoadStatus"));
        EXPECT_FALSE(dialog.IsChecked("ConfigureStatus"));
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.ImageFileName, path);
    EXPECT_TRUE(step.LoadBackgroundImage);
    EXPECT_FALSE(step.UseBackgroundImage) << "not placed yet";

    // A file named after the image with .fmt added is what marks it as placed. The text written
    // here is no real placement, so the statuses rest on the file being there.
    project.Write("Images/field.png.fmt", "placed");
    Edit(step, [&](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("ConfigureStatus"));
        EXPECT_TRUE(dialog.IsChecked("ReadyStatus"));
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.UseBackgroundImage);
    EXPECT_TRUE(console.Warnings().isEmpty());

    // An image that cannot be read here stays the flow's until the user unloads it.
    step.ImageFileName = project.Path("Images/gone.jpg");
    // With the image gone, the load status is off, yet a bare Ok keeps the flag and adds a single
    // warning. A flow opened on a machine without the picture thus keeps its setting.
    Edit(step, [&](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsChecked("LoadStatus"));
        dialog.Click("Ok");
    });
    EXPECT_TRUE(step.UseBackgroundImage);
    EXPECT_THAT(console.WarningText(), HasSubstr("gone.jpg"));
    EXPECT_EQ(console.Warnings().size(), 1);
    Edit(step, [&](const Driver& dialog) {
        dialog.Click("UnloadImageFile");
        dialog.Click("Ok");
    });
    EXPECT_FALSE(step.UseBackgroundImage);

    // Typed ranges are read as a flow reads them.
    step.HorizontalMinimum = 5;
    // Ok refuses text that is no number, shows the message and leaves the dialog open for a second
    // try. The emptied field then gives 0, where the QC map dialog stores 1e9 for the same action.
    Edit(step, [&](const Driver& dialog) {
        dialog.Type("HorizontalMinimum", "abc");
        dialog.Click("Ok");
        EXPECT_TRUE(dialog.Window().isVisible());
        EXPECT_THAT(prompts.ShownText(),
                    HasSubstr("\"HorizontalMinimum\" must hold a number or be left empty."));
        dialog.Type("HorizontalMinimum", "");
        dialog.Click("Ok");
    });
    EXPECT_EQ(step.HorizontalMinimum, 0);
}

TEST(QcMapDialogs, EachPlotHasItsOwnWindow)
{
    // One row for each plot: how to make the step, the object name and least size of its window,
    // and whether the window has a field for the number of traces in a moving window.
    struct Case
    {
        std::function<std::unique_ptr<SbDisplayStep>()> Make;
        const char* Form;
        QSize Least;
        bool MovingWindow;
    };
    const Case cases[] = {
        {[] { return std::make_unique<SbRealTimeQCStat>(); }, "SbRealTimeQCStatUi", {947, 500}, false},
        {[] { return std::make_unique<SbRealTimeQCStatLinePlot>(); },
         "SbRealTimeQCStatLinePlotUi",
         {947, 600},
         true},
        {[] { return std::make_unique<SbRealTimeAmpSpecPlot>(); },
         "SbRealTimeAmpSpecPlotUi",
         {947, 600},
         false},
    };
    for (const Case& test : cases) {
        const std::unique_ptr<SbDisplayStep> step = test.Make();
        // The step is passed as its base class, so the call in Edit reaches the dialog of the
        // concrete plot through the virtual EditParameters.
        Edit(*step, [&](const Driver& dialog) {
            EXPECT_EQ(dialog.Window().objectName(), test.Form);
            EXPECT_GE(dialog.Window().minimumWidth(), test.Least.width()) << test.Form;
            EXPECT_GE(dialog.Window().minimumHeight(), test.Least.height()) << test.Form;
            // Equal minimum and maximum sizes mean that the user cannot resize the window.
            EXPECT_EQ(dialog.Window().minimumSize(), dialog.Window().maximumSize()) << test.Form;
            EXPECT_EQ(dialog.Window().findChild<QWidget*>("NumberOfTracesWindow") != nullptr,
                      test.MovingWindow);
            // Fitting one side sizes the map by itself.
            dialog.Click("ScaleToFitHorizontal");
            EXPECT_FALSE(dialog.IsEnabled("SceneHeight")) << test.Form;
            EXPECT_FALSE(dialog.IsEnabled("SceneWidth")) << test.Form;
            dialog.Click("Cancel");
        });
    }
}

TEST(QcMapDialogs, TheSpectrumPlotsTheAverageWhenNoStatisticIsChosen)
{
    // Ok alone keeps the flags as the flow gave them.
    SbRealTimeAmpSpecPlot spectrum;
    spectrum.PlotAverage = false;
    // All three flags are off, so the checked average is only what the dialog shows. Ok must tell
    // that apart from a choice by the user, or merely opening the dialog would change the flow.
    Edit(spectrum, [](const Driver& dialog) {
        EXPECT_TRUE(dialog.IsChecked("PlotAverage"));
        dialog.Click("Ok");
    });
    EXPECT_FALSE(spectrum.PlotAverage);
    EXPECT_FALSE(spectrum.PlotMedian);
    EXPECT_FALSE(spectrum.PlotMode);
    // Choosing a statistic is a real change, so this time Ok stores it.
    Edit(spectrum, [](const Driver& dialog) {
        dialog.Click("PlotMedian");
        dialog.Click("Ok");
    });
    EXPECT_FALSE(spectrum.PlotAverage);
    EXPECT_TRUE(spectrum.PlotMedian);

    SbRealTimeQCStatLinePlot line;
    Edit(line, [](const Driver& dialog) {
        EXPECT_FALSE(dialog.IsChecked("PlotAverage"));
        dialog.Click("Ok");
    });
    EXPECT_FALSE(line.PlotAverage || line.PlotMedian || line.PlotMode);
}

TEST(QcMapDialogs, TheDataQualityMapKeepsTheEmptyValuesOfAFlowOnABareOk)
{
    // The flow reads an empty number as 0; only a field that the user empties takes the dialog's value.
    SbRealTimeDataQC step;
    // The counts become 0 here, unlike the 1000 that an emptied field stores in the dialog. A
    // dialog that treated the two alike would turn 0 into 1000 on a bare Ok, and the comparison of
    // the parameters before and after would fail.
    step.SetParameters({{"NumberOfHorizontalLocations", ""},
                        {"NumberOfVerticalLocations", ""},
                        {"SetHorizontalManually", true},
                        {"HorizontalMinimum", ""}});
    ASSERT_EQ(step.NumberOfHorizontalLocations, 0);
    StepParameterList given;
    step.GetParameters(given);
    Edit(step, [](const Driver& dialog) { dialog.Click("Ok"); });
    StepParameterList kept;
    step.GetParameters(kept);
    EXPECT_EQ(kept, given);
}
