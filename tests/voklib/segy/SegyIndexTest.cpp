#include "SegyFixture.h"
#include "base/FileSync.h"
#include "base/OutputLock.h"
#include "base/VokConsole.h"
#include "support/appendedline/AppendedLine.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <tuple>
#include <unistd.h>

class SegyIndexTest : public SegyFixture
{
protected:
    /// After the signature, the name "line.sgy", the reserved values, the data file's size and time of
    /// change, whether the rows are in order, whether their order follows them, and the format.
    static constexpr int PropertiesStart = 8 + 20 + 12 + 16 + 2 + 615;
    static constexpr int CellSize = 13;

    void ExpectRefusal(const char* error)
    {
        console.Clear();
        const SegyData data = OpenIndexed();
        EXPECT_FALSE(data.IsValid() || data.IsIndexed());
        EXPECT_EQ(data.Status(), DeviceStatus::BadIndex);
        EXPECT_THAT(console.Text(), HasSubstr(error));
    }

    /// Appends a record of traces of these headers to the dataset of the fixture's shape, as a job's output
    /// does, and indexes what it added.
    std::optional<bool> AppendAndIndex(const Headers& headers)
    {
        DatasetDescription incoming = shape;
        incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
        SegyData data(&console, path, SegyData::Appending(), incoming);
        EXPECT_TRUE(data.IsValid()) << console.Text();
        data.TallyAppendedTraces();
        SeismicRecord record = RecordOf(headers);
        EXPECT_TRUE(data.WriteRecord(record) && data.Close()) << console.Text();
        return data.IndexAppendedTraces();
    }

    /// The index file's bytes, but for the table of runs that a merge leaves in its reserved block, before
    /// its rows, and which the next merge writes again.
    QByteArray IndexBytesBesideItsRunTable() const
    {
        QByteArray bytes = ReadFileBytes(indexPath);
        SegyIndexFile index;
        if (index.ReadHeader(VokConsole::Silent(), indexPath)) {
            constexpr int ReservedSize = sizeof(index.ReservedBlock);
            bytes.replace(index.HeaderBytes().size() - ReservedSize, ReservedSize,
                          QByteArray(ReservedSize, 0));
        }
        return bytes;
    }

    /// Copies the dataset to `copy`, an earlier copy and its index replaced, and indexes the copy whole
    /// from its data, in the fixture's order; false where it cannot.
    bool IndexACopyWhole(const QString& copy)
    {
        QFile::remove(copy);
        SegyIndex::RemoveFiles(copy);
        if (!QFile::copy(path, copy))
            return false;
        SegyData plain(&console, copy, OpenMode::Read, format);
        plain.SortKeys = shape.SortKeys;
        plain.Dimension = shape.Dimension;
        return plain.RebuildIndex(shape.HeaderKeys);
    }
};

TEST_F(SegyIndexTest, ShuffledShotsComeInCmpOrder)
{
    WriteIndexed(ShuffledShots(10, 24));
    SegyData data = OpenIndexed();
    EXPECT_EQ(data.Records, 10);
    ASSERT_TRUE(data.SortRecords(SortOrder::Cmp));
    EXPECT_EQ(std::tuple(data.NumberOfRecords(), data.TracesPerRecord, data.Index()->FewestTraces()),
              std::tuple(42, 10, 1));

    int traces = 0;
    for (int number = 42; number >= 1; --number) {
        const SeismicRecord record = Read(data, number);
        EXPECT_EQ(record.RecordNumber, number);
        EXPECT_THAT(ValuesOf(record, Key::Cmp), testing::Each(number + 2));
        EXPECT_TRUE(std::ranges::is_sorted(ValuesOf(record, Key::Offset)));
        for (const SeismicTrace& trace : record)
            EXPECT_THAT(SamplesOf(trace), ElementsAre(trace.Header.FieldFile, trace.Header.Channel, 0, 0));
        traces += record.TraceCount();
    }
    EXPECT_EQ(traces, 240);

    SeismicTrace trace(data), fromIndex;
    ASSERT_TRUE(data.ReadTraceAt(trace, 5, 2) && data.HeaderFromIndexAt(fromIndex, 5, 2));
    EXPECT_EQ(trace, Read(data, 5)[1]);
    EXPECT_EQ(fromIndex.Header.BytePosition, trace.Header.BytePosition);
    // Workers that share the dataset read the same trace at its own position; the current record stays.
    SeismicTrace shared(data), current(data);
    ASSERT_TRUE(data.SeekRecord(7) && data.ReadTraceSharedAt(shared, 5, 2));
    EXPECT_EQ(shared, trace);
    ASSERT_TRUE(data.ReadTraceOfRecord(current, 1));
    EXPECT_EQ(current, Read(data, 7)[0]);
    EXPECT_FALSE(data.ReadTraceSharedAt(shared, 1, 2) || data.ReadTraceSharedAt(shared, 43, 1));
    EXPECT_FALSE(data.HeaderFromIndexAt(fromIndex, 1, 2) || data.HeaderFromIndex(fromIndex, 240));
    EXPECT_FALSE(data.ReadTraceAt(trace, 1, 2) || data.SeekRecordTrace(1, 1));
}

TEST_F(SegyIndexTest, TheFileHasItsFixedLayout)
{
    shape.Kind = DatasetKind::Seismic;
    shape.HeaderKeys = {};
    WriteIndexed({{.FieldFile = 7, .Channel = 8, .Attribute = 5, .SliceNumber = 3, .GatherIndex = 9}});

    const QByteArray bytes = ReadFileBytes(indexPath);
    const auto hex = [&](int start, int size) { return bytes.mid(start, size).toHex(); };
    // The record has 47 integers, 122 reals and 4 flags.
    constexpr int keysStart = PropertiesStart + 47 * 4 + 122 * 8 + 4;
    constexpr int rowsStart = keysStart + 44 + 800;
    EXPECT_EQ(hex(0, 14), "000003ed0000000f00000010006c");
    EXPECT_EQ(hex(56, 2), "0100");
    const std::optional<FileStamp> data = FileStamp::Of(path);
    ASSERT_TRUE(data);
    EXPECT_EQ(hex(40, 8), QByteArray::number(data->Size, 16).rightJustified(16, '0'));
    EXPECT_EQ(hex(PropertiesStart, 16), "0000001f000000010000000100000004");
    EXPECT_EQ(hex(PropertiesStart + 77, 16), "40140000000000004014000000000000");
    EXPECT_EQ(hex(keysStart - 8, 12), "000000090000000900000005");
    EXPECT_EQ(hex(rowsStart, 2 * CellSize), "000000060040ac2000000000000000000600401c000000000000");
    // The rows are followed by the list of their field files: 64 zeros, a head (signature, count, size,
    // checksum, signature), the field files, and a tail (signature, the first trace and the count of those
    // it lists, its count, the least and the greatest, the two checksums, signature).
    const int list = rowsStart + 5 * CellSize;
    EXPECT_EQ(bytes.size(), list + 64 + 24 + 4 + 36);
    EXPECT_EQ(hex(list, 64), QByteArray(128, '0'));
    EXPECT_EQ(hex(list + 64, 16), "5342464c000000010000000000000080");
    EXPECT_EQ(hex(list + 84, 8), "5342464c00000007");
    EXPECT_EQ(hex(list + 92, 24), "5342464c000000000000000100000001000000070000000"
                                  "7");
    EXPECT_EQ(hex(list + 124, 4), "5342464c");
}

TEST_F(SegyIndexTest, TheDescriptionSurvives)
{
    shape = {.Kind = DatasetKind{96},
             .Dimension = 3,
             .GeometryAssigned = true,
             .Stacked = true,
             .ZeroOffsetGeometry = true,
             .SamplesPerTrace = 4,
             .SampleInterval = 0.1F,
             .StartValue = 1,
             .SortKeys = ByCmp,
             .GroupInterval = 2,
             .CmpInterval = 3,
             .CmpNumberIncrement = 4,
             .Grid = {5.1, 6.1, 0.6, 0.8, -7, 8, 9, 10, 11, 12},
             .SliceSpacing = 13,
             .FrequencyIncrement = 14,
             .AxisCount = 15,
             .PanelAxisFirst = 16,
             .PanelAxisLast = 17,
             .TraceKey = Key::Cmp,
             .TraceKeyCount = 18,
             .TraceKeyFirst = 19,
             .TraceKeyLast = 20};
    format.ByteOrder = SegyByteOrder::NotSet;
    Headers headers(2, {.ElevationScalar = -100});
    for (int code = 1; code < TraceHeaderKeyCount; ++code)
        headers[1].SetField(Key{code}, code % 30 + 1);
    headers[1].CmpElevation = 12.34;

    SegyData written = Create();
    SeismicRecord record = RecordOf(headers);
    ASSERT_TRUE(written.WriteRecord(record) && written.RebuildIndex({Key::CmpElevation}));
    const SegyData read = OpenIndexed();
    EXPECT_EQ(read.Format().ByteOrder, SegyByteOrder::BigEndian);
    EXPECT_EQ(read.MaxHeaderValue(Key::CmpElevation), 12.34);
    EXPECT_EQ(read.HeaderKeys.ValueOf(read.Index()->Rows().Row(1), Key::CmpElevation), 12.34);
    EXPECT_EQ(read.MaximumAbsoluteAmplitude, 3);
    EXPECT_EQ(read.LastFrequency(), 8);
    EXPECT_EQ(std::tuple(read.Grid, read.AxisCount, read.TraceKeyLast), std::tuple(shape.Grid, 15, 20.F));

    written.Ranges[Key::UserDefined8] = {};
    EXPECT_TRUE(read.Description() == written.Description());
}

TEST_F(SegyIndexTest, AScanInManyBlocksSeesEveryTrace)
{
    shape.SamplesPerTrace = 4000;
    Headers headers = ShuffledShots(30, 30);
    headers[700].Offset = -5;
    WriteIndexed(headers);
    EXPECT_EQ(console.Messages().size(), 100);
    EXPECT_EQ(console.Messages().last(), "Scan of traces: 900  completed");

    const SegyData data = OpenIndexed();
    EXPECT_EQ(data.Ranges[Key::Offset], (HeaderRange{-5, 750}));
    EXPECT_EQ(data.Ranges[Key::TraceNumber], (HeaderRange{1, 900}));
    for (int trace = 0; trace < 900; ++trace)
        ASSERT_EQ(data.HeaderKeys.ValueOf(data.Index()->Rows().Row(trace), Key::Cmp), headers[trace].Cmp);
}

