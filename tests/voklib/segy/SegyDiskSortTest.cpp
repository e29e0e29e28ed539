// A sort that does not fit its memory goes by way of the disk: it must give the order and the records of
// the sort in memory, trace for trace.
#include "SegyFixture.h"
#include "numerics/HeapSort.h"
#include "support/flow/IndexVersions.h"

#include <QDir>

#include <cmath>
#include <numeric>

namespace {

using Values = std::array<double, SortLevelCount>;
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr std::array<Key, SortLevelCount> LevelKeys{Key::Cmp, Key::Offset, Key::FieldFile, Key::Channel};

/// The memory of a sort whose runs are `entries` long.
std::size_t MemoryOfRuns(std::size_t entries) { return entries * sizeof(SortEntry); }

struct Sorted
{
    std::vector<int> Traces;
    /// The first position of each record, and the end.
    std::vector<int> Starts;
    int Fewest = 0;
    int Most = 0;

    bool operator==(const Sorted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sorted& sorted)
{
    out << "traces";
    for (const int trace : sorted.Traces)
        out << ' ' << trace;
    out << "; starts";
    for (const int start : sorted.Starts)
        out << ' ' << start;
    return out << "; fewest " << sorted.Fewest << ", most " << sorted.Most;
}

/// The rows of the traces, in the columns of `LevelKeys` behind the byte position.
struct Table
{
    explicit Table(const std::vector<Values>& values) : Rows(RowsOf(values)) {}

    TraceHeadersList RowsOf(const std::vector<Values>& values) const
    {
        TraceHeadersList rows(Keys.ColumnCount(), std::ssize(values));
        for (int trace = 0; trace < rows.RowCount(); ++trace) {
            for (int level = 0; level < SortLevelCount; ++level)
                Keys.SetValue(rows.Row(trace), LevelKeys[level], values[trace][level]);
        }
        return rows;
    }

