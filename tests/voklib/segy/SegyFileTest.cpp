/*
 * Writes small SEG-Y files into a temporary folder, damages or resizes some of them, and checks
 * what a dataset then reads, refuses or reports. The fixture's members are the shared state:
 * `shape` describes the dataset that `Create` and `Write` lay down, `format` says how its words
 * are read, and `path` and `indexPath` name the files. These must be set before the call that uses
 * them, since a dataset already open is not opened again. `OpenPlain` reads the data file by
 * itself and `OpenIndexed` goes through its index. Messages gather in `console`, so a test clears
 * it before a step whose messages it counts or wants absent.
 */
#include "SegyFixture.h"
#include "support/core/Files.h"
#include "support/segylayout/LaidOutSegy.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <list>
#include <thread>

using SegyFile = SegyFixture;

TEST_F(SegyFile, TheHeadersOfANewFile)
{
    format.SetDefaults(true);
    // No byte order is asked for, yet the words expected below are big-endian and the reader,
    // opened with the same format, reports that order.
    format.ByteOrder = SegyByteOrder::NotSet;
    format.TextHeaderCode = SegyTextCode::Ascii;
    // Set beside a different text in the dataset, to show which one reaches the file: the
    // format's.
    format.TextHeaderText = "format's";
    format.MeasurementSystemWord.OverrideValue = 2;
    shape.CurrentFileTextHeader = "dataset's";
    shape.SortKeys = ByCmp;
    ASSERT_TRUE(Create(OpenMode::Rewrite).IsValid());

    // Offsets here count from 0, so 3216 is byte 3217 of the standard. The words there are 2000
    // microseconds (07d0), 4 samples and format code 5, IEEE floats; bytes 3255-3256 hold the
    // measurement system given as an override, 2. The rest stays zero, so a stray byte anywhere in
    // the headers fails the comparison.
    QByteArray expected = QByteArray("format's").leftJustified(DataStart, '\0');
    expected.replace(3216, 10, QByteArray::fromHex("07d0 0000 0004 0000 0005"));
    expected.replace(3254, 2, QByteArray::fromHex("0002"));
    expected.replace(3509, 14, QByteArray::fromHex("1eaf 0003 000a 0000 0000 0000 0002"));
    EXPECT_EQ(ReadFileBytes(path).toHex(), expected.toHex());

    const SegyData data = OpenPlain();
    EXPECT_EQ(data.TextHeader(), "format's");
    // The block written from byte 3510 on must come back as the keys that went in.
    EXPECT_EQ(data.BinaryHeader().SortBlock, (SortKeyBlock{ByCmp, 2}));
    EXPECT_EQ(data.Format().ByteOrder, SegyByteOrder::BigEndian);
}

TEST_F(SegyFile, AnUnknownSampleFormatIsReadAsIeee)
{
    // Code 13 (000d) and code 0: neither stops the file from opening, and each gives two warnings.
    const std::tuple<const char*, SegyByteOrder, int> cases[] = {{"000d", SegyByteOrder::BigEndian, 2},
                                                                 {"0000", SegyByteOrder::BigEndian, 2}};
    for (const auto& [code, order, warnings] : cases) {
        Write({});
        // `Patch` counts bytes from 1, as the standard does: 3225 is the sample format code.
        Patch(path, 3225, code);
        console.Clear();
        const SegyData data = OpenPlain();
        EXPECT_EQ(data.Format().ByteOrder, order);
        EXPECT_EQ(data.SampleFormatCode, SampleFormat::IeeeFloat);
        EXPECT_EQ(console.Warnings().size(), warnings);
    }
}

// The count is unsigned; the interval signed, as the standard reads it, so that a word of 50,000
// microseconds is a negative interval and the file is refused, naming the word, where the index, which
// holds the interval itself, knows a larger one.
TEST_F(SegyFile, CountsAreUnsignedIntervalsSignedAndTheIndexKnowsALargerInterval)
{
    // 40000 is more than a signed 16-bit word holds, so it comes back only if read as unsigned;
    // 32.767 ms is 32767 microseconds, the largest signed value.
    shape.SamplesPerTrace = 40000;
    shape.SampleInterval = 32.767F;
    Write({{}});
    EXPECT_EQ(OpenPlain().SamplesPerTrace, 40000);
    EXPECT_FLOAT_EQ(OpenPlain().SampleInterval, 32.767F);

    // 50 ms is 50000 microseconds, which a signed 16-bit word reads as 50000 - 65536 = -15536; the
    // message has to give both numbers.
    shape.SampleInterval = 50;
    Write({{}});
    console.Clear();
    EXPECT_FALSE(OpenPlain().IsValid());
    EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr("bytes 3217-3218"), HasSubstr("50000"),
                                                    HasSubstr("-15536"), HasSubstr("negative")));
    console.Clear();

    // 500 ms is 500000 microseconds, which no 16-bit word can hold, so the value can come from the
    // index alone.
    shape.SampleInterval = 500;
    WriteIndexed({{}});
    EXPECT_EQ(OpenIndexed().SampleInterval, 500);
    EXPECT_EQ(console.WarningText(), "");

    const QByteArray before = ReadFileBytes(path);
    // One sample more than an unsigned 16-bit word can count. The refusal has to come before the
    // existing file is truncated or written, hence the comparison of its bytes.
    shape.SamplesPerTrace = 65536;
    EXPECT_FALSE(Create().IsValid());
    EXPECT_THAT(console.ErrorText(), HasSubstr("65536 samples"));
    EXPECT_TRUE(ReadFileBytes(path) == before);
}

