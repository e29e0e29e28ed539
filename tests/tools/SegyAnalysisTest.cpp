/*
 * Drives the SEG-Y analysis page through its named controls and compares the texts, tables and
 * pictures it shows with values that follow from a synthetic shot. The fixture writes a 60-trace
 * file before the test body starts. Patch can then alter bytes in it, and Open builds the page on
 * the file that path names at that moment, so patches and changes of path come first. File names
 * are queued in prompts in place of a file dialog, and errors are collected in console.
 */
#include "tools/segy/SegyAnalysis.h"

#include "SyntheticShot.h"
#include "support/core/Files.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "tools/segy/HeaderWordTable.h"
#include "tools/segy/SegyImage.h"
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegyFormatXml.h"

#include <QLayout>
#include <QTableView>

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// Offsets counted from 0. Added to a place in a header, which counts from 1, they give the
// position that Patch expects: DataStart + 121 is byte 121 of the first trace header.
constexpr int BinaryHeaderStart = 3200;
constexpr int DataStart = 3600;

class SegyAnalysisTest : public testing::Test
{
protected:
    QString WriteShot(const QString& name, int channels, SegyFormat format = {})
    {
        for (int line = 1; line <= 40; ++line)
            format.TextHeaderText += QString("C%1 LINE 7, SHOT 101").arg(line, 2).leftJustified(79) + '*';
        SeismicRecord shot = SyntheticShot(channels);
        SegyData data(&console, folder.Path(name), OpenMode::Write, format,
                      {.SamplesPerTrace = 500, .SampleInterval = 2});
        EXPECT_TRUE(data.WriteRecord(shot) && data.Close());
        return folder.Path(name);
    }

    /// `firstByte` counts from 1.
    void Patch(int firstByte, const char* hex) const
    {
        const QByteArray bytes = QByteArray::fromHex(hex);
        // As many bytes are replaced as hex holds, so the file keeps its length and the traces
        // their places.
        WriteFileBytes(path, ReadFileBytes(path).replace(firstByte - 1, bytes.size(), bytes));
    }

    // A Driver from an earlier call must not be used afterwards, since the page it was made for is
    // destroyed here.
    Driver Open(const QString& formatFile = {})
    {
        analyzer = std::make_unique<SegyAnalysis>(&console, folder.Path(), nullptr, formatFile, path);
        return Driver(*analyzer);
    }

    QString Texts(const QStringList& controls) const
    {
        QStringList texts;
        for (const QString& control : controls)
            texts << Driver(*analyzer).Text(control);
        return texts.join(' ');
    }

    QAbstractItemModel& Table(const char* view) const { return *analyzer->Widget<QTableView>(view).model(); }

    /// The position, the description and the first value.
    QString TableRow(const char* view, int row) const
    {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << Table(view).index(row, column).data().toString();
        return cells.join('|');
    }

    // Null while the layout of the frame is empty, which is how the tests see that no plot is
    // shown.
    QWidget* ViewIn(const char* frame) const
    {
        QLayoutItem* const item = analyzer->Widget(frame).layout()->itemAt(0);
        return item ? item->widget() : nullptr;
    }
    // Call this only while the frame holds a SegyImage; a view of another class makes the cast
    // throw std::bad_cast.
    QImage Picture() const { return dynamic_cast<SegyImage&>(*ViewIn("SeismicWidget")).Picture(); }

    // The order of declaration matters: path is initialised by WriteShot, which already uses
    // folder and console, and analyzer comes last so that the page is destroyed before the console
    // it was given.
    ScratchFolder folder;
    RecordingConsole console;
    ScriptedPrompts prompts;
    QString path = WriteShot("shot.sgy", 60);
    std::unique_ptr<SegyAnalysis> analyzer;
};

