/*
 * Writes flex location files to a scratch folder and checks them in two ways: byte by byte through
 * an independent reader, and by loading them again through the class under test. A file is a
 * header at byte 0, a survey block at 200 and records of 60 bytes from 400 on, all big-endian.
 * Writing goes through OpenFile, WriteFileInfo, WriteRecords and CloseFile in that order; reading
 * goes through OpenForReading and then ReadRecords. One flex object serves a whole test, so its
 * path, AppendOutput, console and loaded records carry over from step to step. Later tests sort,
 * index and count the records by bin.
 */
#include "voklib/geometry/FlexLocations.h"

#include "project/SurveyRecord.h"
#include "support/cards/FlexFileAt.h"
#include "support/core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gmock/gmock.h>

#include <cstring>
#include <limits>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Reads the file as its layout says, byte by byte, without the code under test.
class BigEndianBytes
{
public:
    explicit BigEndianBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qint64 Size() const { return m_bytes.size(); }
    // The offset is not checked against the size, so a test has to know that the file reaches that
    // far before it asks.
    std::int32_t Int(int offset) const { return qFromBigEndian<qint32>(m_bytes.constData() + offset); }
    // The bytes are put in order as an integer and only then copied into a double, so no double
    // ever holds swapped bits.
    double Real(int offset) const
    {
        const quint64 bits = qFromBigEndian<quint64>(m_bytes.constData() + offset);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The end is exclusive. If the file stops before it, the slice is shorter than the zeros it is
    // compared with and the answer is false.
    bool ZeroBetween(int first, int end) const
    {
        return m_bytes.mid(first, end - first) == QByteArray(end - first, '\0');
    }

private:
    QByteArray m_bytes;
};

std::vector<std::string> Std(const QStringList& texts)
{
    std::vector<std::string> converted;
    for (const QString& text : texts)
        converted.push_back(text.toStdString());
    return converted;
}

FlexFileInfo Grid()
{
    FlexFileInfo info;
    info.SurveyDimension = 3;
    info.BinDefinition = 0;
    info.OriginEasting = 1000;
    info.OriginNorthing = 2000;
    info.InlineSine = 0;
    info.InlineCosine = 1;
    info.FirstInline = 1;
    info.FirstCrossline = 1;
    info.InlineBinSize = 25;
    info.CrosslineBinSize = 25;
    info.InlineIncrement = 1;
    info.CrosslineIncrement = 1;
    info.InlineBinFlexPcent = 50;
    info.CrosslineBinFlexPcent = 50;
    return info;
}

// The bin equals the CMP position, as for a trace in its own bin. A test that wants a flexed copy
// sets the flag to 1 and moves the bin line itself.
FlexRecord Record(int traceId, int line, float location, int flag = 0, float offset = 100)
{
    return {.TraceId = traceId,
            .FlexFlag = flag,
            .CmpLine = line,
            .CmpLocation = location,
            .BinLine = line,
            .BinLocation = location,
            .CentreDistance = 0.25F,
            .EdgeDistance = 0,
            .Offset = offset,
            .FieldFileId = 7};
}

class FlexFile : public testing::Test
{
protected:
    void SetUp() override { flex.Path = folder.Path("survey.flex"); }

    /// A new file of these records.
    void Write(const std::vector<FlexRecord>& records, const FlexFileInfo& info = Grid())
    {
        // A test may come here with the file still open from reading. AppendOutput is left as the
        // test set it, so this helper can append as well as start a new file.
        flex.CloseStream();
        ASSERT_TRUE(flex.OpenFile()) << flex.Console.Text();
        ASSERT_TRUE(flex.WriteFileInfo(info));
        ASSERT_TRUE(flex.WriteRecords(records));
        ASSERT_TRUE(flex.CloseFile());
    }

    /// Loaded, as the bin fold limit does.
    void Load(const std::vector<FlexRecord>& records, const FlexFileInfo& info = Grid())
    {
        Write(records, info);
        ASSERT_TRUE(flex.OpenForReading());
        ASSERT_TRUE(flex.ReadRecords());
    }

    // Read from disk at each call, so every use sees the file as it is at that moment.
    BigEndianBytes File() const { return BigEndianBytes(ReadFileBytes(flex.Path)); }

    std::vector<float> Distances() const
    {
        std::vector<float> distances;
        for (const FlexRecord* record : flex.Records())
            distances.push_back(record->CentreDistance);
        return distances;
    }

    ScratchFolder folder;
    FlexFileAt flex;
};

} // namespace