TEST_F(SegyFile, AWrongOpenModeHarmsNoFile)
{
    Write({{}});
    const QByteArray before = ReadFileBytes(path);
    // The shape now disagrees with the interval of the file on disk, so an update that opened it
    // would mix two datasets.
    shape.SampleInterval = 4;
    EXPECT_FALSE(SegyData(&console, path, OpenMode::Write, format).IsValid());
    EXPECT_FALSE(Create(OpenMode::Update).IsValid());
    EXPECT_TRUE(ReadFileBytes(path) == before);
}

TEST_F(SegyFile, OverridesReplaceTheWords)
{
    Write({{.FieldFile = 1}, {.FieldFile = 2}});
    // Interval, samples and format code are all made wrong: 1 microsecond, 28672 samples (7000)
    // and code 1, IBM floats. Reading the traces correctly therefore depends on all three
    // overrides below.
    Patch(path, 3217, "0001 0000 7000 0000 0001");
    // The word keeps its location; only the value of 4 samples replaces what the file says.
    format.SamplesPerTraceWord = {format.SamplesPerTraceWord.Location, true, 4};
    format.SampleIntervalWord.Override = true;
    format.SampleFormatWord.Override = true;

    SegyData data = OpenPlain();
    EXPECT_EQ(data.SampleInterval, 2);
    EXPECT_THAT(SamplesOf(Read(data)[1]), ElementsAre(2, 0, 0, 0));
    // A record made for one sample per trace takes just the first of the file's four, and the step
    // to the next trace must still be the file's trace length, or the second trace would not begin
    // with 2.
    SeismicRecord shorter(0, 1, 2);
    ASSERT_TRUE(data.ReadRecordAt(shorter, 1));
    EXPECT_THAT(SamplesOf(shorter[1]), ElementsAre(2));
    EXPECT_EQ(console.Text(), "");
}

TEST_F(SegyFile, HeadersThatCannotBeTrueAreRefused)
{
    // Byte 3501 starts the revision; the count of extended textual headers follows at 3505 and
    // that of additional trace headers at 3507. One extended header already needs 3200 bytes more
    // than the 3600 of the fixed headers, which this file of one trace does not have; fffe is -2
    // and ffff is -1. The size 3599 is one byte short of the fixed headers.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { QFile::resize(path, 3599); }, "longer than the file"},
        {[&] { Patch(path, 3501, "0100 0000 0001"); }, "longer than the file"},
        {[&] { Patch(path, 3501, "0100 0000 fffe"); }, "negative"},
        {[&] { Patch(path, 3501, "0100 0000 ffff"); },
         "EndText)) stanza, which the count of -1 extended textual headers at bytes 3505-3506 asks for"},
        {[&] { Patch(path, 3501, "0200 0000 0000 ffff"); }, "additional trace headers"},
        {[&] { format.TextHeaderSize = -1; }, "bad header size"},
        {[&] {
             format.SamplesPerTraceWord = {{}, true, -5};
         },
         "-5 samples"},
        {[&] {
             format.SamplesPerTraceWord = {{}, true, 400'000'000};
         },
         "cannot be those"},
    };
    for (const auto& [damage, error] : cases) {
        // The order matters: the format is reset because an earlier case may have changed it, and
        // the damage comes after `Write` so that a changed format affects the reading and not the
        // file written.
        format = {};
        Write({{}});
        damage();
        console.Clear();
        const SegyData data = OpenPlain();
        EXPECT_FALSE(data.IsValid());
        EXPECT_NE(data.Status(), DeviceStatus::Success);
        EXPECT_THAT(console.ErrorText(), testing::AllOf(HasSubstr(error), HasSubstr("line.sgy")));
    }
}

TEST_F(SegyFile, APartialLastTraceIsLeftOutAndNothingIsAppendedAfterIt)
{
    Write(ShuffledShots(1, 3));
    // Leaves 100 of the third trace's 256 bytes.
    QFile::resize(path, DataStart + 2 * TraceLength + 100);
    SegyData data = OpenPlain();
    EXPECT_EQ(Read(data).TraceCount(), 2);
    // A record declared longer than the file still ends at the last whole trace.
    data.TracesPerRecord = 5;
    EXPECT_EQ(Read(data).TraceCount(), 2);
    ASSERT_TRUE(data.RebuildIndex({}));
    EXPECT_EQ(OpenIndexed().TotalTraces, 2);
    EXPECT_EQ(console.Warnings().size(), 1);

    // A trace added at the end of these bytes would not lie a whole number of traces from the
    // start of the data, so appending is refused.
    EXPECT_FALSE(SegyData(&console, path, SegyData::Appending{}, data).IsValid());
    EXPECT_THAT(console.ErrorText(), HasSubstr("partial last trace"));
}