TEST_F(SegyAnalysisTest, ShowsAFileOnEveryPage)
{
    const Driver user = Open();
    EXPECT_EQ(analyzer->windowTitle(), "SEGY Analyzer  -  shot.sgy[*]");
    EXPECT_EQ(Texts({"SamplesPerTrace", "SampleInterval", "NumberOfTraces", "SampleFormat"}),
              "500 2.0 60 4-byte IEEE float");
    // The trace ranges open at 24 although the file has 60 traces; the time range ends at 500
    // samples of 2 ms, which is 1000 ms.
    EXPECT_EQ(Texts({"LastTraceInRange", "LastDisplayTrace", "Spectra_LastTrace", "Histogram_EndTime"}),
              "24 24 24 1000");
    // Just traces 1 to 24 are scanned: the largest easting is 500000 + 24 * 25 = 500600, and the
    // lowest elevation, 2.5 - 15.25 = -12.75, shows as -12.
    EXPECT_EQ(Texts({"Channel_Min", "Channel_Max", "Receiver_Easting_Max", "Receiver_Elevation_Min"}),
              "1 24 500600 -12");
    EXPECT_EQ(user.Text("TextHeader").mid(80, 20), "C 2 LINE 7, SHOT 101");
    // Row r of a two-byte table covers bytes 2r + 1 and 2r + 2, so row 8 is 17 to 18. In the same
    // way 100 four-byte rows cover the 400 bytes of the binary header.
    EXPECT_EQ(TableRow("BinaryHeader_TwoByteTable", 8), "17 to 18|Sample Interval|2000");
    EXPECT_EQ(Table("BinaryHeader_FourByteTable").rowCount(), 100);
    EXPECT_EQ(TableRow("TraceHeader_FourByteTable", 2), "9 to 12|Field file|101");
    EXPECT_EQ(Table("TraceHeader_FourByteTable").columnCount(), 2 + 24);
    EXPECT_FALSE(user.IsEnabled("SampleFormat"));
    EXPECT_TRUE(analyzer->BuildFormat().KeyWords == SegyFormat().KeyWords);
    EXPECT_EQ(console.Text() + prompts.ShownText(), "");

    analyzer->show();
    user.Type("LastDisplayTrace", "60");
    user.Click("CreateSpectra");
    user.Click("CreateHistogram");
    const std::tuple<int, int, int, const char*> pages[] = {{3, 0, 0, "Seismic"},   {0, 0, 0, "Text"},
                                                            {1, 0, 0, "Binary"},    {1, 2, 0, "Spectra"},
                                                            {1, 2, 1, "Histogram"}, {2, 0, 0, "Trace"}};
    for (const auto& [page, binaryPage, plot, name] : pages) {
        analyzer->SetValue("HeaderTab", page);
        analyzer->SetValue("BinaryHeader_WordDump", binaryPage);
        analyzer->SetValue("tabWidget", plot);
        // Lets pending layout and paint events run, so that the saved picture shows the tabs just
        // chosen.
        QCoreApplication::processEvents();
        SavePicture(*analyzer, QString("SegyAnalysis") + name);
    }

    // The file holds EBCDIC text, so reading it as ASCII leaves the bytes of "C 1" as they are:
    // C3, 40 and F1.
    user.Click("IsASCII");
    EXPECT_EQ(user.Text("TextHeader").left(3), QString::fromLatin1("\xC3\x40\xF1"));
}

