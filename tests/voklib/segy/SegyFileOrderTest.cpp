// An index whose rows stand in the order of its own sort keys is read in that order, straight from its
// file, and so is one whose file holds that order after rows that do not stand in it: whatever a job reads
// of it must be what a sort of its rows gives.
#include "SegyFixture.h"
#include "support/flow/IndexVersions.h"
#include "voklib/segy/FileOrder.h"
#include "voklib/segy/SortList.h"

#include <QtEndian>

#include <numeric>

namespace {

using TraceLists = std::vector<std::vector<int>>;

/// Shots 1 to `shots` in order, shot s with 1 + s % 5 traces whose channels come in pairs, so that both
/// levels have ties; the offset counts the traces.
Headers ShotsInOrder(int firstShot, int shots)
{
    Headers headers;
    for (int shot = firstShot; shot < firstShot + shots; ++shot) {
        for (int trace = 0; trace <= shot % 5; ++trace)
            headers.push_back({.FieldFile = shot,
                               .Channel = 1 + trace / 2,
                               .Cmp = 2.F * shot + trace,
                               .Offset = static_cast<float>(headers.size())});
    }
    return headers;
}

/// The file's traces of each record, worked out from the headers alone: sorted by the keys' values, ties in
/// file order, and cut where the values of the record levels change.
TraceLists ReferenceRecords(const Headers& headers, DataSortKeys keys)
{
    const auto levels = keys.Keys();
    const auto valuesOf = [&](int trace) {
        std::array<double, SortLevelCount> values{};
        for (int level = 0; level < SortLevelCount; ++level)
            values[level] = levels[level] == Key::None ? 0 : headers[trace].Value(levels[level]);
        return values;
    };
    std::vector<int> order(headers.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::less{}, valuesOf);
    TraceLists records;
    for (std::size_t place = 0; place < order.size(); ++place) {
        const int recordLevels = RecordLevelCount(keys.Flag);
        bool continues = place > 0 && keys.Flag != RecordFlag::OnEachTrace;
        for (int level = 0; continues && level < recordLevels; ++level)
            continues = valuesOf(order[place])[level] == valuesOf(order[place - 1])[level];
        if (!continues)
            records.emplace_back();
        records.back().push_back(order[place]);
    }
    return records;
}

/// A dataset of the tables of cases: its headers and record flag, and whether it is then read in file order;
/// one that is not is read in the order that its index holds.
struct OrderCase
{
    const Headers& Data;
    RecordFlag Flag;
    bool Tallied; ///< Rows taken as the traces were written, or scanned.
    bool TakenInFileOrder;
};

/// Each record flag over shots in order, with rows tallied and scanned, and two over shuffled shots.
std::vector<OrderCase> OrderCases(const Headers& inOrder, const Headers& shuffled)
{
    return {
        {inOrder, RecordFlag::OnPrimary, false, true},    {inOrder, RecordFlag::OnPrimary, true, true},
        {inOrder, RecordFlag::OnSecondary, false, true},  {inOrder, RecordFlag::OnSecondary, true, true},
        {inOrder, RecordFlag::OnEachTrace, true, true},   {inOrder, RecordFlag::OnEachTrace, false, true},
        {inOrder, RecordFlag::OnLastTrace, false, true},  {inOrder, RecordFlag::OnLastTrace, true, true},
        {shuffled, RecordFlag::OnPrimary, false, false},  {shuffled, RecordFlag::OnPrimary, true, false},
        {shuffled, RecordFlag::OnSecondary, true, false}, {shuffled, RecordFlag::OnSecondary, false, false},
    };
}

class SegyFileOrder : public SegyFixture
{
protected:
    /// The file's traces of each record that the dataset gives, in the order of its numbers.
    TraceLists TracesRead(SegyData& data)
    {
        TraceLists records;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            SeismicRecord record;
            EXPECT_TRUE(data.ReadRecordAt(record, number)) << console.ErrorText();
            std::vector<int>& traces = records.emplace_back();
            for (const SeismicTrace& trace : record)
                traces.push_back(static_cast<int>((trace.Header.BytePosition - DataStart) / TraceLength));
        }
        return records;
    }