// Counts of traces are 32-bit: a file of more traces than that is refused, naming the limit, and one of
// that many opens. The files are sparse, so that they take next to no room.
TEST_F(SegyFile, AFileOfMoreTracesThanADatasetHoldsIsRefusedNamingTheLimit)
{
    // The count is widened before 1 is added, as 2147483648 does not fit in 32 bits; the size also
    // needs 64 bits, 2147483648 * 256 being about 550 GB.
    for (const qint64 traces : {qint64{SegyData::MostTraces}, qint64{SegyData::MostTraces} + 1}) {
        SCOPED_TRACE(traces);
        Write(ShuffledShots(1, 3));
        ASSERT_TRUE(QFile::resize(path, DataStart + traces * TraceLength));
        console.Clear();
        const SegyData data = OpenPlain();
        if (traces == SegyData::MostTraces) {
            EXPECT_TRUE(data.IsValid()) << console.Text();
            EXPECT_EQ(data.TotalTraces, SegyData::MostTraces);
        } else {
            EXPECT_FALSE(data.IsValid());
            EXPECT_THAT(
                console.ErrorText(),
                testing::AllOf(HasSubstr("the file holds 2147483648 traces of 256 bytes, more than the "
                                         "2147483647 that a dataset can hold"),
                               HasSubstr("line.sgy")));
        }
        QFile::remove(path);
    }
}

// An append that would take a dataset past the most traces it holds is refused, naming the file and the
// limit, and writes nothing; up to the limit it goes through. The file is sparse.
TEST_F(SegyFile, AnAppendPastTheMostTracesADatasetHoldsIsRefusedAndWritesNothing)
{
    Write(ShuffledShots(1, 3));
    // Room for exactly one more trace before the limit.
    const qint64 nearlyFull = DataStart + (qint64{SegyData::MostTraces} - 1) * TraceLength;
    ASSERT_TRUE(QFile::resize(path, nearlyFull));
    // Removes the huge sparse file even where an `ASSERT` leaves the test early.
    const auto removeFile = qScopeGuard([&] { QFile::remove(path); });
    SegyData data(&console, path, OpenMode::Update, format);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    // The encoding refers to its record's traces until it is written.
    std::list<SeismicRecord> records;
    // Lists, because adding an element to a `std::list` moves none of the others: the traces that
    // earlier encodings refer to, and the references that the lambda returns, stay valid. A vector
    // could reallocate and leave them dangling.
    std::list<EncodedRecord> encodings;
    const auto encoded = [&](int traces) -> const EncodedRecord& {
        data.EncodeRecord(records.emplace_back(RecordOf(ShuffledShots(1, traces))), encodings.emplace_back());
        return encodings.back();
    };
    const std::string refusal =
        "a dataset holds at most 2147483647 traces; there are too many traces for file: " +
        path.toStdString();
    // One of the two traces would still fit, but the record is refused whole, and the size shows
    // that not even its first trace was written.
    EXPECT_FALSE(data.AppendRecord(encoded(2)));
    EXPECT_THAT(console.ErrorText(), HasSubstr(refusal));
    EXPECT_EQ(QFileInfo(path).size(), nearlyFull);

    console.Clear();
    // Exactly at the limit: nearly full plus one trace. The next single trace is then one too
    // many.
    EXPECT_TRUE(data.AppendRecord(encoded(1))) << console.Text();
    EXPECT_EQ(QFileInfo(path).size(), nearlyFull + TraceLength);
    EXPECT_FALSE(data.AppendRecord(encoded(1)));
    EXPECT_THAT(console.ErrorText(), HasSubstr(refusal));
    EXPECT_EQ(QFileInfo(path).size(), nearlyFull + TraceLength);
}

TEST_F(SegyFile, AFileThatShrinksWhileOpenFailsReadsAndScans)
{
    WriteIndexed(ShuffledShots(1, 3));
    const QByteArray index = ReadFileBytes(indexPath);
    SegyData data = OpenPlain();
    // The dataset was opened while the file had three whole traces and still counts them; now two
    // and a single byte are left.
    QFile::resize(path, DataStart + 2 * TraceLength + 1);

    SeismicRecord record(&data);
    EXPECT_FALSE(data.ReadRecord(record));
    EXPECT_TRUE(record.IsEmpty()); // a record that did not read whole holds no traces
    // Trace 3 is the one cut off, so reading it alone has to fail as well.
    EXPECT_FALSE(data.ReadTraceAt(record.AddTrace(), 1, 3));
    EXPECT_FALSE(data.RebuildIndex({}));
    EXPECT_EQ(data.Status(), DeviceStatus::ReadFailed);
    EXPECT_FALSE(data.IsIndexed());
    // One error for each of the three failed calls, each naming the file.
    EXPECT_EQ(console.Errors().filter("line.sgy").size(), 3);
    // The index that was there stays as it was, and no reader takes it for the file as it is now.
    EXPECT_TRUE(ReadFileBytes(indexPath) == index);
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Stale);
}

