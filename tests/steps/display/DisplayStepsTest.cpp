/*
 * Checks the attribute maps, the crossplot and the display processing step through their parameter
 * lists and their dialogs. Names and Rows reduce a step's list and an open dialog's file table to
 * strings that can be compared whole. A dialog test hands InModalDialog two functions, one that
 * opens the dialog and one that works it while it is open, and reads what Ok stored from the
 * step's members afterwards. Where paths matter, the step gets a TemporaryProject through
 * SetProject before it writes or reads them.
 */
#include "steps/display/SbCrossplot.h"
#include "steps/display/SbDisplayProcessing.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeTraceAttribute.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/project/TemporaryProject.h"
#include "support/widgets/Driver.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

QStringList Names(const KajStep& step)
{
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList names;
    for (const StepParameter& parameter : parameters)
        names << parameter.Name;
    return names;
}

/// The SPS files that the dialog's table shows.
QStringList Rows(const Driver& dialog)
{
    // Without a table of that name the loop does not run and the list is empty, so the comparison
    // fails instead of a null pointer being followed.
    const auto* const table = dialog.Window().findChild<QTableWidget*>("FileView");
    QStringList rows;
    for (int row = 0; table && row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text();
    return rows;
}

} // namespace

TEST(MultiChannelAttributeMap, WritesItsSpsFilesAfterUseSpsAndItsImageOnlyWhenUsed)
{
    SbRealTimeReceiverAttribute step;
    // The count with no SPS files and no image in use, from which the sum further down starts.
    EXPECT_EQ(Names(step).size(), 26);
    EXPECT_FALSE(Names(step).contains("ImageFileName"));

    step.SpsFileNames = {"/a/one.r", "/a/two.r", "/a/three.r"};
    const QStringList names = Names(step);
    // The position is looked up, so the check holds when entries before UseSPS change. The fourth
    // name shows that the file rows end where the ranges begin.
    const auto useSps = names.indexOf("UseSPS");
    EXPECT_EQ(names.mid(useSps + 1, 4), QStringList({"File1", "File2", "File3", "HorizontalMinimum"}));

    step.UseBackgroundImage = true;
    step.ImageGeographicRect = {512345.67, 6123456.78, 10, 20};
    StepParameterList parameters;
    step.GetParameters(parameters);
    // The 26 entries from above, one row for each of the three files, and nine that are written
    // only while the image is in use: 38 in all.
    EXPECT_EQ(parameters.size(), 26U + 3 + 9);

    // Read back into another step, whose own list the read replaces; rectangles keep single precision.
    SbRealTimeReceiverAttribute other;
    // With a file already in the list, a read that appended would leave four names instead of
    // three.
    other.SpsFileNames = {"/b/old.r"};
    other.SetParameters(parameters);
    EXPECT_THAT(other.SpsFileNames, ElementsAre("/a/one.r", "/a/two.r", "/a/three.r"));
    // At this size floats lie 1/32 apart, so 512345.67 comes back as 512345.65625. Comparing with
    // the double itself would fail.
    EXPECT_EQ(other.ImageGeographicRect.x(), static_cast<double>(512345.67F));
    EXPECT_EQ(other.LineKey, 8);

    // Without the image in use, its entries are not taken.
    SbRealTimeReceiverAttribute plain;
    // Only the switch is changed. The image entries stay in the list with their values, so the
    // empty rectangle below shows that the switch decides whether they are read.
    for (StepParameter& parameter : parameters) {
        if (parameter.Name == "UseBackgroundImage")
            parameter.Value = false;
    }
    plain.SetParameters(parameters);
    EXPECT_EQ(plain.ImageGeographicRect, QRectF());
}

TEST(TraceHeaderMap, ReadsAnEntryOfAnyTypeByTheMembersType)
{
    SbRealTimeTraceAttribute step;
    // The first value is text though its type says Integer, and is still read as 500. MapFileName9
    // contains "File" and ends in a digit but does not begin as a file row does, unlike File12.
    step.SetParameters({{"VerticalScale", "500", ParameterType::Integer},
                        {"MapFileName9", "not an SPS file", ParameterType::String},
                        {"File12", "/s/points.s", ParameterType::String}});
    EXPECT_EQ(step.VerticalScale, 500);
    EXPECT_EQ(Names(step).size(), 23);
    EXPECT_EQ(step.HorizontalMinimum, 1e9F);
}