TEST_F(FlexFile, LaysOutHeaderSurveyAndRecordsAsBigEndianDoubles)
{
    FlexRecord record = Record(1, 12, 33.75F, 1, 0.1F);
    record.BinLine = 13;
    record.BinLocation = 34.5F;
    record.CentreDistance = 0.625F;
    record.EdgeDistance = 0.125F;
    record.FieldFileId = 4711;
    ASSERT_TRUE(flex.OpenFile());
    ASSERT_TRUE(flex.WriteFileInfo(Grid()));
    ASSERT_TRUE(flex.WriteRecords(std::vector{record}));
    // Set after the records are written, yet expected at byte 60 below: CloseFile has to bring the
    // header up to date.
    flex.FileHeader.DatasetOffsetInterval = 12.5;
    ASSERT_TRUE(flex.CloseFile());

    const BigEndianBytes file = File();
    ASSERT_EQ(file.Size(), 460);
    EXPECT_TRUE(file.ZeroBetween(76, 200));
    EXPECT_TRUE(file.ZeroBetween(312, 400));
    const std::vector<std::int32_t> header = {file.Int(0),  file.Int(4),  file.Int(8),  file.Int(12),
                                              file.Int(16), file.Int(20), file.Int(24), file.Int(28),
                                              file.Int(32), file.Int(36), file.Int(40)};
    // File type, version, start of the survey block, start of the records and record count, then
    // lowest and highest trace id, CMP line and CMP location. The ranges follow the CMP position,
    // not the bin (13, 34.5), and the location 33.75 is held as the whole number 33.
    EXPECT_THAT(header, ElementsAre(1008, 3, 200, 400, 1, 1, 1, 12, 12, 33, 33));
    // The record holds a float, so the double on file is 0.1F widened, which differs from the
    // double 0.1.
    EXPECT_EQ(file.Real(44), static_cast<double>(0.1F));
    EXPECT_EQ(file.Real(52), static_cast<double>(0.1F));
    EXPECT_EQ(file.Real(60), 12.5);
    EXPECT_EQ(file.Int(68), 4711);
    EXPECT_EQ(file.Int(72), 4711);

    EXPECT_EQ(file.Int(200), 3);
    EXPECT_EQ(file.Real(208), 1000);
    EXPECT_EQ(file.Real(232), 1);
    EXPECT_EQ(file.Int(240), 1);
    EXPECT_EQ(file.Real(248), 25);
    EXPECT_EQ(file.Real(280), 50);
    EXPECT_EQ(file.Real(304), 0);

    EXPECT_EQ(file.Int(400), 1);
    EXPECT_EQ(file.Int(404), 1);
    EXPECT_EQ(file.Int(408), 12);
    EXPECT_EQ(file.Real(412), 33.75);
    EXPECT_EQ(file.Int(420), 13);
    EXPECT_EQ(file.Real(424), 34.5);
    EXPECT_EQ(file.Real(432), 0.625);
    EXPECT_EQ(file.Real(440), 0.125);
    EXPECT_EQ(file.Real(448), static_cast<double>(0.1F));
    EXPECT_EQ(file.Int(456), 4711);

    ASSERT_TRUE(flex.OpenForReading() && flex.ReadRecords());
    EXPECT_EQ(*flex.Records().at(0), record);
    EXPECT_EQ(flex.FileInfo, Grid());
}

TEST_F(FlexFile, AJobWithoutRecordsLeavesTheEmptyStatistics)
{
    Write({});
    const BigEndianBytes file = File();
    // The file ends with the survey block: the zeros from 312 to 400 are there only when a record
    // follows them.
    EXPECT_EQ(file.Size(), 312);
    EXPECT_EQ(file.Int(16), 0);
    // With nothing counted, each lowest value stays at 1e9 and each highest at -1, a reversed
    // range that tells an empty file from one with records.
    EXPECT_EQ(file.Int(20), 1000000000);
    EXPECT_EQ(file.Int(24), -1);
    EXPECT_EQ(file.Real(44), 1.0e9);
    EXPECT_EQ(file.Real(52), -1.0);
}