TEST_F(SegyAnalysisTest, TheWordTablesDecodeEachTypeAndFollowTheLayout)
{
    // From byte 121 on: ff38 is -200 in two bytes, c8 is -56 in one, 42640000 is 100 as an IBM
    // float (256 * 0x64 / 256), c079999a is -3.9 as an IEEE float, and 7fc00000 is a NaN.
    Patch(DataStart + 121, "ff38c800"
                           "42640000"
                           "c079999a"
                           "7fc00000");
    const Driver user = Open();
    EXPECT_EQ(TableRow("TraceHeader_OneByteTable", 122), "123||-56");
    EXPECT_EQ(TableRow("TraceHeader_TwoByteTable", 60), "121 to 122||-200");
    EXPECT_EQ(TableRow("TraceHeader_IBMFloatTable", 31), "125 to 128||100");
    // The fraction is cut off, so -3.9 shows as -3, and the NaN below shows as the smallest int.
    EXPECT_EQ(TableRow("TraceHeader_IEEEFloatTable", 32), "129 to 132||-3");
    EXPECT_EQ(TableRow("TraceHeader_IEEEFloatTable", 33), "133 to 136||-2147483648");
    EXPECT_EQ(TableRow("TraceHeader_FourByteTable", 9), "37 to 40|Offset|25.00");

    // The offsets fit into the low half of the big-endian word at 37, so two bytes at 39 read the
    // same value. The four-byte row loses its name, and with trace 3 as the first the value is 3 *
    // 25 = 75.
    user.Choose("Offset_Type", "2-byte int");
    user.Type("Offset_StartByte", "39");
    user.Type("FirstTraceInRange", "3");
    EXPECT_EQ(TableRow("TraceHeader_FourByteTable", 9), "37 to 40||75");
    EXPECT_EQ(TableRow("TraceHeader_TwoByteTable", 19), "39 to 40|Offset|75");
    EXPECT_EQ(Table("TraceHeader_TwoByteTable").headerData(2, Qt::Horizontal), "Trace 3");
    EXPECT_EQ(Texts({"Offset_Min", "Offset_Max", "Receiver_Easting_Min"}), "75 600 500075.0");

    // The elevation scalar already lies at byte 69, and its name must stay in the row when a
    // second word is put there.
    user.Type("Coordinate_Scalar_StartByte", "69");
    EXPECT_THAT(TableRow("TraceHeader_TwoByteTable", 34).toStdString(), HasSubstr("Elevation scalar"));
    // None of these starts leaves the word inside the 240-byte trace header: at 240 its second
    // byte would be number 241, and at the largest int, start plus size would overflow.
    for (const char* const outside : {"0", "-5", "240", "2147483647", "abc"}) {
        user.Type("Offset_StartByte", outside);
        EXPECT_EQ(Texts({"Offset_Min", "Offset_Max"}), "0 0");
    }
}

TEST_F(SegyAnalysisTest, ReadsTheBinaryWordsWhereTheUserPutsThem)
{
    // An interval of 4000 us in four bytes at 101, followed by sample format code 3 at 105.
    Patch(BinaryHeaderStart + 101, "00000fa0"
                                   "0003");
    const Driver user = Open();
    user.Type("SampleInterval_StartByte", "101");
    user.Choose("SampleInterval_DataType", "4-byte int");
    EXPECT_EQ(user.Text("SampleInterval"), "4.0");
    EXPECT_EQ(TableRow("BinaryHeader_FourByteTable", 25), "101 to 104|Sample Interval|4000");

    user.Type("SampleFormat_StartByte", "105");
    // Two-byte samples shorten a trace from 240 + 500 * 4 = 2240 bytes to 1240, so the 60 * 2240 =
    // 134400 bytes of trace data now count as 108 whole traces.
    EXPECT_EQ(Texts({"SampleFormat", "NumberOfTraces"}), "2-byte integer 108");
    // A two-byte word at 400 would end behind the 400-byte header, so the count reads as 0.
    user.Type("SamplesPerTrace_StartByte", "400");
    EXPECT_EQ(user.Text("SamplesPerTrace"), "0");
}