TEST_F(SegyIndexTest, AnEmptyIndexIsFilledWhenItIsWritten)
{
    SegyData data = Create();
    SeismicRecord record = RecordOf(ShuffledShots(3, 2));
    ASSERT_TRUE(data.CreateIndex({Key::Cmp}) && data.WriteIndex());
    EXPECT_EQ(OpenIndexed().NumberOfRecords(), 0);

    ASSERT_TRUE(data.WriteRecord(record) && data.SetSortKeys(ByCmp) && data.WriteIndex());
    EXPECT_EQ(OpenIndexed().NumberOfRecords(), 6);
    EXPECT_EQ(console.ErrorText(), "");
}

TEST_F(SegyIndexTest, ATraceIsRewrittenThroughTheIndex)
{
    WriteIndexed(ShuffledShots(3, 4));
    {
        SegyData data(&console, path, SegyData::Appending{}, OpenIndexed());
        SeismicRecord record = Read(data, 2);
        for (SeismicTrace& trace : record)
            trace.Samples()[2] = 7;
        ASSERT_TRUE(data.WriteRecordAt(record, 2));
        record[2].Samples()[3] = 8;
        ASSERT_TRUE(data.SeekRecord(2) && data.WriteTraceAt(record[2], 3));
        EXPECT_FALSE(data.WriteTraceAt(record[2], 5));
    }

    // Once the writer has closed the file, its index describes it again.
    SegyData reopened = OpenIndexed();
    EXPECT_THAT(SamplesOf(Read(reopened, 2)[2]), ElementsAre(2, 3, 7, 8));
    EXPECT_THAT(SamplesOf(Read(reopened, 2)[3]), ElementsAre(2, 4, 7, 0));
    for (const SeismicTrace& trace : Read(reopened, 3))
        EXPECT_EQ(trace.Samples()[2], 0);
}

TEST_F(SegyIndexTest, AHeaderOnlyIndexDescribesButNeitherReadsNorWrites)
{
    WriteIndexed(ShuffledShots(3, 2));
    SegyData data = OpenIndexed(IndexMode::HeaderOnly);
    SeismicRecord record;
    EXPECT_EQ(std::tuple(data.Records, data.Index()->MostTraces(), data.SortKeys), std::tuple(3, 2, ByShot));
    EXPECT_FALSE(data.ReadRecordAt(record, 1) || data.WriteIndex() || data.SetSortKeys(ByCmp));
    EXPECT_EQ(console.Errors().size(), 3);
}

TEST_F(SegyIndexTest, OnlyTheFileNamesSuffixIsCut)
{
    EXPECT_EQ(SegyIndex::IndexPath("/d.indx/v1.2/line"), "/d.indx/v1.2/line.indx");
    EXPECT_EQ(SegyIndex::BackupPath("/d/a.b.segy"), "/d/a.b.indxbak");
    EXPECT_EQ(SegyIndex::DataPath("/d/line1.indx"), "/d/line1.sgy");
    EXPECT_EQ(SegyIndex::DataPath("/d.indx/line1.segy"), "/d.indx/line1.segy");

    WriteIndexed({{}});
    ASSERT_TRUE(QFile::rename(path, folder.Path("new.sgy")) &&
                QFile::rename(indexPath, folder.Path("new.indx")));
    EXPECT_TRUE(SegyData(&console, folder.Path("new.indx"), IndexMode::FullRead).IsValid());

    path = indexPath;
    SegyData namedLikeAnIndex = Create();
    EXPECT_FALSE(namedLikeAnIndex.RebuildIndex({}));
    namedLikeAnIndex.RemoveIndexFile();
    EXPECT_EQ(ReadFileBytes(path).size(), DataStart);
}

TEST_F(SegyIndexTest, AnIndexThatIsDamagedOrDoesNotFitIsRefused)
{
    // Of what the index holds before the list of its field files, which it can do without.
    const auto indexSize = [&] {
        const QByteArray bytes = ReadFileBytes(indexPath);
        return bytes.size() - FieldFileListBytes(bytes);
    };
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { QFile::remove(indexPath); }, "error opening index file."},
        {[&] { Patch(indexPath, 1, "000003ec"); }, "does not appear to be a segy index file"},
        {[&] { Patch(indexPath, 5, "00000010"); }, "does not support version 16"},
        {[&] { Patch(indexPath, 5, "0000000b"); }, "Old format index file"},
        {[&] { QFile::resize(indexPath, indexSize() - 1); }, "damaged"},
        {[&] { QFile::resize(indexPath, IndexRowsEnd()); }, "damaged"},
        {[&] { QFile::resize(indexPath, 900); }, "damaged"},
        {[&] { Patch(indexPath, PropertiesStart + 5, "7fffffff"); }, "damaged"},
        {[&] { Patch(indexPath, PropertiesStart + 13, "00000005"); }, "damaged"},
        {[&] { Patch(indexPath, IndexRowsEnd() - CellSize + 4, "0a"); }, "damaged"},
        {[&] { Patch(indexPath, IndexRowsEnd() - 7 * CellSize + 8, "ff"); }, "does not fit"},
        // The first and the last trace of the order lie within the traces.
        {[&] { Patch(indexPath, IndexRowsEnd() + 1, "00000004"); }, "damaged"},
        {[&] { Patch(indexPath, IndexRowsEnd() + 13, "ffffffff"); }, "damaged"},
        {[&] { Write(ShuffledShots(2, 3)); }, "the index was not built from the data file beside it"},
        {[&] { QFile::resize(path, DataStart + 4 * TraceLength - 1); }, "was not built from the data file"},
    };
    for (const auto& [damage, error] : cases) {
        WriteIndexed(ShuffledShots(2, 2));
        damage();
        ExpectRefusal(error);
    }
}

TEST_F(SegyIndexTest, ADamagedIndexIsToldFromOneOfAnotherKindOrRelease)
{
    const auto indexSize = [&] { return static_cast<int>(ReadFileBytes(indexPath).size()); };
    const struct
    {
        std::function<void()> Damage;
        IndexState State;
        bool HeaderIsSound;
        const char* Reason;
    } cases[] = {
        {[&] { QFile::resize(indexPath, indexSize() / 2); }, IndexState::Damaged, true,
         "and the rows of its"},
        {[&] { WriteFileBytes(indexPath, ReadFileBytes(indexPath) + QByteArray(64, 'x')); },
         IndexState::Damaged, true, "bytes"},
        // Zeros where an appended run's head goes are a run that a kill cut short, which is none.
        {[&] { QFile::resize(indexPath, indexSize() + CellSize); }, IndexState::Current, false, ""},
        {[&] { QFile::resize(indexPath, IndexRowsEnd() + 4); }, IndexState::Damaged, true,
         "their order at byte"},
        {[&] { Patch(indexPath, IndexRowsEnd() - CellSize + 1, "00000000"); }, IndexState::Damaged, true,
         "its rows are damaged"},
        {[&] { QFile::resize(indexPath, PropertiesStart + 40); }, IndexState::Damaged, false,
         "its header cannot be read"},
        {[&] { QFile::resize(indexPath, 3); }, IndexState::Damaged, false, "its header cannot be read"},
        {[&] { Patch(indexPath, 1, "000003ec"); }, IndexState::Unreadable, false, ""},
        {[&] { Patch(indexPath, 5, "00000010"); }, IndexState::Unreadable, false, ""},
        {[] {}, IndexState::Current, false, ""},
    };
    for (const auto& [damage, state, headerIsSound, reason] : cases) {
        // Enough traces that half the index is all rows.
        WriteIndexed(ShuffledShots(10, 12));
        damage();
        const IndexCheck check = SegyIndex::Check(path);
        EXPECT_EQ(check.State, state) << reason;
        EXPECT_EQ(check.HeaderIsSound, headerIsSound) << reason;
        EXPECT_THAT(check.Reason.toStdString(), HasSubstr(reason));
    }
}

TEST_F(SegyIndexTest, OlderVersionsAreReadAsFarAsTheyGo)
{
    WriteIndexed({{.Channel = 3, .GatherIndex = 9}});
    QByteArray bytes = ReadFileBytes(indexPath);
    bytes.chop(FieldFileListBytes(bytes)); // No version before 15 lists field files.
    const int keysStart = bytes.size() - 7 * CellSize - 800 - 60;
    bytes.remove(keysStart - 8, 8); // The range of the gather index came with version 11,
    // the data file's stamp with 13, the flag of rows in order with 14 and that of their order with 15.
    bytes.remove(40, 16 + 2);
    for (const char version : {10, 9}) {
        bytes[7] = version;
        WriteFileBytes(indexPath, bytes);
        SegyIndexFile file;
        EXPECT_EQ(SegyIndex::ReadHeader(&console, path), version);
        EXPECT_EQ(file.Read(&console, indexPath, IndexMode::FullRead), version == 10);
        EXPECT_EQ(file.Keys, shape.HeaderKeys);
    }
    EXPECT_EQ(console.ErrorText(), "");
}