TEST_F(SegyFile, AFileOfNoSamplesOpensButIsNotIndexed)
{
    // Each trace is then its 240-byte header alone, which can still be read.
    shape.SamplesPerTrace = 0;
    Write({{.FieldFile = 4}});
    SegyData data = OpenPlain();
    EXPECT_THAT(ValuesOf(Read(data), Key::FieldFile), ElementsAre(4));
    EXPECT_FALSE(data.RebuildIndex({}));
    EXPECT_THAT(console.ErrorText(), HasSubstr("no samples"));
}

TEST_F(SegyFile, TracesByPositionWithoutAnIndex)
{
    Write({{.Channel = 1}, {.Channel = 2}, {.Channel = 3}, {.Channel = 4}, {.Channel = 5}});
    SegyData data = OpenPlain();
    SeismicTrace trace(data);
    // The seek goes to trace 4 and each read moves on by one, so the second read gives trace 5,
    // the last.
    EXPECT_TRUE(data.SeekTrace(4) && data.ReadTrace(trace) && data.ReadTrace(trace));
    EXPECT_EQ(trace.Header.TraceNumber, 5);
    // Reading on past the end, or asking for a second record where the file is taken as one, gives
    // false without a message. The `||` makes each next call only if the one before gave false, so
    // all three are made.
    EXPECT_FALSE(data.ReadTrace(trace) || data.ReadTraceAt(trace, 1, 6) || data.SeekRecord(2));
    EXPECT_EQ(console.Text(), "");
    // Number 0, and a seek to a trace past the fifth, are mistakes of the caller and are reported,
    // unlike the plain end of data above.
    EXPECT_FALSE(data.SeekRecord(0) || data.SeekTrace(0) || data.SeekTrace(6));
    EXPECT_EQ(console.Errors().size(), 3);
    EXPECT_EQ(data.Status(), DeviceStatus::BadRequest);

    // With no index, records are cut by these counts: record 3 begins at trace 2 * 2 + 1 = 5 and
    // holds only that one, and trace 2 of record 2 is trace 4 of the file.
    data.Records = 3;
    data.TracesPerRecord = 2;
    EXPECT_THAT(ValuesOf(Read(data, 3), Key::Channel), ElementsAre(5));
    EXPECT_TRUE(data.SeekRecord(2) && data.ReadTraceOfRecord(trace, 2));
    EXPECT_EQ(trace.Header.Channel, 4);
}

TEST_F(SegyFile, RecordsAreRewrittenWhereTheyLie)
{
    SegyData data = Create(OpenMode::Rewrite);
    data.WriteDeadTraces = false;
    const auto writeAt = [&](int number, const Headers& headers) {
        SeismicRecord record = RecordOf(headers);
        return data.WriteRecordAt(record, number);
    };
    ASSERT_TRUE(writeAt(1, {{.Channel = 1}}));
    // The dead trace keeps its place although `WriteDeadTraces` is off: the later rewrite of
    // record 2 puts two traces here, and channel 4 still follows them.
    ASSERT_TRUE(writeAt(2, {{.TraceType = DeadTraceType, .Channel = 2}, {.Channel = 3}}));
    // Number 9 lies past the end, so the record goes directly after record 2, with no gap for the
    // numbers between.
    ASSERT_TRUE(writeAt(9, {{.Channel = 4}}));
    ASSERT_TRUE(writeAt(2, {{.Channel = 5}, {.Channel = 6}}));
    ASSERT_TRUE(writeAt(4, {}));
    // Record 1 has room for one trace; a second would overwrite the start of record 2, so the
    // write is refused and changes nothing.
    EXPECT_FALSE(writeAt(1, {{.Channel = 7}, {.Channel = 8}}));
    EXPECT_THAT(ValuesOf(Read(data, 2), Key::Channel), ElementsAre(5, 6));

    SeismicRecord last = RecordOf({{.Channel = 9}});
    // The same trace is written once more by itself, which gives the second 9 at the end of the
    // file.
    ASSERT_TRUE(data.WriteRecord(last) && data.WriteTrace(last[0]));
    EXPECT_EQ(std::tuple(data.Records, data.TotalTraces, data.TracesPerRecord), std::tuple(5, 6, 2));
    SegyData reopened = OpenPlain();
    EXPECT_THAT(ValuesOf(Read(reopened), Key::Channel), ElementsAre(1, 5, 6, 4, 9, 9));
}

