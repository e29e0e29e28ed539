/*
 * Checks a viewer for SEG-D field files against small files generated in memory and written to a
 * scratch folder. Shot builds each file from known numbers, so the header fields, table cells and
 * exported text can be compared with what went in. The analyzer tests open a file or a folder,
 * work the dialog through the driver and read back its controls, its record and its trace view.
 * The last test leaves the dialog out and feeds a reader straight into the trace display.
 */
#include "tools/segd/SegdAnalyzer.h"

#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/widgets/Driver.h"
#include "tools/segd/TraceDisplay.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/fieldformats/SercelData.h"

#include <QComboBox>
#include <QTableView>
#include <QTextEdit>

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// Builds a file with one channel in a first set and the given number in a second, so the trace
// count is one more than the argument: 7 by default, 24 for 23.
SegdFile Shot(int number, int seismic = 6)
{
    SegdFile file;
    file.Kind = SegdFile::Layout::Sercel;
    file.FileNumber = number;
    // At the 2 ms interval that the dialog shows, 200 ms give the 100 samples produced below.
    file.RecordLengthMs = 200;
    file.ChannelSets = {{.Type = 9, .Channels = 1, .Extensions = 7, .Descale7 = 0x12, .Descale8 = 0x34},
                        {.Type = 1, .Channels = seismic, .Extensions = 7}};
    // The index runs from 0 across both channel sets, so trace 1 lies at 1000.25 and trace 4 at
    // 1003.25. Quarters and halves are exact in binary, which lets the tests compare for equality.
    file.Receiver = [](int index) { return std::pair(1000.25 + index, 2000.5); };
    file.ConversionFactor = 1.5F;
    file.External = "SHOT 17 FROM THE WRITER";
    file.Samples = [](int index) {
        std::vector<float> samples(100);
        // Each trace is the same sine moved on by three samples, so neighbouring traces differ.
        for (int sample = 0; sample < 100; ++sample)
            samples[sample] = std::sin(0.2F * static_cast<float>(sample + 3 * index));
        return samples;
    };
    return file;
}

// Each test gets its own folder, which matters because the analyzer lists the other field files it
// finds beside the one it opens.
class SegdAnalyzerTest : public testing::Test
{
protected:
    ScratchFolder folder;
    RecordingConsole console;
};

} // namespace

