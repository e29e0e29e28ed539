/*
 * Sorts traces by their header values, cuts them into records and reads the records back, first
 * with SortList alone and then through index files opened as SegyData. The tests of SortList and
 * IndexRows build tables of header values, in memory or in a scratch index file, and compare the
 * results with a plain stable sort or an edited copy of the table. Those on SegySort write an
 * index with WriteIndexed, after setting up the fixture's shape where they need other keys, and
 * then select, join or recompute records. Traces are numbered from 0 and records from 1.
 */
#include "SegyFixture.h"
#include "voklib/segy/IndexGeometry.h"

#include <numeric>

namespace {

using Pairs = std::vector<std::array<double, 2>>;
using Records = std::vector<std::vector<int>>;

/// The traces of each record, by their places in `values`.
Records Sorted(const Pairs& values, RecordFlag flag)
{
    const TraceHeaderKeyMap keys{Key::Cmp, Key::Offset};
    TraceHeadersList rows(keys.ColumnCount(), std::ssize(values));
    for (int trace = 0; trace < rows.RowCount(); ++trace) {
        keys.SetValue(rows.Row(trace), Key::Cmp, values[trace][0]);
        keys.SetValue(rows.Row(trace), Key::Offset, values[trace][1]);
    }
    // The list takes its size from the rows before they are moved away. The steps after it have a
    // fixed order: values are loaded, then sorted, then cut into records, because a record is a
    // run of neighbours in the sorted sequence.
    SortList list(rows.RowCount());
    const IndexRows held(std::move(rows));
    list.LoadSortValues(ByCmp, keys, held);
    list.Sort();
    list.BuildRecords(flag);

    Records records(list.RecordCount());
    for (int record = 1; record <= list.RecordCount(); ++record)
        std::ranges::transform(list.Record(record), std::back_inserter(records[record - 1]),
                               &TraceSortingKey::Trace);
    return records;
}

// Adds to the fixture a view of a whole selection at once, so that a test can compare the records
// that the current sort keys and range limits leave with a literal.
class SegySort : public SegyFixture
{
protected:
    // Gives one header value of each trace, record by record. The values are doubles and are cut
    // to int, so the key has to hold whole numbers.
    Records Selected(SegyData& data, Key key)
    {
        Records records;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            const std::vector<double> values = ValuesOf(Read(data, number), key);
            records.emplace_back(values.begin(), values.end());
        }
        return records;
    }
};

} // namespace

TEST(SortList, TheFlagCutsTheRecords)
{
    // Sorted by both keys the traces run 3, 1, 4, 0, 2; the traces 0 and 2 have equal keys and
    // stay in their order. The flag only decides where this sequence is cut: at a new 10 or 20, at
    // a new pair of values, or after each trace.
    const Pairs values = {{20, 1}, {10, 2}, {20, 1}, {10, 1}, {20, 0}};
    EXPECT_EQ(Sorted(values, RecordFlag::OnPrimary), (Records{{3, 1}, {4, 0, 2}}));
    EXPECT_EQ(Sorted(values, RecordFlag::OnSecondary), (Records{{3}, {1}, {4}, {0, 2}}));
    EXPECT_EQ(Sorted(values, RecordFlag::OnEachTrace), (Records{{3}, {1}, {4}, {0}, {2}}));
    // These flags cut nowhere, so all the traces form one record.
    for (const int flag : {5, 6, -1})
        EXPECT_EQ(Sorted(values, RecordFlag{flag}), (Records{{3, 1, 4, 0, 2}}));
    // Without traces there is no record at all, not a single empty one.
    EXPECT_EQ(Sorted({}, RecordFlag::OnPrimary), Records{});
}