TEST_F(SegyAnalysisTest, HoldsTheRangesInOrderAndWithinTheFile)
{
    // Typed is entered in order, because each entry is limited by what the page already holds.
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> Typed;
        QStringList Controls;
        const char* Shown;
    };
    const QStringList scan{"FirstTraceInRange", "LastTraceInRange"};
    const QStringList display{"FirstDisplayTrace", "LastDisplayTrace"};
    const QStringList times{"Spectra_StartTime", "Spectra_EndTime"};
    // In the scan range the typed value yields to the other end, so 30 becomes 24. In the display
    // range the other end follows, so a first trace of 30 gives 30 to 30. The times also move the
    // other end and stay one sample interval of 2 ms apart: a start of 800 gives 800 to 802, an
    // end of 100 gives 98 to 100.
    const Case cases[] = {
        {{{"FirstTraceInRange", "30"}}, scan, "24 24"},
        {{{"FirstTraceInRange", "10"}, {"LastTraceInRange", "15"}}, scan, "10 15"},
        {{{"FirstTraceInRange", "10"}, {"LastTraceInRange", "5"}}, scan, "10 10"},
        {{{"FirstDisplayTrace", "30"}}, display, "30 30"},
        {{{"LastDisplayTrace", "1000"}}, display, "1 60"},
        {{{"Histogram_FirstTrace", "20"}, {"Histogram_LastTrace", "7"}}, {"Histogram_FirstTrace"}, "7"},
        {{{"Spectra_EndTime", "5000"}, {"Spectra_StartTime", "-10"}}, times, "0 1000"},
        {{{"Spectra_EndTime", "500"}, {"Spectra_StartTime", "800"}}, times, "800 802"},
        {{{"Spectra_StartTime", "400"}, {"Spectra_EndTime", "100"}}, times, "98 100"},
    };
    for (const Case& each : cases) {
        const Driver user = Open();
        for (const auto& [control, text] : each.Typed)
            user.Type(control, text);
        EXPECT_EQ(Texts(each.Controls), each.Shown);
        EXPECT_FALSE(ViewIn("SpectraWidget"));
        // A new trace range draws the histogram at once, whereas typed times leave the spectra
        // frame empty.
        EXPECT_EQ(ViewIn("HistogramWidget") != nullptr, each.Controls[0].startsWith("Histogram"));
    }
}

TEST_F(SegyAnalysisTest, EachViewSettingRedrawsThePicture)
{
    const Driver user = Open();
    QImage before = Picture();
    const auto expectNewPicture = [&](const char* control) {
        // std::exchange returns the earlier picture and keeps the new one, so each control is
        // compared with the state its predecessor left.
        EXPECT_NE(std::exchange(before, Picture()), Picture()) << control;
    };
    for (const char* const control :
         {"HorizontalScale", "VerticalScale", "Gain", "SecondaryHorizontalAnnotation", "VerticalAnnotation",
          "FirstDisplayTrace", "LastDisplayTrace"}) {
        // FirstDisplayTrace has just become 7, so the last trace gets 50, which widens the range
        // from 24.
        user.Type(control, QString(control).startsWith("Last") ? "50" : "7");
        expectNewPicture(control);
    }
    for (const char* const control : {"PrimaryHeaderLabel", "SecondaryHeaderLabel"}) {
        user.Choose(control, "Offset");
        expectNewPicture(control);
    }
}