TEST_F(SegyFile, AFullDiskFailsTheWriteAndLeavesWholeRecords)
{
    SeismicRecord record = RecordOf(ShuffledShots(1, 2));
    {
        // Room for the 3200 bytes of text but not for the 400 of the binary header after it. The
        // block ends this limit before the next one is set.
        const FullDisk full(3300);
        EXPECT_FALSE(Create().IsValid());
        EXPECT_THAT(console.ErrorText(), HasSubstr("failed to write segy binary header."));
    }
    // Room for three traces and 10 bytes: the first record of two fits, the second breaks off in
    // its second trace. The file must then be cut back to the two traces of the first record, not
    // left with three.
    const FullDisk full(DataStart + 3 * TraceLength + 10);
    SegyData data = Create();
    EXPECT_TRUE(data.WriteRecord(record));
    EXPECT_FALSE(data.WriteRecord(record));
    EXPECT_EQ(data.Status(), DeviceStatus::WriteFailed);
    EXPECT_THAT(console.ErrorText(), HasSubstr("File too large"));
    EXPECT_EQ(data.TotalTraces, 2);
    EXPECT_EQ(ReadFileBytes(path).size(), DataStart + 2 * TraceLength);
}

namespace {

// The space that a file really takes up, which can be less than its size where it has holes and
// more where pages are reserved past its end. `st_blocks` counts units of 512 bytes whatever the
// block size of the file system; the result is -1 if the file cannot be examined.
qint64 BytesTaken(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64{status.st_blocks} * 512 : -1;
}

// Tells by the type that `statfs` reports whether a folder is on tmpfs; a failed call gives false,
// so the folder then counts as a disk.
bool LiesInMemory(const QString& folder)
{
    constexpr long Tmpfs = 0x01021994;
    struct statfs system = {};
    return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 && system.f_type == Tmpfs;
}

} // namespace

// In memory, a file takes the pages ahead of its end in parts of 4 MB, within the bound given, and gives
// back those that no trace took when it is closed; its bytes are those of a file written without. On a disk
// nothing is taken.
TEST_F(SegyFile, PagesTakenAheadInMemoryGoBackAtCloseAndChangeNoByte)
{
    // Two parts of 4,194,304 bytes fit in the bound and a third passes it by 1000. Once the
    // record's 6,144 bytes have used up some of the reserve, three parts less 6,144 are within it,
    // so exactly one more is granted. Subtracting more than the record's size would break the
    // count of 1 below.
    constexpr qint64 Part = 4 << 20, Bound = 3 * Part - 1000;
    const SeismicRecord record = RecordOf(ShuffledShots(4, 6));
    // Writes the same record with or without reserving and returns the parts granted before and
    // after it, the space they took, and the bytes of the closed file. `ReserveAhead` is called
    // until it grants no more, which must happen for the loops to end.
    const auto write = [&](bool reserving) {
        SegyData data = Create();
        const qint64 before = BytesTaken(path);
        int parts = 0;
        while (reserving && data.ReserveAhead(Bound))
            ++parts;
        const qint64 reserved = BytesTaken(path) - before;
        // `WriteRecord` takes a record that it may change, so each run writes a fresh copy of the
        // same traces.
        SeismicRecord copy = record;
        EXPECT_TRUE(data.WriteRecord(copy));
        // The record's 6,144 bytes leave room for one more part.
        int later = 0;
        while (reserving && data.ReserveAhead(Bound))
            ++later;
        EXPECT_TRUE(data.Close()) << console.Text();
        return std::tuple(parts, later, reserved, ReadFileBytes(path));
    };
    const auto [noParts, noLater, noneReserved, plain] = write(false);
    ASSERT_EQ(plain.size(), DataStart + 24 * TraceLength);

    if (!LiesInMemory(folder.Path())) {
        const auto [parts, later, reserved, bytes] = write(true);
        EXPECT_EQ(parts + later, 0);
        EXPECT_LT(reserved, Part);
        EXPECT_EQ(bytes, plain);
    }
    QTemporaryDir memory("/dev/shm/segy-XXXXXX");
    if (!memory.isValid() || !LiesInMemory(memory.path()))
        GTEST_SKIP() << "no file system in memory";
    // The lambda uses the fixture's `path`, so from here on it writes to the folder in memory.
    path = memory.filePath("line.sgy");
    const auto [parts, later, reserved, bytes] = write(true);
    EXPECT_EQ(std::tuple(parts, later), std::tuple(2, 1));
    EXPECT_GE(reserved, 2 * Part);
    EXPECT_EQ(bytes, plain);
    // After the close, less than one page of 4096 bytes beyond the data may still be taken.
    EXPECT_LT(BytesTaken(path), plain.size() + 4096);

    // Nor beyond the end given.
    SegyData data = Create();
    // The first part stops 10 bytes short of the given end. A second would pass it and is refused,
    // although the bound alone would allow it.
    EXPECT_TRUE(data.ReserveAhead(Bound, DataStart + Part + 10));
    EXPECT_FALSE(data.ReserveAhead(Bound, DataStart + Part + 10));
    EXPECT_LT(BytesTaken(path), Part + 8192);
}

