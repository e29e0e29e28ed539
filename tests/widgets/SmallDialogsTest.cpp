/*
 * Operates a set of small dialogs by clicking and typing as a user would, then reads the answers
 * from the closed or still open dialog. The tests share no state, and the cases that depend on a
 * fresh start build a new dialog in each pass. Messages and file choices go through scripted
 * prompts, which have to exist before the step that asks for them.
 */
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "widgets/AddRowsDialog.h"
#include "widgets/FileTypeSelector.h"
#include "widgets/FillColumnsDialog.h"
#include "widgets/FillDropDownDialog.h"
#include "widgets/ImageDialog.h"
#include "widgets/SaveFileDialog.h"

#include <QSlider>
#include <QTest>

#include <gmock/gmock.h>

TEST(SaveFileDialog, TellsSaveFromSaveAsFromCancel)
{
    for (const QString button : {"Save", "SaveAs", "Cancel"}) {
        SaveFileDialog dialog("/data/Auxiliary/velocities.txt");
        SavePicture(dialog, "SaveFileDialog");
        Driver(dialog).Click(button);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, button != "Cancel");
        // Checked for Cancel too: a dismissed dialog must not report SaveAs.
        EXPECT_EQ(dialog.Choice == SaveFileDialog::Way::SaveAs, button == "SaveAs");
    }
}

TEST(AddRowsDialog, ReadsAnIntegerAndEnterAcceptsIt)
{
    // Exponent notation is no integer here: "1e9" is accepted but gives 0 rows, whereas "abc"
    // below keeps the dialog open with a message.
    for (const auto& [text, rows] : {std::pair{"12", 12}, {"1e9", 0}}) {
        AddRowsDialog dialog;
        dialog.show();
        Driver(dialog).Type("Rows", text);
        QTest::keyClick(&dialog.Widget("Rows"), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.RowsToAdd, rows);
    }
    ScriptedPrompts prompts;
    AddRowsDialog dialog;
    dialog.show();
    Driver(dialog).Type("Rows", "abc");
    QTest::keyClick(&dialog.Widget("Rows"), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("\"abc\", which is not a number"));
}

TEST(FillColumnsDialog, IgnoresTheFieldsThatTheMethodDisables)
{
    const std::tuple<const char*, const char*, double, int> cases[] = {
        {"ConstantFill", "Constant value", 0, 0},
        {"SeriesFill", "Starting value", 0.5, 0},
        {"PatternFill", "Starting value", 0.5, 3}};
    for (const auto& [method, label, increment, items] : cases) {
        FillColumnsDialog dialog;
        const Driver user(dialog);
        // The pattern method uses all three values, so they are typed under it before switching to
        // the method of the case. ConstantFill then has 0.5 and 3 left in its fields and must
        // still return 0 for both.
        user.Click("PatternFill");
        user.Type("Value", "10");
        user.Type("Increment", "0.5");
        user.Type("Pattern", "3");
        user.Click(method);
        SavePicture(dialog, "FillColumnsDialog");
        EXPECT_EQ(user.Text("ValueText"), label);
        // A nonzero expected increment doubles as the sign that the method uses that field.
        EXPECT_EQ(user.IsEnabled("Increment"), increment != 0);
        user.Click("Apply");
        EXPECT_EQ(std::tuple(dialog.FillValue, dialog.FillIncrement, dialog.PatternItems),
                  std::tuple(10.0, increment, items));
    }
}

TEST(FillDropDownDialog, GivesTheChosenPosition)
{
    FillDropDownDialog dialog;
    dialog.AddItems({"None", "Field file", "Channel"});
    EXPECT_EQ(Driver(dialog).Text("Header"), "None");
    Driver(dialog).Choose("Header", "Channel");
    Driver(dialog).Click("Apply");
    // Positions count from 0, so the third item gives 2.
    EXPECT_EQ(dialog.ChosenIndex, 2);
}

TEST(FileTypeSelector, GivesTheCodeOfTheLastChoice)
{
    FileTypeSelector dialog;
    // 0 stands for no choice yet. The same dialog serves all clicks below, so each code must
    // replace the one before.
    EXPECT_EQ(dialog.FileType(), 0);
    for (const auto& [button, code] : {std::pair{"SourceRecord", 309},
                                       {"ReceiverRecord", 302},
                                       {"RelationRecord", 210},
                                       {"UkooaRecord", 320}}) {
        Driver(dialog).Click(button);
        EXPECT_EQ(dialog.FileType(), code);
    }
}

TEST(ImageDialog, TheFormatSetsTheFilterAndTheScaleOfTheQuality)
{
    ScriptedPrompts prompts;
    // One path is scripted for two clicks on the browse button, and the file name must still be
    // that path afterwards.
    prompts.Paths = QStringList{"/images/map.png"};
    ImageDialog dialog("/images");
    const Driver user(dialog);
    EXPECT_EQ(dialog.ImageFormat(), "JPEG");
    EXPECT_EQ(dialog.Quality(), 76);

    // The format has to be chosen before browsing, because the requested filter follows it.
    user.Choose("Format", "PNG");
    user.Find<QSlider>("Quality").setValue(0);
    user.Click("FileBrowse");
    user.Click("FileBrowse");
    SavePicture(dialog, "ImageDialog");
    EXPECT_EQ(prompts.Requests.at(0).Filter, "Image files (*.png)");
    EXPECT_EQ(dialog.FileName(), "/images/map.png");
    // The quality is not the bare slider position: under PNG a slider set to 0 gives 0.01.
    EXPECT_EQ(dialog.Quality(), 0.01F);
}