TEST_F(SegyAnalysisTest, SurvivesEveryWrongByteOrderAndSampleFormat)
{
    // With so many traces the file also holds some of the 62,465 samples that the wrong order gives.
    path = WriteShot("long.sgy", 240);
    // An interval of 1024 us, which the other byte order reads as 4 us: 2000 us would read as 53255, a
    // negative interval as the standard reads the word, and the file would not open in that order at all.
    Patch(3217, "0400");
    // In the standard layout the trace header repeats the interval at bytes 117 and 118, so the
    // first trace gets the same value.
    Patch(3600 + 117, "0400");
    const Driver user = Open();
    const QImage right = Picture();
    user.Click("IsLittleEndian");
    // 500 is 0x01F4 and reads as 0xF401 = 62465. A trace would then take 240 + 62465 * 4 = 250100
    // bytes, and the 240 * 2240 = 537600 bytes of data hold two of those. The ranges shrink with
    // the count.
    EXPECT_EQ(Texts({"SamplesPerTrace", "NumberOfTraces", "LastTraceInRange", "Spectra_LastTrace"}),
              "62465 2 2 2");
    // Format code 5 is 0x0005, which turns into 0x0500 = 1280.
    EXPECT_EQ(TableRow("BinaryHeader_TwoByteTable", 12), "25 to 26|Sample Format|1280");

    // The list of sample formats is disabled until its override is ticked.
    user.Click("SampleFormat_Override");
    for (const char* const order : {"IsBigEndian", "IsLittleEndian", "GetEndian"}) {
        user.Click(order);
        for (const QString& sampleFormat : user.Entries("SampleFormat")) {
            user.Choose("SampleFormat", sampleFormat);
            user.Type("LastDisplayTrace", "30");
            user.Click("CreateSpectra");
            user.Click("CreateHistogram");
            // Grabbing forces a paint, so the drawing also runs on the misread samples.
            ViewIn("SeismicWidget")->grab();
        }
    }
    user.Choose("SampleFormat", "4-byte IEEE float");
    // Equality also needs the opening range of traces back in place of the 30 typed in the loop.
    EXPECT_EQ(Picture(), right);
    EXPECT_FALSE(ViewIn("SpectraWidget") || ViewIn("HistogramWidget")) << "they showed other samples";
    // Fixed point with gain is not read: it is refused by name in each byte order, and nothing else is.
    EXPECT_EQ(console.Errors().size(), 3);
    for (const QString& error : console.Errors())
        EXPECT_THAT(error.toStdString(), HasSubstr("sample format 4 (fixed point with gain) is not read"));
}

