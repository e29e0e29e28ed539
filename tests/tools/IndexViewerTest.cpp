/*
 * Drives an index viewer for a seismic dataset through its named controls and checks what the
 * table, plot, lists and clipboard then hold. The fixture writes a twelve-trace dataset afresh for
 * each test and hands its path and a recording console to the viewer, which loads while it is
 * constructed. From there the driver chooses keys or a record rule and clicks buttons, and the
 * helpers read back the rows or dots of the current record. The last tests change index files on
 * disk first, so they must do so before a viewer is built.
 */
#include "tools/index/IndexViewer.h"

#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/DatasetFiles.h"
#include "support/widgets/Driver.h"
#include "voklib/segy/SegyIndex.h"
#include "widgets/Spreadsheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHeaderView>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using enum TraceHeaderKey;

// A model index, so it counts the hidden columns 0 and 1 as well.
constexpr int TraceNumberColumn = 2;

/// Three CMP gathers of four traces, with offsets 0 to 300 and receiver components of 1.
class IndexViewerTest : public testing::Test
{
protected:
    // The samples are all zero because the checks read header values only. The static of 0.025 is
    // there to show the number format: its range box must read 0.0250, with four decimals, while
    // the component reads 1.00, with two.
    IndexViewerTest()
    {
        TestData data =
            MakeGathers({.Records = 3, .Traces = 4, .Samples = 10}, [](auto&, double) { return 0; });
        data.Change([](SeismicTrace& trace) {
            trace.Header.ReceiverComponent = 1;
            trace.Header.ReceiverStatic = 0.025F;
        });
        path = SaveDataset(project, "line.sgy", data);
    }

    /// The value of the column in each row of the table, as it shows it.
    static QStringList Column(const IndexViewer& viewer, int column)
    {
        // Reads the model and not the painted cells, so hidden columns and rows scrolled out of
        // view can be read too. The rows are those of the current record alone, which is why a
        // four-trace gather gives four values.
        const QAbstractItemModel& model = *viewer.Widget<Spreadsheet>("TheTable").model();
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, column).data().toString();
        return values;
    }

    /// The places of the dots, from left to right.
    static std::vector<QPointF> Dots(const IndexViewer& viewer)
    {
        std::vector<QPointF> dots;
        // The scene lists its items in stacking order, which says nothing about position, hence
        // the sort by x below. Every item counts as a dot, so adding anything else to the scene,
        // such as an axis, would upset the size checks.
        for (const QGraphicsItem* item : viewer.Widget<QGraphicsView>("HeaderView").scene()->items())
            dots.push_back(item->pos());
        std::ranges::sort(dots, {}, &QPointF::x);
        return dots;
    }

    // Both corners belong to the block, so rows 1 to 2 and three columns make six cells.
    // ClearAndSelect drops the earlier selection; without it a column selected before would be
    // copied along with the block.
    static void SelectBlock(IndexViewer& viewer, int top, int left, int bottom, int right)
    {
        auto& table = viewer.Widget<Spreadsheet>("TheTable");
        const QItemSelection block(table.model()->index(top, left), table.model()->index(bottom, right));
        table.selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
    }

    // GoogleTest builds a new fixture for each test, so an index that one test damages or deletes,
    // or a warning it provokes, cannot reach the next.
    TemporaryProject project;
    RecordingConsole console;
    QString path;
};