    void WriteTallied(const Headers& headers)
    {
        SegyData data = Create();
        data.TallyWrittenTraces();
        SeismicRecord record = RecordOf(headers);
        ASSERT_TRUE(data.WriteRecord(record) && data.Close() && data.RebuildIndex(shape.HeaderKeys))
            << console.Text();
    }
};

} // namespace

// The order that the file holds is taken where, and only where, a sort leaves every trace in its place,
// with the records that the sort cuts: values that agree within the tolerance and are not in order, at a
// lower level too, are sorted.
TEST(FileOrderTest, TheRowsAreInOrderWhereASortMovesNothing)
{
    const double tolerance = SortTolerance;
    const double values[] = {1, 1 + tolerance / 2, 1 + 2 * tolerance, 2, 2, 3};
    std::mt19937 random(11);
    TraceHeaderKeyMap columns;
    columns.AddKey(Key::None);
    columns.AddKey(Key::FieldFile);
    columns.AddKey(Key::Channel);
    int inOrder = 0;
    for (int round = 0; round < 3000; ++round) {
        const int count = 1 + static_cast<int>(random() % 6);
        const DataSortKeys keys{Key::FieldFile, Key::Channel, Key::None, Key::None,
                                RecordFlag{static_cast<int>(random() % 6)}};
        TraceHeadersList rows(columns.ColumnCount(), count);
        FileOrder order(keys, columns);
        std::vector<double> firstValues;
        for (int trace = 0; trace < count; ++trace) {
            const std::span<double> row = rows.Row(trace);
            row[1] = values[random() % std::size(values)];
            row[2] = values[random() % std::size(values)];
            order.Take(row);
        }
        order.Finish();
        SortList sorted(count);
        const IndexRows held(std::move(rows));
        ASSERT_TRUE(sorted.LoadSortValues(keys, columns, held));
        sorted.Sort();
        sorted.BuildRecords(keys.Flag);
        bool unmoved = true;
        for (int position = 0; position < count; ++position)
            unmoved = unmoved && sorted.TraceAt(position) == position;
        // A heap sort may leave such rows in place as well; then the file's order is merely not taken.
        if (order.InOrder()) {
            ++inOrder;
            ASSERT_TRUE(unmoved) << round;
            ASSERT_EQ(std::tuple(order.RecordCount(), order.FewestTraces(), order.MostTraces()),
                      std::tuple(sorted.RecordCount(), sorted.FewestTraces(), sorted.MostTraces()))
                << round;
            const std::vector<std::int32_t> starts = order.TakeRecordStarts();
            for (int record = 1; record <= sorted.RecordCount() && !starts.empty(); ++record)
                ASSERT_EQ(starts[record - 1], sorted.RecordStart(record)) << round;
            EXPECT_EQ(starts.empty(), sorted.MostTraces() <= 1);
        }
    }
    EXPECT_GT(inOrder, 300);
}

TEST_F(SegyFileOrder, AnIndexOfTheVersionBeforeGivesTheSameRecords)
{
    const Headers headers = ShotsInOrder(1, 300);
    WriteIndexed(headers);
    std::vector<SeismicRecord> some;
    TraceLists records;
    {
        SegyData current = OpenIndexed();
        ASSERT_TRUE(current.IsValid()) << console.Text();
        EXPECT_TRUE(current.Index()->IsInFileOrder());
        records = TracesRead(current);
        EXPECT_EQ(records, ReferenceRecords(headers, ByShot));
        EXPECT_EQ(std::tuple(current.Records, current.TracesPerRecord, current.Index()->FewestTraces()),
                  std::tuple(300, 5, 1));
        for (const int number : {1, 77, 300})
            some.push_back(Read(current, number));
    }

    // The flags after the data file's stamp and the record starts after the rows are all that is new.
    QByteArray bytes = ReadFileBytes(indexPath);
    ASSERT_EQ(bytes.mid(56, 2).toHex(), "0100");
    bytes.remove(56, 2);
    bytes.chop(FieldFileListBytes(bytes) + 300 * 4);
    bytes[7] = 13;
    WriteFileBytes(indexPath, bytes);
    SegyData older = OpenIndexed();
    ASSERT_TRUE(older.IsValid()) << console.Text();
    EXPECT_FALSE(older.Index()->IsInFileOrder());
    EXPECT_EQ(std::tuple(older.Records, older.TracesPerRecord, older.Index()->FewestTraces()),
              std::tuple(300, 5, 1));
    EXPECT_EQ(TracesRead(older), records);
    for (const SeismicRecord& one : some) {
        const SeismicRecord other = Read(older, one.RecordNumber);
        EXPECT_EQ(std::tuple(one.RecordNumber, one.TraceCount()),
                  std::tuple(other.RecordNumber, other.TraceCount()));
        for (int trace = 0; trace < one.TraceCount(); ++trace)
            EXPECT_EQ(one[trace], other[trace]);
    }

    // Written again by this release, it is as it was.
    ASSERT_TRUE(older.WriteIndex()) << console.Text();
    SegyData reread = OpenIndexed();
    EXPECT_TRUE(reread.Index()->IsInFileOrder());
    EXPECT_EQ(TracesRead(reread), records);
}