TEST_F(SegdAnalyzerTest, ShowsTheHeadersOfTheFirstFile)
{
    // Written in reverse order so that the sorted list proves itself, and the file asked for is
    // not the first in it.
    folder.Write("b.sgd", Shot(2).Bytes());
    folder.Write("a.sgd", Shot(1).Bytes());
    SegdAnalyzer analyzer(&console, nullptr, folder.Path("b.sgd"));
    const Driver dialog(analyzer);
    SavePicture(analyzer, "segd-analyzer");
    // The file that was asked for is the one shown.
    EXPECT_EQ(dialog.Text("Ffid"), "2");
    EXPECT_EQ(dialog.Text("FileList"), "b.sgd");
    EXPECT_EQ(dialog.Entries("FileList"), QStringList({"a.sgd", "b.sgd"}));
    EXPECT_EQ(dialog.Text("FmtCode"), "8058");
    EXPECT_EQ(dialog.Text("Date"), "02/29/2024");
    EXPECT_EQ(dialog.Text("Time"), "7:5:9");
    EXPECT_EQ(dialog.Text("BaseScanIntvl"), "2.00");
    EXPECT_EQ(dialog.Text("SourceLine"), "12.50");
    EXPECT_EQ(dialog.Text("TotalTraces"), "7");
    EXPECT_EQ(dialog.Text("AuxTrcs"), "1");
    EXPECT_EQ(dialog.Text("NumSamples"), "100");
    EXPECT_EQ(dialog.Text("NumChanSets"), "2");
    // The two descale bytes 0x12 and 0x34 are shown with the later one in front.
    EXPECT_EQ(dialog.Text("Descale"), "3412");
    EXPECT_EQ(dialog.Text("TestRecType"), "0");
    EXPECT_EQ(dialog.Find("TestRecType").toolTip(), "normal record");
    EXPECT_FALSE(dialog.IsEnabled("AcqTypes"));
    EXPECT_TRUE(dialog.Find<QTextEdit>("ExternalHeader").toPlainText().startsWith("SHOT 17 FROM THE WRITER"));
    EXPECT_FALSE(dialog.IsShown("DirBrowse"));

    const QString dump = dialog.Find<QTextEdit>("HexDump").toPlainText();
    // The dump opens with the file number 0002 followed by the format code 8058, the same values
    // as in the fields above.
    EXPECT_TRUE(dump.startsWith("Bytes 1 - 2048\n\n    0   00028058 "));
    EXPECT_THAT(dump.toStdString(), HasSubstr("\n   32   "));
    // Two line feeds follow the title, and 2048 bytes at 32 to a row make 64 rows, each with its
    // own line feed.
    EXPECT_EQ(dump.count('\n'), 2 + 64);

    ASSERT_NE(analyzer.TraceView(), nullptr);
    EXPECT_EQ(analyzer.Record()->TraceCount(), 7);
    const QAbstractItemModel& table = *dialog.Find<QTableView>("TraceHeaderTable").model();
    EXPECT_EQ(table.rowCount(), 7);
    EXPECT_EQ(table.columnCount(), 55);
    EXPECT_EQ(table.headerData(15, Qt::Horizontal).toString(), "Resistance Value");
    // Row 3 is the fourth trace, with receiver index 3: 1000.25 + 3 = 1003.25.
    EXPECT_EQ(table.index(3, 10).data().toDouble(), 1003.25);
    EXPECT_EQ(table.index(3, 46).data().toFloat(), 1.5F);
    EXPECT_EQ(table.index(3, 18).data().toString(), "No");
}

TEST_F(SegdAnalyzerTest, ExportsTheWrittenValues)
{
    const QString path = folder.Write("a.sgd", Shot(1).Bytes());
    ScriptedPrompts prompts;
    // The paths are used in the order of the clicks. The folder of the second does not exist, so
    // opening that file fails.
    prompts.Paths << folder.Path("headers.txt") << folder.Path("missing/headers.txt");
    SegdAnalyzer analyzer(&console, nullptr, path);
    const Driver dialog(analyzer);
    dialog.Click("OutputToFile");
    const QStringList lines = QString::fromLatin1(folder.Read("headers.txt")).split('\n', Qt::SkipEmptyParts);
    // One line of titles and seven traces; the empty part after the final line feed is skipped.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("Field File, Channel Set, Trace Number, "));
    EXPECT_TRUE(lines[0].endsWith("Trace Offset Value "));
    for (int trace = 1; trace < 8; ++trace) {
        const QStringList values = lines[trace].split(", ");
        ASSERT_EQ(values.size(), 55);
        EXPECT_EQ(values[0], "1");
        // Only the first trace belongs to the first channel set; the six others are in the second.
        EXPECT_EQ(values[1], trace == 1 ? "1" : "2");
        EXPECT_EQ(values[6], "7");
        EXPECT_EQ(values[7], QString::number(99 + trace));
        EXPECT_EQ(values[10], QString::number(1000.25 + trace - 1, 'f', 6));
        EXPECT_EQ(values[11], "2000.500000");
        // The file holds the plain number where the table shows the word "No" for the same column.
        EXPECT_EQ(values[18], "0");
        EXPECT_EQ(values[46], "1.500000");
    }

    // A file that cannot be written says so.
    dialog.Click("OutputToFile");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("cannot open text file"));
}