TEST_F(IndexViewerTest, ShowsTheRangesTheRecordsAndTheFirstRecord)
{
    IndexViewer viewer(nullptr, &console, path);
    // The expected dot places are worked out from the size of the view, so the window is shown
    // first to have its layout applied.
    viewer.show();
    SavePicture(viewer, "IndexViewer");
    const Driver user(viewer);
    EXPECT_EQ(viewer.windowTitle(), "Index Viewer - line.sgy");

    QStringList keyNames;
    for (const TraceHeaderKey key : {None, FieldFile, Channel, Cmp, CmpLine, CmpLocation, Offset, TraceNumber,
                                     TraceType, CmpEasting, CmpNorthing})
        keyNames << TraceHeaderKeyName(key);
    EXPECT_EQ(user.Entries("PrimarySelection"), keyNames);
    // The ranges cover the whole dataset and not just the first record: trace numbers run from 1
    // to 12 although the table starts with only 1 to 4. The strings also fix the number of
    // decimals for each kind of value.
    const std::pair<const char*, QString> shown[] = {
        {"PrimarySelection", TraceHeaderKeyName(CmpLine)},
        {"SecondarySelection", TraceHeaderKeyName(CmpLocation)},
        {"TertiarySelection", TraceHeaderKeyName(Offset)},
        {"QuaternarySelection", "None"},
        {"RecordCreation", "Change in secondary"},
        {"Trace_Num_Min", "1"},
        {"Trace_Num_Max", "12"},
        {"Offset_Max", "300"},
        {"CMP_Easting_Min", "25.00"},
        {"CMP_Easting_Max", "75.00"},
        {"Receiver_Static_Max", "0.0250"},
        {"Receiver_Component_Min", "1.00"},
        {"FFID_Max", "3"},
        {"UD_12_Max", "0"},
    };
    for (const auto& [control, text] : shown)
        EXPECT_EQ(user.Text(control), text) << control;
    // The location is the secondary key and changes after every fourth trace, so twelve traces
    // give three records.
    EXPECT_EQ(user.Entries("RecordSelector"), QStringList({"1", "2", "3"}));

    const auto& table = viewer.Widget<Spreadsheet>("TheTable");
    EXPECT_EQ(table.model()->columnCount(), 79);
    for (const int column : {0, 1, 3})
        EXPECT_TRUE(table.isColumnHidden(column)) << column;
    EXPECT_EQ(table.columnWidth(40), 124);
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"1", "2", "3", "4"}));

    // The trace numbers rise from the left margin to the right one, the largest at the top.
    const std::vector<QPointF> dots = Dots(viewer);
    const QWidget& view = viewer.Widget<QGraphicsView>("HeaderView");
    ASSERT_EQ(dots.size(), 4U);
    // Trace 1 has the smallest number and sits 8 pixels from the left and bottom edges; trace 4
    // has the largest and sits 8 from the right and top. Scene y grows downwards, so the largest
    // value has the smallest y.
    EXPECT_EQ(dots.front(), QPointF(8, view.height() - 8));
    EXPECT_EQ(dots.back(), QPointF(view.width() - 8, 8));
    const QImage picture = viewer.Widget<QGraphicsView>("HeaderView").grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            redPixels += picture.pixelColor(x, y) == Qt::red;
    // Four dots of at least nine pure red pixels each. It is a lower bound because the exact shape
    // of a dot is left open; the count shows that the dots are really painted inside the view and
    // not merely present in the scene.
    EXPECT_GE(redPixels, 4 * 9);
    EXPECT_EQ(console.Text(), "");
}

TEST_F(IndexViewerTest, RecordsFollowTheListAndTheButtons)
{
    IndexViewer viewer(nullptr, &console, path);
    const Driver user(viewer);
    // The first record is already current, so the step back must leave it there instead of
    // wrapping round or clearing the list.
    user.Click("Previous");
    EXPECT_EQ(user.Text("RecordSelector"), "1");
    user.Choose("RecordSelector", "2");
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"5", "6", "7", "8"}));
    user.Click("Next");
    // The first click goes from record 2 to 3, and this one has nowhere left to go.
    user.Click("Next");
    EXPECT_EQ(user.Text("RecordSelector"), "3");
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"9", "10", "11", "12"}));
    user.Click("Previous");
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"5", "6", "7", "8"}));
}