TEST(SortList, ValuesWithinTheToleranceAreEqualAndNanComesLast)
{
    const double nan = std::nan("");
    // 1 and 1.00005 count as equal, so the second value decides and trace 3 comes before trace 0.
    // 1.0002 is 0.00015 away from 1.00005 and starts a new record. The two NaN values count as
    // equal to each other and share the last record, where 1 comes before 2.
    EXPECT_EQ(Sorted({{1, 9}, {nan, 2}, {1.0002, 0}, {1.00005, 3}, {nan, 1}, {0, 0}}, RecordFlag::OnPrimary),
              (Records{{5}, {3, 0}, {2}, {4, 1}}));

    // Each is equal to its neighbours but not to theirs: there is no right order, yet no trace is lost.
    Pairs chain;
    // 7 and 500 share no factor, so each of the steps 0 to 499 turns up once, out of order. Values
    // one step apart differ by 0.00006 and count as equal, while those two steps apart differ by
    // 0.00012 and do not.
    for (int i = 0; i < 500; ++i)
        chain.push_back({i * 7 % 500 * 0.00006, -1. * i});
    const std::vector<int> traces = Sorted(chain, RecordFlag::OnLastTrace)[0];
    // A set keeps each number once, so a size of 500 means that each trace is still there.
    EXPECT_EQ(std::set(traces.begin(), traces.end()).size(), 500);
}

TEST_F(SegySort, OrdersNeedTheirDimensionAndKeysThatVary)
{
    WriteIndexed(ShuffledShots(3, 4));
    SegyData data = OpenIndexed();
    EXPECT_EQ(data.CmpCount(), 8);
    EXPECT_EQ(data.InlineCount(), 0);
    // The second call runs only if the first returns false, so both refusals leave their messages:
    // the first two in the list below are about Inline, the third about Receiver. Asking for Cmp
    // once the dimension is 3 adds the fourth.
    EXPECT_FALSE(data.SortRecords(SortOrder::Inline) || data.SortRecords(SortOrder::Receiver));
    data.Dimension = 3;
    EXPECT_FALSE(data.SortRecords(SortOrder::Cmp));
    EXPECT_EQ(console.Errors(), (QStringList{"this is a 2D dataset. It needs to be sorted by cmp.",
                                             "Data must have 3-D geometry to be sorted by Inline.",
                                             "no min/max Receiver location numbers to sort by.",
                                             "no min/max Inline numbers to sort by."}));
    // The refused orders have left the sort keys alone, so the current ones are still those by
    // shot and give a record for each of the 3 shots. The order by offset then regroups the same
    // traces into 4.
    EXPECT_TRUE(data.SortRecords(SortOrder::CurrentKeys));
    EXPECT_EQ(data.SortKeys, ByShot);
    EXPECT_EQ(data.Records, 3);
    EXPECT_TRUE(data.SortRecords(SortOrder::Offset));
    EXPECT_EQ(data.Records, 4);
}

TEST_F(SegySort, RangeLimitsSelectRecords)
{
    WriteIndexed(ShuffledShots(9, 2));
    SegyData data = OpenIndexed();
    // From 3 to 8 in steps of 2 gives the shots 3, 5 and 7. Both traces of each shot come back in
    // spite of the limit on the second level, since whole records are selected here.
    data.RangeLimits[0] = {true, 3, 8, 2};
    data.RangeLimits[1] = {true, 2, 2};
    ASSERT_TRUE(data.ApplyRangeLimits());
    EXPECT_EQ(Selected(data, Key::FieldFile), (Records{{3, 3}, {5, 5}, {7, 7}}));
    EXPECT_THAT(console.Text(), HasSubstr("a total of 3 out of 9 records"));
    SeismicRecord record;
    // Record numbers count within the selection: the dataset has nine records, but only 1 to 3 can
    // be read now.
    EXPECT_FALSE(data.ReadRecordAt(record, 4));

    // Traces with equal keys are records of their own.
    ASSERT_TRUE(data.SetSortKeys({.Primary = Key::FieldFile, .Flag = RecordFlag::OnEachTrace}));
    // Assigning the whole list also drops the limit that was set on the second level above. Shot 4
    // has two traces, and with a record for each trace it gives two records.
    data.RangeLimits = {RangeLimit{true, 4, 4}};
    ASSERT_TRUE(data.ApplyRangeLimits());
    EXPECT_EQ(Selected(data, Key::FieldFile), (Records{{4}, {4}}));

    // No shot lies between 50 and 60, and a selection without records is a failure, not an empty
    // success.
    data.RangeLimits[0] = {true, 50, 60};
    EXPECT_FALSE(data.ApplyRangeLimits());
    EXPECT_THAT(console.ErrorText(), HasSubstr("no records being input"));
}