TEST_F(SegdAnalyzerTest, StaysUsableAfterAFileThatDoesNotRead)
{
    folder.Write("a.sgd", Shot(1).Bytes());
    // Cut off after 500 bytes, so the file is listed but no record can be read from it.
    folder.Write("b.sgd", Shot(2).Bytes().left(500));
    folder.Write("c.sgd", Shot(3, 2).Bytes());
    // No console is passed here, so the failed read must also get by without one to report to.
    SegdAnalyzer analyzer(nullptr, nullptr, folder.Path("a.sgd"));
    const Driver dialog(analyzer);
    dialog.Choose("FileList", "b.sgd");
    EXPECT_EQ(analyzer.Record(), nullptr);
    EXPECT_EQ(analyzer.TraceView(), nullptr);
    // The traces of a.sgd must be gone from the table, or they would be taken for those of b.sgd.
    EXPECT_EQ(dialog.Find<QTableView>("TraceHeaderTable").model()->rowCount(), 0);
    dialog.Choose("FileList", "c.sgd");
    EXPECT_EQ(dialog.Text("Ffid"), "3");
    ASSERT_NE(analyzer.Record(), nullptr);
    // Two channels and the one of the first set make 3, which cannot be mistaken for the 7 traces
    // of the first file.
    EXPECT_EQ(analyzer.Record()->TraceCount(), 3);
}

TEST_F(SegdAnalyzerTest, ChoosesAFolderAndHoldsTheDisplayToTheRecord)
{
    folder.Write("x.segd", Shot(5).Bytes());
    ScriptedPrompts prompts;
    prompts.Paths << folder.Path("") << folder.Path("");
    // Given a folder in place of a file, the dialog offers the browse button and has no reader
    // until a folder is chosen through it.
    SegdAnalyzer analyzer(&console, nullptr, folder.Path(""));
    const Driver dialog(analyzer);
    EXPECT_TRUE(dialog.IsShown("DirBrowse"));
    EXPECT_EQ(analyzer.Reader(), nullptr);
    dialog.Click("DirBrowse");
    EXPECT_EQ(dialog.Text("Ffid"), "5");
    EXPECT_EQ(prompts.Requests.at(0).Caption, "Select a directory containing segd files");
    dialog.Type("FirstDisplayTrace", "6");
    ASSERT_NE(analyzer.TraceView(), nullptr);

    ScratchFolder empty;
    prompts.Paths = QStringList{empty.Path("")};
    dialog.Click("DirBrowse");
    EXPECT_THAT(prompts.ShownText(), HasSubstr("No Segd files found in the selected directory."));
}

TEST_F(SegdAnalyzerTest, TheDisplayHoldsItsRangeToTheRecord)
{
    SercelData reader(std::make_unique<MemoryDevice>(&console, Shot(1, 23).Bytes()), false);
    // The record keeps to the reader it was made with, so the reader is declared first and is
    // destroyed last.
    SeismicRecord record(&reader);
    ASSERT_TRUE(reader.ReadRecord(record)) << console.Text();
    ASSERT_EQ(record.TraceCount(), 24);
    TraceDisplayParameters display;
    // A last trace past the end must count as 24, so the picture has the same size as when 24 is
    // asked for.
    display.lastTrace = 101;
    const QSize wide = TraceDisplay(nullptr, record, display).Picture().size();
    display.lastTrace = 24;
    EXPECT_EQ(TraceDisplay(nullptr, record, display).Picture().size(), wide);
    display.lastTrace = 30;
    // Here both ends lie past the record. They are held to trace 24, which leaves one trace to
    // draw and not an empty range.
    display.firstTrace = 30;
    const QSize last = TraceDisplay(nullptr, record, display).Picture().size();
    display.firstTrace = display.lastTrace = 24;
    EXPECT_EQ(TraceDisplay(nullptr, record, display).Picture().size(), last);
    // Guards against a picture of fixed size, with which the two equalities above would hold
    // whatever the range.
    EXPECT_LT(last.width(), wide.width());
}