TEST_F(FlexFile, AppendsNewTracesAfterTheLastWholeRecord)
{
    Write({Record(1, 10, 5), Record(2, 10, 6), Record(3, 11, 5)});
    // Half a record at the end, as an interrupted write could leave it. The append must overwrite
    // it, or each later record would start 30 bytes off.
    WriteFileBytes(flex.Path, ReadFileBytes(flex.Path) + QByteArray(30, 'x'));

    flex.AppendOutput = true;
    ASSERT_TRUE(flex.OpenFile());
    EXPECT_TRUE(flex.AppendOutput);
    ASSERT_TRUE(flex.WriteFileInfo(Grid()));
    // The highest trace id on file is 3, so traces 2 and 3 are passed over and only 4 is added.
    ASSERT_TRUE(flex.WriteRecords(std::vector{Record(2, 20, 5), Record(3, 20, 5), Record(4, 12, 9)}));
    ASSERT_TRUE(flex.CloseFile());

    const BigEndianBytes file = File();
    EXPECT_EQ(file.Size(), 400 + 4 * 60);
    EXPECT_EQ(file.Int(16), 4);
    EXPECT_EQ(file.Int(24), 4);
    EXPECT_EQ(file.Int(32), 12);
    EXPECT_EQ(file.Int(400 + 3 * 60), 4);
    EXPECT_THAT(flex.Console.Messages(), testing::Contains(" 3 records have been scanned."));
}

TEST_F(FlexFile, RefusesToAppendUnderAnotherGrid)
{
    Write({Record(1, 10, 5)});
    FlexFileInfo other = Grid();
    other.InlineBinFlexPcent += 0.2F;
    flex.AppendOutput = true;
    ASSERT_TRUE(flex.OpenFile());
    // The grids are compared here, not in OpenFile, which has already succeeded. The refusal also
    // switches AppendOutput off, so a caller that wants to append again must set it anew.
    EXPECT_FALSE(flex.WriteFileInfo(other));
    EXPECT_FALSE(flex.AppendOutput);
    EXPECT_THAT(Std(flex.Console.Errors()),
                ElementsAre(" Mismatch - In-line % bin flex on file is 50, current required is 50.2",
                            HasSubstr("do not match those of the current flex file")));
    flex.CloseStream();
}

TEST_F(FlexFile, KeepsWhatWasThereAsACopyUnlessItAppends)
{
    // An older copy is no obstacle: it is replaced by the file that the next write displaces.
    WriteFileBytes(flex.Path + "_copy", "older");
    Write({Record(1, 10, 5)});
    const QByteArray first = ReadFileBytes(flex.Path);
    Write({Record(1, 10, 6), Record(2, 10, 7)});
    EXPECT_EQ(ReadFileBytes(flex.Path + "_copy"), first);
    EXPECT_EQ(File().Int(16), 2);

    // An append that cannot read the file starts a new one, and keeps the old one too.
    WriteFileBytes(flex.Path, "not a flex file" + QByteArray(100, 'x'));
    flex.AppendOutput = true;
    Write({Record(1, 10, 5)});
    EXPECT_FALSE(flex.AppendOutput);
    EXPECT_EQ(ReadFileBytes(flex.Path + "_copy").left(10), "not a flex");
    EXPECT_EQ(File().Int(16), 1);
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("does not appear to be a flex locations file"));

    // A new file takes traces from the first id on, whatever the old file held.
    Write({Record(5, 10, 5)});
    flex.AppendOutput = true;
    WriteFileBytes(flex.Path, "");
    // If the highest id 5 of the file before were still remembered, trace 1 would count as already
    // written and the file would hold no records.
    Write({Record(1, 10, 5)});
    EXPECT_EQ(File().Int(16), 1);
}