TEST_F(SegySort, SupergathersJoinAcrossTwoKeys)
{
    shape.SortKeys = {Key::FieldFile, Key::Channel, Key::Offset, Key::None, RecordFlag::OnSecondary};
    Headers headers = ShuffledShots(4, 7);
    // Fold serves as a label that survives the joining: 23 is shot 2, channel 3. The field file
    // cannot do this, because joining changes it.
    for (TraceHeaderValues& header : headers)
        header.Fold = 10 * header.FieldFile + header.Channel;
    WriteIndexed(headers);

    SegyData data = OpenIndexed();
    // The last two numbers are the step between supergathers and how many values each one joins
    // around its middle. Shots: middle 2, three wide, so 1 to 3. Channels: middles 2 and 6, three
    // wide, so 1 to 3 and 5 to 7, which leaves channel 4 out.
    data.RangeLimits[0] = {true, 2, 2, 5, 3};
    data.RangeLimits[1] = {true, 2, 6, 4, 3};
    data.CreateSupergathers = true;
    ASSERT_TRUE(data.ApplyRangeLimits());
    EXPECT_EQ(Selected(data, Key::Fold),
              (Records{{11, 12, 13, 21, 22, 23, 31, 32, 33}, {15, 16, 17, 25, 26, 27, 35, 36, 37}}));
    // The joined traces come from the shots 1 to 3 but all carry the field file of the middle
    // shot, 2.
    EXPECT_THAT(ValuesOf(Read(data, 2), Key::FieldFile), testing::Each(2));
    // Of the shots 1-3 and 4, by the channels 1-3, 4 and 5-7: six supergathers of the 28 records.
    EXPECT_THAT(console.Text(),
                HasSubstr("a total of 2 out of 6 supergathers, joined from the 28 records of the "
                          "input dataset, will be processed."));
}

TEST_F(SegySort, TheIndexGeometryFollowsTheGridOrTheCmp)
{
    // Adds the keys whose codes run from Cmp to ReceiverNorthing. This has to happen before
    // WriteIndexed, so that the index is written with places for the values that the geometry
    // changes.
    for (int code = KeyCode(Key::Cmp); code <= KeyCode(Key::ReceiverNorthing); ++code)
        shape.HeaderKeys.AddKey(Key{code});
    shape.Dimension = 3;
    WriteIndexed({{.CmpLine = 100,
                   .CmpLocation = 200,
                   .CmpEasting = 1042,
                   .CmpNorthing = 2061,
                   .SourceEasting = 1000,
                   .SourceNorthing = 2030,
                   .ReceiverEasting = 1080,
                   .ReceiverNorthing = 2090,
                   .Attribute = 6}});

    SegyData data = OpenIndexed();
    // A dataset of dimension 3 needs a grid for its geometry, and none has been set yet.
    EXPECT_FALSE(data.UpdateIndexGeometry());
    data.Grid = {.OriginEasting = 1000,
                 .OriginNorthing = 2000,
                 .Cosine = 1,
                 .LineSpacing = 30,
                 .LocationSpacing = 10,
                 .LineIncrement = 1,
                 .LocationIncrement = 2};
    ASSERT_TRUE(data.UpdateIndexGeometry());
    // Opened anew, so the values checked are those that the update wrote to the index file.
    SegyData saved = OpenIndexed();
    const TraceHeaderValues header = Read(saved)[0].Header;
    EXPECT_EQ(std::tuple(header.CmpLine, header.Cmp, header.CmpLocation), std::tuple(102, 208, 208));
    EXPECT_EQ(std::tuple(header.CmpEasting, header.CmpNorthing, header.Offset), std::tuple(1040, 2060, 100));
    EXPECT_EQ(std::tuple(header.SourceLine, header.SourceLocation), std::tuple(101, 200));
    EXPECT_EQ(std::tuple(header.ReceiverLine, header.ReceiverLocation), std::tuple(103, 216));
    EXPECT_EQ(saved.Ranges[Key::Offset], (HeaderRange{100, 100}));
    EXPECT_EQ(saved.Ranges[Key::Attribute], (HeaderRange{6, 6}));

    // With zero-offset geometry the source and the receiver move to the CMP: the receiver takes
    // its location 208, the source its easting 1040, and the offset becomes 0. Without a third
    // dimension the source line is 1.
    data.Dimension = 2;
    data.ZeroOffsetGeometry = true;
    ASSERT_TRUE(data.UpdateIndexGeometry());
    const TraceHeaderValues stacked = Read(data)[0].Header;
    EXPECT_EQ(std::tuple(stacked.SourceLine, stacked.ReceiverLocation, stacked.SourceEasting, stacked.Offset),
              std::tuple(1, 208, 1040, 0));
}