    TraceHeaderKeyMap Keys{Key::None, Key::Cmp, Key::Offset, Key::FieldFile, Key::Channel};
    IndexRows Rows;
};

DataSortKeys KeysOf(int levelCount, RecordFlag flag)
{
    DataSortKeys keys{.Flag = flag};
    const std::array<Key*, SortLevelCount> levels{&keys.Primary, &keys.Secondary, &keys.Tertiary,
                                                  &keys.Quaternary};
    for (int level = 0; level < levelCount; ++level)
        *levels[level] = LevelKeys[level];
    return keys;
}

Sorted Of(const SortList& list)
{
    Sorted sorted{.Fewest = list.FewestTraces(), .Most = list.MostTraces()};
    for (int position = 0; position < list.TraceCount(); ++position)
        sorted.Traces.push_back(list.TraceAt(position));
    for (int record = 1; record <= list.RecordCount() + 1; ++record)
        sorted.Starts.push_back(list.RecordStart(record));
    return sorted;
}

/// The values as the order takes them: NaN as the largest, infinities clamped.
std::vector<Values> Sortable(std::vector<Values> values)
{
    constexpr double largest = std::numeric_limits<double>::max();
    for (Values& trace : values) {
        for (double& value : trace)
            value = std::isnan(value) ? largest : std::isinf(value) ? std::copysign(largest, value) : value;
    }
    return values;
}

/// The records of the traces in `order`, as the flag cuts them by the first `levels` values.
Sorted Cut(const std::vector<Values>& raw, std::vector<int> order, int levels, RecordFlag flag)
{
    const std::vector<Values> values = Sortable(raw);
    const int recordLevels = flag == RecordFlag::OnEachTrace ? 0 : std::min(RecordLevelCount(flag), levels);
    Sorted sorted{.Traces = std::move(order)};
    for (int position = 0; position < std::ssize(sorted.Traces); ++position) {
        const Values& own = values[sorted.Traces[position]];
        bool same = position > 0 && flag != RecordFlag::OnEachTrace;
        for (int level = 0; level < recordLevels && same; ++level)
            same = std::abs(own[level] - values[sorted.Traces[position - 1]][level]) < SortTolerance;
        if (!same)
            sorted.Starts.push_back(position);
    }
    sorted.Starts.push_back(std::ssize(sorted.Traces));
    for (std::size_t record = 0; record + 1 < sorted.Starts.size(); ++record) {
        const int traces = sorted.Starts[record + 1] - sorted.Starts[record];
        sorted.Fewest = record == 0 ? traces : std::min(sorted.Fewest, traces);
        sorted.Most = std::max(sorted.Most, traces);
    }
    return sorted;
}

/// The order worked out here from the rule: an exact sort of the values as the order takes them, equal
/// ones by rank; where two neighbours then do not follow each other within the tolerance, the heap sort
/// of that order with the tolerance.
std::vector<int> Ordered(const std::vector<Values>& raw, std::vector<int> order,
                         const std::vector<int>& ranks, int levels)
{
    const std::vector<Values> values = Sortable(raw);
    const auto exactly = [&](int one, int other) {
        for (int level = 0; level < levels; ++level) {
            if (values[one][level] != values[other][level])
                return values[one][level] < values[other][level];
        }
        return ranks[one] < ranks[other];
    };
    const auto withTolerance = [&](int one, int other) {
        for (int level = 0; level < levels; ++level) {
            if (values[other][level] - SortTolerance > values[one][level])
                return true;
            if (values[one][level] > values[other][level] + SortTolerance)
                return false;
        }
        return ranks[one] < ranks[other];
    };
    std::ranges::sort(order, exactly);
    if (std::ranges::adjacent_find(order, std::not_fn(withTolerance)) != order.end())
        numerics::heap_sort(order, withTolerance);
    return order;
}

Sorted Reference(const std::vector<Values>& values, int levels, RecordFlag flag)
{
    std::vector<int> traces(values.size());
    std::iota(traces.begin(), traces.end(), 0);
    return Cut(values, Ordered(values, traces, traces, levels), levels, flag);
}

struct SortCase
{
    const char* Name;
    std::vector<Values> Traces;
    int Levels;
    RecordFlag Flag;
    /// Entries of a run.
    std::size_t RunLength;
    /// Whether two neighbours agree within the tolerance against the exact order, so that the values are
    /// brought into memory for the heap sort.
    bool HeapSorted = false;
};

std::vector<Values> Generated(int count, const std::function<Values(int)>& make)
{
    std::vector<Values> values;
    for (int trace = 0; trace < count; ++trace)
        values.push_back(make(trace));
    return values;
}

std::vector<SortCase> SortCases()
{
    const auto shuffled = [](int count, int distinct) {
        return Generated(count, [=](int trace) {
            return Values{1. * (trace * 7919 % distinct), 1. * (trace * 31 % 5), 0, 0};
        });
    };
    return {
        {"ties come in trace order", shuffled(300, 4), 1, RecordFlag::OnPrimary, 16},
        {"two levels, records of the first", shuffled(301, 17), 2, RecordFlag::OnPrimary, 10},
        {"exactly 5 runs", shuffled(5 * 12, 9), 2, RecordFlag::OnSecondary, 12},
        {"runs and a remainder of one", shuffled(5 * 12 + 1, 9), 2, RecordFlag::OnSecondary, 12},
        {"records of one trace each", shuffled(200, 1000), 1, RecordFlag::OnPrimary, 8},
        {"each trace its own record", shuffled(200, 3), 2, RecordFlag::OnEachTrace, 8},
        {"one record of all", shuffled(200, 3), 2, RecordFlag::OnLastTrace, 8},
        {"four levels, records of all four",
         Generated(400,
                   [](int trace) {
                       return Values{1. * (trace % 3), 1. * (trace % 5), 1. * (trace * 13 % 7),
                                     1. * (trace * 17 % 4)};
                   }),
         4, RecordFlag::OnQuaternary, 24},
        {"NaN last, infinities, negative zero",
         Generated(120,
                   [](int trace) {
                       constexpr std::array special{Nan, Infinity, -Infinity, -0.0, 0.0, 1.5, -2.0};
                       return Values{special[trace * 5 % 7], special[trace * 3 % 7], 0, 0};
                   }),
         2, RecordFlag::OnPrimary, 9},
        // Each agrees with its neighbours within the tolerance, and not with theirs.
        {"values that agree within the tolerance",
         Generated(250,
                   [](int trace) {
                       return Values{trace * 7 % 250 * 0.00006, -1. * trace, 0, 0};
                   }),
         2, RecordFlag::OnPrimary, 10, true},
        // In the exact order as the file holds them, but not within the tolerance.
        {"rows in order but for the tolerance",
         Generated(100,
                   [](int trace) {
                       return Values{trace / 2 + trace % 2 * 0.00005, trace % 2 == 0 ? 5. : 1., 0, 0};
                   }),
         2, RecordFlag::OnPrimary, 10, true},
        {"rows in order",
         Generated(100,
                   [](int trace) {
                       return Values{trace / 10., 0, 0, 0};
                   }),
         1, RecordFlag::OnPrimary, 10},
    };
}

SortList Sort(const Table& table, int traces, int levels, RecordFlag flag, std::size_t memory,
              const QString& folder)
{
    SortList list(traces, {.Memory = memory, .Folder = folder});
    EXPECT_TRUE(list.LoadSortValues(KeysOf(levels, flag), table.Keys, table.Rows));
    EXPECT_TRUE(list.Sort());
    list.BuildRecords(flag);
    return list;
}

} // namespace

TEST(DiskSort, GivesTheOrderAndRecordsOfTheSortInMemory)
{
    const ScratchFolder folder;
    for (const SortCase& sortCase : SortCases()) {
        SCOPED_TRACE(sortCase.Name);
        const Table table(sortCase.Traces);
        const int traces = std::ssize(sortCase.Traces);
        const Sorted expected = Reference(sortCase.Traces, sortCase.Levels, sortCase.Flag);

        const SortList inMemory =
            Sort(table, traces, sortCase.Levels, sortCase.Flag, SortScratch::DefaultMemory, folder.Path());
        ASSERT_TRUE(inMemory.HoldsValues());
        EXPECT_EQ(Of(inMemory), expected);

        const SortList onDisk = Sort(table, traces, sortCase.Levels, sortCase.Flag,
                                     MemoryOfRuns(sortCase.RunLength), folder.Path());
        EXPECT_EQ(Of(onDisk), expected);
        EXPECT_EQ(onDisk.HoldsValues(), sortCase.HeapSorted);
        // Each value is read from its row as the order takes it.
        for (int trace = 0; trace < traces; trace += 7) {
            for (int level = 0; level < SortLevelCount; ++level)
                ASSERT_EQ(onDisk.Value(trace, level), inMemory.Value(trace, level)) << trace << ' ' << level;
        }
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// Records cut by another flag than the keys', from values brought into memory for it.
TEST(DiskSort, RecordsByAnotherFlagAreCutFromTheValues)
{
    const ScratchFolder folder;
    const std::vector<Values> values = Generated(200, [](int trace) {
        return Values{1. * (trace * 7 % 9), 1. * (trace % 4), 0, 0};
    });
    const Table table(values);
    SortList list(200, {.Memory = MemoryOfRuns(10), .Folder = folder.Path()});
    ASSERT_TRUE(list.LoadSortValues(KeysOf(2, RecordFlag::OnPrimary), table.Keys, table.Rows));
    ASSERT_TRUE(list.Sort());
    EXPECT_FALSE(list.HoldsValues());
    list.BuildRecords(RecordFlag::OnSecondary);
    EXPECT_EQ(Of(list), Reference(values, 2, RecordFlag::OnSecondary));
}

// A stable sort by fewer levels keeps the order before between traces whose values agree; it goes by way
// of the disk whether the values are held or not, once their places would take more than its memory.
TEST(DiskSort, AStableSortKeepsTheOrderBefore)
{
    const ScratchFolder folder;
    const std::vector<Values> values = Generated(240, [](int trace) {
        return Values{1. * (trace * 7 % 6), 1. * (trace * 11 % 13), 0, 0};
    });
    const std::vector<Values> nearlyEqual = Generated(240, [](int trace) {
        return Values{trace * 7 % 240 * 0.00006, 1. * (trace * 11 % 13), 0, 0};
    });
    for (const std::vector<Values>* table : {&values, &nearlyEqual}) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(table == &values ? "exact" : "within the tolerance") +
                         (held ? ", held" : ", in the rows"));
            const Table rows(*table);
            // First by the second level alone, which stands in for any order before.
            SortList list(240, {.Memory = MemoryOfRuns(12), .Folder = folder.Path()});
            ASSERT_TRUE(list.LoadSortValues({.Primary = Key::Offset, .Flag = RecordFlag::OnPrimary},
                                            rows.Keys, rows.Rows));
            ASSERT_TRUE(list.Sort());
            std::vector<int> before(240);
            std::iota(before.begin(), before.end(), 0);
            std::ranges::stable_sort(
                before, [&](int one, int other) { return (*table)[one][1] < (*table)[other][1]; });
            ASSERT_EQ(Of(list).Traces, before);

            ASSERT_TRUE(list.LoadSortValues(KeysOf(2, RecordFlag::OnSecondary), rows.Keys, rows.Rows));
            if (held) {
                ASSERT_TRUE(list.HoldValues());
            }
            ASSERT_TRUE(list.SortStably(1));
            list.BuildRecords(RecordFlag::OnSecondary);
            std::vector<int> ranks(240);
            for (int position = 0; position < 240; ++position)
                ranks[before[position]] = position;
            // The records are those of both levels.
            EXPECT_EQ(Of(list), Cut(*table, Ordered(*table, before, ranks, 1), 2, RecordFlag::OnSecondary));
        }
    }
}