TEST_F(FlexFile, TheOldFileStaysUntilTheNewOneIsClosedAndALinkStaysALink)
{
    QDir().mkpath(folder.Path("elsewhere"));
    const QString real = folder.Path("elsewhere/real.flex");
    // The link points to a file that does not exist yet, so the first write has to create the
    // target through it.
    ASSERT_TRUE(QFile::link(real, flex.Path));
    Write({Record(1, 10, 5)});
    const QByteArray earlier = ReadFileBytes(real);
    const auto elsewhere = [&] {
        // Hidden files are listed too, so that a working file left behind in the target's folder
        // would show whatever its name.
        return QDir(folder.Path("elsewhere")).entryList(QDir::Files | QDir::Hidden);
    };
    ASSERT_EQ(elsewhere(), QStringList{"real.flex"});

    for (const bool appends : {false, true}) {
        SCOPED_TRACE(appends ? "appending" : "a new file");
        flex.AppendOutput = appends;
        ASSERT_TRUE(flex.OpenFile()) << flex.Console.Text();
        ASSERT_TRUE(flex.WriteFileInfo(Grid()));
        ASSERT_TRUE(flex.WriteRecords(std::vector{Record(2, 10, 6)}));
        // The records written so far are not in the real file, whether it is being replaced or
        // appended to. They take effect only with CloseFile.
        EXPECT_EQ(ReadFileBytes(real), earlier);

        FlexFileAt second;
        second.Path = flex.Path;
        // The first job still has its output open, so a second one on the same path is turned away
        // with a message that names the file.
        EXPECT_FALSE(second.OpenFile());
        EXPECT_THAT(second.Console.ErrorText(), HasSubstr("another job"));
        EXPECT_THAT(second.Console.ErrorText(), HasSubstr("is writing output " + flex.Path.toStdString()));

        // As a job that fails or is stopped leaves it.
        flex.CloseStream();
        EXPECT_EQ(ReadFileBytes(real), earlier);
        EXPECT_EQ(elsewhere(), QStringList{"real.flex"});
    }

    flex.AppendOutput = true;
    ASSERT_TRUE(flex.OpenFile());
    ASSERT_TRUE(flex.WriteFileInfo(Grid()));
    ASSERT_TRUE(flex.WriteRecords(std::vector{Record(2, 10, 6)}));
    ASSERT_TRUE(flex.CloseFile());
    EXPECT_TRUE(QFileInfo(flex.Path).isSymLink());
    // One record from the first write and one from this append: the two jobs abandoned above left
    // nothing behind.
    EXPECT_EQ(File().Int(16), 2);
    // The record that was there before keeps its exact bytes from 400 to 460.
    EXPECT_EQ(ReadFileBytes(real).left(400 + 60).mid(400), earlier.mid(400));
    EXPECT_EQ(elsewhere(), QStringList{"real.flex"});
}

TEST_F(FlexFile, AFailedWriteIsReported)
{
    ASSERT_TRUE(flex.OpenFile());
    ASSERT_TRUE(flex.WriteFileInfo(Grid()));
    std::vector<FlexRecord> records;
    for (int id = 1; id <= 10; ++id)
        records.push_back(Record(id, 10, 5));
    {
        // Room for the header, the survey block and one record of the ten. The limit lasts until
        // the end of this block, so CloseFile has to be called inside it.
        const FullDisk full(400 + 60);
        // The result is not checked here; what the test demands is that CloseFile does not report
        // success after records were lost.
        flex.WriteRecords(records);
        EXPECT_FALSE(flex.CloseFile());
    }
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("cannot write flex file"));
    EXPECT_FALSE(flex.IsOpen());
}

TEST_F(FlexFile, RefusesACutOrForeignHeader)
{
    Write({Record(1, 10, 5), Record(2, 10, 6)});
    const QByteArray whole = ReadFileBytes(flex.Path);
    // Changes one big-endian integer in a copy, so each case below differs from a sound file in a
    // single field.
    const auto withInt = [&](int offset, std::int32_t value) {
        QByteArray bytes = whole;
        qToBigEndian<qint32>(value, bytes.data() + offset);
        return bytes;
    };

    // Messages count bytes from 1, so the field at offset 4 is named as byte 5. The cuts at 60 and
    // 250 fall inside the header and inside the survey block, which runs from 200 to 312.
    const std::pair<QByteArray, const char*> refused[] = {
        {whole.left(60), "ends within its header"},
        {whole.left(250), "ends within its survey block"},
        {withInt(0, 7), ".flex, byte 1: file type error"},
        {withInt(4, 2), ".flex, byte 5: file version error"},
        {withInt(4, 2), "does not support version 2"},
        {withInt(8, 300), ".flex, byte 9: BeginInfo(200) read from Flex file as 300"},
        {withInt(12, 444), ".flex, byte 13: BeginInfo(400) read from Flex file as 444"},
    };
    for (const auto& [bytes, error] : refused) {
        flex.Console.Clear();
        WriteFileBytes(flex.Path, bytes);
        EXPECT_FALSE(flex.OpenForReading()) << error;
        EXPECT_THAT(flex.Console.ErrorText(), HasSubstr(error));
    }

    // Files are written as version 3; version 4 is still read, while version 2 is refused above.
    WriteFileBytes(flex.Path, withInt(4, 4));
    EXPECT_TRUE(flex.OpenForReading());
    WriteFileBytes(flex.Path, {});
    flex.Console.Clear();
    EXPECT_FALSE(flex.OpenForReading());
    // An empty file is refused without a message, unlike a file that is cut short.
    EXPECT_EQ(flex.Console.Text(), "");
}