// Each record flag, ties at both levels, limits on the first level and the second, with increments and
// groups: the records selected and their traces are those of a sort of the rows.
TEST_F(SegyFileOrder, ALimitedReadInTheFilesOrderIsThatOfASort)
{
    const Headers inOrder = ShotsInOrder(1, 400);
    const Headers shuffled = ShuffledShots(40, 6);
    const std::vector<OrderCase> datasets = OrderCases(inOrder, shuffled);
    const std::array<RangeLimit, 2> limits[] = {
        {},
        {RangeLimit{true, 17, 17}},
        {RangeLimit{true, 100, 180, 20}},
        {RangeLimit{true, 101, 160, 30, 3}},
        {RangeLimit{true, 40, 40, 1, 4}},
        {RangeLimit{true, -5, 2}},
        {RangeLimit{true, 398, 900}},
        {RangeLimit{true, 10, 30}, RangeLimit{true, 2, 3}},
        {RangeLimit{}, RangeLimit{true, 3, 3}},
    };
    for (const auto& [data, flag, tallied, takenInFileOrder] : datasets) {
        shape.SortKeys.Flag = flag;
        tallied ? WriteTallied(data) : WriteIndexed(data);
        const TraceLists reference = ReferenceRecords(data, shape.SortKeys);
        SegyData all = OpenIndexed();
        ASSERT_TRUE(all.IsValid()) << console.Text();
        ASSERT_TRUE(all.Index()->IsInFileOrder()) << static_cast<int>(flag);
        ASSERT_EQ(all.Index()->IsStoredOrder(), !takenInFileOrder) << static_cast<int>(flag);
        ASSERT_EQ(TracesRead(all), reference) << static_cast<int>(flag);
        for (const auto& limit : limits) {
            SCOPED_TRACE(testing::Message() << "flag " << static_cast<int>(flag) << ", limits from "
                                            << limit[0].Minimum << ", " << limit[1].Minimum);
            TraceLists expected;
            const int levels = RecordLevelCount(flag);
            for (const std::vector<int>& record : reference) {
                const TraceHeaderValues& first = data[record.front()];
                const bool passes =
                    (!limit[0].Limited || levels < 1 || limit[0].ContainsInGroup(first.FieldFile)) &&
                    (!limit[1].Limited || levels < 2 || limit[1].ContainsInGroup(first.Channel));
                if (passes)
                    expected.push_back(record);
            }
            SegyData limited = OpenIndexed();
            limited.RangeLimits[0] = limit[0];
            limited.RangeLimits[1] = limit[1];
            console.Clear();
            EXPECT_EQ(limited.ApplyRangeLimits(), !expected.empty()) << console.Text();
            EXPECT_EQ(expected.empty() ? TraceLists{} : TracesRead(limited), expected);
        }
    }
}