// A record is read a piece at a time: a run of traces longer than a piece, and a record of scattered
// traces, come back whole and in order.
TEST_F(SegySort, RecordsLongerThanAReadPieceComeBackWhole)
{
    constexpr int channels = 2500; // about 640 kB of traces a record
    Headers headers;
    for (int channel = 1; channel <= channels; ++channel)
        headers.push_back({.FieldFile = 1, .Channel = channel});
    Headers scattered;
    for (int channel = 1; channel <= channels; ++channel)
        scattered.push_back({.FieldFile = 2, .Channel = channel});
    // Shot 1 lies in the file in channel order, as one run of traces, while shot 2 is scattered.
    // The generator has a fixed seed, so repeated runs scatter the traces alike.
    std::shuffle(scattered.begin(), scattered.end(), std::mt19937(3));
    headers.insert(headers.end(), scattered.begin(), scattered.end());
    WriteIndexed(headers);

    SegyData data = OpenIndexed();
    ASSERT_TRUE(data.SetSortKeys(ByShot));
    for (const int shot : {1, 2}) {
        const SeismicRecord record = Read(data, shot);
        ASSERT_EQ(record.TraceCount(), channels);
        for (int channel = 1; const SeismicTrace& trace : record) {
            // The first two samples hold the shot and the channel, so a piece put in the wrong
            // place shows in the data itself and not only in the headers.
            ASSERT_EQ(SamplesOf(trace), (std::vector<double>{1. * shot, 1. * channel, 0, 0}))
                << "shot " << shot << ", trace " << channel;
            ++channel;
        }
    }
}

// Only the levels up to the last with a key keep values; one without a key between them counts as 0. The
// rows reach the list a block at a time, and a list of this length takes several.
TEST(SortList, ALevelWithoutAKeyCountsAsZeroAcrossBlocksOfRows)
{
    const TraceHeaderKeyMap keys{Key::Cmp, Key::Offset};
    constexpr int traceCount = 70'000;
    TraceHeadersList rows(keys.ColumnCount(), traceCount);
    for (int trace = 0; trace < traceCount; ++trace) {
        // 7919 and 1000 share no factor, so each of the 1000 values falls to 70 traces, 1000
        // traces apart. The offset falls as the trace number grows, so within a record the third
        // level has to turn the order of the file round; a list that ignored it would fail.
        keys.SetValue(rows.Row(trace), Key::Cmp, trace * 7919 % 1000);
        keys.SetValue(rows.Row(trace), Key::Offset, trace % 3 - trace);
    }
    SortList list(traceCount);
    // A copy goes to the list's rows, because the table itself is still needed for the expected
    // order.
    const IndexRows held{TraceHeadersList(rows)};
    ASSERT_TRUE(list.LoadSortValues(
        {.Primary = Key::Cmp, .Tertiary = Key::Offset, .Flag = RecordFlag::OnPrimary}, keys, held));
    list.Sort();
    list.BuildRecords(RecordFlag::OnPrimary);

    std::vector<int> expected(traceCount);
    std::iota(expected.begin(), expected.end(), 0);
    const auto valuesOf = [&](int trace) {
        return std::tuple(keys.ValueOf(rows.Row(trace), Key::Cmp),
                          keys.ValueOf(rows.Row(trace), Key::Offset));
    };
    std::ranges::stable_sort(expected, [&](int one, int other) { return valuesOf(one) < valuesOf(other); });
    std::vector<int> traces;
    for (int position = 0; position < list.TraceCount(); ++position)
        traces.push_back(list.TraceAt(position));
    EXPECT_EQ(traces, expected);
    ASSERT_EQ(list.RecordCount(), 1000);
    // Positions count from 0 and the first record has 70 traces, so the second starts at 70.
    EXPECT_EQ(list.RecordStart(2), 70);
    const TraceSortingKey first = list.Record(2).front();
    EXPECT_EQ(first.Values, (std::array<double, SortLevelCount>{
                                1, 0, keys.ValueOf(rows.Row(first.Trace), Key::Offset), 0}));
}