TEST_F(IndexViewerTest, SortingMakesNewRecordsOnlyWhenAsked)
{
    IndexViewer viewer(nullptr, &console, path);
    const Driver user(viewer);
    // Leaving the first record makes an early regrouping visible: if a mere choice of key rebuilt
    // the records, the list or these rows would change before Sort is clicked.
    user.Choose("RecordSelector", "3");
    user.Choose("PrimarySelection", TraceHeaderKeyName(Channel));
    user.Choose("SecondarySelection", "None");
    user.Choose("TertiarySelection", TraceHeaderKeyName(FieldFile));
    user.Choose("RecordCreation", "Change in primary");
    EXPECT_EQ(user.Entries("RecordSelector"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"9", "10", "11", "12"}));

    user.Click("Sort");
    EXPECT_EQ(user.Entries("RecordSelector"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(user.Text("RecordSelector"), "1");
    // Grouped by channel and ordered by field file, the first record takes the first trace of each
    // gather: 1, 5 and 9. The next takes 2, 6 and 10.
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"1", "5", "9"}));
    user.Click("Next");
    EXPECT_EQ(Column(viewer, TraceNumberColumn), QStringList({"2", "6", "10"}));

    user.Choose("RecordCreation", "Each trace");
    user.Click("Sort");
    // A record is listed by the value of its primary key, so the names repeat: each of the four
    // channels occurs in three files. A name therefore does not identify a record.
    EXPECT_EQ(user.Entries("RecordSelector"),
              QStringList({"1", "1", "1", "2", "2", "2", "3", "3", "3", "4", "4", "4"}));
    user.Choose("RecordCreation", "Last trace");
    user.Click("Sort");
    EXPECT_EQ(user.Entries("RecordSelector"), QStringList({"1"}));
    // One record now holds all twelve traces, so Next below has nothing to move to.
    EXPECT_EQ(Column(viewer, TraceNumberColumn).size(), 12);
    user.Click("Next");
    EXPECT_EQ(user.Text("RecordSelector"), "1");
}

TEST_F(IndexViewerTest, AClickedColumnIsPlottedAndOneTraceOrOneValueIsCentred)
{
    IndexViewer viewer(nullptr, &console, path);
    viewer.show();
    const Driver user(viewer);
    const QWidget& view = viewer.Widget<QGraphicsView>("HeaderView");
    auto& header = *viewer.Widget<Spreadsheet>("TheTable").horizontalHeader();
    const auto click = [&](const char* title) {
        // Emits the signal of the header directly, which spares working out where a column lies on
        // screen. The position in the name list serves as the section number, so the list and the
        // table columns must keep the same order.
        Q_EMIT header.sectionClicked(TraceHeaderNameList().indexOf(title));
    };

    click("Offset");
    std::vector<QPointF> dots = Dots(viewer);
    ASSERT_EQ(dots.size(), 4U);
    EXPECT_EQ(dots.back().y(), 8);
    EXPECT_EQ(dots.front().y(), view.height() - 8);

    click("CMP line");
    // All four values are equal, so there is no span to scale by, and the dots go to half the
    // height instead of to a margin.
    for (const QPointF& dot : Dots(viewer))
        EXPECT_EQ(dot.y(), (view.height() - 4) / 2) << "a column of one value";

    user.Choose("RecordCreation", "Each trace");
    user.Click("Sort");
    dots = Dots(viewer);
    ASSERT_EQ(dots.size(), 1U);
    // A record of one trace has no span in either direction, so its dot is centred both ways.
    EXPECT_EQ(dots.front(), QPointF((view.width() - 4) / 2, (view.height() - 4) / 2));
}

TEST_F(IndexViewerTest, CopiesTheSelectedCellsRowByRow)
{
    IndexViewer viewer(nullptr, &console, path);
    const Driver user(viewer);
    QClipboard& clipboard = *QApplication::clipboard();
    // The clipboard is shared by the whole application, so a known text is put there first to tell
    // an untouched clipboard from one that was emptied.
    clipboard.setText("before");
    user.Click("Copy");
    EXPECT_EQ(clipboard.text(), "before") << "nothing is selected";

    viewer.Widget<Spreadsheet>("TheTable").selectColumn(TraceNumberColumn);
    user.Click("Copy");
    EXPECT_EQ(clipboard.text(), "1\n2\n3\n4\n");

    const int channel = TraceHeaderNameList().indexOf("Channel");
    SelectBlock(viewer, 1, channel, 2, channel + 2);
    user.Click("Copy");
    // Cells are parted by tabs and every row ends in a line feed, the last one included. Rows 1
    // and 2 are the second and third traces, hence channels 2 and 3 in front.
    EXPECT_EQ(clipboard.text(), "2\t2\t10\n3\t2\t10\n");
}