TEST_F(SegyIndexTest, AFailedWriteLeavesTheOldIndex)
{
    WriteIndexed(ShuffledShots(5, 5));
    ASSERT_TRUE(OpenIndexed().BackupIndex());
    const QByteArray before = ReadFileBytes(indexPath);
    const QByteArray backup = ReadFileBytes(indexPath + "bak");
    const QString failure = QString("error writing index file: %1 - File too large (the files that this job "
                                    "writes are limited to %2 bytes)")
                                .arg(indexPath)
                                .arg(before.size() - 1);
    // Without the order of its rows, which an index of them by their numbers, or of rows that changed, does
    // not hold.
    const int rowsEnd = IndexRowsEnd();
    const std::string shortFailure = QString("limited to %1 bytes").arg(rowsEnd - 1).toStdString();
    {
        SegyData data = OpenIndexed();
        const FullDisk full(before.size() - 1);
        EXPECT_FALSE(data.WriteIndex());
        // With the system's own reason, which a code of 0 would not give.
        EXPECT_THAT(console.Text(), testing::AllOf(HasSubstr("error writing index file trace sort list. - "
                                                             "QFileDevice Error code"),
                                                   HasSubstr(failure.toStdString())));
        EXPECT_TRUE(ReadFileBytes(indexPath) == before);
    }
    // Rows that change go through a new index file too, which holds no order of them: the order is that of
    // the rows before.
    {
        console.Clear();
        SegyData data = OpenIndexed();
        const FullDisk full(rowsEnd - 1);
        EXPECT_FALSE(data.ComputeCmpCoordinates());
        EXPECT_THAT(console.ErrorText(), HasSubstr(shortFailure));
        EXPECT_TRUE(ReadFileBytes(indexPath) == before);
    }
    // A rebuild writes its rows as the scan makes them, beside the old index, which stays as it was.
    console.Clear();
    SegyData plain = OpenPlain();
    {
        const FullDisk full(rowsEnd - 1);
        EXPECT_FALSE(plain.RebuildIndex(shape.HeaderKeys));
    }
    EXPECT_THAT(console.ErrorText(), HasSubstr(shortFailure));
    EXPECT_THAT(console.ErrorText(), testing::Not(HasSubstr("reading")));
    EXPECT_FALSE(plain.IsIndexed());
    EXPECT_TRUE(ReadFileBytes(indexPath) == before);
    EXPECT_TRUE(ReadFileBytes(indexPath + "bak") == backup);
    EXPECT_EQ(QDir(folder.Path(".")).entryList({"*.part"}, QDir::Hidden | QDir::Files), QStringList());

    ASSERT_TRUE(plain.RebuildIndex(shape.HeaderKeys));
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
}

TEST_F(SegyIndexTest, ABackupUndoesChangesOfTheSameDatasetOnly)
{
    shape.HeaderKeys = {Key::CmpEasting, Key::SourceEasting, Key::ReceiverEasting};
    WriteIndexed({{.SourceEasting = 1000, .ReceiverEasting = 1100}, {.Channel = 1, .SourceEasting = 10}});
    const QByteArray original = ReadFileBytes(indexPath);

    SegyData data = OpenIndexed();
    ASSERT_TRUE(data.BackupIndex() && data.ComputeCmpCoordinates() && data.BackupIndex());
    SegyData changed = OpenIndexed();
    EXPECT_THAT(ValuesOf(Read(changed), Key::CmpEasting), ElementsAre(1050, 5));
    EXPECT_EQ(changed.Ranges[Key::CmpEasting], (HeaderRange{5, 1050}));

    ASSERT_TRUE(data.RestoreIndex());
    EXPECT_THAT(ValuesOf(Read(data), Key::CmpEasting), ElementsAre(0, 0));
    EXPECT_TRUE(ReadFileBytes(indexPath) == original);

    WriteIndexed({{}});
    SegyData smaller = OpenIndexed();
    EXPECT_FALSE(smaller.RestoreIndex());
    EXPECT_EQ(smaller.TotalTraces, 1);
    EXPECT_THAT(console.ErrorText(), HasSubstr("does not fit"));

    path = folder.Path("other.sgy");
    WriteIndexed({{}, {}});
    QFile::copy(indexPath + "bak", folder.Path("other.indxbak"));
    EXPECT_FALSE(OpenIndexed().RestoreIndex());
    EXPECT_THAT(console.ErrorText(), HasSubstr("file name error"));
    EXPECT_TRUE(SegyIndex::RemoveFiles(path));
    EXPECT_EQ(QDir(folder.Path()).entryList({"other*"}), QStringList{"other.sgy"});
}

TEST_F(SegyIndexTest, MutatedFilesAreReadOrRefusedWithAReason)
{
    WriteIndexed(ShuffledShots(3, 2));
    ASSERT_TRUE(OpenIndexed().BackupIndex());

    const auto readAll = [&](SegyData& data) {
        SeismicRecord record(&data);
        for (int number = 1; number <= data.NumberOfRecords(); ++number)
            EXPECT_TRUE(data.ReadRecordAt(record, number));
    };
    const QStringList files = {path, indexPath, indexPath + "bak"};
    const QByteArrayList originals = {ReadFileBytes(files[0]), ReadFileBytes(files[1]),
                                      ReadFileBytes(files[2])};
    for (unsigned seed = 0; seed < 450; ++seed) {
        SCOPED_TRACE(seed);
        const int victim = seed % 3;
        // Nothing depends on the text header, so the damage goes to the rest.
        const int spared = victim == 0 ? 3200 : 0;
        for (int i = 0; i < files.size(); ++i)
            WriteFileBytes(files[i],
                           i != victim ? originals[i]
                                       : originals[i].left(spared) + Mutated(originals[i].mid(spared), seed));
        console.Clear();

        SegyData data = seed % 6 == 0 ? OpenPlain() : OpenIndexed();
        if (data.IsValid() && (victim != 2 || data.RestoreIndex()))
            readAll(data);
        else
            EXPECT_NE(console.ErrorText() + console.WarningText(), "");
    }
}

// The rows of an index that was read stay in its file and are read as the records need them: what a
// trace's row says reaches the trace, from many workers at once, and a file cut short under them fails
// the read instead of giving other values.
TEST_F(SegyIndexTest, RowsAreReadFromTheIndexFileAsRecordsNeedThem)
{
    const Headers headers = ShuffledShots(12, 20);
    WriteIndexed(headers);
    {
        // The index gives each trace an offset that its header does not hold.
        SegyIndexFile index;
        ASSERT_TRUE(index.Read(&console, indexPath, IndexMode::FullRead));
        ASSERT_TRUE(index.Rows.Hold());
        for (int trace = 0; trace < index.Rows.RowCount(); ++trace)
            index.Keys.SetValue(index.Rows.Held().Row(trace), Key::Offset, 1000 + trace);
        ASSERT_TRUE(index.Write(&console, indexPath));
    }
    SegyData data = OpenIndexed();
    ASSERT_TRUE(data.IsIndexed() && data.Index()->HasRows()) << console.Text();
    EXPECT_FALSE(data.Index()->Rows().IsHeld());
    ASSERT_EQ(data.NumberOfRecords(), 12);

    const auto expectedOffsets = [&](const SeismicRecord& record) {
        std::vector<double> offsets;
        for (const SeismicTrace& trace : record)
            offsets.push_back(1000 + static_cast<double>(trace.Header.BytePosition - DataStart) / (240 + 16));
        return offsets;
    };
    std::vector<std::thread> workers;
    std::atomic<int> wrong = 0;
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&, worker] {
            for (int round = 0; round < 20; ++round) {
                for (int number = 1 + worker % 2; number <= 12; number += 2) {
                    SeismicRecord record;
                    if (!data.ReadRecordAt(record, number) || record.TraceCount() != 20 ||
                        ValuesOf(record, Key::Offset) != expectedOffsets(record))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong, 0);

    SeismicTrace trace;
    ASSERT_TRUE(data.HeaderFromIndexAt(trace, 3, 4));
    EXPECT_EQ(trace.Header.Offset, 1000 + (trace.Header.BytePosition - DataStart) / (240 + 16));

    ASSERT_TRUE(QFile::resize(indexPath, QFileInfo(indexPath).size() - 100 * CellSize));
    console.Clear();
    SeismicRecord record;
    bool allRead = true;
    for (int number = 1; number <= 12; ++number)
        allRead = data.ReadRecordAt(record, number) && allRead;
    EXPECT_FALSE(allRead);
    EXPECT_EQ(data.Status(), DeviceStatus::BadIndex);
    EXPECT_THAT(console.Text(), HasSubstr("the rows of the index cannot be read for file: "));
}

// The index of a file that is written whole comes from the rows taken as its traces were encoded; it must be
// what a scan of the file gives, whatever the file does to the values: integers cut and clipped, IBM floats
// that lose bits of a float's fraction, subnormal floats, headers that need scalars, dead traces left out.
TEST_F(SegyIndexTest, TheRowsTakenAsTracesAreWrittenAreThoseThatAScanOfTheFileGives)
{
    // The largest magnitude, 123456.789, loses bits as an IBM float; integers clip it.
    const std::vector<double> samples[] = {
        {0.3, -123456.789, 1e-40, -40000.5, 40000.7, 7.1, -0.0, 98765.4321},
        {-1.0000001, 1.0000002, 0, 0, 0, 0, 0, 16777.5},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {-128.9, 127.9, -3e-39, 99.5, 1e-30, -1e-30, 0.5, -0.5},
    };
    shape.SamplesPerTrace = 8;
    shape.HeaderKeys = {Key::Cmp, Key::Offset, Key::SourceEasting, Key::ReceiverElevation, Key::StaticTime};
    for (const SampleFormat code : {SampleFormat::IbmFloat, SampleFormat::IeeeFloat, SampleFormat::Int32,
                                    SampleFormat::Int16, SampleFormat::Int8}) {
        for (const SegyByteOrder order : {SegyByteOrder::BigEndian, SegyByteOrder::LittleEndian}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(code) << ", order " << static_cast<int>(order));
            format.ByteOrder = order;
            format.SampleFormatWord = {format.SampleFormatWord.Location, true, code};
            std::optional<IndexRows> tallied;
            DatasetDescription talliedRanges;
            {
                SegyData data = Create();
                ASSERT_TRUE(data.IsValid()) << console.Text();
                data.WriteDeadTraces = false;
                data.TallyWrittenTraces();
                for (int shot = 1; shot <= 5; ++shot) {
                    SeismicRecord record(0, shape.SamplesPerTrace, shape.SampleInterval);
                    for (int channel = 1; channel <= 4; ++channel) {
                        SeismicTrace& trace = record.AddTrace();
                        trace.Header = {.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel};
                        trace.Header.Offset = -25.5F * channel;
                        trace.Header.StaticTime = 0.25F * shot;
                        trace.Header.SourceEasting = 512345.678 + shot;
                        trace.Header.ReceiverElevation = 12.345F * channel;
                        trace.Header.TraceType = shot == 3 && channel == 2 ? DeadTraceType : LiveTraceType;
                        trace.SetSamplesDouble(samples[(shot + channel) % 4]);
                    }
                    // Samples beyond the file's length are not written, and count for nothing.
                    if (shot == 5) {
                        record[3].SetSampleCount(10);
                        record[3].SetSamplesDouble(std::vector<double>{1, -2, 3, -4, 5, -6, 7, -8, 9, 5e5});
                    }
                    ASSERT_TRUE(data.WriteRecord(record)) << console.Text();
                }
                ASSERT_TRUE(data.Close() && data.RebuildIndex(shape.HeaderKeys)) << console.Text();
                tallied = data.Index()->Rows();
                talliedRanges = data.Description();
            }
            // The index went into its file row by row, the header last: it is the index that is written whole
            // from rows in memory, byte for byte.
            const auto expectWrittenWhole = [&] {
                SegyIndexFile whole;
                ASSERT_TRUE(whole.Read(&console, indexPath, IndexMode::FullRead) && whole.Rows.Hold());
                const QString wholePath = folder.Path("whole.indx");
                ASSERT_TRUE(whole.Write(&console, wholePath)) << console.Text();
                EXPECT_TRUE(ReadFileBytes(indexPath) == ReadFileBytes(wholePath));
            };
            expectWrittenWhole();
            SegyData scanned = OpenPlain();
            ASSERT_TRUE(scanned.IsValid() && scanned.RebuildIndex(shape.HeaderKeys)) << console.Text();
            expectWrittenWhole();
            ASSERT_EQ(tallied->RowCount(), 19);
            EXPECT_TRUE(*tallied == scanned.Index()->Rows());
            for (const TraceHeaderKey key : ScannedRangeKeys())
                EXPECT_EQ(talliedRanges.Ranges[key], scanned.Ranges[key])
                    << TraceHeaderKeyName(key).toStdString();
            EXPECT_EQ(std::bit_cast<std::uint32_t>(talliedRanges.MaximumAbsoluteAmplitude),
                      std::bit_cast<std::uint32_t>(scanned.MaximumAbsoluteAmplitude));
        }
    }
}