// The runs as such: none written for what one run holds, and merged a few at a time where they are many.
TEST(DiskSort, MergesAnyNumberOfRuns)
{
    const ScratchFolder folder;
    constexpr std::size_t threeWays = std::size_t{3} << 16;
    for (const auto& [count, memory, runs] :
         {std::tuple(39, MemoryOfRuns(40), 0), std::tuple(40, MemoryOfRuns(40), 1),
          std::tuple(41, MemoryOfRuns(40), 1), std::tuple(400, MemoryOfRuns(40), 10),
          std::tuple(25'000, threeWays, 5)}) {
        SCOPED_TRACE(count);
        DiskSort sort(1, 1, memory, folder.Path());
        std::vector<SortEntry> expected;
        for (int trace = 0; trace < count; ++trace) {
            expected.push_back({.Values = {1. * (static_cast<long long>(trace) * 7919 % 97)},
                                .Rank = trace,
                                .Trace = trace});
            ASSERT_TRUE(sort.Add(expected.back()));
        }
        EXPECT_EQ(sort.RunCount(), runs);
        std::ranges::stable_sort(expected, [](const SortEntry& one, const SortEntry& other) {
            return one.Values[0] < other.Values[0];
        });
        std::vector<int> expectedTraces;
        for (const SortEntry& entry : expected)
            expectedTraces.push_back(entry.Trace);
        // Once more, as a sort that falls back on the tolerance reads them again.
        for (int round = 0; round < 2; ++round) {
            std::vector<int> traces;
            ASSERT_TRUE(sort.Merge([&](const SortEntry& entry) { traces.push_back(entry.Trace); }));
            ASSERT_EQ(traces, expectedTraces);
        }
    }
}

// A sort asks whether to give up before each block that it writes, so as often for a run of any length and
// for any number of traces; told yes, it ends there, with no failure.
TEST(DiskSort, AsksBeforeEachBlockThatItWrites)
{
    const ScratchFolder folder;
    // Entries of one value are 16 bytes: 4,096 to a block of 64 kB.
    constexpr int BlockEntries = 4096;
    for (const auto& [count, runLength] : {std::pair(40'000, 10'000), std::pair(400'000, 100'000)}) {
        SCOPED_TRACE(count);
        DiskSort sort(1, 1, MemoryOfRuns(runLength), folder.Path());
        int asked = 0;
        sort.GiveUpWhen([&] { return ++asked < 0; });
        for (int trace = 0; trace < count; ++trace)
            ASSERT_TRUE(sort.Add({.Values = {1. * (static_cast<long long>(trace) * 7919 % 97)},
                                  .Rank = trace,
                                  .Trace = trace}));
        EXPECT_GE(asked, count / BlockEntries);

        DiskSort stopped(1, 1, MemoryOfRuns(runLength), folder.Path());
        asked = 0;
        stopped.GiveUpWhen([&] { return ++asked >= 3; });
        bool added = true;
        for (int trace = 0; trace < count && added; ++trace)
            added = stopped.Add({.Values = {1. * trace}, .Rank = trace, .Trace = trace});
        EXPECT_FALSE(added);
        EXPECT_EQ(asked, 3);
        EXPECT_TRUE(stopped.GaveUp());
        EXPECT_FALSE(stopped.Failure().has_value());
    }
}

// Where the index's folder takes no file, the runs go to the temporary folder; where the scratch file takes
// no more, the sort fails and says where and why, and the list is in file order, without records.
TEST(DiskSort, AScratchFileThatTakesNoMoreFailsTheSort)
{
    const ScratchFolder folder;
    const std::vector<Values> values = Generated(2000, [](int trace) {
        return Values{1. * (trace * 7919 % 97), 0, 0, 0};
    });
    const Table table(values);
    SortList elsewhere(2000, {.Memory = MemoryOfRuns(100), .Folder = folder.Path("missing")});
    ASSERT_TRUE(elsewhere.LoadSortValues(KeysOf(1, RecordFlag::OnPrimary), table.Keys, table.Rows));
    ASSERT_TRUE(elsewhere.Sort());
    elsewhere.BuildRecords(RecordFlag::OnPrimary);
    EXPECT_EQ(Of(elsewhere), Reference(values, 1, RecordFlag::OnPrimary));

    SortList list(2000, {.Memory = MemoryOfRuns(100), .Folder = folder.Path()});
    ASSERT_TRUE(list.LoadSortValues(KeysOf(1, RecordFlag::OnPrimary), table.Keys, table.Rows));
    {
        const FullDisk full(1000);
        EXPECT_FALSE(list.Sort());
    }
    ASSERT_TRUE(list.SortFailure());
    EXPECT_EQ(list.SortFailure()->Folder, folder.Path());
    EXPECT_THAT(list.SortFailure()->Reason.toStdString(), HasSubstr("limited to 1000 bytes"));
    EXPECT_EQ(list.TraceAt(1999), 1999);
    EXPECT_EQ(list.RecordCount(), 0);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

namespace {

class SegyDiskSort : public SegyFixture
{
protected:
    /// Of each record, each trace's field file, channel, CMP, offset and samples.
    std::vector<std::vector<double>> Contents(SegyData& data)
    {
        std::vector<std::vector<double>> records;
        for (int number = 1; number <= data.NumberOfRecords(); ++number) {
            std::vector<double>& contents = records.emplace_back();
            for (const SeismicTrace& trace : Read(data, number)) {
                for (const Key key : {Key::FieldFile, Key::Channel, Key::Cmp, Key::Offset})
                    contents.push_back(trace.Header.Value(key));
                std::ranges::copy(trace.Samples(), std::back_inserter(contents));
            }
        }
        return records;
    }
};

} // namespace

// A read in another order with the sort's memory made small: the same traces in the same records as with
// the memory it has, whether the index was read in the order that its file holds, in the order of its rows
// or sorted as it opened; with range limits, and supergathers, which read and change the values.
TEST_F(SegyDiskSort, AReadInAnotherOrderGivesTheSameRecords)
{
    for (const char* const opened : {"in its stored order", "in file order", "sorted as it opened"}) {
        SCOPED_TRACE(opened);
        const bool rowsInOrder = opened == std::string_view("in file order");
        const bool sorted = opened == std::string_view("sorted as it opened");
        Headers headers = ShuffledShots(40, 24);
        if (rowsInOrder)
            std::ranges::sort(headers, {}, [](const TraceHeaderValues& header) {
                return std::pair(header.FieldFile, header.Channel);
            });
        WriteIndexed(headers);
        // An index of the version before holds no order of its rows.
        if (sorted)
            WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, ReadFileBytes(indexPath)).value());
        SegyData plain = OpenIndexed();
        SegyData small = OpenIndexed();
        ASSERT_EQ(small.Index()->IsInFileOrder(), !sorted);
        ASSERT_EQ(small.Index()->IsStoredOrder(), !sorted && !rowsInOrder);
        small.SortMemory = 2000;
        ASSERT_TRUE(plain.SetSortKeys(ByCmp) && small.SetSortKeys(ByCmp)) << console.Text();
        ASSERT_EQ(small.Records, plain.Records);
        EXPECT_EQ(small.TracesPerRecord, plain.TracesPerRecord);
        EXPECT_EQ(Contents(small), Contents(plain));
        EXPECT_EQ(small.CmpCount(), plain.CmpCount());

        for (SegyData* data : {&plain, &small}) {
            data->RangeLimits[0] = {true, 10, 60, 3};
            ASSERT_TRUE(data->ApplyRangeLimits());
        }
        EXPECT_EQ(small.NumberOfRecords(), plain.NumberOfRecords());
        EXPECT_EQ(Contents(small), Contents(plain));

        for (SegyData* data : {&plain, &small}) {
            data->RangeLimits[0] = {true, 10, 60, 4, 3};
            data->CreateSupergathers = true;
            ASSERT_TRUE(data->ApplyRangeLimits());
        }
        EXPECT_EQ(small.NumberOfRecords(), plain.NumberOfRecords());
        EXPECT_EQ(Contents(small), Contents(plain));
    }
}

// A job that is stopped while its read sorts on the disk ends there: the sort gives up at its next ask, says
// nothing of a failure, and leaves no scratch file.
TEST_F(SegyDiskSort, AStopEndsASortOnTheDiskAtItsNextAsk)
{
    WriteIndexed(ShuffledShots(40, 24));
    for (const int stopAt : {1, 3, 6}) {
        SCOPED_TRACE(stopAt);
        console.Clear();
        SegyData data = OpenIndexed();
        data.SortMemory = 2000;
        int asked = 0;
        data.AbortRequested = [&] { return ++asked >= stopAt; };
        EXPECT_FALSE(data.SetSortKeys(ByCmp));
        EXPECT_EQ(asked, stopAt) << "the sort asks no more once told to stop";
        EXPECT_THAT(console.ErrorText(), Not(HasSubstr("scratch"))) << console.Text();
        EXPECT_EQ(data.Index()->RecordCount(), 0);
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).filter(".sort").size(), 0);
    }
    // Told nothing, the same sort runs through.
    SegyData data = OpenIndexed();
    data.SortMemory = 2000;
    data.AbortRequested = [] { return false; };
    EXPECT_TRUE(data.SetSortKeys(ByCmp)) << console.Text();
}