// Rows that a scan or a writer builds in the order of the sort keys are taken in that order, not sorted: the
// dataset that built them reads the records of a sort, its limits select those of a sort, and the index it
// writes is what a sort of its rows would write.
TEST_F(SegyFileOrder, RowsBuiltInOrderAreTakenAsTheyStand)
{
    const Headers inOrder = ShotsInOrder(1, 120);
    const Headers shuffled = ShuffledShots(20, 6);
    const std::vector<OrderCase> datasets = OrderCases(inOrder, shuffled);
    for (const auto& [headers, flag, tallied, takenInFileOrder] : datasets) {
        SCOPED_TRACE(testing::Message() << "flag " << static_cast<int>(flag) << (tallied ? ", tallied" : ""));
        shape.SortKeys.Flag = flag;
        const TraceLists reference = ReferenceRecords(headers, shape.SortKeys);
        // The dataset reads the file that it indexes.
        if (tallied) {
            WriteTallied(headers);
        } else {
            Write(headers);
        }
        SegyData data = OpenPlain();
        data.SortKeys = shape.SortKeys;
        ASSERT_TRUE(data.IsValid() && data.RebuildIndex(shape.HeaderKeys)) << console.Text();
        EXPECT_EQ(data.Index()->IsInFileOrder(), takenInFileOrder);
        EXPECT_EQ(TracesRead(data), reference);
        EXPECT_EQ(
            std::tuple(data.Records, data.TracesPerRecord),
            std::tuple(static_cast<int>(reference.size()),
                       static_cast<int>(std::ranges::max(reference, {}, &std::vector<int>::size).size())));
        data.RangeLimits[0] = RangeLimit{true, 7, 9};
        ASSERT_TRUE(data.ApplyRangeLimits()) << console.Text();
        TraceLists expected;
        for (const std::vector<int>& record : reference) {
            if (RecordLevelCount(flag) < 1 ||
                (headers[record.front()].FieldFile >= 7 && headers[record.front()].FieldFile <= 9))
                expected.push_back(record);
        }
        EXPECT_EQ(TracesRead(data), expected);

        const QByteArray written = ReadFileBytes(indexPath);
        SegyData sorted = OpenIndexed();
        ASSERT_TRUE(sorted.IsValid() && sorted.SetSortKeys(shape.SortKeys)) << console.Text();
        ASSERT_FALSE(sorted.Index()->IsInFileOrder());
        ASSERT_TRUE(sorted.WriteIndex()) << console.Text();
        EXPECT_TRUE(ReadFileBytes(indexPath) == written);
    }
}

// An append that continues the order keeps it; one that does not leaves the rows with their order after
// them, which later appends keep right.
TEST_F(SegyFileOrder, AnAppendedDatasetIsReadInOrderWhereItStaysInOrder)
{
    Headers headers = ShotsInOrder(1, 50);
    WriteIndexed(headers);
    const auto append = [&](const Headers& more) {
        SegyData data(&console, path, SegyData::Appending{}, OpenIndexed());
        SeismicRecord record = RecordOf(more);
        ASSERT_TRUE(data.IsValid() && data.WriteRecord(record) && data.WriteIndex()) << console.Text();
        headers.insert(headers.end(), more.begin(), more.end());
    };
    append(ShotsInOrder(51, 10));
    SegyData continued = OpenIndexed();
    EXPECT_TRUE(continued.Index()->IsInFileOrder());
    EXPECT_EQ(TracesRead(continued), ReferenceRecords(headers, ByShot));

    append(ShotsInOrder(20, 3));
    SegyData sorted = OpenIndexed();
    EXPECT_TRUE(sorted.Index()->IsStoredOrder());
    EXPECT_EQ(TracesRead(sorted), ReferenceRecords(headers, ByShot));

    for (const int first : {61, 5}) {
        append(ShotsInOrder(first, 4));
        SegyData again = OpenIndexed();
        EXPECT_TRUE(again.Index()->IsStoredOrder()) << first;
        EXPECT_EQ(TracesRead(again), ReferenceRecords(headers, ByShot)) << first;
    }
}