TEST_F(SegyFile, AppendingAddsToALikeDatasetOnly)
{
    WriteIndexed(ShuffledShots(2, 3));
    DatasetDescription incoming = OpenIndexed().Description();
    {
        SegyData data(&console, path, SegyData::Appending{}, incoming);
        // One trace continues shot 1 and the other starts shot 0, which sorts before the rest. The
        // three records are then shots 0, 1 and 2, and record 2 is shot 1 with channels 1 to 3
        // from the old file and 4 from the append.
        SeismicRecord record = RecordOf({{.FieldFile = 1, .Channel = 4}, {.FieldFile = 0}});
        EXPECT_EQ(data.CurrentRecord(), 3);
        ASSERT_TRUE(data.IsValid() && data.WriteRecord(record) && data.Close() && data.WriteIndex());
    }
    SegyData data = OpenIndexed();
    EXPECT_EQ(data.Records, 3);
    EXPECT_THAT(ValuesOf(Read(data, 2), Key::Channel), ElementsAre(1, 2, 3, 4));

    // A description that differs in one property only; the single error shows that nothing before
    // it complained.
    incoming.Dimension = 3;
    EXPECT_FALSE(SegyData(&console, path, SegyData::Appending{}, incoming).IsValid());
    EXPECT_EQ(
        console.Errors(),
        QStringList{
            "survey dimension for new output does not match \nexisting dataset for appending to file: " +
            path + ": 3 against the dataset's 2"});
    // Appending needs an existing dataset: a missing file is refused and not created.
    EXPECT_FALSE(SegyData(&console, folder.Path("none.sgy"), SegyData::Appending{}, incoming).IsValid());
    EXPECT_FALSE(QFile::exists(folder.Path("none.sgy")));
}

TEST_F(SegyFile, AListOfFilesGivesOneRecordEach)
{
    // Written out of order of their names, with different numbers of samples. The list that starts
    // at a.sgy takes a.sgy and then b.sgy, but neither c.segy, whose extension differs, nor the
    // folder d.sgy.
    for (const auto& [name, samples, channels] :
         {std::tuple{"b.sgy", 1, 3}, {"a.sgy", 2, 2}, {"c.segy", 2, 1}}) {
        path = folder.Path(name);
        shape.SamplesPerTrace = samples;
        Write(Headers(channels, {.FieldFile = channels, .Channel = 7}));
    }
    QDir(folder.Path()).mkdir("d.sgy");

    SegyData data(&console, folder.Path("a.sgy"), SegyData::FileList{}, format);
    SeismicRecord record(&data);
    ASSERT_TRUE(data.ReadNextRecord(record, data.CurrentRecord()));
    EXPECT_THAT(SamplesOf(record[1]), ElementsAre(2, 7));
    ASSERT_TRUE(data.ReadNextRecord(record, data.CurrentRecord()));
    EXPECT_EQ(record.RecordNumber, 2);
    // b.sgy has one sample per trace where a.sgy had two, so the missing second sample is a zero.
    EXPECT_THAT(SamplesOf(record[2]), ElementsAre(3, 0));
    EXPECT_THAT(console.WarningText(), HasSubstr("padded with zeros"));
    EXPECT_EQ(data.NumberOfRecords(), 2);
    EXPECT_FALSE(data.ReadNextRecord(record, data.CurrentRecord()));
}

TEST_F(SegyFile, ThreadsThatReadAndEncodeAtOnceCopyTheFileExactly)
{
    constexpr int threadCount = 8;
    WriteIndexed(ShuffledShots(threadCount, 200));
    SegyData input = OpenIndexed();

    // Copies the input record by record. Reading and encoding go through the shared datasets on
    // one thread per record, each with its own slot in the vectors, which are sized beforehand so
    // that no element moves. Appending is left to this thread, since the order of the appends is
    // the order of the file.
    const auto copy = [&](const QString& name, bool inParallel) {
        SegyData output(&console, folder.Path(name), OpenMode::Write, format, input);
        std::vector<SeismicRecord> records(threadCount);
        std::vector<EncodedRecord> encoded(threadCount);
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i) {
            threads.emplace_back([&, i] {
                EXPECT_TRUE(input.ReadRecordAt(records[i], i + 1));
                output.EncodeRecord(records[i], encoded[i]);
            });
            // Clearing the vector joins the thread just started, so the records are handled one at
            // a time.
            if (!inParallel)
                threads.clear();
        }
        // Joins all threads; before this, an encoding could still be in the making.
        threads.clear();
        for (const EncodedRecord& record : encoded)
            EXPECT_TRUE(output.AppendRecord(record));
        return folder.Read(name);
    };
    const QByteArray inTurn = copy("one.sgy", false);
    // Only the size is compared with the input; the bytes are compared between the two copies.
    EXPECT_EQ(inTurn.size(), ReadFileBytes(path).size());
    EXPECT_TRUE(copy("many.sgy", true) == inTurn);
}