// A record's own CMP line lies within the header's range, which the records gave it, and its bin is one that
// a trace header holds: else the file was changed since it was written, and is refused by the record's byte.
TEST_F(FlexFile, RefusesARecordThatItsFileCannotHaveBeenWrittenWith)
{
    Write({Record(1, 10, 5), Record(2, 11, 6)});
    const QByteArray whole = ReadFileBytes(flex.Path);
    for (const auto& [offset, refusal] :
         {std::pair(400 + 60 + 8,
                    "the record at byte 460: its CMP line 2147483647 lies outside the lines 10 to 11"),
          {400 + 60 + 20,
           "the record at byte 460: its bin, line 2147483647, location 6, is none that a trace "
           "header holds"}}) {
        QByteArray bytes = whole;
        qToBigEndian<qint32>(2147483647, bytes.data() + offset);
        WriteFileBytes(flex.Path, bytes);
        flex.Console.Clear();
        // The header is unharmed, so opening succeeds; only reading the records finds the changed
        // value. Offsets 8 and 20 within a record are its CMP line and its bin line.
        ASSERT_TRUE(flex.OpenForReading());
        EXPECT_FALSE(flex.ReadRecords());
        EXPECT_THAT(flex.Console.ErrorText(), HasSubstr(refusal));
        flex.CloseStream();
    }
}

TEST_F(FlexFile, ReadsNoMoreRecordsThanTheFileHoldsAndScanningRecountsThem)
{
    Write({Record(1, 10, 5), Record(2, 10, 6), Record(3, 10, 7)});
    QByteArray bytes = ReadFileBytes(flex.Path);
    // The header claims two billion records while the file is cut to two and a half. The count has
    // to be checked against the file's size before anything relies on it.
    qToBigEndian<qint32>(2000000000, bytes.data() + 16);
    WriteFileBytes(flex.Path, bytes.left(400 + 2 * 60 + 30));

    ASSERT_TRUE(flex.OpenForReading());
    EXPECT_FALSE(flex.ReadRecords());
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("holds 2 whole records, not the 2000000000"));
    // Marks such as %1 are legal in a file name and must appear unchanged. A message built by
    // chained calls of arg would fill the path's own marks with the values that come later.
    for (const QString name : {"survey%1.flex", "survey%2.flex", "survey%4%3.flex"}) {
        const QString copy = folder.Path(name);
        WriteFileBytes(copy, ReadFileBytes(flex.Path));
        FlexFileAt other;
        other.Path = copy;
        ASSERT_TRUE(other.OpenForReading());
        EXPECT_FALSE(other.ReadRecords());
        EXPECT_THAT(other.Console.ErrorText(),
                    HasSubstr(QString("The flex file %1 holds 2 whole records, not the 2000000000")
                                  .arg(copy)
                                  .toStdString()));
    }
    // Scanning counts the whole records and writes the header back: the count becomes 2, and the
    // highest location falls to 6 because the record at 7 is gone.
    ASSERT_TRUE(flex.ScanRecords());
    EXPECT_EQ(flex.FileHeader.RecordCount, 2);
    EXPECT_EQ(File().Int(16), 2);
    EXPECT_EQ(File().Int(40), 6);
    EXPECT_TRUE(flex.ReadRecords());
    EXPECT_EQ(flex.Records().size(), 2U);
    flex.CloseStream();
}