TEST_F(SegyAnalysisTest, SurvivesDamagedAndMissingFiles)
{
    const QByteArray whole = ReadFileBytes(WriteShot("small.sgy", 2));
    // An empty file, one cut inside the binary header, one with headers but no trace, one of
    // zeros, and one with every bit set.
    std::vector<QByteArray> damaged{"", whole.left(3300), whole.left(DataStart), QByteArray(9000, '\0'),
                                    QByteArray(300'000, '\xFF')};
    // The altered bytes are 17 to 26 of the binary header. In the standard layout the sample count
    // and the format code are among them, and these two set the size of a trace.
    for (unsigned seed = 0; seed < 20; ++seed)
        damaged.push_back(whole.left(BinaryHeaderStart + 16) +
                          Mutated(whole.mid(BinaryHeaderStart + 16, 10), seed) +
                          whole.mid(BinaryHeaderStart + 26));

    const Driver user = Open();
    for (const QByteArray& contents : damaged) {
        // FileBrowse takes this path, so one is queued for each round. The clicks have no
        // expectations of their own: getting through them is the test.
        prompts.Paths << folder.Write("damaged.sgy", contents);
        for (const char* const button :
             {"FileBrowse", "CreateSpectra", "CreateHistogram", "IsLittleEndian", "GetEndian"})
            user.Click(button);
    }
    prompts.Paths << folder.Path("missing.sgy");
    user.Click("FileBrowse");
    EXPECT_THAT(console.ErrorText(), HasSubstr("missing.sgy"));
    // The FFID limit is empty without traces, hence the two spaces, and the largest easting shows
    // -1000000000.
    EXPECT_EQ(Texts({"NumberOfTraces", "FFID_Min", "CMP_Easting_Max"}), "0  -1000000000");
    EXPECT_TRUE(Picture().isNull());
}

TEST_F(SegyAnalysisTest, EachFileStartsFromTheStepsFormat)
{
    SegyFormat format;
    format.ByteOrderFromData = false;
    format.ByteOrder = SegyByteOrder::LittleEndian;
    format.Word(SegyKeyWord::Channel).StartByte = 25;
    const QString littleEndianFile = WriteShot("little.sgy", 10, format);
    // From here on the settings go into the XML alone, as the data file is already written. The
    // override of 7 samples must not show on the page, which gives the 500 of the file.
    format.Fields = {{"Channel Number", "Channel", format.Word(SegyKeyWord::Channel)}};
    format.SamplesPerTraceWord = {format.SamplesPerTraceWord.Location, true, 7};
    ASSERT_TRUE(SegyFormatXml(folder.Path("Little.xml")).Write(format, ""));

    // With an empty path the page opens no file. The clicks below must get by without one, and
    // they leave big-endian and ASCII chosen, which opening a file has to undo.
    path.clear();
    const Driver user = Open(folder.Path("Little.xml"));
    EXPECT_EQ(analyzer->windowTitle(), "SEGY Analyzer");
    for (const char* const button : {"IsBigEndian", "IsASCII", "CreateSpectra", "CreateHistogram"})
        user.Click(button);

    prompts.Paths = QStringList{littleEndianFile, littleEndianFile};
    for (int choice = 0; choice < 3; ++choice) { // The last one is cancelled.
        // Opening a file puts the 25 of the XML back in place of the typed 13, also when the same
        // file is opened again. The cancelled round opens nothing that could restore it, so 25 is
        // typed.
        user.Type("Channel_StartByte", choice < 2 ? "13" : "25");
        user.Click("FileBrowse");
        EXPECT_EQ(Texts({"Channel_StartByte", "Channel_Max", "LastTraceInRange", "SamplesPerTrace"}),
                  "25 10 10 500");
    }
    EXPECT_TRUE(user.IsChecked("IsLittleEndian") && user.IsChecked("IsEBCDIC"));
    // This fails if an opening adds the names to the list a second time.
    EXPECT_EQ(user.Entries("FFID_Type"), DataTypeNames());
    EXPECT_EQ(analyzer->windowTitle(), "SEGY Analyzer  -  little.sgy[*]");
}

TEST_F(SegyAnalysisTest, AnUnreadableFormatGivesAnEmptyPageAndOneWarning)
{
    Open(folder.Write("Broken.xml", "<SegyFormat"));
    EXPECT_EQ(prompts.Shown.size(), 1U);
    // Two empty texts joined by a space: the shot that path names is not shown when the format
    // cannot be read.
    EXPECT_EQ(Texts({"NumberOfTraces", "FFID_StartByte"}), " ");
}

TEST_F(SegyAnalysisTest, ReportsTheFormatThatWasSaved)
{
    const Driver user = Open();
    QStringList reported;
    QObject::connect(analyzer.get(), &SegyAnalysis::formatInfo,
                     [&](const QString& name) { reported << name; });
    user.Type("CMP_Datum_StartByte", "205");
    user.Choose("Source_Uphole_Type", "IBM Float");
    user.Click("IsBigEndian");
    user.Click("SampleInterval_Override");
    user.Type("SampleInterval", "0.25");
    user.Click("SampleFormat_Override");
    user.Choose("SampleFormat", "1-byte integer");

    const QString saved = folder.Path("Mine.xml");
    // One path is enough, because closing the viewer with OK saves nothing; formatInfo must
    // therefore arrive once, from the round with Save.
    prompts.Paths << saved;
    for (const char* const button : {"OK", "Save"})
        InModalDialog([&] { user.Click("CreateFormatFile"); },
                      [&](const Driver& viewer) { viewer.Click(button); });
    EXPECT_EQ(reported, QStringList{saved});

    SegyFormatXml file(saved);
    ASSERT_TRUE(file.Read());
    const SegyFormat& format = file.Format();
    EXPECT_EQ(format.Word(SegyKeyWord::CmpDatum).StartByte, 205);
    EXPECT_EQ(format.Word(SegyKeyWord::UpholeTime).DataType, SegyDataType::IbmFloat);
    EXPECT_TRUE(!format.ByteOrderFromData && format.ByteOrder == SegyByteOrder::BigEndian);
    EXPECT_TRUE(format.SampleIntervalWord.Override && format.SampleFormatWord.Override &&
                !format.SamplesPerTraceWord.Override);
    // 0.25 is exact in binary, so it can be compared without a tolerance after its way through the
    // file.
    EXPECT_EQ(format.SampleIntervalWord.OverrideValue, 0.25F);
    EXPECT_EQ(format.SampleFormatWord.OverrideValue, SampleFormat::Int8);
}

} // namespace