TEST_F(SegyFile, PositionsBeyondFourGigabytes)
{
    // The file is nearly all holes, and its index is made by hand so that nobody has to read them.
    constexpr int holes = 17'000;
    // A trace then takes 240 + 4 * 65,000 = 260,240 bytes, and 17,000 of them 4,424,080,000, more
    // than the 4,294,967,296 that 32 bits can address.
    shape.SamplesPerTrace = 65'000;
    // One record per trace in order of trace number, so record `holes + 1` is the last trace.
    shape.SortKeys = {.Primary = Key::TraceNumber, .Flag = RecordFlag::OnEachTrace};
    // Gives an index with no rows but with the right keys and properties, to be filled in below.
    WriteIndexed({});
    const SegyLayout layout{DataStart, 240 + 4 * 65'000, holes};
    ASSERT_GT(layout.DataEnd(), 1LL << 32);
    ASSERT_TRUE(QFile::resize(path, layout.DataEnd()));
    SeismicRecord record = RecordOf({{.FieldFile = 5, .Channel = 6}});
    // Opened for update, the dataset adds the record at the end, directly after the holes. The
    // temporary is gone before the index is stamped.
    ASSERT_TRUE(SegyData(&console, path, OpenMode::Update, format).WriteRecord(record));

    SegyIndexFile index;
    ASSERT_TRUE(index.Read(&console, indexPath, IndexMode::FullRead));
    // The count in the description and the number of rows have to agree, the appended trace
    // included.
    index.Properties.Description.TotalTraces = holes + 1;
    index.Rows = TraceHeadersList(index.Keys.ColumnCount(), holes + 1);
    for (int trace = 0; trace <= holes; ++trace)
        index.Keys.FillRow({.BytePosition = layout.BytePosition(trace), .TraceNumber = trace + 1},
                           index.Rows.Held().Row(trace));
    // Taken after the last write to the data file; an earlier stamp would no longer match it and
    // the index would count as stale.
    index.BuiltFrom = FileStamp::Of(path);
    ASSERT_TRUE(index.Write(&console, indexPath));

    SegyData data = OpenIndexed();
    const SeismicTrace last = Read(data, holes + 1)[0];
    EXPECT_EQ(last.Header.BytePosition, layout.DataEnd());
    EXPECT_TRUE(SamplesOf(last) == SamplesOf(record[0]));
}

// Recorders and desktop programs write ASCII where the layout may say EBCDIC; the bytes decide.
TEST_F(SegyFile, TheTextHeaderIsReadInTheCodeThatItsBytesPlainlyStandIn)
{
    // `AsciiText` is the code that the bytes are written in and `LayoutCode` the one that the
    // reader is told; a warning is due exactly where the two differ.
    struct Case
    {
        const char* Name;
        QByteArray Text;
        bool AsciiText;
        SegyTextCode LayoutCode;
        bool Warns;
    };
    const Case cases[] = {
        {"ASCII, layout EBCDIC", "C 1 CLIENT SOUTH", true, SegyTextCode::Ebcdic, true},
        {"EBCDIC, layout EBCDIC", "C 1 CLIENT SOUTH", false, SegyTextCode::Ebcdic, false},
        {"EBCDIC, layout ASCII", "C 1 CLIENT SOUTH", false, SegyTextCode::Ascii, true},
        {"ASCII, layout ASCII", "C 1 CLIENT SOUTH", true, SegyTextCode::Ascii, false},
        {"ASCII without cards", "LINE 7 (SOUTH) 2.5 MS", true, SegyTextCode::Ebcdic, true},
        {"EBCDIC without cards", "LINE 7 (SOUTH) 2.5 MS", false, SegyTextCode::Ascii, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        LaidOutSegy{.Text = test.Text, .AsciiText = test.AsciiText, .Traces = RisingTraces(2, 4, 1, 10, 0)}
            .Write(path);
        format.TextHeaderCode = test.LayoutCode;
        console.Clear();
        const SegyData data = OpenPlain();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_TRUE(data.TextHeader().startsWith(test.Text + "   "));
        EXPECT_EQ(data.Format().TextHeaderCode, test.AsciiText ? SegyTextCode::Ascii : SegyTextCode::Ebcdic);
        EXPECT_EQ(console.WarningText().find("the text header is in") != std::string::npos, test.Warns)
            << console.WarningText();
    }

    // Neither plainly: no text at all, and text of both codes at once.
    for (const QByteArray& bytes : {QByteArray(3200, '\0'), QByteArray(3200, '@')}) {
        // The byte of '@', 0x40, is the blank in EBCDIC, so a header full of it is text in either
        // code. With nothing to decide by, the layout's code stands and no warning is given.
        QByteArray file = LaidOutSegy{.Traces = RisingTraces(2, 4, 1, 10, 0)}.Bytes();
        file.replace(0, 3200, bytes);
        WriteFileBytes(path, file);
        console.Clear();
        EXPECT_EQ(OpenPlain().Format().TextHeaderCode, format.TextHeaderCode);
        EXPECT_EQ(console.WarningText(), "");
    }
}

// A recorder that writes its lines in ASCII among zeros, and EBCDIC with line ends, blanks of ASCII and
// zeros among its characters: the control bytes say nothing of the code, the characters do.
TEST_F(SegyFile, ControlBytesAmongTheTextSayNothingOfItsCode)
{
    QByteArray recorder(3200, '\0');
    const QByteArray lines[] = {"COMPANY Geometrics", "LINE_ID 0", "INSTRUMENT GEOMETRICS RECORDER 24",
                                "UNITS METERS"};
    // Lines go on cards of 80 bytes from the second card on; the first stays zero, which is why
    // the text expected below begins with 80 blanks.
    for (int line = 0; line < std::ssize(lines); ++line)
        recorder.replace(80 * (line + 1), lines[line].size(), lines[line]);

    QByteArray controlled = LaidOutSegy::Stanza("LINE 7 SOUTH\nCLIENT EAST\n", true);
    // Bytes 40 and 41 lie past the 25 characters of text, so they disturb no letter. The ASCII
    // blanks put in further down are 0x20, which is a control code in EBCDIC.
    controlled[40] = '\0';
    controlled[41] = '\x15'; // EBCDIC new line
    controlled.replace(3100, 100, QByteArray(100, ' '));

    const struct
    {
        const char* Name;
        QByteArray Bytes;
        SegyTextCode Code;
        // Zeros read as blanks in the first case, and the line ends inside the EBCDIC text as full
        // stops.
        QString Text; ///< How the text begins.
    } cases[] = {
        {"ASCII among zeros", recorder, SegyTextCode::Ascii, QString(80, ' ') + "COMPANY Geometrics"},
        {"EBCDIC with control bytes", controlled, SegyTextCode::Ebcdic, "LINE 7 SOUTH.CLIENT EAST."},
    };
    for (const auto& [name, bytes, code, text] : cases) {
        // Under both layout codes the result must be the same, so the code found cannot simply be
        // the one given.
        for (const SegyTextCode layoutCode : {SegyTextCode::Ebcdic, SegyTextCode::Ascii}) {
            SCOPED_TRACE(testing::Message() << name << ", layout " << static_cast<int>(layoutCode));
            LaidOutSegy{.TextBytes = bytes, .Traces = RisingTraces(2, 4, 1, 10, 0)}.Write(path);
            format.TextHeaderCode = layoutCode;
            console.Clear();
            const SegyData data = OpenPlain();
            ASSERT_TRUE(data.IsValid()) << console.Text();
            EXPECT_EQ(data.Format().TextHeaderCode, code);
            EXPECT_TRUE(data.TextHeader().startsWith(text)) << data.TextHeader().toStdString();
            if (code == SegyTextCode::Ascii) {
                // The line before it has 33 characters, and the zeros up to the end of its card of
                // 80 read as 47 blanks.
                EXPECT_TRUE(data.TextHeader().contains(QString(47, ' ') + "UNITS METERS"));
            }
        }
    }
}

// A coordinate or elevation scalar that the standard does not give is applied as it stands, and said once
// naming the file and the byte; the standard's own, and 0 for 1, are read without a word.
TEST_F(SegyFile, AScalarThatTheStandardDoesNotGiveIsSaidOnce)
{
    // Writes two traces with scalars of 1, so that their words hold 20 and 30 as given, then
    // patches the scalar words of both and reads the record. With two traces alike, a warning
    // given per trace would show up as a doubled count.
    const auto read = [&](const char* coordinate, const char* elevation) {
        Write({{.SourceEasting = 20, .SourceElevation = 30, .CoordinateScalar = 1, .ElevationScalar = 1},
               {.SourceEasting = 20, .SourceElevation = 30, .CoordinateScalar = 1, .ElevationScalar = 1}});
        const auto traceBytes = (ReadFileBytes(path).size() - DataStart) / 2;
        for (const int trace : {0, 1}) {
            // The first byte of the trace counted from 1, so adding 68 and 70 gives bytes 69 and
            // 71 of its header; for the first trace these are bytes 3669 and 3671 of the file.
            const auto start = static_cast<int>(DataStart + trace * traceBytes + 1);
            Patch(path, start + 68, elevation);
            Patch(path, start + 70, coordinate);
        }
        console.Clear();
        SegyData data = OpenPlain();
        return Read(data);
    };
    // In decimal: 0, 1, -10, 10, -100, 100, -1000, 1000, -10000 and 10000.
    for (const char* sound :
         {"0000", "0001", "fff6", "000a", "ff9c", "0064", "fc18", "03e8", "d8f0", "2710"}) {
        read(sound, sound);
        EXPECT_THAT(console.Warnings(), testing::IsEmpty()) << sound;
    }
    // 7fff is 32767 and multiplies, making 20 into 655,340; fff9 is -7 and, being negative,
    // divides, making 30 into about 4.29.
    const SeismicRecord record = read("7fff", "fff9");
    EXPECT_EQ(record[1].Header.SourceEasting, 20.0 * 32767);
    EXPECT_FLOAT_EQ(record[1].Header.SourceElevation, 30.F / 7);
    EXPECT_EQ(console.Warnings().size(), 2) << console.Text();
    EXPECT_THAT(console.WarningText(),
                testing::AllOf(HasSubstr("the coordinate scalar 32767 at byte 3671 of the file (byte 71 of a "
                                         "trace header) is none of"),
                               HasSubstr("the coordinates are multiplied by 32767 as it stands, in file: "),
                               HasSubstr("the elevation scalar -7 at byte 3669 of the file"),
                               HasSubstr("the elevations and depths are divided by 7"),
                               HasSubstr("line.sgy")));
}
