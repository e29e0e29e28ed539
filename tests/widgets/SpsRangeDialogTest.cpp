/*
 * Checks the minimum and maximum values that the dialog collects from survey files. Helpers write
 * fixed-width records into a scratch folder, the dialog is built on the list of files, and a click
 * on a button delivers one pair through a signal. Point files and relation files are covered, as
 * is a type for which nothing is read.
 */
#include "widgets/SpsRangeDialog.h"

#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/widgets/Driver.h"
#include "voklib/geometry/SpsFormat.h"
#include "widgets/FileTypeSelector.h"

#include <gmock/gmock.h>

namespace {

using Pair = std::pair<float, float>;

// The widths set the columns: the line number fills 2 to 17, the point 18 to 25, the easting 47 to
// 55 and the northing 56 to 65.
QByteArray Receiver(int line, int point, double easting, double northing)
{
    return QString::asprintf("R%16d%8d1G1%18s%9.1f%10.1f%6.1f\n", line, point, "", easting, northing, 120.5)
        .toLatin1();
}

// Returns -1, -1 if the click emits nothing. The local listener ends the connection on return, so
// the lambda cannot outlive the variable it writes to.
Pair Picked(SpsRangeDialog& dialog, const QString& button)
{
    Pair picked(-1, -1);
    const QObject listener;
    QObject::connect(&dialog, &SpsRangeDialog::minMaxPair, &listener, [&](float minimum, float maximum) {
        picked = {minimum, maximum};
    });
    Driver(dialog).Click(button);
    return picked;
}

} // namespace

TEST(SpsRangeDialog, GivesTheUnionOfTheFilesEachReadThroughItsFormat)
{
    const ScratchFolder folder;
    const QString shifted = folder.Write("b.rps", "  " + Receiver(7, 90, 512900.4, 6543500));
    SurveyColumnLayout layout = SurveyColumnLayout().SetSpsPointDefaults();
    // The records of this file start two characters late, so each field moves by 2. The format
    // must be stored before the dialog reads the file.
    for (SurveyColumnLayout::Field& field : layout.Fields)
        field = {field.Name, field.StartColumn + 2, field.EndColumn + 2};
    ASSERT_TRUE(SpsFormat(shifted, SurveyFileKind::Receivers).WritePointFormat(layout));
    const QStringList files{
        folder.Write("a.rps", Receiver(3, 101, 512000, 6543000) + Receiver(4, 140, 512500, 6544000)), shifted,
        folder.Path("missing.rps"), folder.Write("empty.rps", "")};

    RecordingConsole console;
    SpsRangeDialog dialog(&console, files, FileTypeSelector::ReceiverRecords);
    // The missing and the empty file add nothing to the ranges and cause no console output.
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(Pair(dialog.EastingMin(), dialog.EastingMax()), Pair(512000, 512900));
    EXPECT_EQ(Pair(dialog.NorthingMin(), dialog.NorthingMax()), Pair(6543000, 6544000));
    EXPECT_EQ(Picked(dialog, "LineNumber"), Pair(3, 7));
    EXPECT_EQ(Picked(dialog, "LocationNumber"), Pair(90, 140));
    // The pair 0, 0 rather than -1, -1 shows that the signal did arrive.
    EXPECT_EQ(Picked(dialog, "PointCode"), Pair(0, 0));
    EXPECT_FALSE(Driver(dialog).IsShown("page_2"));
    SavePicture(dialog, "sps-ranges");

    int rejections = 0;
    QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejections; });
    Driver(dialog).Click("Close");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rejections, 0);
}

TEST(SpsRangeDialog, JoinsTheFromAndToFieldsOfRelationsAndReadsNoUkooaFile)
{
    const ScratchFolder folder;
    const auto relation = [](int fromChannel, int toChannel, int fromReceiver, int toReceiver) {
        return QString::asprintf("X%6d%4d11%16d%8d1%4d%4d1%16d%8d%8d1\n", 1, 12, 5, 1001, fromChannel,
                                 toChannel, 3, fromReceiver, toReceiver)
            .toLatin1();
    };
    // The first record runs downwards from receiver 340 to 101, so the minimum 101 sits in a To
    // field and the maximum 350 in a From field.
    const QStringList files{folder.Write("a.xps", relation(1, 240, 340, 101) + relation(241, 480, 350, 111))};

    SpsRangeDialog dialog(nullptr, files, FileTypeSelector::RelationRecords);
    EXPECT_EQ(Picked(dialog, "ChannelNumber"), Pair(1, 480));
    EXPECT_EQ(Picked(dialog, "ReceiverLocation"), Pair(101, 350));
    EXPECT_TRUE(Driver(dialog).IsShown("page_2"));

    // The same relation file under this type leaves the field empty and the easting at 0.
    SpsRangeDialog ukooa(nullptr, files, FileTypeSelector::UkooaRecords);
    EXPECT_EQ(Driver(ukooa).Text("Channel_Max"), "");
    EXPECT_EQ(ukooa.EastingMax(), 0);
}