// Rows changed apart, of an index file in several blocks and of blocks in memory, twice over and on both
// sides of a block's end: every way of reading gives them changed and the others as they are, a whole
// copy brought into memory too, and the file still holds the rows as they were.
TEST(IndexRows, RowsChangedApartAreReadChangedAndLeaveTheFileAsItWas)
{
    ScratchFolder folder;
    const TraceHeaderKeyMap keys{Key::None, Key::Cmp, Key::Offset};
    constexpr int traceCount = 50'000;
    TraceHeadersList table(keys.ColumnCount(), traceCount);
    for (int trace = 0; trace < traceCount; ++trace) {
        keys.SetValue(table.Row(trace), Key::Cmp, trace);
        keys.SetValue(table.Row(trace), Key::Offset, trace % 7 * 12.5);
    }
    const std::shared_ptr<IndexFileUnderway> file =
        IndexFileUnderway::Begin(folder.Path("rows.indx"), 100, keys.ColumnCount());
    ASSERT_TRUE(file && file->Write(0, table.Values()));
    // Cuts the 50,000 rows into blocks of 21,845, 21,845 and 6,310, so the rows 21,844 and 21,845
    // lie on either side of a block's end.
    const int blockRows = 21'845;
    std::vector<TraceHeadersList> blocks;
    for (int first = 0; first < traceCount; first += blockRows) {
        const int count = std::min(blockRows, traceCount - first);
        const auto part = table.Values().subspan(static_cast<std::size_t>(first) * keys.ColumnCount(),
                                                 static_cast<std::size_t>(count) * keys.ColumnCount());
        blocks.emplace_back(keys.ColumnCount(), count, std::vector<double>(part.begin(), part.end()));
    }
    // Copies the given rows of the untouched table and replaces only the Cmp value, so the offsets
    // have to come back as they were. The trace numbers are returned with the rows because a
    // change needs both.
    const auto changes = [&](std::vector<int> traces, double cmp) {
        TraceHeadersList rows(keys.ColumnCount(), std::ssize(traces));
        for (int place = 0; place < rows.RowCount(); ++place) {
            std::ranges::copy(table.Row(traces[place]), rows.Row(place).begin());
            keys.SetValue(rows.Row(place), Key::Cmp, cmp);
        }
        return std::pair(traces, rows);
    };
    const auto first = changes({0, 5, blockRows - 1, blockRows, traceCount - 1}, -1);
    // Trace 5 is in both sets, and the later change has to win: its Cmp ends as -2, not -1. The
    // expected table below takes the changes in the same order.
    const auto second = changes({5, 100}, -2);
    TraceHeadersList expected = table;
    for (const auto& [traces, rows] : {first, second}) {
        for (int place = 0; place < rows.RowCount(); ++place)
            std::ranges::copy(rows.Row(place), expected.Row(traces[place]).begin());
    }

    for (IndexRows rows : {*file->Rows(traceCount), IndexRows(blocks)}) {
        // Asked before the changes, since File() gives null once rows differ from those in the
        // file.
        const bool inFile = rows.File() != nullptr;
        SCOPED_TRACE(inFile ? "in a file" : "in blocks");
        for (const auto& [traces, values] : {first, second})
            rows.Change(traces, values);
        // The two sets name 5 and 2 traces, but trace 5 is in both and counts once.
        EXPECT_EQ(rows.ChangedRowCount(), 6);
        EXPECT_EQ(rows.File(), nullptr);
        EXPECT_TRUE(rows == IndexRows(expected));
        for (const int trace : {0, 4, 5, 6, 100, blockRows - 1, blockRows, traceCount - 1}) {
            EXPECT_EQ(rows.Row(trace), std::vector(expected.Row(trace).begin(), expected.Row(trace).end()))
                << trace;
        }
        std::vector<double> within;
        ASSERT_TRUE(
            rows.ForEachBlockIn(blockRows - 3, blockRows + 3, [&](int, std::span<const double> values) {
                within.insert(within.end(), values.begin(), values.end());
                return true;
            }));
        const auto expectedWithin =
            expected.Values().subspan(static_cast<std::size_t>(blockRows - 3) * keys.ColumnCount(),
                                      6 * std::size_t(keys.ColumnCount()));
        EXPECT_TRUE(std::ranges::equal(within, expectedWithin));
        const std::vector<int> some{1, 5, 6, 100, 30'000, blockRows, traceCount - 1};
        const std::optional<TraceHeadersList> read = rows.RowsOf(some);
        ASSERT_TRUE(read);
        for (int place = 0; place < std::ssize(some); ++place)
            EXPECT_TRUE(std::ranges::equal(read->Row(place), expected.Row(some[place]))) << some[place];
        // 50,000 is one past the last row, and a single row out of range makes the whole request
        // fail, although row 5 exists.
        EXPECT_FALSE(rows.RowsOf(std::vector{5, traceCount}));

        // Holding brings the rows into memory with the changes worked in, so none is counted apart
        // any longer, yet the contents stay equal to the expected table.
        ASSERT_TRUE(rows.Hold());
        EXPECT_EQ(rows.ChangedRowCount(), 0);
        EXPECT_TRUE(rows.Held() == expected);
    }
    // The rows are asked from the file again here: the changes belonged to the copies in the loop
    // and never reached it.
    EXPECT_TRUE(*file->Rows(traceCount) == IndexRows(table));
}

// The rows come from an index file, in several blocks; one level holds whole numbers, which the sort keeps
// as integers, many of which no float holds; the other has fractions, and a value halfway through that no
// float holds, after which all are doubles. Both sort as a stable sort of the exact values does (no two
// differ by less than the tolerance).
TEST(SortList, SortsTheRowsOfAFileAsAStableSortOfTheValues)
{
    ScratchFolder folder;
    const TraceHeaderKeyMap keys{Key::None, Key::Cmp, Key::Offset};
    constexpr int traceCount = 50'000;
    TraceHeadersList table(keys.ColumnCount(), traceCount);
    for (int trace = 0; trace < traceCount; ++trace) {
        // A float holds whole numbers exactly only up to 2^24 = 16,777,216. Above 20 million
        // neighbouring values would fall together as floats, and the order would be wrong. There
        // are 997 different values for 50,000 traces, so many ties test that the sort is stable.
        keys.SetValue(table.Row(trace), Key::Cmp, 20'000'001 + trace * 7919 % 997);
        // The offsets are multiples of 12.5 from 0 to 75, which a float holds exactly, except the
        // single 0.1 at trace 25,000. It meets the sort only after earlier rows have been loaded,
        // so what was already stored has to survive the change to doubles.
        keys.SetValue(table.Row(trace), Key::Offset, trace == traceCount / 2 ? 0.1 : (trace * 31) % 7 * 12.5);
    }
    const std::span<const double> values = table.Values();
    const std::shared_ptr<IndexFileUnderway> file =
        IndexFileUnderway::Begin(folder.Path("rows.indx"), 100, keys.ColumnCount());
    ASSERT_TRUE(file);
    // In two parts, the later first, as the scan's threads may give them.
    const std::size_t half = static_cast<std::size_t>(traceCount / 2) * keys.ColumnCount();
    ASSERT_TRUE(file->Write(traceCount / 2, values.subspan(half)));
    ASSERT_TRUE(file->Write(0, values.first(half)));
    const std::optional<IndexRows> rows = file->Rows(traceCount);
    ASSERT_TRUE(rows && rows->File());
    const auto valueOf = [&](int trace, Key key) { return keys.ValueOf(table.Row(trace), key); };

    // Each pair gives the sort keys and the same keys as a plain list, from which the expected
    // order is worked out. The two have to agree level by level.
    for (const auto& [sortKeys, columns] :
         {std::pair{DataSortKeys{.Primary = Key::Cmp, .Flag = RecordFlag::OnEachTrace},
                    std::vector{Key::Cmp}},
          std::pair{
              DataSortKeys{.Primary = Key::Offset, .Secondary = Key::Cmp, .Flag = RecordFlag::OnPrimary},
              std::vector{Key::Offset, Key::Cmp}}}) {
        SortList list(traceCount);
        ASSERT_TRUE(list.LoadSortValues(sortKeys, keys, *rows));
        list.Sort();
        list.BuildRecords(sortKeys.Flag);

        std::vector<int> expected(traceCount);
        std::iota(expected.begin(), expected.end(), 0);
        std::ranges::stable_sort(expected, [&](int one, int other) {
            for (const Key key : columns) {
                if (valueOf(one, key) != valueOf(other, key))
                    return valueOf(one, key) < valueOf(other, key);
            }
            return false;
        });
        std::vector<int> traces;
        for (int position = 0; position < list.TraceCount(); ++position)
            traces.push_back(list.TraceAt(position));
        ASSERT_EQ(traces, expected);
        // Each value as it was, 0.1 too, which no float holds.
        for (int trace = 0; trace < traceCount; ++trace) {
            // Value is asked by the trace's number, not by its position in the sorted order.
            for (std::size_t level = 0; level < columns.size(); ++level)
                ASSERT_EQ(list.Value(trace, static_cast<int>(level)), valueOf(trace, columns[level]));
        }

        // Records of a trace each, or of the traces of each offset: the starts of the records say so.
        std::vector<int> starts;
        // For the second set of keys there are eight offsets, 0, 0.1 and 12.5 to 75, and so eight
        // records. Comparing with the previous trace in the expected order works because equal
        // offsets are neighbours there.
        for (int position = 0; position < traceCount; ++position) {
            if (sortKeys.Flag == RecordFlag::OnEachTrace || position == 0 ||
                valueOf(expected[position], columns[0]) != valueOf(expected[position - 1], columns[0]))
                starts.push_back(position);
        }
        ASSERT_EQ(list.RecordCount(), std::ssize(starts));
        for (int record = 1; record <= list.RecordCount(); ++record)
            ASSERT_EQ(list.RecordStart(record), starts[record - 1]);
        // The start of the record after the last one is the number of traces, so the end of a
        // record can be read as the start of the next, for the last record too.
        EXPECT_EQ(list.RecordStart(list.RecordCount() + 1), traceCount);
        EXPECT_EQ(std::ranges::distance(list.Record(list.RecordCount())), traceCount - starts.back());
    }
}

// The rows of an index file go through the geometry a block at a time into a new index file: they come out
// as the rows in memory do, with the ranges of them all, each row rotated by the grid and ranges of before.
TEST_F(SegySort, TheGeometryOfManyBlocksOfRowsIsThatOfTheRowsInMemory)
{
    for (int code = KeyCode(Key::Cmp); code <= KeyCode(Key::ReceiverNorthing); ++code)
        shape.HeaderKeys.AddKey(Key{code});
    shape.Dimension = 3;
    Headers headers;
    for (int trace = 0; trace < 12'000; ++trace) {
        // The remainders have different periods, so the values are spread over the whole file and
        // the ranges have to be gathered from all the blocks, not from one of them.
        headers.push_back({.FieldFile = trace / 100 + 1,
                           .Channel = trace % 100 + 1,
                           .CmpLine = 100.0 + trace % 7,
                           .CmpLocation = 200.0 + trace % 13,
                           .SourceEasting = 1000.0 + trace % 101 * 10,
                           .SourceNorthing = 2030.0 + trace % 37 * 30,
                           .ReceiverEasting = 1080.0 + trace % 89 * 10,
                           .ReceiverNorthing = 2090.0 + trace % 41 * 30});
    }
    WriteIndexed(headers);
    SegyData data = OpenIndexed();
    data.Grid = {.OriginEasting = 1000,
                 .OriginNorthing = 2000,
                 .Cosine = 1,
                 .LineSpacing = 30,
                 .LocationSpacing = 10,
                 .LineIncrement = 1,
                 .LocationIncrement = 2};
    const TraceHeaderKeyMap& keys = data.Index()->Keys();
    // The rows and the description are copied before the update, because it changes both.
    // ChangeRows then applies the same derived stations to the copy in memory, and that gives the
    // values to expect.
    TraceHeadersList expected(keys.ColumnCount(), data.Index()->Rows().RowCount());
    for (int trace = 0; trace < expected.RowCount(); ++trace)
        std::ranges::copy(data.Index()->Rows().Row(trace), expected.Row(trace).begin());
    DatasetDescription expectedRanges = data.Description();
    ChangeRows(DerivedStations(keys, data.Description()), keys, expected, expectedRanges);
    ASSERT_TRUE(data.UpdateIndexGeometry()) << console.Text();

    const SegyData saved = OpenIndexed();
    EXPECT_TRUE(saved.Index()->Rows() == IndexRows(expected));
    for (const Key key :
         {Key::CmpLine, Key::CmpLocation, Key::SourceLocation, Key::ReceiverLine, Key::Offset})
        EXPECT_EQ(saved.Ranges[key], expectedRanges.Ranges[key]) << TraceHeaderKeyName(key).toStdString();
    // Keeps the comparison above from passing merely because both offset ranges are empty.
    EXPECT_NE(saved.Ranges[Key::Offset], (HeaderRange{}));
}

// An index whose order is by a key first finds a value of it by a search, in the order that its file holds
// or in its rows' own; in another order it cannot say, and the caller reads the rows.
TEST_F(SegySort, AnIndexInTheOrderOfAKeyFindsItsValuesBySearch)
{
    for (const bool rowsInOrder : {false, true}) {
        SCOPED_TRACE(rowsInOrder);
        Headers headers = ShuffledShots(9, 3);
        // Removing shot 4 leaves a gap inside the range 1 to 9. A search has to report 4 as
        // absent, which a look at the smallest and largest values would not show; 0 and 10 test
        // the two ends.
        std::erase_if(headers, [](const TraceHeaderValues& header) { return header.FieldFile == 4; });
        // Sorted like this, the rows lie in shot order themselves. Otherwise they stay shuffled,
        // and the search depends on the order stored in the file.
        if (rowsInOrder)
            std::ranges::sort(headers, {}, [](const TraceHeaderValues& header) {
                return std::pair(header.FieldFile, header.Channel);
            });
        WriteIndexed(headers);
        SegyData data = OpenIndexed();
        ASSERT_TRUE(data.Index()->IsInFileOrder());
        for (const auto& [fieldFile, held] :
             {std::pair(1, true), {3, true}, {4, false}, {5, true}, {9, true}, {0, false}, {10, false}})
            EXPECT_EQ(data.IndexHoldsValue(Key::FieldFile, fieldFile), held) << fieldFile;
        // Channel is not the first key of the order, so the answer is neither true nor false but
        // empty.
        EXPECT_EQ(data.IndexHoldsValue(Key::Channel, 2), std::nullopt);
    }
}