// Where traces are written over others, the rows taken no longer tell the file, and the index is scanned.
TEST_F(SegyIndexTest, ATraceWrittenOverAnotherLeavesTheIndexToAScan)
{
    SegyData data = Create(OpenMode::Rewrite);
    ASSERT_TRUE(data.IsValid()) << console.Text();
    data.TallyWrittenTraces();
    SeismicRecord record =
        RecordOf({{.FieldFile = 1, .Channel = 1, .Cmp = 5}, {.FieldFile = 1, .Channel = 2}});
    ASSERT_TRUE(data.WriteRecord(record));
    record[1].Header.Cmp = 77;
    record[1].SetSamplesDouble(std::array<double, 2>{-9000, 3});
    ASSERT_TRUE(data.WriteRecordAt(record, 1));
    ASSERT_TRUE(data.Close() && data.RebuildIndex(shape.HeaderKeys)) << console.Text();
    EXPECT_EQ(data.Index()->Keys().ValueOf(data.Index()->Rows().Row(1), Key::Cmp), 77);
    EXPECT_EQ(data.MaximumAbsoluteAmplitude, 9000);
    EXPECT_EQ(data.Ranges[Key::Cmp], (HeaderRange{5, 77}));
}

// The rows that a file's writer takes are kept in blocks as they grow, and the index made from them is
// the one that a scan of the file gives.
TEST_F(SegyIndexTest, ManyRowsTakenAsTracesAreWrittenAreThoseOfAScan)
{
    shape.SortKeys = ByCmp;
    SegyData data = Create();
    ASSERT_TRUE(data.IsValid()) << console.Text();
    data.TallyWrittenTraces();
    for (int shot = 1; shot <= 40; ++shot) {
        Headers headers;
        for (int channel = 1; channel <= 1000; ++channel)
            headers.push_back({.FieldFile = shot,
                               .Channel = channel,
                               .Cmp = 2.F * shot + channel,
                               .Offset = 25.F * channel - shot});
        SeismicRecord record = RecordOf(headers);
        ASSERT_TRUE(data.WriteRecord(record)) << console.Text();
    }
    console.Clear();
    ASSERT_TRUE(data.Close() && data.RebuildIndex(shape.HeaderKeys)) << console.Text();
    EXPECT_THAT(console.Text(), Not(HasSubstr("Scan of traces")));
    const IndexRows tallied = data.Index()->Rows();
    ASSERT_EQ(tallied.RowCount(), 40'000);

    SegyData scanned = OpenPlain();
    scanned.SortKeys = ByCmp;
    ASSERT_TRUE(scanned.IsValid() && scanned.RebuildIndex(shape.HeaderKeys)) << console.Text();
    EXPECT_THAT(console.Text(), HasSubstr("Scan of traces"));
    EXPECT_TRUE(tallied == scanned.Index()->Rows());
    const SegyIndex& order = *data.Index();
    ASSERT_EQ(order.RecordCount(), scanned.Index()->RecordCount());
    EXPECT_EQ(order.RecordCount(), 1078);
    bool sameOrder = true;
    for (int position = 0; position < order.TraceCount(); ++position)
        sameOrder = sameOrder && order.TraceAt(position) == scanned.Index()->TraceAt(position);
    EXPECT_TRUE(sameOrder);
}

// A job that is killed while it writes leaves the index that it was building under its temporary name, as
// far as it got: rows, and zeros where the header will stand. Nobody takes that for an index.
TEST_F(SegyIndexTest, AnIndexCutShortWhileItIsBuiltIsNoIndex)
{
    const QDir dir(folder.Path("."));
    const auto underway = [&] {
        const QStringList names = dir.entryList({".line.indx*"}, QDir::Files | QDir::Hidden);
        return names.size() == 1 ? dir.filePath(names.front()) : QString();
    };
    QString left;
    QByteArray leftBytes;
    {
        SegyData data = Create();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        data.TallyWrittenTraces();
        // Enough rows for blocks of them to have gone into the file.
        SeismicRecord record = RecordOf(ShuffledShots(1, 500));
        for (int shot = 1; shot <= 40; ++shot)
            ASSERT_TRUE(data.WriteRecord(record)) << console.Text();
        left = underway();
        ASSERT_FALSE(left.isEmpty());
        leftBytes = ReadFileBytes(left);
        ASSERT_GT(leftBytes.size(), 10'000 * CellSize);
        EXPECT_EQ(leftBytes.left(8), QByteArray(8, '\0'));
        ASSERT_TRUE(data.Close());
    }
    // The dataset that ends without its index takes the file with it; a kill leaves it.
    EXPECT_TRUE(underway().isEmpty());
    WriteFileBytes(left, leftBytes);

    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Missing);
    EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(indexPath));
    SegyIndexFile file;
    EXPECT_FALSE(file.ReadHeader(VokConsole::Silent(), left));
    ExpectRefusal("error opening index file.");

    // Even under the index's own name it is refused.
    WriteFileBytes(indexPath, leftBytes);
    EXPECT_NE(SegyIndex::Check(path).State, IndexState::Current);
    ExpectRefusal("this does not appear to be a segy index file");
}