// Where the scratch file takes no more, the sort fails the read, naming the folder and the reason.
TEST_F(SegyDiskSort, AScratchFileThatTakesNoMoreFailsTheRead)
{
    WriteIndexed(ShuffledShots(40, 24));
    SegyData data = OpenIndexed();
    data.SortMemory = 2000;
    const FullDisk full(500);
    EXPECT_FALSE(data.SetSortKeys(ByCmp));
    EXPECT_EQ(data.Status(), DeviceStatus::BadIndex);
    EXPECT_THAT(console.ErrorText(), HasSubstr("error writing sort scratch file in: " +
                                               folder.Path().toStdString() + " - File too large"));
    EXPECT_EQ(data.Index()->RecordCount(), 0);
    console.Clear();
    EXPECT_EQ(data.CmpCount(), 0);
    EXPECT_THAT(console.ErrorText(), HasSubstr("error writing sort scratch file in: "));
}

namespace {

constexpr DataSortKeys ByBin{Key::Cmp, Key::Offset, Key::None, Key::None, RecordFlag::OnSecondary};
constexpr DataSortKeys ByEachTrace{Key::Cmp, Key::Offset, Key::FieldFile, Key::Channel,
                                   RecordFlag::OnEachTrace};
using LevelLimits = std::array<RangeLimit, SortLevelCount>;

struct LimitedRead
{
    const char* Name;
    DataSortKeys Keys;
    LevelLimits Limits;
};

/// Of 40 shots of 24 channels, indexed by shot: CMPs 3 to 104, offsets 25 to 600.
const LimitedRead LimitedReads[] = {
    {"one bin", ByBin, {RangeLimit{true, 50, 50}, RangeLimit{true, 100, 100}}},
    {"one CMP", ByCmp, {RangeLimit{true, 50, 50}}},
    {"a range on its increment", ByCmp, {RangeLimit{true, 10, 60, 3}}},
    {"groups about the increment", ByCmp, {RangeLimit{true, 10, 60, 4, 3}}},
    {"the primary of a bin alone", ByBin, {RangeLimit{true, 20, 30}}},
    {"every level of every trace",
     ByEachTrace,
     {RangeLimit{true, 0, 200}, RangeLimit{true, 50, 500}, RangeLimit{true, 5, 7}, RangeLimit{true, 1, 2}}},
    {"all there is", ByCmp, {RangeLimit{true, -1e9, 1e9}}},
    {"nothing there", ByCmp, {RangeLimit{true, 500, 600}}},
    {"the index's own keys", ByShot, {RangeLimit{true, 5, 7}}},
};

class SegyLimitedSort : public SegyDiskSort
{
protected:
    void SetUp() override
    {
        WriteIndexed(ShuffledShots(40, 24));
        indexBytes = ReadFileBytes(indexPath);
    }