TEST_F(FlexFile, ComparesTheSurveyByMagnitudesAndIn2DAlongTheLine)
{
    SurveyRecord survey;
    survey.BinDefinition = BinReference::Corner;
    // A difference of 0.05 in the origin is within the tolerance and must not count as a mismatch.
    survey.OriginEasting = 1000.05;
    survey.OriginNorthing = 2000;
    survey.InlineSine = 0;
    survey.InlineCosine = 1;
    survey.FirstInline = 1;
    survey.FirstCrossline = 1;
    survey.InlineBinSize = 25;
    survey.CrosslineBinSize = 25;
    survey.InlineIncrement = 1;
    survey.CrosslineIncrement = 1;
    survey.MidpointIncrement = 2;

    FlexFileInfo signedSizes = Grid();
    signedSizes.InlineBinSize = -25;
    signedSizes.CrosslineBinSize = -25;
    Write({Record(1, 1, 1)}, signedSizes);
    ASSERT_TRUE(flex.OpenForReading());
    EXPECT_TRUE(flex.CheckSurveyParameters(survey, SurveyType::ThreeD)) << flex.Console.Text();
    // A different coordinate definition is only mentioned: the check still passes and no error is
    // recorded.
    EXPECT_THAT(flex.Console.Messages(),
                testing::Contains(" Mismatch - Coordinate definition on file is 0, current required is 1"));
    EXPECT_EQ(flex.Console.Errors(), QStringList());

    survey.InlineBinSize = 30;
    EXPECT_FALSE(flex.CheckSurveyParameters(survey, SurveyType::ThreeD));
    EXPECT_THAT(flex.Console.ErrorText(),
                HasSubstr("In-line bin size on file is -25, current required is 30"));
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("do not match the survey parameters"));
    flex.CloseStream();

    FlexFileInfo line = Grid();
    // In 2-D the cross-line bin size and the in-line increment are not compared, so 1000 and 7 do
    // no harm. The cross-line increment 2 is held against the survey's midpoint increment, not
    // against its cross-line increment of 1.
    line.SurveyDimension = 2;
    line.CrosslineBinSize = 1000;
    line.InlineIncrement = 7;
    line.CrosslineIncrement = 2;
    survey.InlineBinSize = 25;
    Write({Record(1, 1, 1)}, line);
    ASSERT_TRUE(flex.OpenForReading());
    flex.Console.Clear();
    EXPECT_TRUE(flex.CheckSurveyParameters(survey, SurveyType::TwoD)) << flex.Console.Text();
    survey.MidpointIncrement = 1;
    EXPECT_FALSE(flex.CheckSurveyParameters(survey, SurveyType::TwoD));
    EXPECT_THAT(flex.Console.ErrorText(),
                HasSubstr("Cross-line increment on file is 2, current required is 1"));
    flex.CloseStream();
}

TEST_F(FlexFile, FoldLimitsKeepTheNearestRecordsOfEachBin)
{
    const auto bin = [](std::initializer_list<std::pair<int, float>> records) {
        std::vector<FlexRecord> rows;
        int id = 1;
        for (const auto& [flag, distance] : records) {
            FlexRecord record = Record(id++, 10, 5, flag);
            record.CentreDistance = distance;
            rows.push_back(record);
        }
        return rows;
    };
    const auto records = bin({{0, 0.3F}, {0, 0.1F}, {1, 0.2F}, {1, 0.4F}, {1, 0.05F}});

    Load(records);
    // Traces in their own bin come first, nearest first, and flexed copies fill what is left: 0.1
    // and 0.3, then 0.05 as the nearest copy.
    ASSERT_TRUE(flex.FlexSort(false, false, 3));
    EXPECT_THAT(Distances(), ElementsAre(0.1F, 0.3F, 0.05F));

    Load(records);
    // Here distance alone decides, so the copies at 0.05 and 0.2 push out the bin's own trace at
    // 0.3.
    ASSERT_TRUE(flex.FlexSort(false, true, 3));
    EXPECT_THAT(Distances(), ElementsAre(0.05F, 0.1F, 0.2F));

    Load(records);
    // A limit of 0 means no limit, and the records keep the order they had.
    ASSERT_TRUE(flex.FlexSort(false, true, 0));
    EXPECT_THAT(Distances(), ElementsAre(0.3F, 0.1F, 0.2F, 0.4F, 0.05F));

    // With a single record there is nothing to sort, and all three sorts answer false.
    Load({Record(1, 10, 5)});
    EXPECT_FALSE(flex.FlexSort(false, true, 3));
    EXPECT_FALSE(flex.FlexOffsetSort(true, 1));
    EXPECT_FALSE(flex.FlexReSort());
}

TEST_F(FlexFile, OneTracePerOffsetIntervalKeepsTheNearest)
{
    std::vector<FlexRecord> records;
    for (const auto& [offset, edge] : {std::pair(75.0F, 0.2F), {80.0F, 0.0F}, {110.0F, 0.5F}}) {
        FlexRecord record = Record(static_cast<int>(records.size()) + 1, 10, 5, 0, offset);
        record.EdgeDistance = edge;
        records.push_back(record);
    }
    Load(records);
    // Offsets become interval numbers: 75 and 80 both give 3, and 110 gives 4. This has to come
    // before the sort, which keeps one record for each equal offset.
    flex.QuantizeOffsets(25);
    ASSERT_TRUE(flex.FlexOffsetSort(true, 1));
    ASSERT_EQ(flex.Records().size(), 2U);
    // Both candidates have the same centre distance, so the edge distance decides: 0 for trace 2
    // beats 0.2 for trace 1.
    EXPECT_EQ(flex.Records()[0]->TraceId, 2);
    EXPECT_EQ(flex.Records()[0]->Offset, 3);
    EXPECT_EQ(flex.Records()[1]->Offset, 4);
}