// A header that no longer fits the room left for it in front of the rows (here the name of the data file
// changed meanwhile) has the index written anew from those rows.
TEST_F(SegyIndexTest, AnIndexWhoseHeaderOutgrewItsRoomIsWrittenAnew)
{
    {
        SegyData data = Create();
        data.TallyWrittenTraces();
        SeismicRecord record = RecordOf(ShuffledShots(1, 500));
        for (int shot = 1; shot <= 30; ++shot)
            ASSERT_TRUE(data.WriteRecord(record)) << console.Text();
        data.SetIndexFileName(indexPath, "a-longer-name-than-before.sgy");
        ASSERT_TRUE(data.Close() && data.RebuildIndex(shape.HeaderKeys)) << console.Text();
    }
    SegyIndexFile file;
    ASSERT_TRUE(file.Read(&console, indexPath, IndexMode::FullRead)) << console.Text();
    EXPECT_EQ(file.DatasetName, "a-longer-name-than-before.sgy");
    EXPECT_EQ(file.Rows.RowCount(), 15'000);
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    EXPECT_EQ(QDir(folder.Path(".")).entryList({".line.indx*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A job killed between keeping the earlier index and writing its journal, or between removing the journal
// and the kept index, leaves the kept index alone: the next reader removes it and reads the file as it is;
// while a job holds the file, what is there is that job's and stays.
TEST_F(SegyIndexTest, WhatAnAppendLeftOfItsJournalAloneIsRemoved)
{
    WriteIndexed(ShuffledShots(3, 5));
    const QByteArray data = ReadFileBytes(path), index = ReadFileBytes(indexPath);
    const QString journal = SegyIndex::JournalPath(path), kept = SegyIndex::EarlierIndexPath(path);
    WriteFileBytes(kept, index);
    {
        const OutputLock writer(path);
        ASSERT_TRUE(writer.IsHeld()) << writer.Reason().toStdString();
        EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
        EXPECT_TRUE(QFile::exists(kept));
    }
    EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
    EXPECT_FALSE(QFile::exists(kept) || QFile::exists(journal));
    EXPECT_EQ(ReadFileBytes(path), data);
    EXPECT_EQ(ReadFileBytes(indexPath), index);
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);

    // A journal of the file's own stamp still stands for an append that did not finish, and its kept index
    // comes back.
    const std::optional<FileStamp> stamp = FileStamp::Of(path);
    ASSERT_TRUE(stamp);
    ASSERT_TRUE(SegyIndex::WriteJournal(path, *stamp));
    ASSERT_TRUE(QFile::exists(kept));
    QFile::remove(indexPath);
    EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
    EXPECT_EQ(ReadFileBytes(indexPath), index);
    EXPECT_FALSE(QFile::exists(kept) || QFile::exists(journal));
}

// Anyone who shares the project can write a journal. One that does not prove that it is of an append to
// this very file (its identity, its length and time as the append found them, the job's mark over them and
// the file's bytes) cuts nothing: it is left as it is and named in a warning, and the dataset reads whole.
TEST_F(SegyIndexTest, AJournalThatDoesNotProveItselfCutsNothingAndIsNamed)
{
    WriteIndexed(ShuffledShots(3, 5));
    const QByteArray data = ReadFileBytes(path), index = ReadFileBytes(indexPath);
    const QString journal = SegyIndex::JournalPath(path);
    const QString other = folder.Path("other.sgy");
    ASSERT_TRUE(QFile::copy(path, other));
    // A journal that this program wrote, for a file as it once was.
    const auto genuine = [&](const QString& of, qint64 size) {
        FileStamp earlier = *FileStamp::Of(of);
        earlier.Size = size;
        EXPECT_TRUE(SegyIndex::WriteJournal(of, earlier));
        QByteArray words = ReadFileBytes(SegyIndex::JournalPath(of));
        QFile::remove(SegyIndex::JournalPath(of));
        QFile::remove(SegyIndex::EarlierIndexPath(of));
        return words;
    };
    const QByteArray ownAtHalf = genuine(path, 3600 + 1000);
    QByteArray otherSize = ownAtHalf;
    otherSize.replace(QByteArray(" 4600 "), QByteArray(" 3840 "));
    const std::vector<std::pair<const char*, QByteArray>> forged{
        {"two numbers", "3840 0\n"},
        {"two numbers of the file's own time", "3840 " + QByteArray::number(FileStamp::Of(path)->ModifiedNs)},
        {"an empty file", ""},
        {"words of no stamp", "12 x\n"},
        {"random bytes", QByteArray::fromHex("8f00a1ff10203040506070809a0b0c0d")},
        {"a genuine journal of another file", genuine(other, 3840)},
        {"a genuine journal of this file, its length changed", otherSize},
        {"a genuine journal of this file, written after the file last changed", ownAtHalf},
    };
    for (const auto& [name, words] : forged) {
        SCOPED_TRACE(name);
        console.Clear();
        WriteFileBytes(journal, words);
        EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
        EXPECT_EQ(ReadFileBytes(path), data);
        EXPECT_EQ(ReadFileBytes(indexPath), index);
        EXPECT_EQ(ReadFileBytes(journal), words);
        EXPECT_THAT(console.Text(), HasSubstr(Printable(journal).toStdString()));
        EXPECT_THAT(console.Text(), HasSubstr("left as it is"));
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    }
    QFile::remove(journal);

    // A pipe, a folder or a link at the journal's name is never opened as one, and says what it is.
    const QString outside = folder.Path("outside.txt");
    WriteFileBytes(outside, "3840 0\n");
    const std::vector<std::tuple<const char*, std::function<bool()>, const char*>> odd{
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(journal).constData(), 0666) == 0; },
         "a pipe (FIFO)"},
        {"a folder", [&] { return QDir().mkpath(journal); }, "a folder"},
        {"a symbolic link", [&] { return QFile::link(outside, journal); }, "a symbolic link"},
        {"a hard link",
         [&] {
             return ::link(QFile::encodeName(outside).constData(), QFile::encodeName(journal).constData()) ==
                    0;
         },
         "a hard link"},
    };
    for (const auto& [name, make, kind] : odd) {
        SCOPED_TRACE(name);
        console.Clear();
        ASSERT_TRUE(make());
        EXPECT_EQ(SegyIndex::Settle(&console, path), std::nullopt);
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
        EXPECT_EQ(ReadFileBytes(path), data);
        EXPECT_THAT(console.Text(), HasSubstr(kind));
        EXPECT_FALSE(SegyIndex::WriteJournal(path, *FileStamp::Of(path)));
        EXPECT_EQ(ReadFileBytes(outside), "3840 0\n");
        QDir().rmdir(journal);
        QFile::remove(journal);
    }
}

// Shots appended in the order of the index go after what the index holds, which stays byte for byte as it
// was, and the dataset then reads as through an index built whole from its data. A reader who takes the
// data file as it was before an append reads the index as it stood then; a run that a kill cut short is no
// run. Shots that would change the order, or go on with the last record, leave the index to be rebuilt.
TEST_F(SegyIndexTest, AnAppendInTheIndexsOrderGoesAfterWhatTheIndexHolds)
{
    const auto shots = [](int first, int count) {
        Headers headers;
        for (int shot = first; shot < first + count; ++shot)
            for (int channel = 1; channel <= 5; ++channel)
                headers.push_back({.FieldFile = shot,
                                   .Channel = channel,
                                   .Cmp = 2.F * shot + channel,
                                   .Offset = 25.F * channel * shot});
        return headers;
    };
    WriteIndexed(shots(1, 3));
    std::vector<std::pair<FileStamp, QByteArray>> earlier;
    for (int round = 0; round < 3; ++round) {
        earlier.emplace_back(*FileStamp::Of(path), ReadFileBytes(indexPath));
        EXPECT_EQ(AppendAndIndex(shots(4 + 2 * round, 2)), std::optional(true)) << console.Text();
        EXPECT_TRUE(ReadFileBytes(indexPath).startsWith(earlier.back().second));
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    }
    SegyIndexFile grown;
    ASSERT_TRUE(grown.ReadHeader(&console, indexPath));
    EXPECT_EQ(grown.AppendedRunCount(), 3);
    EXPECT_EQ(grown.Properties.Description.TotalTraces, 45);
    // As the file was before each append.
    for (int round = 0; round < 3; ++round) {
        SegyIndexFile then;
        then.WantedData = earlier[round].first;
        ASSERT_TRUE(then.ReadHeader(&console, indexPath));
        EXPECT_EQ(std::tuple(then.AppendedRunCount(), then.Properties.Description.TotalTraces,
                             then.Properties.Description.Records),
                  std::tuple(round, 15 + 10 * round, 3 + 2 * round));
        EXPECT_TRUE(then.Describes(earlier[round].first));
    }

    // Against an index built whole: the same records, description and ranges.
    const auto readAll = [&](const QString& dataPath) {
        SegyData data(&console, dataPath, IndexMode::FullRead);
        EXPECT_TRUE(data.IsValid()) << console.Text();
        // Each record's traces, as read.
        std::vector<std::vector<SeismicTrace>> records;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            const SeismicRecord record = Read(data, number);
            records.emplace_back(record.begin(), record.end());
        }
        return std::pair(data.Description(), records);
    };
    const QString copy = folder.Path("copy.sgy");
    ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
    const auto [appendedDescription, appendedRecords] = readAll(path);
    const auto [wholeDescription, wholeRecords] = readAll(copy);
    ASSERT_EQ(appendedRecords.size(), 9U);
    EXPECT_EQ(appendedRecords, wholeRecords);
    EXPECT_EQ(std::tuple(appendedDescription.TotalTraces, appendedDescription.Records,
                         appendedDescription.TracesPerRecord, appendedDescription.MaximumAbsoluteAmplitude),
              std::tuple(wholeDescription.TotalTraces, wholeDescription.Records,
                         wholeDescription.TracesPerRecord, wholeDescription.MaximumAbsoluteAmplitude));
    for (const Key key : {Key::FieldFile, Key::Channel, Key::Cmp, Key::Offset, Key::TraceNumber})
        EXPECT_EQ(appendedDescription.Ranges[key], wholeDescription.Ranges[key]) << int(key);

    // A file touched in place is the same file to the last run; a change of the rows writes them whole.
    {
        const FileStamp stamp = *FileStamp::Of(path);
        const QByteArray bytes = ReadFileBytes(path);
        WriteFileBytes(path, bytes);
        ASSERT_TRUE(SegyIndexFile::Restamp(indexPath, stamp, *FileStamp::Of(path)));
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
        SegyData changed(&console, path, IndexMode::FullRead);
        ASSERT_TRUE(changed.IsValid() && changed.ComputeCmpCoordinates()) << console.Text();
        SegyIndexFile rewritten;
        ASSERT_TRUE(rewritten.Read(&console, indexPath, IndexMode::FullRead));
        EXPECT_EQ(rewritten.AppendedRunCount(), 0);
        EXPECT_EQ(rewritten.Properties.Description.TotalTraces, 45);
        EXPECT_EQ(rewritten.Properties.Description.Records, 9);
    }

    // A run that a kill cut short, whose head is still zeros, is none; the next append takes its place.
    const QByteArray whole = ReadFileBytes(indexPath);
    WriteFileBytes(indexPath, whole + QByteArray(200, '\0'));
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    EXPECT_EQ(readAll(path).second, appendedRecords);
    EXPECT_EQ(AppendAndIndex(shots(10, 1)), std::optional(true)) << console.Text();
    EXPECT_TRUE(ReadFileBytes(indexPath).startsWith(whole));
    EXPECT_EQ(readAll(path).second.size(), 10U);

    // Cut back to the file before the last append, the index holds what it held then.
    const FileStamp before = *FileStamp::Of(path);
    EXPECT_EQ(AppendAndIndex(shots(11, 1)), std::optional(true));
    const QByteArray held = ReadFileBytes(indexPath);
    ASSERT_EQ(CutBackTo(path, before), std::nullopt);
    ASSERT_TRUE(SegyIndexFile::CutBackTo(indexPath, before));
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    EXPECT_TRUE(held.startsWith(ReadFileBytes(indexPath)));
    EXPECT_LT(ReadFileBytes(indexPath).size(), held.size());

    // On with the last record, or out of order: the run carries its own order, and the shots join their
    // records as an index built whole has them.
    for (const Headers& unordered : {shots(10, 1), shots(2, 1)}) {
        const QByteArray unchanged = ReadFileBytes(indexPath);
        EXPECT_EQ(AppendAndIndex(unordered), std::optional(true)) << console.Text();
        EXPECT_TRUE(ReadFileBytes(indexPath).startsWith(unchanged));
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
        ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
        EXPECT_EQ(readAll(path).second, readAll(copy).second);
    }
    EXPECT_EQ(readAll(path).second.size(), 10U);
}

// A dataset made empty, as the real-time input makes it, takes its first records as a run after its empty
// index, and reads as through an index built whole, with the ranges of its traces alone.
TEST_F(SegyIndexTest, AnEmptyDatasetTakesItsFirstRecordsAsARun)
{
    const auto shots = [](int first, int count) {
        Headers headers;
        for (int shot = first; shot < first + count; ++shot)
            for (int channel = 1; channel <= 3; ++channel)
                headers.push_back({.FieldFile = shot, .Channel = channel, .Offset = 25.F * channel});
        return headers;
    };
    WriteIndexed({});
    const QByteArray empty = ReadFileBytes(indexPath);
    EXPECT_EQ(AppendAndIndex(shots(7, 2)), std::optional(true)) << console.Text();
    EXPECT_EQ(AppendAndIndex(shots(9, 1)), std::optional(true)) << console.Text();
    EXPECT_TRUE(ReadFileBytes(indexPath).startsWith(empty));
    SegyIndexFile grown;
    ASSERT_TRUE(grown.ReadHeader(&console, indexPath));
    EXPECT_EQ(grown.AppendedRunCount(), 2);

    const QString copy = folder.Path("copy.sgy");
    ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
    SegyData appended(&console, path, IndexMode::FullRead), whole(&console, copy, IndexMode::FullRead);
    ASSERT_TRUE(appended.IsValid() && whole.IsValid()) << console.Text();
    ASSERT_EQ(appended.NumberOfRecords(), 3);
    ASSERT_EQ(whole.NumberOfRecords(), 3);
    for (int number = 1; number <= 3; ++number) {
        const SeismicRecord mine = Read(appended, number), theirs = Read(whole, number);
        EXPECT_EQ(std::vector(mine.begin(), mine.end()), std::vector(theirs.begin(), theirs.end())) << number;
    }
    for (const Key key : {Key::FieldFile, Key::Channel, Key::Offset, Key::TraceNumber})
        EXPECT_EQ(appended.Ranges[key], whole.Ranges[key]) << int(key);
    EXPECT_EQ(appended.Index()->FewestTraces(), 3);
}