    /// Sorted whole by `keys`, then selected by `limits`: what a limited read must give.
    std::vector<std::vector<double>> SortedWholeThenLimited(DataSortKeys keys, const LevelLimits& limits,
                                                            bool supergathers = false)
    {
        SegyData whole = OpenIndexed();
        whole.RangeLimits = limits;
        whole.CreateSupergathers = supergathers;
        EXPECT_TRUE(whole.SetSortKeys(keys));
        return whole.ApplyRangeLimits() ? Contents(whole) : std::vector<std::vector<double>>{};
    }

    static int TracesOf(const std::vector<std::vector<double>>& records)
    {
        // Each trace gives four header values and its four samples.
        std::size_t values = 0;
        for (const std::vector<double>& record : records)
            values += record.size();
        return static_cast<int>(values / 8);
    }

    QByteArray indexBytes;
};

} // namespace

// A read within limits on the levels of its records sorts only the traces of the records that can pass
// them: the same records, trace for trace, as the whole sort selected from, in memory and by way of the
// disk; its order holds those traces alone, and its scratch costs no more a trace than the whole sort's.
TEST_F(SegyLimitedSort, SortsOnlyTheTracesThatTheLimitsCanPass)
{
    for (const LimitedRead& read : LimitedReads) {
        for (const std::size_t memory : {SortScratch::DefaultMemory, std::size_t{2000}}) {
            SCOPED_TRACE(testing::Message() << read.Name << ", memory " << memory);
            console.Clear();
            const std::vector<std::vector<double>> expected = SortedWholeThenLimited(read.Keys, read.Limits);
            SegyData whole = OpenIndexed();
            whole.SortMemory = memory;
            ASSERT_TRUE(whole.SetSortKeys(read.Keys));

            SegyData limited = OpenIndexed();
            limited.SortMemory = memory;
            limited.RangeLimits = read.Limits;
            ASSERT_TRUE(limited.SetSortKeysWithinLimits(read.Keys)) << console.Text();
            ASSERT_EQ(limited.ApplyRangeLimits(), !expected.empty());
            if (expected.empty()) {
                EXPECT_THAT(console.ErrorText(), HasSubstr("no records being input into processing"));
                EXPECT_EQ(limited.Index()->TraceCount(), 0);
                continue;
            }
            EXPECT_EQ(Contents(limited), expected);
            const int returned = TracesOf(expected);
            if (limited.Index()->IsInFileOrder()) {
                // The index file holds that order: nothing is sorted.
                EXPECT_EQ(limited.SortScratchWritten, 0);
                continue;
            }
            EXPECT_EQ(limited.Index()->TraceCount(), returned);
            EXPECT_LE(limited.SortScratchWritten * 960, whole.SortScratchWritten * returned);
            if (memory < SortScratch::DefaultMemory && returned == 960) {
                EXPECT_GT(limited.SortScratchWritten, 0);
            }
        }
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// Supergathers within limits are sorted from the traces whose values, moved onto their groups, the limits
// can pass, in every order and the index's own: the same supergathers, trace for trace, as those of the
// whole sort, and an order of those traces alone, whose rows alone are held.
TEST_F(SegyLimitedSort, SupergathersSortOnlyTheTracesThatTheirGroupsPass)
{
    const LimitedRead reads[] = {
        {"groups of CMPs", ByCmp, {RangeLimit{true, 10, 60, 4, 3}}},
        {"even groups", ByCmp, {RangeLimit{true, 20, 40, 5, 4}}},
        {"groups of bins", ByBin, {RangeLimit{true, 30, 50, 10, 5}, RangeLimit{true, 100, 400, 100, 3}}},
        {"groups of shots, the index's own order", ByShot, {RangeLimit{true, 4, 12, 4, 3}}},
        {"groups on no increment", ByCmp, {RangeLimit{true, 10, 60, 0, 3}}},
    };
    for (const LimitedRead& read : reads) {
        for (const std::size_t memory : {SortScratch::DefaultMemory, std::size_t{2000}}) {
            SCOPED_TRACE(testing::Message() << read.Name << ", memory " << memory);
            console.Clear();
            const auto expected = SortedWholeThenLimited(read.Keys, read.Limits, true);
            ASSERT_FALSE(expected.empty());
            SegyData limited = OpenIndexed();
            limited.SortMemory = memory;
            limited.RangeLimits = read.Limits;
            limited.CreateSupergathers = true;
            ASSERT_TRUE(limited.SetSortKeysWithinLimits(read.Keys) && limited.ApplyRangeLimits())
                << console.Text();
            EXPECT_EQ(Contents(limited), expected);
            EXPECT_EQ(limited.Index()->TraceCount(), TracesOf(expected));
            // The rows stay in the index file, and only those of the traces kept are held, changed.
            EXPECT_FALSE(limited.Index()->Rows().IsHeld());
            EXPECT_EQ(limited.Index()->Rows().ChangedRowCount(), TracesOf(expected));
            EXPECT_THAT(console.Text(), HasSubstr(QString("a total of %1 supergathers from the input dataset "
                                                          "will be processed; %2 of its traces")
                                                      .arg(expected.size())
                                                      .arg(960 - TracesOf(expected))
                                                      .toStdString()));
        }
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// An index that holds no order of its rows, as one of the version before, opened for a read in its own order
// within limits, sorts only the traces that the limits can pass: the records of the whole sort, and the
// counts of what it left out.
TEST_F(SegyLimitedSort, AnIndexWithoutItsOrderSortsOnOpeningOnlyWhatTheLimitsPass)
{
    WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, indexBytes).value());
    indexBytes = ReadFileBytes(indexPath);
    const struct
    {
        const char* Name;
        LevelLimits Limits;
        bool Supergathers;
        const char* Says;
    } reads[] = {
        {"three shots", {RangeLimit{true, 5, 7}}, false, "a total of 3 out of 40 records"},
        {"some channels of them",
         {RangeLimit{true, 5, 7}, RangeLimit{true, 3, 9, 2}},
         false,
         "a total of 3 out of 40 records"},
        {"groups of shots", {RangeLimit{true, 4, 12, 4, 3}}, true, "a total of 3 supergathers"},
        {"a level that makes no record",
         {RangeLimit{}, RangeLimit{true, 3, 9, 2}},
         false,
         "out of 40 records"},
    };
    for (const auto& [name, limits, supergathers, says] : reads) {
        SCOPED_TRACE(name);
        console.Clear();
        const auto expected = SortedWholeThenLimited(ByShot, limits, supergathers);
        ASSERT_FALSE(expected.empty());
        SegyData data(&console, path, limits, supergathers);
        ASSERT_TRUE(data.IsValid()) << console.Text();
        ASSERT_FALSE(data.Index()->IsInFileOrder());
        EXPECT_EQ(data.SortKeys, ByShot);
        ASSERT_TRUE(data.ApplyRangeLimits()) << console.Text();
        EXPECT_EQ(Contents(data), expected);
        EXPECT_EQ(data.Index()->TraceCount(), limits[0].Limited ? TracesOf(expected) : 960);
        EXPECT_THAT(console.Text(), HasSubstr(says));
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// Such an index opened for a read in another order within limits sorts, as it opens, only the traces that
// the limits can pass, in that order, and no whole sort by its own keys comes before: the records of the
// whole sort in that order, selected. A sort by other keys afterwards sorts whole again.
TEST_F(SegyLimitedSort, AnIndexWithoutItsOrderSortsOnOpeningInTheOrderAskedOnlyWhatTheLimitsPass)
{
    WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, indexBytes).value());
    indexBytes = ReadFileBytes(indexPath);
    for (const LimitedRead& read : LimitedReads) {
        SCOPED_TRACE(read.Name);
        console.Clear();
        const auto expected = SortedWholeThenLimited(read.Keys, read.Limits);
        SegyData data(&console, path, read.Limits, false, read.Keys);
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_TRUE(data.SortedOnOpening());
        EXPECT_EQ(data.SortKeys, read.Keys);
        EXPECT_EQ(data.Index()->TraceCount(), TracesOf(expected));
        ASSERT_EQ(data.ApplyRangeLimits(), !expected.empty());
        if (!expected.empty()) {
            EXPECT_EQ(Contents(data), expected);
        }
        ASSERT_TRUE(data.SetSortKeys(ByShot));
        EXPECT_FALSE(data.SortedOnOpening());
        EXPECT_EQ(data.Index()->TraceCount(), 960);
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// The records that the limits leave out are counted where the order is the index's own, whose records the
// index counts; in another order they were never sorted, and the traces left out are counted instead.
TEST_F(SegyLimitedSort, SaysHowManyRecordsOrTracesItLeftOut)
{
    for (const DataSortKeys keys : {ByShot, ByCmp}) {
        console.Clear();
        SegyData data = OpenIndexed();
        data.RangeLimits[0] = {true, 5, 7};
        ASSERT_TRUE(data.SetSortKeysWithinLimits(keys) && data.ApplyRangeLimits());
        EXPECT_THAT(console.Text(),
                    HasSubstr(keys == ByShot
                                  ? "a total of 3 out of 40 records from the input dataset will be "
                                    "processed."
                                  : "a total of 3 records from the input dataset will be processed; 953 "
                                    "of its traces, outside the limits, were left out before the sort."));
    }
}

// An order of some traces serves the read that made it alone: a read with other limits, a whole sort, a
// count of CMPs and supergathers after it each take all the traces, and the index file is never touched.
TEST_F(SegyLimitedSort, LeavesTheIndexAndEveryOtherOrderWhole)
{
    SegyData data = OpenIndexed();
    data.SortMemory = 2000;
    const auto readWithin = [&](DataSortKeys keys, const LevelLimits& limits) {
        data.RangeLimits = limits;
        data.CreateSupergathers = false;
        EXPECT_TRUE(data.SetSortKeysWithinLimits(keys) && data.ApplyRangeLimits()) << console.Text();
        EXPECT_TRUE(data.Index()->IsPartialOrder());
        EXPECT_EQ(Contents(data), SortedWholeThenLimited(keys, limits));
    };
    readWithin(ByBin, LimitedReads[0].Limits);
    readWithin(ByCmp, {RangeLimit{true, 70, 90, 2}});
    EXPECT_EQ(data.CmpCount(), 102);

    SegyData plain = OpenIndexed();
    ASSERT_TRUE(plain.SetSortKeys(ByCmp) && data.SetSortKeys(ByCmp));
    EXPECT_FALSE(data.Index()->IsPartialOrder());
    EXPECT_EQ(data.Records, plain.Records);
    EXPECT_EQ(data.TracesPerRecord, plain.TracesPerRecord);
    for (SegyData* dataset : {&data, &plain}) {
        dataset->RangeLimits = {};
        ASSERT_TRUE(dataset->ApplyRangeLimits());
    }
    EXPECT_EQ(Contents(data), Contents(plain));

    readWithin(ByCmp, {RangeLimit{true, 20, 40}});
    for (SegyData* dataset : {&data, &plain}) {
        dataset->RangeLimits[0] = {true, 10, 60, 4, 3};
        dataset->CreateSupergathers = true;
        ASSERT_TRUE(dataset->ApplyRangeLimits());
    }
    EXPECT_EQ(Contents(data), Contents(plain));
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// A limited read stopped while it sorts on the disk gives up there and leaves the index file as it was,
// and the order that the dataset had; read again, it gives its records.
TEST_F(SegyLimitedSort, AStopInItsSortLeavesTheIndexAsItWas)
{
    const LevelLimits limits{RangeLimit{true, 10, 90}};
    for (const int stopAt : {1, 4}) {
        SCOPED_TRACE(stopAt);
        SegyData data = OpenIndexed();
        data.SortMemory = 2000;
        data.RangeLimits = limits;
        int asked = 0;
        data.AbortRequested = [&] { return ++asked >= stopAt; };
        EXPECT_FALSE(data.SetSortKeysWithinLimits(ByCmp));
        EXPECT_EQ(asked, stopAt);
        EXPECT_FALSE(data.Index()->IsPartialOrder());
        EXPECT_EQ(data.Index()->TraceCount(), 960);
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).filter(".sort").size(), 0);
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
    SegyData data = OpenIndexed();
    data.SortMemory = 2000;
    data.RangeLimits = limits;
    ASSERT_TRUE(data.SetSortKeysWithinLimits(ByCmp) && data.ApplyRangeLimits());
    EXPECT_EQ(Contents(data), SortedWholeThenLimited(ByCmp, limits));
}

// An index that holds no order of its own is sorted within the limits as it opens, and that sort hears a
// stop at every block of the rows that it reads: at the first, the second and the last, the dataset does not
// open, says nothing of it, leaves no scratch, and the index stays as it was.
TEST_F(SegyLimitedSort, AStopInTheSortAsItOpensLeavesTheIndexAsItWas)
{
    // 24,000 traces: rows of several blocks.
    WriteIndexed(ShuffledShots(400, 60));
    WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, ReadFileBytes(indexPath)).value());
    indexBytes = ReadFileBytes(indexPath);
    const LevelLimits limits{RangeLimit{true, 50, 60}, RangeLimit{true, 100, 200}};
    int asks = 0;
    {
        SegyData data(&console, path, limits, false, ByBin, [&] { return ++asks < 0; });
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_EQ(data.Index()->TraceCount(), 28);
    }
    ASSERT_GE(asks, 3);
    for (const int stopAt : {1, 2, asks}) {
        SCOPED_TRACE(stopAt);
        console.Clear();
        int asked = 0;
        const SegyData data(&console, path, limits, false, ByBin, [&] { return ++asked >= stopAt; });
        EXPECT_FALSE(data.IsValid());
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(console.ErrorText(), "");
        EXPECT_THAT(console.Text(), Not(HasSubstr("cannot be read")));
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).filter(".sort").size(), 0);
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// So does the whole sort of such an index as it opens for a read without limits, whose values take more than
// its memory, so that it goes by way of the disk.
TEST_F(SegyLimitedSort, AStopInTheWholeSortAsItOpensLeavesTheIndexAsItWas)
{
    // 300,000 traces of two sort values, 4.8 MB.
    WriteIndexed(ShuffledShots(5000, 60));
    WriteFileBytes(indexPath, IndexAsVersion(14, indexPath, ReadFileBytes(indexPath)).value());
    indexBytes = ReadFileBytes(indexPath);
    int asks = 0;
    {
        const SegyData data(&console, path, IndexMode::FullRead, [&] { return ++asks < 0; });
        ASSERT_TRUE(data.IsValid()) << console.Text();
        EXPECT_GT(data.SortScratchWritten, 0);
    }
    ASSERT_GE(asks, 3);
    for (const int stopAt : {1, asks}) {
        SCOPED_TRACE(stopAt);
        console.Clear();
        int asked = 0;
        const SegyData data(&console, path, IndexMode::FullRead, [&] { return ++asked >= stopAt; });
        EXPECT_FALSE(data.IsValid());
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(console.ErrorText(), "");
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).filter(".sort").size(), 0);
    }
    EXPECT_EQ(ReadFileBytes(indexPath), indexBytes);
}