TEST(TraceHeaderMap, DialogTakesTheReferenceSystemFromTheAxesAndLeavesEmptyRangesUnset)
{
    struct Case
    {
        const char *Horizontal, *Vertical;
        int Reference;
    };
    // An easting on either axis gives 1 in these cases, while a northing beside the field file
    // gives 0. The last two cases differ only in the vertical axis.
    for (const Case& test : {Case{"Receiver easting", "Receiver northing", 1},
                             {"Field file", "Receiver northing", 0},
                             {"Field file", "Receiver easting", 1}}) {
        RecordingConsole console;
        SbRealTimeTraceAttribute step;
        step.SetDefaults(&console, {});
        step.HorizontalMinimum = 5;
        // This maximum holds the mark of an unset minimum. The dialog shows it as an empty field,
        // and Ok then stores -1e9F, the maximum's own mark.
        step.VerticalMaximum = 1e9F;
        ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                                  [&](const Driver& dialog) {
                                      EXPECT_EQ(dialog.Text("HorizontalMinimum"), "5.0");
                                      EXPECT_EQ(dialog.Text("VerticalMaximum"), "");
                                      dialog.Choose("HorizontalAxis", test.Horizontal);
                                      dialog.Choose("VerticalAxis", test.Vertical);
                                      // The minimum is emptied under the manual range before the
                                      // choice returns to scale to fit. Ok must turn the empty
                                      // field into 1e9F; reading it as a number would give 0, a
                                      // real limit.
                                      dialog.Click("SetHorizontalRangeManually");
                                      dialog.Type("HorizontalMinimum", "");
                                      dialog.Click("ScaleToFitHorizontal");
                                      dialog.Click("Ok");
                                  }));
        EXPECT_EQ(step.ItsReferenceSystem, test.Reference) << test.Horizontal << ", " << test.Vertical;
        EXPECT_EQ(step.HorizontalMinimum, 1e9F);
        EXPECT_EQ(step.VerticalMaximum, -1e9F);
        EXPECT_EQ(step.ItsScaleType, 3);
        EXPECT_TRUE(step.IsExpanding);
    }
}

TEST(MultiChannelAttributeMap, DialogShowsAMissingSpsFileOnlyInItsRowAndKeepsRangesUnset)
{
    RecordingConsole console;
    SbRealTimeSourceAttribute step;
    step.SetDefaults(&console, {});
    step.UseSPS = true;
    // The row shows the missing-file text in place of this path. Ok must keep the path itself, or
    // the step would lose its file whenever the disk is not at hand.
    step.SpsFileNames = {"/no/such/shots.s"};
    // Set to a value other than the expected 6, so that the check below shows Ok setting it.
    step.LineKey = 0;
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  EXPECT_EQ(Rows(dialog),
                                            QStringList{SbRealTimeMultiChannelAttribute::MissingFileText});
                                  dialog.Click("Ok");
                              }));
    EXPECT_THAT(step.SpsFileNames, ElementsAre("/no/such/shots.s"));
    EXPECT_EQ(step.HorizontalMinimum, 1e9F);
    EXPECT_EQ(step.LineKey, 6); // Ok sets the location keys of the map's kind
    EXPECT_FALSE(step.UseBackgroundImage);
}

TEST(DisplayProcessing, IsLabelledByItsFileAndNeedsOnlyAnInput)
{
    SbDisplayProcessing step;
    step.SetParameters({{"FileName", "/data/line12.sgy", ParameterType::String}});
    EXPECT_EQ(step.GetFileName(), "/data/line12.sgy");
    EXPECT_EQ(step.GetLabel(), "line12.sgy");
    // A path that ends in a slash has no last part to use as a label, so the step's name stands
    // in.
    step.SetParameters({{"FileName", "/data/", ParameterType::String}});
    EXPECT_EQ(step.GetLabel(), step.GetName());
    QString message;
    // The file name is set but no input is linked, and that alone is refused. The state flag still
    // reads true afterwards.
    EXPECT_FALSE(step.CheckConnections(message));
    EXPECT_EQ(message.toStdString(), "Display Processing is not properly connected.\nCorrect or remove "
                                     "Display Processing and re-submit.");
    EXPECT_TRUE(step.GetStateFlag());
}