// Traces indexed by bin, in a recorder's order: each tape's bins meet the dataset's, come before and after
// them and fall between them, some with an offset that a trace there has already. Each append adds a run
// that carries its own order, the index file keeps its earlier bytes, and the dataset reads, by the
// index's keys and by others, as through an index built whole from its data; read as the data file was
// before an append, the index is what it was then.
// An index read while an append goes on is judged at the size it had when it was read: what the append
// writes after that is not damage, while an index cut shorter since is.
TEST_F(SegyIndexTest, AnIndexThatGrowsAfterItWasReadIsNoDamageAndOneCutShorterIs)
{
    Headers headers;
    for (int shot = 1; shot <= 4; ++shot)
        for (int channel = 1; channel <= 5; ++channel)
            headers.push_back({.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel});
    WriteIndexed({headers.begin(), headers.begin() + 10});
    ASSERT_EQ(AppendAndIndex({headers.begin() + 10, headers.end()}), std::optional(true)) << console.Text();
    SegyIndexFile read;
    ASSERT_TRUE(read.ReadHeader(&console, indexPath));
    ASSERT_EQ(read.AppendedRunCount(), 1);
    EXPECT_EQ(read.RowDamage(indexPath), std::nullopt);
    const QByteArray whole = ReadFileBytes(indexPath);
    {
        // The zeros that an append writes where its run's head will go, and its first rows.
        QFile file(indexPath);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(QByteArray(4096, '\0')), 4096);
    }
    EXPECT_EQ(read.RowDamage(indexPath), std::nullopt);
    ASSERT_TRUE(QFile::resize(indexPath, whole.size() - 8));
    EXPECT_NE(read.RowDamage(indexPath), std::nullopt);
}

TEST_F(SegyIndexTest, AnAppendByBinCarriesItsOwnOrderAndReadsAsAnIndexBuiltWhole)
{
    shape.SortKeys = ByCmp;
    std::mt19937 random(11);
    const auto tape = [&](int firstShot, int shots, int lowest, int highest) {
        Headers headers;
        std::uniform_int_distribution<int> bin(lowest, highest), offset(1, 4);
        for (int shot = firstShot; shot < firstShot + shots; ++shot)
            for (int channel = 1; channel <= 6; ++channel)
                headers.push_back({.FieldFile = shot,
                                   .Channel = channel,
                                   .Cmp = 2.F * static_cast<float>(bin(random)),
                                   .Offset = 25.F * static_cast<float>(offset(random))});
        return headers;
    };
    // Each record's traces, as read by `workers` threads at once, each taking every so many records; with
    // `bins`, only the records of those CMPs.
    const auto readAll = [&](const QString& dataPath, std::optional<DataSortKeys> keys = {}, int workers = 1,
                             std::optional<std::pair<double, double>> bins = {}) {
        SegyData data(&console, dataPath, IndexMode::FullRead);
        EXPECT_TRUE(data.IsValid()) << console.Text();
        if (keys) {
            EXPECT_TRUE(data.SetSortKeys(*keys)) << console.Text();
        }
        if (bins) {
            data.RangeLimits[0] = {.Limited = true, .Minimum = bins->first, .Maximum = bins->second};
            EXPECT_TRUE(data.ApplyRangeLimits()) << console.Text();
        }
        std::vector<std::vector<SeismicTrace>> records(static_cast<std::size_t>(data.NumberOfRecords()));
        std::atomic<int> unread = 0;
        std::vector<std::thread> threads;
        for (int worker = 0; worker < workers; ++worker)
            threads.emplace_back([&, worker] {
                for (int number = 1 + worker; number <= data.NumberOfRecords(); number += workers) {
                    SeismicRecord record;
                    unread += data.ReadRecordAt(record, number) ? 0 : 1;
                    records[number - 1].assign(record.begin(), record.end());
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(unread, 0) << console.ErrorText();
        return std::pair(data.Description(), records);
    };
    const QString copy = folder.Path("copy.sgy");
    const auto indexWhole = [&] { EXPECT_TRUE(IndexACopyWhole(copy)) << console.Text(); };

    WriteIndexed(tape(1, 8, 10, 30));
    {
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.IsValid() && data.Index()->IsStoredOrder()) << console.Text();
    }
    std::vector<std::pair<FileStamp, std::vector<std::vector<SeismicTrace>>>> earlier;
    const std::pair<int, int> tapes[] = {{20, 40}, {0, 12}, {14, 26}, {28, 29}};
    for (int round = 0; const auto& [lowest, highest] : tapes) {
        earlier.emplace_back(*FileStamp::Of(path), readAll(path).second);
        const QByteArray before = IndexBytesBesideItsRunTable();
        EXPECT_EQ(AppendAndIndex(tape(9 + 4 * round++, 4, lowest, highest)), std::optional(true))
            << console.Text();
        EXPECT_TRUE(IndexBytesBesideItsRunTable().startsWith(before));
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);

        indexWhole();
        const auto [appendedDescription, appendedRecords] = readAll(path);
        const auto [wholeDescription, wholeRecords] = readAll(copy);
        EXPECT_EQ(appendedRecords, wholeRecords) << round;
        EXPECT_EQ(std::tuple(appendedDescription.TotalTraces, appendedDescription.Records,
                             appendedDescription.TracesPerRecord,
                             appendedDescription.MaximumAbsoluteAmplitude),
                  std::tuple(wholeDescription.TotalTraces, wholeDescription.Records,
                             wholeDescription.TracesPerRecord, wholeDescription.MaximumAbsoluteAmplitude));
        for (const Key key : {Key::FieldFile, Key::Channel, Key::Cmp, Key::Offset})
            EXPECT_EQ(appendedDescription.Ranges[key], wholeDescription.Ranges[key]) << int(key);
        EXPECT_EQ(readAll(path, {}, 4).second, wholeRecords) << round;
        const std::pair<double, double> bins(24, 36);
        EXPECT_EQ(readAll(path, {}, 1, bins).second, readAll(copy, {}, 1, bins).second) << round;
        // By other keys, the rows of every run are sorted as those of the whole.
        EXPECT_EQ(readAll(path, ByShot).second, readAll(copy, ByShot).second);
    }
    SegyIndexFile grown;
    ASSERT_TRUE(grown.ReadHeader(&console, indexPath));
    // Four runs of one tier are merged into one of the next.
    EXPECT_EQ(std::pair(grown.AppendedRunCount(), grown.SortedRunCount()), std::pair(1, 1));

    // As the data file was before each append, the index reads as it stood then.
    for (const auto& [stamp, records] : earlier) {
        SegyIndexFile then;
        then.WantedData = stamp;
        ASSERT_TRUE(then.ReadHeader(&console, indexPath));
        EXPECT_TRUE(then.Describes(stamp));
        EXPECT_EQ(then.Properties.Description.Records, static_cast<int>(records.size()));
    }
    // A run that a kill cut short is none; cut back to the file before the last append, the index and the
    // dataset are what they were.
    const QByteArray whole = IndexBytesBesideItsRunTable();
    WriteFileBytes(indexPath, ReadFileBytes(indexPath) + QByteArray(100, '\0'));
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    const FileStamp last = earlier.back().first;
    ASSERT_EQ(CutBackTo(path, last), std::nullopt);
    ASSERT_TRUE(SegyIndexFile::CutBackTo(indexPath, last));
    EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
    EXPECT_TRUE(whole.startsWith(IndexBytesBesideItsRunTable()));
    EXPECT_EQ(readAll(path).second, earlier.back().second);
}

// Shots, reshoots and tapes appended one by one, in the index's order and not: the index holds a few runs
// of each tier of their sizes, each merge written after what was there, so that a reader who opened the
// index before reads on as before; and the dataset reads as through an index built whole.
TEST_F(SegyIndexTest, ManyAppendsMergeTheirRunsInTiersAndReadAsAnIndexBuiltWhole)
{
    const auto records = [&](SegyData& data) {
        std::vector<std::vector<SeismicTrace>> read;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            SeismicRecord record;
            EXPECT_TRUE(data.ReadRecordAt(record, number)) << number << console.ErrorText();
            read.emplace_back(record.begin(), record.end());
        }
        return read;
    };
    const auto recordsOf = [&](const QString& dataPath, std::optional<DataSortKeys> keys = {}) {
        SegyData data(&console, dataPath, IndexMode::FullRead);
        EXPECT_TRUE(data.IsValid() && (!keys || data.SetSortKeys(*keys))) << console.Text();
        return records(data);
    };
    const QString copy = folder.Path("copy.sgy");
    for (const DataSortKeys keys : {ByShot, ByCmp}) {
        SCOPED_TRACE(keys == ByCmp ? "by bin" : "by shot");
        shape.SortKeys = keys;
        WriteIndexed(ShuffledShots(4, 3));
        std::mt19937 random(5);
        int shot = 5, appended = 0, sortedRuns = 0, merges = 0;
        for (int round = 1; round <= 70; ++round) {
            SCOPED_TRACE(round);
            // Mostly a shot after the last; now and then one again, or a tape of many.
            const int kind = std::uniform_int_distribution(0, 9)(random);
            const int shots = kind == 0 ? 12 : 1;
            const int first = kind == 1 ? std::uniform_int_distribution(1, shot - 1)(random) : shot;
            Headers headers;
            for (int each = first; each < first + shots; ++each)
                for (int channel = 1; channel <= 3; ++channel)
                    headers.push_back({.FieldFile = each,
                                       .Channel = channel,
                                       .Cmp = 2.F * static_cast<float>(each % 9) + channel,
                                       .Offset = 25.F * channel});
            shot += first == shot ? shots : 0;
            SegyData reader = OpenIndexed();
            ASSERT_TRUE(reader.IsValid()) << console.Text();
            const auto before = recordsOf(path);
            const int runsBefore = [&] {
                SegyIndexFile index;
                return index.ReadHeader(&console, indexPath) ? index.AppendedRunCount() : -1;
            }();
            ASSERT_EQ(AppendAndIndex(headers), std::optional(true)) << console.Text();
            appended += static_cast<int>(headers.size());
            EXPECT_EQ(records(reader), before) << "a reader who opened the index before reads on as before";
            EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);

            SegyIndexFile index;
            ASSERT_TRUE(index.ReadHeader(&console, indexPath));
            EXPECT_EQ(index.Properties.Description.TotalTraces, 12 + appended);
            merges += index.AppendedRunCount() <= runsBefore ? 1 : 0;
            sortedRuns = std::max(sortedRuns, index.SortedRunCount());
            // No more than the fanout of each tier up to that of all the appended traces, and one more.
            int tiers = 1;
            for (int traces = appended; traces >= SegyIndexFile::MergeFanout;
                 traces /= SegyIndexFile::MergeFanout)
                ++tiers;
            EXPECT_LE(index.AppendedRunCount(), SegyIndexFile::MergeFanout * tiers + 1);
            if (round % 10 != 0)
                continue;
            ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
            EXPECT_EQ(recordsOf(path), recordsOf(copy));
            const DataSortKeys other = keys == ByCmp ? ByShot : ByCmp;
            EXPECT_EQ(recordsOf(path, other), recordsOf(copy, other));
        }
        EXPECT_GT(merges, 10);
        EXPECT_GT(sortedRuns, 0);
    }
}

