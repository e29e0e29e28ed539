/*
 * Checks the in-memory model of a seismic dataset: which trace header keys an index row holds,
 * what a dataset passes on when copied, how value ranges with groups select traces, and how
 * coordinates turn into bins. Key maps are tested as a stream, as rows and as declared changes
 * that one map applies to another. The range tests compare the direct group lookup with a slow
 * search over the same values, so both must change together. Most tests build their own objects
 * and need no file.
 */
#include "voklib/seismic/SeismicData.h"

#include "support/core/RecordingConsole.h"
#include "voklib/devices/DiskDevice.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using Key = TraceHeaderKey;

TEST(TraceHeaderKeyMap, StreamsFromTheHighestKeyDown)
{
    const TraceHeaderKeyMap map{Key::CmpEasting, Key::Channel};
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(map.Write(out));
    // The leading 6 is followed by pairs of key number and column, each a big-endian 32-bit
    // integer: key 0x17 in column 5, then key 0x0d in column 4.
    EXPECT_EQ(bytes.left(20).toHex(), "0000000600000017000000050000000d00000004");

    QDataStream in(bytes);
    EXPECT_EQ(TraceHeaderKeyMap(in), map);

    // In turn: the last byte is missing, two keys share column 4, the key numbers no longer
    // descend, and the count is enormous. Each must leave an empty map and a failed stream, so a
    // caller can rely on either sign.
    for (const QByteArray& damaged :
         {bytes.chopped(1), QByteArray(bytes).replace(11, 1, "\4"), QByteArray(bytes).replace(7, 1, "\1"),
          QByteArray(bytes).replace(0, 1, "\x7f")}) {
        QDataStream stream(damaged);
        EXPECT_EQ(TraceHeaderKeyMap(stream).ColumnCount(), 0);
        EXPECT_NE(stream.status(), QDataStream::Ok);
    }
}