TEST(Crossplot, StoresNothingAndKeepsTheSampleChoices)
{
    SbCrossplot step;
    // As nothing is written to the flow, the choices made in the dialog below live only in the
    // step's members.
    EXPECT_TRUE(Names(step).isEmpty());
    EXPECT_EQ(step.MakeLink(nullptr), nullptr);
    ASSERT_TRUE(InModalDialog([&] { step.EditParameters(); },
                              [](const Driver& dialog) {
                                  dialog.Click("UseSeismicOnX");
                                  dialog.Click("Ok");
                              }));
    EXPECT_TRUE(step.UseSeismicSamplesOnX);
    EXPECT_FALSE(step.UseSeismicSamplesOnY);
}

TEST(MultiChannelAttributeMap, SpsFilesInTheSurveyAreWrittenRelativeToIt)
{
    TemporaryProject project;
    SbRealTimeReceiverAttribute step;
    step.SetProject(project.Get());
    const QString survey = project->GetSurveyDirectory();
    // One file lies inside the Survey folder and one outside. Only the first can be shortened; the
    // second has to keep its full path to be found again.
    step.SpsFileNames = {survey + "/sps/line1.r", "/elsewhere/line2.r"};
    StepParameterList parameters;
    step.GetParameters(parameters);
    QStringList rows;
    for (const StepParameter& parameter : parameters) {
        // Takes File1 and File2 but not MapFileName, which has "File" further in.
        if (parameter.Name.startsWith("File"))
            rows << parameter.Value.toString();
    }
    EXPECT_EQ(rows, (QStringList{"sps/line1.r", "/elsewhere/line2.r"}));

    // Read back, a relative row names the same file through the Survey folder.
    SbRealTimeReceiverAttribute other;
    other.SetProject(project.Get());
    other.SetParameters(parameters);
    // Created only after the list was read, so reading does not need the file to exist. The dialog
    // then finds it and shows its full path, while the other row shows the missing-file text.
    project.Write("Survey/sps/line1.r", "");
    other.UseSPS = true;
    ASSERT_TRUE(InModalDialog([&] { other.EditParameters(); },
                              [&](const Driver& dialog) {
                                  EXPECT_EQ(Rows(dialog),
                                            (QStringList{survey + "/sps/line1.r",
                                                         SbRealTimeMultiChannelAttribute::MissingFileText}));
                                  dialog.Click("Cancel");
                              }));
}

TEST(MultiChannelAttributeMap, ALoadedImageIsPreviewedAndUsedOncePlaced)
{
    TemporaryProject project;
    ScriptedPrompts prompts;
    RecordingConsole console;
    SbRealTimeCmpAttribute step;
    step.SetDefaults(&console, {.ID = 414});
    step.SetProject(project.Get());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = project.Path("Images/field.png");
    ASSERT_TRUE(image.save(path));
    // The companion's name is the full image name with .fmt added, extension included. With it
    // beside the image, ConfigureStatus is checked as soon as the image is loaded.
    project.Write("Images/field.png.fmt", "placed");

    // The answer to the file question that LoadImageFile asks, so it has to be ready before the
    // dialog opens.
    prompts.Paths = QStringList{path};
    ASSERT_TRUE(InModalDialog(
        [&] { step.EditParameters(); },
        [&](const Driver& dialog) {
            dialog.Click("DisplayBackgroundImage");
            dialog.Click("LoadImageFile");
            EXPECT_TRUE(dialog.IsChecked("LoadStatus"));
            EXPECT_TRUE(dialog.IsChecked("ConfigureStatus"));
            const QPixmap shown = dialog.Window().findChild<QLabel*>("ImageView")->pixmap(Qt::ReturnByValue);
            // The preview does not keep the proportions: 40 by 20 is stretched about six times
            // across and eight times down.
            EXPECT_EQ(shown.size(), QSize(241, 161)) << "scaled to its preview";
            dialog.Click("Ok");
        }));
    EXPECT_TRUE(step.UseBackgroundImage);

    ASSERT_TRUE(InModalDialog(
        [&] { step.EditParameters(); },
        [&](const Driver& dialog) {
            // The display box is not clicked again, since a second click would uncheck it. The
            // switch must go off because there is no image left.
            dialog.Click("UnloadImageFile");
            EXPECT_TRUE(dialog.Window().findChild<QLabel*>("ImageView")->pixmap(Qt::ReturnByValue).isNull());
            dialog.Click("Ok");
        }));
    EXPECT_FALSE(step.UseBackgroundImage) << "unloaded, though the box stays checked";
    EXPECT_TRUE(step.ImageFileName.isEmpty());
}