namespace {

/// What the process has read and written so far, by its calls, in bytes.
std::pair<qint64, qint64> BytesReadAndWritten()
{
    QFile io("/proc/self/io");
    qint64 read = -1, written = -1;
    if (io.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : io.readAll().split('\n')) {
            if (line.startsWith("rchar: "))
                read = line.mid(7).toLongLong();
            else if (line.startsWith("wchar: "))
                written = line.mid(7).toLongLong();
        }
    }
    return {read, written};
}

} // namespace

// A merge goes on a piece at each append: what an append writes, its traces, its own run and the merges it
// takes on, stays within the fanout's multiple of what it writes alone for each tier, however many runs
// the merges have taken in before.
TEST_F(SegyIndexTest, AnAppendWritesAtMostTheFanoutTimesWhatItAddsForEachTier)
{
    if (BytesReadAndWritten().first < 0)
        GTEST_SKIP() << "the system does not count a process's bytes";
    WriteIndexed(ShuffledShots(4, 10));
    std::vector<qint64> grew;
    for (int shot = 5; shot < 5 + 256; ++shot) {
        Headers headers;
        for (int channel = 1; channel <= 10; ++channel)
            headers.push_back({.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel});
        const qint64 before = BytesReadAndWritten().second;
        ASSERT_EQ(AppendAndIndex(headers), std::optional(true)) << console.Text();
        grew.push_back(BytesReadAndWritten().second - before);
    }
    SegyIndexFile index;
    ASSERT_TRUE(index.ReadHeader(&console, indexPath));
    EXPECT_EQ(index.Properties.Description.TotalTraces, 40 + 2560);
    EXPECT_LE(index.AppendedRunCount(), 2 * SegyIndexFile::MergeFanout * 6);
    // The first append merges nothing; 2560 traces make six tiers of runs of ten or more.
    const qint64 most = *std::ranges::max_element(grew);
    EXPECT_LE(most, SegyIndexFile::MergeFanout * 6 * grew.front()) << most << " against " << grew.front();
    for (const int keys : {0, 1}) {
        const DataSortKeys other = keys == 0 ? ByShot : ByCmp;
        SegyData data(&console, path, IndexMode::FullRead);
        ASSERT_TRUE(data.IsValid() && data.SetSortKeys(other)) << console.Text();
        ASSERT_TRUE(IndexACopyWhole(folder.Path("copy.sgy"))) << console.Text();
        SegyData whole(&console, folder.Path("copy.sgy"), IndexMode::FullRead);
        ASSERT_TRUE(whole.IsValid() && whole.SetSortKeys(other)) << console.Text();
        ASSERT_EQ(data.NumberOfRecords(), whole.NumberOfRecords());
        for (int number = 1; number <= data.NumberOfRecords(); number += 37)
            EXPECT_EQ(ValuesOf(Read(data, number), Key::Channel),
                      ValuesOf(Read(whole, number), Key::Channel));
    }
}

// The index of a dataset that grows by many appends, read while merges take its runs in over several
// appends: of the runs that those merges replace it reads the heads alone, and the descriptions of the runs
// that stand, so that it reads about what it reads after the first append, however many runs lie in it.
TEST_F(SegyIndexTest, ReadingAGrownIndexPassesTheRunsThatMergesReplacedByTheirHeads)
{
    if (BytesReadAndWritten().first < 0)
        GTEST_SKIP() << "the system does not count a process's bytes";
    WriteIndexed(ShuffledShots(4, 10));
    const auto headerRead = [&] {
        const qint64 before = BytesReadAndWritten().first;
        SegyIndexFile index;
        EXPECT_TRUE(index.ReadHeader(&console, indexPath)) << console.Text();
        return BytesReadAndWritten().first - before;
    };
    qint64 first = 0, most = 0;
    for (int shot = 5; shot < 5 + 256; ++shot) {
        Headers headers;
        for (int channel = 1; channel <= 200; ++channel)
            headers.push_back({.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel});
        ASSERT_EQ(AppendAndIndex(headers), std::optional(true)) << console.Text();
        const qint64 read = headerRead();
        first = first == 0 ? read : first;
        most = std::max(most, read);
    }
    // The runs that stand are a few of each tier, about as many as the merges under way pass by; before,
    // the description of each of those went with it, three times this.
    EXPECT_LE(most, 3 * first) << "after the first append " << first;
}

// An append reads and writes what it adds, and of the index what does not grow with the dataset: the same
// shots cost as much onto ten times the traces, in an index by shot, where they go on in its order, and in
// one by bin, where their bins meet the dataset's last ones; the merges of their runs too, the worst as the
// sum. A read of the grown dataset costs what one through an index built whole costs.
TEST_F(SegyIndexTest, AnAppendCostsWhatItAddsWhateverTheDatasetHolds)
{
    if (BytesReadAndWritten().first < 0)
        GTEST_SKIP() << "the system does not count a process's bytes";
    const auto costOf = [](const auto& work) {
        const auto [readBefore, writtenBefore] = BytesReadAndWritten();
        work();
        const auto [readAfter, writtenAfter] = BytesReadAndWritten();
        return std::pair(readAfter - readBefore, writtenAfter - writtenBefore);
    };
    const auto readEvery = [&](const QString& dataPath) {
        SegyData data(&console, dataPath, IndexMode::FullRead);
        ASSERT_TRUE(data.IsValid()) << console.Text();
        SeismicRecord record;
        for (int number = 1; number <= data.NumberOfRecords(); ++number)
            ASSERT_TRUE(data.ReadRecordAt(record, number)) << console.ErrorText();
    };
    const QString copy = folder.Path("copy.sgy");
    constexpr int Appends = 30;
    for (const DataSortKeys keys : {ByShot, ByCmp}) {
        shape.SortKeys = keys;
        DatasetDescription incoming = shape;
        incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
        std::vector<std::pair<qint64, qint64>> worst, sums;
        for (const int shots : {40, 400}) {
            Headers headers;
            for (int shot = 1; shot <= shots + Appends; ++shot)
                for (int channel = 1; channel <= 24; ++channel)
                    headers.push_back({.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel});
            WriteIndexed(Headers(headers.begin(), headers.end() - Appends * 24));
            std::pair<qint64, qint64> most{}, sum{};
            for (int append = Appends; append > 0; --append) {
                const auto [read, written] = costOf([&] {
                    SegyData data(&console, path, SegyData::Appending(), incoming);
                    data.TallyAppendedTraces();
                    const auto shot = headers.end() - append * 24;
                    SeismicRecord record = RecordOf(Headers(shot, shot + 24));
                    ASSERT_TRUE(data.IsValid() && data.WriteRecord(record) && data.Close()) << console.Text();
                    ASSERT_EQ(data.IndexAppendedTraces(), std::optional(true)) << console.Text();
                });
                most = {std::max(most.first, read), std::max(most.second, written)};
                sum = {sum.first + read, sum.second + written};
            }
            worst.push_back(most);
            sums.push_back(sum);
            EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current);
            SegyData grown = OpenIndexed();
            EXPECT_EQ(grown.IsValid() && grown.Index()->IsStoredOrder(), keys == ByCmp) << console.Text();
            SegyIndexFile index;
            ASSERT_TRUE(index.ReadHeader(&console, indexPath));
            EXPECT_LT(index.AppendedRunCount(), Appends / 2);

            ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
            const auto [grownRead, grownWritten] = costOf([&] { readEvery(path); });
            const auto [wholeRead, wholeWritten] = costOf([&] { readEvery(copy); });
            EXPECT_LE(grownRead, wholeRead * 11 / 10) << grownRead << " against " << wholeRead;
            EXPECT_LE(grownWritten, wholeWritten * 11 / 10 + 4096)
                << grownWritten << " against " << wholeWritten;
        }
        const int kind = keys == ByCmp ? 1 : 0;
        for (const auto& costs : {worst, sums}) {
            EXPECT_LE(costs[1].first, costs[0].first * 13 / 10)
                << kind << ": " << costs[0].first << " and " << costs[1].first;
            EXPECT_LE(costs[1].second, costs[0].second * 13 / 10)
                << kind << ": " << costs[0].second << " and " << costs[1].second;
        }
    }
}