// Traces whose values agree within the sort's tolerance are of one record, which passes or fails as its
// first trace does, even where the others lie outside the limits.
TEST_F(SegyLimitedSort, TracesWithinTheToleranceOfALimitGoWithTheirRecord)
{
    format.Word(SegyKeyWord::Cmp) = {21, SegyDataType::IeeeFloat};
    Headers headers;
    for (const float cmp : {50.F, 49.99995F, 51.F, 48.99995F, 49.F, 50.00004F})
        headers.push_back({.FieldFile = 1, .Channel = static_cast<int>(headers.size()) + 1, .Cmp = cmp});
    WriteIndexed(headers);
    for (const RangeLimit& limit :
         {RangeLimit{true, 49, 49}, RangeLimit{true, 50, 50}, RangeLimit{true, 48, 48},
          RangeLimit{true, 49, 51, 2}, RangeLimit{true, 47, 47, 3, 3}, RangeLimit{true, 50, 50, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << limit.Minimum << " in groups of " << limit.GroupSize);
        const bool supergathers = limit.GroupSize > 1;
        SegyData data = OpenIndexed();
        data.RangeLimits = {limit};
        data.CreateSupergathers = supergathers;
        ASSERT_TRUE(data.SetSortKeysWithinLimits(ByCmp));
        const std::vector<std::vector<double>> expected =
            SortedWholeThenLimited(ByCmp, {limit}, supergathers);
        ASSERT_EQ(data.ApplyRangeLimits(), !expected.empty());
        if (!expected.empty()) {
            EXPECT_EQ(Contents(data), expected);
        }
    }
}