// Traces in a recorder's order, indexed by their bins: the index holds their order by bin after the rows, a
// trace and a record start each, and a read by the index's keys takes its order and its records from there,
// sorting nothing; they are those that a sort of the rows gives, as an index of the version before, which
// holds no order, is sorted as it opens.
TEST_F(SegyFileOrder, AShotOrderSurveyIsReadByItsBinsInTheOrderItsIndexHolds)
{
    shape.SortKeys = ByCmp;
    const Headers headers = ShotsInOrder(1, 200);
    WriteIndexed(headers);
    const TraceLists reference = ReferenceRecords(headers, ByCmp);
    {
        SegyIndexFile file;
        ASSERT_TRUE(file.ReadHeader(&console, indexPath));
        EXPECT_TRUE(file.OrderStored && !file.RowsInOrder);
        const QByteArray bytes = ReadFileBytes(indexPath);
        const int rowsEnd = IndexRowsEnd();
        EXPECT_EQ(bytes.size() - FieldFileListBytes(bytes) - rowsEnd,
                  4 * std::ssize(headers) + 4 * std::ssize(reference));
        int position = 0;
        for (const std::vector<int>& record : reference) {
            for (const int trace : record)
                ASSERT_EQ(qFromBigEndian<qint32>(bytes.constData() + rowsEnd + 4 * position++), trace);
        }
    }
    std::vector<SeismicRecord> records;
    {
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_TRUE(data.Index()->IsStoredOrder());
        EXPECT_EQ(TracesRead(data), reference);
        EXPECT_EQ(
            std::tuple(data.Records, data.TracesPerRecord),
            std::tuple(static_cast<int>(reference.size()),
                       static_cast<int>(std::ranges::max(reference, {}, &std::vector<int>::size).size())));
        for (int number = 1; number <= data.NumberOfRecords(); ++number)
            records.push_back(Read(data, number));
    }

    const QByteArray current = ReadFileBytes(indexPath);
    WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, current).value());
    SegyData older = OpenIndexed();
    ASSERT_TRUE(older.IsValid()) << console.Text();
    EXPECT_FALSE(older.Index()->IsInFileOrder());
    ASSERT_EQ(older.NumberOfRecords(), std::ssize(records));
    for (const SeismicRecord& one : records) {
        const SeismicRecord other = Read(older, one.RecordNumber);
        ASSERT_EQ(other.TraceCount(), one.TraceCount());
        for (int trace = 0; trace < one.TraceCount(); ++trace)
            EXPECT_EQ(one[trace], other[trace]);
    }
    // Written again by this release, it holds its order again.
    ASSERT_TRUE(older.WriteIndex()) << console.Text();
    EXPECT_TRUE(ReadFileBytes(indexPath) == current);
}

// The order that an index holds is checked as it is read: a record whose traces it lists wrongly is refused
// with a reason, and the others are read as they were.
TEST_F(SegyFileOrder, ADamagedStoredOrderRefusesItsRecord)
{
    shape.SortKeys = ByCmp;
    const Headers headers = ShotsInOrder(1, 100);
    const TraceLists reference = ReferenceRecords(headers, ByCmp);
    const auto bigEndian = [](qint32 value) {
        QByteArray bytes(4, 0);
        qToBigEndian(value, bytes.data());
        return bytes.toHex();
    };
    std::vector<int> firstPositions{0};
    for (const std::vector<int>& record : reference)
        firstPositions.push_back(firstPositions.back() + static_cast<int>(record.size()));
    // Record 60 of two traces or more, and traces of records far from it.
    const int number = static_cast<int>(std::ranges::find_if(reference.begin() + 59, reference.end(),
                                                             [](const auto& r) { return r.size() > 1; }) -
                                        reference.begin() + 1);
    const int first = firstPositions[number - 1], last = firstPositions[number] - 1;
    const struct
    {
        int Position;
        QByteArray Hex;
    } cases[] = {
        {first, bigEndian(reference[10].front())},
        {last, bigEndian(reference[90].back())},
        {first + 1, bigEndian(-1)},
        {last, bigEndian(static_cast<int>(headers.size()))},
    };
    for (const auto& [position, hex] : cases) {
        SCOPED_TRACE(position);
        WriteIndexed(headers);
        Patch(indexPath, IndexRowsEnd() + 4 * position + 1, hex.constData());
        console.Clear();
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.IsValid() && data.Index()->IsStoredOrder()) << console.Text();
        SeismicRecord record;
        EXPECT_FALSE(data.ReadRecordAt(record, number));
        EXPECT_EQ(data.Status(), DeviceStatus::BadIndex);
        EXPECT_THAT(console.ErrorText(),
                    HasSubstr(QString("record %1 as its rows make it").arg(number).toStdString()));
        for (const int other : {1, 30, 100}) {
            ASSERT_TRUE(data.ReadRecordAt(record, other)) << other;
            EXPECT_EQ(record.TraceCount(), std::ssize(reference[other - 1]));
        }
    }
}