TEST(TraceHeaderKeyMap, RowsHoldTrueValuesAndKeepTheTwoCmpKeysApart)
{
    const TraceHeaderKeyMap map{Key::CmpElevation, Key::Cmp, Key::OriginalSourceLine};
    // The byte position needs more than 32 bits, but a double still holds it exactly. CmpLocation
    // differs from Cmp so that a mix-up would show.
    const TraceHeaderValues header{.BytePosition = 5'000'000'000,
                                   .Cmp = 3,
                                   .CmpLocation = 5,
                                   .CmpElevation = 12.5,
                                   .OriginalSourceLine = 9,
                                   .ElevationScalar = -100};
    // FillRow writes into a row that already has its full size.
    std::vector<double> row(map.ColumnCount());
    map.FillRow(header, row);
    // The elevation stays 12.5 although the scalar is -100, because rows hold values that are
    // already scaled.
    EXPECT_THAT(row, ElementsAre(5e9, 0, 0, 3, 0, 0, 12.5, 9));
    // A key without a column reads as 0, so 0 does not tell whether the key is present.
    EXPECT_EQ(map.ValueOf(row, Key::None), 0);
    EXPECT_EQ(map.ValueOf(row, Key::Offset), 0);

    TraceHeaderValues restored;
    map.SetTraceFromRow(restored, row);
    // OriginalSourceLine is in the row but is not set again from it, and the scalar is not
    // restored either.
    EXPECT_EQ(restored, (TraceHeaderValues{.BytePosition = 5'000'000'000, .Cmp = 3, .CmpElevation = 12.5}));
}

TEST(SeismicData, MergingKeysCarriesOutDeclarationsWithRemovalsLast)
{
    TraceHeaderKeyMap declared{Key::Offset};
    // SourceNorthing is declared removed first and added afterwards. The removal still wins, so
    // the order of the declarations does not matter.
    declared.DeclareRemovedKey(Key::SourceNorthing);
    declared.DeclareAddedKey(Key::SourceNorthing);
    declared.DeclareAddedKey(Key::Fold);

    SeismicData data;
    data.HeaderKeys.AddKey(Key::Azimuth);
    data.ApplyHeaderKeyChanges(declared);
    // Applying changes merges: Azimuth, which only the dataset had, stays beside the keys of the
    // other map.
    EXPECT_EQ(data.HeaderKeys, (TraceHeaderKeyMap{Key::Offset, Key::Azimuth, Key::Fold}));
    data.CopyHeaderKeys(declared);
    // Copying replaces instead: Azimuth is gone, while the declarations are carried out as before.
    EXPECT_TRUE(data.HasSameHeaderKeys({Key::Offset, Key::Fold}));
    declared.AddKey(Key::Fold);
    // Holding the same two keys is not enough: declared still carries its declarations, and the
    // comparison must fail.
    EXPECT_FALSE(data.HasSameHeaderKeys(declared));
}

TEST(SeismicData, ACopyTakesTheDescriptionAndNothingOfTheJob)
{
    // The datasets keep a pointer to the console, so it is declared first and destroyed last.
    RecordingConsole console;
    SeismicData original(DatasetDescription{.Kind = DatasetKind::Stack, .SamplesPerTrace = 5}, &console);
    original.Ranges[Key::TraceNumber] = original.Ranges[Key::VspOneWayTime] = {1, 9};
    original.SelfWriting = true;
    original.WriteDeadTraces = false;
    original.AssignUniqueId();

    const SeismicData copy(original);
    EXPECT_EQ(copy.Description(), original.Description());
    EXPECT_EQ(copy.Console(), &console);
    // These flags and the identifier return to their defaults instead of following the original.
    EXPECT_TRUE(copy.WriteDeadTraces && !copy.SelfWriting && copy.UniqueId() == 0);
    // Ranges are not copied as a whole: the one for VspOneWayTime survives, the one for
    // TraceNumber is dropped.
    EXPECT_EQ(copy.MaxHeaderValue(Key::VspOneWayTime), 9);
    EXPECT_EQ(copy.MaxHeaderValue(Key::TraceNumber), 0);
}

// A copy has no file, but reports and maps are still named after the one that the records came from, by
// the name that it is to have.
TEST(SeismicData, ACopyKnowsTheFileOfItsOriginalWithoutHavingIt)
{
    // Declared before the dataset, so the device is gone by the time the folder is deleted.
    const QTemporaryDir folder;
    const QString shown = folder.filePath("line.sgy");
    // The device writes under a temporary name and is given the final one separately.
    // SourceFileName reports the final name.
    SeismicData original(
        std::make_unique<DiskDevice>(nullptr, folder.filePath(".line.sgy.part"), OpenMode::Write, shown));
    const SeismicData copy(original);
    // Copying a copy shows that the name is handed on even when there is no device to ask.
    const SeismicData copyOfCopy(copy);
    EXPECT_EQ(copyOfCopy.SourceFileName(), shown);
    EXPECT_EQ(copyOfCopy.Device(), nullptr);
    EXPECT_TRUE(copyOfCopy.DataFileName().isEmpty() && copyOfCopy.ValidFileName().isEmpty());
    EXPECT_TRUE(SeismicData(DatasetDescription{}).SourceFileName().isEmpty());
}

TEST(SeismicData, AFileWithAnotherSampleCountIsWarnedOf)
{
    RecordingConsole console;
    SeismicData data(DatasetDescription{}, &console);
    // The first count is adopted silently. Later ones are only compared with it and leave it at
    // 2000.
    data.CheckFileSamples(2000);
    data.CheckFileSamples(2500);
    data.CheckFileSamples(3, "a.sgy");
    EXPECT_EQ(data.SamplesPerTrace, 2000);
    EXPECT_EQ(
        console.Text(),
        "Warning: current number of samples (2500) is more than the number of samples for the dataset (2000).\n"
        "  !!!  TRACE SAMPLES WILL BE TRUNCATED  !!!\n"
        "Warning: number of samples (3) in file a.sgy is less than the number of samples for the dataset (2000). Traces will be padded with zeros.");

    QByteArray samples = "abcdefgh";
    data.SwapBytes = true;
    data.SwapSamples16(samples);
    // The file checked last has 3 samples, which are six bytes in 16-bit form, so the pair gh
    // stays as it is.
    EXPECT_EQ(samples, "badcfegh");
    data.SwapSamples32(samples);
    // Three 32-bit samples would need twelve bytes, so the swap stops at the end of the eight
    // there are. It works on the result of the swap above.
    EXPECT_EQ(samples, "cdabhgef");
}

TEST(RangeLimit, GroupsSurroundTheValuesOnTheIncrement)
{
    const RangeLimit limit{.Minimum = 100, .Maximum = 120, .Increment = 10, .GroupSize = 3};
    std::vector<int> contained, grouped, snapped;
    for (int value = 95; value < 135; ++value) {
        if (limit.Contains(value))
            contained.push_back(value);
        if (limit.ContainsInGroup(value))
            grouped.push_back(value);
        if (limit.SnapToGroup(value) == 110)
            snapped.push_back(value);
    }
    EXPECT_THAT(contained, ElementsAre(100, 110, 120));
    // A group of 3 reaches one to either side of each value on the increment, also beyond Minimum
    // and Maximum: 99 and 121 are in.
    EXPECT_THAT(grouped, ElementsAre(99, 100, 101, 109, 110, 111, 119, 120, 121));
    EXPECT_THAT(snapped, ElementsAre(109, 110, 111));
    // An increment of 0 means no grid, so every value within the range is taken.
    EXPECT_TRUE((RangeLimit{.Maximum = 9, .Increment = 0}.Contains(7)));
}

// A group is looked up at once, whatever its size: it takes the values that one of its members would.
TEST(RangeLimit, AGroupTakesWhatOneOfItsMembersWould)
{
    // The odd cases are deliberate: a negative or zero increment, a minimum above the maximum, a
    // group size of 0 and groups that overlap because they are larger than the increment.
    const RangeLimit limits[] = {
        {.Minimum = 100, .Maximum = 120, .Increment = 10, .GroupSize = 3},
        {.Minimum = -7, .Maximum = 30, .Increment = 4, .GroupSize = 6},
        {.Minimum = 2.5, .Maximum = 9.5, .Increment = -3, .GroupSize = 5},
        {.Minimum = 0, .Maximum = 40, .Increment = 0, .GroupSize = 2},
        {.Minimum = 10, .Maximum = 5, .Increment = 1, .GroupSize = 4},
        {.Minimum = -20, .Maximum = -10, .Increment = 7, .GroupSize = 0},
        {.Minimum = 1, .Maximum = 1000, .Increment = 97, .GroupSize = 40},
    };
    for (const RangeLimit& limit : limits) {
        SCOPED_TRACE(testing::Message() << limit.Minimum << " to " << limit.Maximum << " by "
                                        << limit.Increment << " in groups of " << limit.GroupSize);
        const int size = std::max(limit.GroupSize, 1);
        // Steps of a quarter are exact in binary, so values such as 2.5 are hit precisely.
        for (double value = -60; value <= 1100; value += 0.25) {
            bool member = false;
            // The shifts mirror the window of a group: -1 to 1 for size 3, but 0 to 1 for size 2
            // and -1 to 2 for size 4, so an even group reaches one further below its centre than
            // above.
            for (int shift = size / 2 - size + 1; shift <= size / 2; ++shift)
                member = member || limit.Contains(value + shift);
            EXPECT_EQ(limit.ContainsInGroup(value), member) << value;
        }
    }
    const RangeLimit huge{.Minimum = 1, .Maximum = 2, .Increment = 1, .GroupSize = 1 << 24};
    // Half the group is 8388608, so -8000000 can still reach 1 and -9000000 cannot.
    EXPECT_TRUE(huge.ContainsInGroup(-8'000'000));
    EXPECT_FALSE(huge.ContainsInGroup(-9'000'000));
    EXPECT_FALSE(huge.ContainsInGroup(std::nan("")));
}

// Whether a group takes a value close to one: as a search of every value that close on a grid that holds
// the ends of the ranges that the groups take.
TEST(RangeLimit, AGroupTakesAValueCloseToOne)
{
    const RangeLimit limits[] = {
        {.Minimum = 49, .Maximum = 49},
        {.Minimum = 10, .Maximum = 60, .Increment = 3},
        {.Minimum = 100, .Maximum = 120, .Increment = 10, .GroupSize = 3},
        {.Minimum = 2.5, .Maximum = 9.5, .Increment = -3, .GroupSize = 5},
        {.Minimum = 10, .Maximum = 5},
    };
    // Both are exact binary fractions, as is the step of the values, so the added shifts do not
    // drift off the grid.
    constexpr double tolerance = 0.25, step = 1. / 1024;
    for (const RangeLimit& limit : limits) {
        SCOPED_TRACE(testing::Message() << limit.Minimum << " to " << limit.Maximum << " by "
                                        << limit.Increment << " in groups of " << limit.GroupSize);
        for (double value = -5; value <= 130; value += 1. / 16) {
            bool close = false;
            // The ends are left out: a value exactly 0.25 away does not count as close.
            for (double shift = -tolerance + step; shift < tolerance && !close; shift += step)
                close = limit.ContainsInGroup(value + shift);
            EXPECT_EQ(limit.ContainsInGroupWithin(value, tolerance), close) << value;
        }
    }
}

// A record is read with the neighbours that join its supergather, and no others.
TEST(RangeLimit, EveryGroupSizeSelectsTheValuesThatItSnaps)
{
    for (const int size : {2, 3, 4, 5}) {
        SCOPED_TRACE(size);
        const RangeLimit limit{.Minimum = 100, .Maximum = 120, .Increment = 10, .GroupSize = size};
        std::vector<int> snapped;
        for (int value = 85; value < 135; ++value) {
            // Selecting a value and snapping it must agree, or a record could be read without
            // belonging to any group.
            EXPECT_EQ(limit.ContainsInGroup(value), limit.Contains(limit.SnapToGroup(value))) << value;
            if (limit.SnapToGroup(value) == 110)
                snapped.push_back(value);
        }
        // The assertion ends the test before front() and back() could be called on an empty list.
        ASSERT_EQ(std::ssize(snapped), size);
        // As many below the half-way point of the window as above it.
        EXPECT_EQ(snapped.front() + snapped.back(), 2 * 110 - (size % 2 == 0 ? 1 : 0));
    }
}

TEST(BinGrid, BothConversionsOnAGridTurnedByThreeFourFive)
{
    // The rotated easting axis points along (0.8, 0.6) and the northing axis along (-0.6, 0.8), so
    // 50 and 100 along them are the offsets (40, 30) and (-60, 80).
    const BinGrid grid{1000, 2000, 0.6, 0.8, 25, 10, 100, 500, 2, 0.5};
    // 50 along the rotated easting axis, and 100 along the northing axis, either way.
    const BinPosition bin = ConvertToBinGrid(1000 + 40 - 60, 2000 + 30 + 80, grid);
    // 100 / 25 is 4 lines past 100, and 50 / 10 is 5 locations past 500. Both results lie a tiny
    // amount above the whole number, and the tolerance is tight enough to check that too.
    EXPECT_NEAR(bin.Line, 104.00002, 1e-9);
    EXPECT_NEAR(bin.Location, 505.000005, 1e-9);

    for (const int side : {1, -1}) {
        // With side -1 the point is (1100, 1950), across the easting axis, yet line and northing
        // stay the same: the sign of that distance is dropped. Here the numbering starts at 1 and
        // 7 with steps of 2 and 0.5, so 1 + 4 * 2 = 9 and 7 + 5 * 0.5 = 9.5.
        const RotatedPosition rotated = RotateToGrid(1040 - 60 * side, 2030 + 80 * side, grid, 1, 7);
        EXPECT_NEAR(rotated.Line, 9, 1e-4);
        EXPECT_NEAR(rotated.Location, 9.5, 1e-4);
        EXPECT_NEAR(rotated.Easting, 1050, 1e-9);
        EXPECT_NEAR(rotated.Northing, 2100, 1e-9);
    }
}