TEST_F(FlexFile, LooksUpTheBinsOfATraceByItsNearestBin)
{
    FlexFileInfo info = Grid();
    info.InlineIncrement = 2;
    std::vector<FlexRecord> records;
    for (int line = 10; line <= 20; line += 2) {
        FlexRecord own = Record(line, line, 5);
        FlexRecord copy = own;
        copy.FlexFlag = 1;
        copy.BinLine = line + 2;
        records.push_back(copy);
        records.push_back(own);
    }
    Load(records, info);
    ASSERT_TRUE(flex.FlexReSort());
    ASSERT_TRUE(flex.BuildBinIndex());

    EXPECT_EQ(flex.CountBinRecords(13, 5), 2);
    EXPECT_EQ(flex.CountBinRecords(8, 5), 2) << "half a step below the first line rounds to it";
    EXPECT_EQ(flex.CountBinRecords(6, 5), 0);
    EXPECT_EQ(flex.CountBinRecords(24, 5), 0);

    std::vector<float> lines;
    std::vector<float> locations;
    // 12.9 goes to the nearest line, 12, as lines are 2 apart. The answer lists the bins of trace
    // 12, its own and the one it was flexed into.
    ASSERT_TRUE(flex.GetBinRecords(12.9F, 5, 12, lines, locations));
    EXPECT_THAT(lines, testing::UnorderedElementsAre(12, 14));
    EXPECT_THAT(locations, ElementsAre(5, 5));
    // The position is within the grid but trace 99 is not there: the call succeeds and empties the
    // lists, so nothing from the call before remains. A location outside the grid answers false
    // instead.
    EXPECT_TRUE(flex.GetBinRecords(12, 5, 99, lines, locations));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(flex.GetBinRecords(12, 30, 12, lines, locations));

    // An increment of 0 gives no grid to count steps in. No index is built, and a lookup without
    // one finds 0 records instead of failing.
    info.CrosslineIncrement = 0;
    Load(records, info);
    EXPECT_FALSE(flex.BuildBinIndex());
    EXPECT_EQ(flex.CountBinRecords(12, 5), 0);
}

TEST_F(FlexFile, RefusesAGridWiderThanItsNumbersCanCount)
{
    // Each location fits an int, but the 4e9 steps between them do not.
    Load({Record(1, 1, -2e9F), Record(2, 1, 2e9F)});
    EXPECT_FALSE(flex.BuildBinIndex());
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("has no usable bin grid"));
    EXPECT_EQ(flex.CountBinRecords(1, 5), 0);

    // A line that no trace header holds is refused as the records are read.
    Write({Record(1, std::numeric_limits<std::int32_t>::min(), 5), Record(2, 1, 5)});
    ASSERT_TRUE(flex.OpenForReading());
    EXPECT_FALSE(flex.ReadRecords());
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("the record at byte 400: its bin, line -2147483648"));
}