// The rows and record starts of an index in order are checked as they are read: a damaged one refuses the
// read of its record with a reason, and the others are read as they were.
TEST_F(SegyFileOrder, ADamagedRowOrRecordStartRefusesItsRecord)
{
    static constexpr int CellSize = 13;
    const Headers headers = ShotsInOrder(1, 100);
    WriteIndexed(headers);
    const TraceLists reference = ReferenceRecords(headers, ByShot);
    const QByteArray written = ReadFileBytes(indexPath);
    const qint64 recordStarts = written.size() - FieldFileListBytes(written) - 100 * 4;
    const int columns = OpenIndexed().Index()->Keys().ColumnCount();
    // Record 49 is shot 49, of five traces.
    const int trace = reference[48].front() + 1;
    const qint64 row = recordStarts - qint64{static_cast<int>(headers.size()) - trace} * columns * CellSize;
    const auto bigEndian = [](qint32 value) {
        QByteArray bytes(4, 0);
        qToBigEndian(value, bytes.data());
        return bytes.toHex();
    };
    const struct
    {
        qint64 At;
        QByteArray Hex;
        const char* Reason;
    } cases[] = {
        // The trace's byte position.
        {row + 5, "41", "the index does not fit its data"},
        // A cell that holds no double.
        {row + CellSize, "00000000", "the rows of the index cannot be read"},
        // The record starts a trace late, or after the next one.
        {recordStarts + 48 * 4, bigEndian(reference[48].front() + 1), "record 49 as its rows make it"},
        {recordStarts + 48 * 4, bigEndian(reference[50].front()), "does not list record 49 whole"},
        // The next record starts so late that this one would hold more traces than the largest.
        {recordStarts + 49 * 4, bigEndian(reference[60].front()), "does not list record 49 whole"},
    };
    for (const auto& [at, hex, reason] : cases) {
        WriteIndexed(headers);
        Patch(indexPath, static_cast<int>(at) + 1, hex.constData());
        console.Clear();
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.IsValid() && data.Index()->IsInFileOrder()) << console.Text();
        SeismicRecord record;
        EXPECT_FALSE(data.ReadRecordAt(record, 49)) << reason;
        EXPECT_EQ(data.Status(), DeviceStatus::BadIndex);
        EXPECT_THAT(console.ErrorText(), HasSubstr(reason));
        for (const int number : {1, 30, 70, 100}) {
            ASSERT_TRUE(data.ReadRecordAt(record, number)) << reason << number;
            EXPECT_EQ(record.TraceCount(), std::ssize(reference[number - 1]));
        }
    }
}

// Whatever a damaged index in order holds, each record is read whole or refused with a reason.
TEST_F(SegyFileOrder, MutatedIndexesInOrderAreReadOrRefusedWithAReason)
{
    WriteIndexed(ShotsInOrder(1, 30));
    const QByteArray original = ReadFileBytes(indexPath);
    int readInFileOrder = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        WriteFileBytes(indexPath, Mutated(original, seed));
        console.Clear();
        SegyData data = OpenIndexed();
        if (!data.IsValid()) {
            EXPECT_NE(console.ErrorText() + console.WarningText(), "");
            continue;
        }
        readInFileOrder += data.Index()->IsInFileOrder() ? 1 : 0;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            SeismicRecord record;
            console.Clear();
            if (data.ReadRecordAt(record, number))
                EXPECT_LE(record.TraceCount(), data.TracesPerRecord);
            else
                EXPECT_NE(console.ErrorText() + console.WarningText(), "");
        }
    }
    EXPECT_GT(readInFileOrder, 0);
}