TEST_F(IndexViewerTest, WithoutAReadableIndexItOpensEmptyAndItsButtonsDoNothing)
{
    const QString indexPath = SegyIndex::IndexPath(path);
    // Builds a new viewer for each case, since the index is read on opening. The list of record
    // rules still has its six entries, as it does not depend on a dataset, while the key and
    // record lists stay empty even after each button was clicked.
    const auto expectEmpty = [&](const char* why) {
        IndexViewer viewer(nullptr, &console, path);
        const Driver user(viewer);
        EXPECT_EQ(viewer.windowTitle(), "IndexViewer") << why;
        EXPECT_EQ(user.Entries("PrimarySelection"), QStringList()) << why;
        EXPECT_EQ(user.Entries("RecordCreation").size(), 6) << why;
        EXPECT_EQ(user.Text("Offset_Max"), "") << why;
        for (const char* button : {"Next", "Previous", "Copy", "Sort"})
            user.Click(button);
        EXPECT_EQ(user.Entries("RecordSelector"), QStringList()) << why;
    };

    // The copy stands in for a backup beside the index, so that the removal of both files can be
    // checked.
    ASSERT_TRUE(QFile::copy(indexPath, indexPath + "bak"));
    QByteArray bytes = ReadFileBytes(indexPath);
    bytes[7] = 11;
    WriteFileBytes(indexPath, bytes);
    expectEmpty("version 11");
    EXPECT_FALSE(QFile::exists(indexPath));
    EXPECT_FALSE(QFile::exists(indexPath + "bak"));
    EXPECT_THAT(console.Warnings(),
                ElementsAre("Old format index file encountered, must be rebuilt.",
                            "Out of date index file. Please rebuild to be able to use this file. "));

    console.Clear();
    // Relies on the case above having removed the index from disk.
    expectEmpty("no index");
    // Seven bytes end before the signature does and count as damage; the longer text below fills
    // the signature with the wrong bytes and is reported as another kind of file.
    WriteFileBytes(indexPath, "damaged");
    expectEmpty("an index cut short within its signature");
    EXPECT_THAT(console.Text(), testing::HasSubstr("the index is cut short or damaged"));
    console.Clear();
    WriteFileBytes(indexPath, "not an index of ours");
    expectEmpty("a file of another kind");
    EXPECT_THAT(console.Text(), testing::HasSubstr("this does not appear to be a segy index file"));
}

TEST_F(IndexViewerTest, TheIndexIsNamedWithinTheFileName)
{
    // An old index of "run" must not be taken for that of "run.1/line", whose path ends in no suffix.
    const QString folder = project.Path("Seismic/run.1");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(path, folder + "/line"));
    // Cutting the whole path at its last dot would turn "Seismic/run.1/line" into "Seismic/run"
    // and so lead to this file.
    const QString otherIndex = project.Path("Seismic/run.indx");
    QByteArray bytes = ReadFileBytes(SegyIndex::IndexPath(path));
    bytes[7] = 11;
    WriteFileBytes(otherIndex, bytes);

    const IndexViewer viewer(nullptr, &console, folder + "/line");
    EXPECT_EQ(viewer.windowTitle(), "IndexViewer");
    // An old index that is opened gets deleted with a warning, so the surviving file and the
    // silent console show that it was never taken up.
    EXPECT_TRUE(QFile::exists(otherIndex));
    EXPECT_EQ(console.Text(), "");
}

} // namespace