// A read within limits of an index grown by runs that carry their own order takes the runs each time the
// index is checked and opened, and reads each run's table of records once: it costs what the same read
// through an index built whole costs, and gives the same traces.
TEST_F(SegyIndexTest, ALimitedReadOfAGrownIndexReadsEachRunsTableOnce)
{
    if (BytesReadAndWritten().first < 0)
        GTEST_SKIP() << "the system does not count a process's bytes";
    shape.SortKeys = ByCmp;
    DatasetDescription incoming = shape;
    incoming.SampleFormatCode = SegyData::WrittenSampleFormat(format);
    Headers headers;
    for (int shot = 1; shot <= 100; ++shot)
        for (int channel = 1; channel <= 24; ++channel)
            headers.push_back({.FieldFile = shot, .Channel = channel, .Cmp = 2.F * shot + channel});
    WriteIndexed(Headers(headers.begin(), headers.begin() + 40 * 24));
    for (auto shot = headers.begin() + 40 * 24; shot != headers.end(); shot += 24) {
        SegyData data(&console, path, SegyData::Appending(), incoming);
        data.TallyAppendedTraces();
        SeismicRecord record = RecordOf(Headers(shot, shot + 24));
        ASSERT_TRUE(data.IsValid() && data.WriteRecord(record) && data.Close()) << console.Text();
        ASSERT_EQ(data.IndexAppendedTraces(), std::optional(true)) << console.Text();
    }
    SegyIndexFile grownIndex;
    ASSERT_TRUE(grownIndex.ReadHeader(&console, indexPath));
    ASSERT_GT(grownIndex.SortedRunCount(), 1);
    const QString copy = folder.Path("copy.sgy");
    ASSERT_TRUE(IndexACopyWhole(copy)) << console.Text();
    // The same bytes under a new file, as a job that starts finds them.
    const QString moved = indexPath + ".moved";
    ASSERT_TRUE(QFile::copy(indexPath, moved) && QFile::remove(indexPath) && QFile::rename(moved, indexPath));
    const QByteArray indexBytes = ReadFileBytes(indexPath);

    const std::array<RangeLimit, SortLevelCount> limits{RangeLimit{true, 150, 151}};
    const auto limitedRead = [&](const QString& dataPath, std::vector<std::vector<double>>& traces) {
        const qint64 before = BytesReadAndWritten().first;
        SegyData data(&console, dataPath, limits, false);
        EXPECT_TRUE(data.IsValid() && data.ApplyRangeLimits()) << console.Text();
        SeismicRecord record;
        for (int number = 1; data.IsValid() && number <= data.NumberOfRecords(); ++number) {
            EXPECT_TRUE(data.ReadRecordAt(record, number)) << console.ErrorText();
            for (const SeismicTrace& trace : record.Traces())
                traces.push_back(SamplesOf(trace));
        }
        return BytesReadAndWritten().first - before;
    };
    std::vector<std::vector<double>> grown, whole;
    const qint64 grownRead = limitedRead(path, grown);
    const qint64 wholeRead = limitedRead(copy, whole);
    EXPECT_EQ(grown, whole);
    EXPECT_EQ(grown.size(), 24U);
    EXPECT_LE(grownRead, wholeRead * 11 / 10) << grownRead << " against " << wholeRead;
    // Read again, it reads no more; the file is as it was.
    std::vector<std::vector<double>> again;
    EXPECT_LE(limitedRead(path, again), grownRead);
    EXPECT_EQ(again, grown);
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// What the fuzz program found over its appended line is replayed on the same line: each damaged index is
// refused or read record by record, by its order and by another, and the undefined-behaviour checker of the
// sanitizer build sees no arithmetic on a count or bound that the file gives before it is checked.
TEST(SegyIndexFindings, EachInputOfTheFuzzCorpusIsReadOrRefusedOverTheLineItWasFoundOn)
{
    ScratchFolder folder;
    RecordingConsole console;
    const QByteArray soundBytes = appended_line::Write(&console, folder.Path());
    const QDir corpus(SourcePath("tests/fuzz/corpus/index"));
    const QStringList inputs = corpus.entryList(QDir::Files);
    ASSERT_TRUE(inputs.contains("run-overflow.indx"));
    // The sound index, with the lists of the field files of its runs, and one as it stood before them.
    ASSERT_EQ(ReadFileBytes(corpus.filePath("line.indx")), soundBytes);
    ASSERT_TRUE(inputs.contains("line-unlisted.indx"));
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const QByteArray bytes = ReadFileBytes(corpus.filePath(input));
        WriteFileBytes(appended_line::IndexPath(folder.Path()), bytes);
        SegyData data(&console, appended_line::DataPath(folder.Path()), IndexMode::FullRead);
        // The index as the writer makes it, and as it stood before it listed field files, read whole.
        const bool sound = bytes == soundBytes || input == "line-unlisted.indx";
        if (sound) {
            ASSERT_TRUE(data.IsValid()) << console.Text();
        }
        if (!data.IsValid())
            continue;
        SeismicRecord record(&data);
        int read = 0;
        for (int number = 1; number <= data.NumberOfRecords(); ++number)
            read += data.ReadRecordAt(record, number) ? 1 : 0;
        if (sound) {
            EXPECT_EQ(read, 3);
        }
        // A damaged list of field files is passed over for the rows: the answer is that of the rows, or none.
        for (int fieldFile = 0; fieldFile <= 4; ++fieldFile)
            static_cast<void>(data.IndexHoldsValue(TraceHeaderKey::FieldFile, fieldFile));
        if (data.SetSortKeys({.Primary = TraceHeaderKey::Offset, .Flag = RecordFlag::OnPrimary})) {
            for (int number = 1; number <= data.NumberOfRecords(); ++number)
                data.ReadRecordAt(record, number);
        }
    }
}

// Each run lists the field files of its rows after them, as do the rows that an index written whole holds,
// and a merged run the union of its runs' lists: an append onto a survey in another order than by field
// file finds a shot again in them. A list that does not prove itself, cut, changed or another run's, is
// passed over and its rows are read: it never hides a field file that the rows hold, nor adds one.
TEST_F(SegyIndexTest, AFieldFileIsFoundInTheListsOfTheRunsAndOfTheRowsBeforeThem)
{
    shape.SortKeys = ByCmp;
    WriteIndexed(ShuffledShots(4, 3));
    for (int shot = 5; shot <= 24; ++shot) {
        Headers headers;
        for (int channel = 1; channel <= 3; ++channel)
            headers.push_back({.FieldFile = 2 * shot,
                               .Channel = channel,
                               .Cmp = 2.F * static_cast<float>(shot % 9) + channel,
                               .Offset = 25.F * channel});
        ASSERT_EQ(AppendAndIndex(headers), std::optional(true)) << console.Text();
    }
    const std::set<int> held = {1, 2, 3, 4};
    std::set<int> all = held;
    for (int shot = 5; shot <= 24; ++shot)
        all.insert(2 * shot);
    const auto expectHeld = [&](const char* what) {
        SCOPED_TRACE(what);
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.IsValid() && !data.Index()->IsFileOrderFirstBy(Key::FieldFile)) << console.Text();
        for (int fieldFile = 0; fieldFile <= 50; ++fieldFile)
            EXPECT_EQ(data.IndexHoldsValue(Key::FieldFile, fieldFile), std::optional(all.contains(fieldFile)))
                << fieldFile;
        EXPECT_EQ(data.IndexHoldsValue(Key::FieldFile, 1000), std::optional(false));
    };
    const QByteArray intact = ReadFileBytes(indexPath);
    SegyIndexFile index;
    ASSERT_TRUE(index.ReadHeader(&console, indexPath));
    const std::vector<SegyIndexFile::FieldFilePart> parts = index.FieldFileParts();
    ASSERT_GE(parts.size(), 3U);

    ASSERT_TRUE(std::ranges::all_of(parts, &SegyIndexFile::FieldFilePart::Listed));
    EXPECT_EQ(std::pair(parts.front().Minimum, parts.front().Maximum), std::pair(1, 4));
    EXPECT_TRUE(std::ranges::any_of(parts, [](const auto& part) {
        return part.Count > 1 && part.FirstTrace > 0;
    })) << "a merged run lists the field files of the runs it took";
    expectHeld("as written");
    if (BytesReadAndWritten().first >= 0) {
        // A field file is looked up in the lists whose range holds it, not in the rows.
        SegyData data = OpenIndexed();
        const qint64 rows =
            qint64{data.Index()->Rows().RowCount()} * data.Index()->Keys().ColumnCount() * CellSize;
        for (const int fieldFile : {3, 30, 31, 48}) {
            const qint64 before = BytesReadAndWritten().first;
            EXPECT_EQ(data.IndexHoldsValue(Key::FieldFile, fieldFile),
                      std::optional(all.contains(fieldFile)));
            EXPECT_LT(BytesReadAndWritten().first - before, rows / 10) << fieldFile;
        }
    }

    const auto entry = [&](const SegyIndexFile::FieldFilePart& part, int at) {
        return static_cast<int>(part.EntriesStart) + 4 * at;
    };
    const auto bigEndian = [](qint32 value) {
        QByteArray bytes(4, 0);
        qToBigEndian(value, bytes.data());
        return bytes.toHex();
    };
    const SegyIndexFile::FieldFilePart& merged =
        *std::ranges::find_if(parts, [](const auto& part) { return part.Count > 1 && part.FirstTrace > 0; });
    const SegyIndexFile::FieldFilePart& last = parts.back();
    const struct
    {
        const char* What;
        std::function<void()> Damage;
    } cases[] = {
        {"a field file of the rows before the runs changed",
         [&] { Patch(indexPath, entry(parts.front(), 0) + 1, bigEndian(1000).constData()); }},
        {"a field file of a merged run changed",
         [&] { Patch(indexPath, entry(merged, merged.Count - 1) + 1, bigEndian(999).constData()); }},
        {"the list of the last run cut", [&] { QFile::resize(indexPath, intact.size() - 10); }},
        {"the list of the last run that of another",
         [&] {
             // A list of as many field files, whose tail names other rows.
             const auto same = std::find_if(parts.begin(), parts.end() - 1,
                                            [&](const auto& part) { return part.Count == last.Count; });
             ASSERT_NE(same, parts.end() - 1);
             const SegyIndexFile::FieldFilePart& other = *same;
             QByteArray bytes = ReadFileBytes(indexPath);
             const qsizetype size = 64 + 24 + 4 * qsizetype{last.Count} + 36;
             const qsizetype from = other.EntriesStart - 88, to = last.EntriesStart - 88;
             bytes.replace(to, size, bytes.mid(from, size));
             WriteFileBytes(indexPath, bytes);
         }},
    };
    for (const auto& [what, damage] : cases) {
        WriteFileBytes(indexPath, intact);
        damage();
        EXPECT_EQ(SegyIndex::Check(path).State, IndexState::Current) << what;
        expectHeld(what);
    }
}