TEST_F(FlexFile, FoldFilesCountBinsOnTheMap)
{
    std::vector<FlexRecord> records;
    for (int id = 1; id <= 75; ++id)
        records.push_back(Record(id, 2, 1, 0, static_cast<float>(id)));
    FlexRecord copy = Record(76, 1, 1, 1, 10);
    copy.BinLine = 2;
    records.push_back(copy);
    records.push_back(Record(77, 1, 1, 0, 1000));
    FlexFileInfo info = Grid();
    info.BinDefinition = 1;
    Write(records, info);

    FoldFileSettings settings{.UseFlex = false,
                              .MaximumFold = 60,
                              .OneTracePerOffset = false,
                              .FirstFoldFileLine = 1,
                              .LastFoldFileLine = 2,
                              .FoldLineStep = 1,
                              .FirstFoldFileLocation = 1,
                              .LastFoldFileLocation = 1,
                              .FoldLocationStep = 1};
    const QString fold = folder.Path("a.fold");
    // The title line is left out because it carries the time of creation, which differs from run
    // to run.
    const auto foldLines = [&] { return Std(QString(ReadFileBytes(fold)).split('\n').mid(1)); };
    const auto binLines = [&] { return Std(QString(ReadFileBytes(fold)).split('\n').mid(2, 2)); };

    flex.MakeFoldFile(fold, settings);
    EXPECT_THAT(foldLines(), ElementsAre("CMPLINE CMPLOC          X            Y         FOLD",
                                         "   1   1.0   1012.50   2012.50         1",
                                         "   2   1.0   1037.50   2012.50         60", ""));
    EXPECT_THAT(QString(ReadFileBytes(fold)).toStdString(),
                testing::StartsWith("KAJ Fold (No flex traces) from Flex File - Created on :"));

    settings.UseFlex = true;
    settings.MaximumFold = 0;
    flex.MakeFoldFile(fold, settings);
    EXPECT_THAT(binLines(), ElementsAre(HasSubstr("         1"), HasSubstr("         76")));

    settings.OneTracePerOffset = true;
    settings.OffsetInterval = 25;
    flex.MakeFoldFile(fold, settings);
    EXPECT_THAT(QString(ReadFileBytes(fold)).toStdString(),
                testing::StartsWith("KAJ Flex Fold (50_50_%_flex) (OneTracePerOffset - offset interval 25)"));
    // Offsets 1 to 75 and the copy's 10 take intervals 0 to 3; the farthest, at 1000, is not lost.
    EXPECT_THAT(binLines(), ElementsAre(HasSubstr("         1"), HasSubstr("         4")));

    settings.OffsetInterval = 0;
    flex.MakeFoldFile(fold, settings);
    EXPECT_THAT(flex.Console.ErrorText(), HasSubstr("must be above 0"));
}

TEST_F(FlexFile, FoldGridsTruncateToTheirSteps)
{
    Write({Record(1, 6, 10), Record(2, 7, 0), Record(3, 1, 5.5F), Record(4, 1, 9.9F)});
    const FoldFileSettings settings{.MaximumFold = 0,
                                    .OneTracePerOffset = false,
                                    .FirstFoldFileLine = 1,
                                    .LastFoldFileLine = 5,
                                    .FoldLineStep = 2,
                                    .FirstFoldFileLocation = 0,
                                    .LastFoldFileLocation = 10,
                                    .FoldLocationStep = 5};
    const QString fold = folder.Path("a.fold");
    flex.MakeFoldFile(fold, settings);
    EXPECT_THAT(Std(QString(ReadFileBytes(fold)).split('\n').mid(2)),
                ElementsAre("   1   5.0   1000.00   2100.00         2",
                            "   5   10.0   1100.00   2225.00         1", ""));
}

TEST(FlexFoldFile, NamesItsFileAfterWhatItCounts)
{
    FlexFileAt flex;
    flex.FileInfo = Grid();
    flex.FileInfo.CrosslineBinFlexPcent = 25;
    // The offset percentages appear in the name only when they are set; the plain grid below is
    // described without them.
    flex.FileInfo.InlineOffsetPcentFlex = 10;
    flex.FileInfo.CrosslineOffsetPcentFlex = 10;
    EXPECT_EQ(flex.FlexDescription(), "50_25_%_flex10_10_%_offset_flex");

    flex.FileInfo = Grid();
    FoldFileSettings settings{.OffsetInterval = 25,
                              .SpecifyFoldFileLinesRange = true,
                              .FirstFoldFileLine = 100,
                              .LastFoldFileLine = 200};
    EXPECT_EQ(flex.DefaultFoldFileName(settings),
              "cmp_flex-binned_(50_50_%_flex)_(offset_interval_25)_Ln_100-200");
    // The assignment replaces all settings, so the line range set above is gone from the name as
    // well.
    settings = {.UseFlex = false, .MaximumFold = 40, .OneTracePerOffset = false};
    EXPECT_EQ(flex.DefaultFoldFileName(settings), "cmp-binned__(max_fold_40)");

    flex.FileInfo.BinDefinition = 0;
    const std::array<double, 6> map = flex.GridTransform().value();
    EXPECT_EQ(2 * map[0] + 1 * map[1] + map[2], 1025);
    EXPECT_EQ(2 * map[3] + 1 * map[4] + map[5], 2000);

    // A corner origin lies half a bin before the first bin; along a 2-D line only in location.
    flex.FileInfo.BinDefinition = 1;
    flex.FileInfo.SurveyDimension = 2;
    const std::array<double, 6> line = flex.GridTransform().value();
    EXPECT_EQ(1 * line[0] + 1 * line[1] + line[2], 1000);
    EXPECT_EQ(1 * line[3] + 1 * line[4] + line[5], 2012.5);
}
