/*
 * Tests reading and writing of the binary map files, one class per kind of map. The builders below
 * assemble a valid file of each kind byte by byte, independently of the classes, from a common
 * header and the kind's own blocks. The fixture writes such bytes to a scratch folder, loads them
 * and compares members, or saves the map and compares bytes. Errors go to a recording console,
 * which must outlive the maps that are given its address.
 */
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "voklib/maps/BinData.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "voklib/maps/PointData.h"
#include "voklib/maps/SpreadData.h"
#include "voklib/maps/TraceData.h"
#include "voklib/maps/TraceQCStatData.h"

#include <QDataStream>
#include <QDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The argument types decide the bytes: an int takes 4, a double 8, a bool 1, and a QString its
// length and UTF-16 text. Writing 1 for 1.0 therefore shifts all that follows. Blocks are joined
// with +, since streaming a QByteArray would put its length in front.
template <class... Values>
QByteArray Encoded(const Values&... values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    (stream << ... << values);
    return bytes;
}

// Values differ from field to field, so that two fields read in the wrong order show up in the
// tests.
QByteArray Header(int version)
{
    return Encoded(1, version, 4, 3, 11, 12, 13, 1280, 960, QString("North"), QString("Fold"), 21, 22, 23);
}

QByteArray BinFile(int version)
{
    // The record count stands in the middle of the whole numbers, before the ranges of the bins.
    // Version 2 adds one more range, 9 to 10, ahead of the records.
    return Header(version) + Encoded(1, 2, 3, /* records */ 1, 4, 5, 101, 109, 201, 209) +
           Encoded(0.0, 60.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0) +
           (version > 1 ? Encoded(9.0, 10.0) : QByteArray()) +
           Encoded(101.0, 201.0, 512345.25, 6123456.75, 150.0, 45.0, 60, 7);
}

QByteArray StationSettings()
{
    // Settings that point and spread files share: whole numbers, ranges, the background image with
    // its rectangle, and the list of header names and keys.
    return Encoded(9, 1, 2, 3, 4, 5, 6, 7, 8) + Encoded(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0) +
           Encoded(false, QString("site.png"), 512345.25, 6123456.75, 100.0, 200.0, 0.0, 0.0, 640.0, 480.0) +
           Encoded(true, 1, 2, QString("Gain"), QString("Fold"), 15, 16);
}

QByteArray PointFile()
{
    // Three records, two of the first kind and one of the second. A leading 0 or 1 tells the kind;
    // only the first kind carries a spread count, followed by five numbers per entry, so the last
    // record goes straight to its flag.
    return Header(2) + Encoded(3, 2, 1) + StationSettings() +
           Encoded(0, 10, 100, 1.5, 2.5, 3.5, 4.5, /* spread */ 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, true) +
           Encoded(0, 10, 101, 1.5, 2.5, 3.5, 4.5, /* spread */ 0, false) +
           Encoded(1, 20, 200, 512345.25, 6123456.75, 80.0, 0.5, true);
}

QByteArray SpreadFile()
{
    return Header(2) + Encoded(1, 0, 1) + StationSettings() + Encoded(true, 20, 200, 1.0, 2.0, 3.0) +
           Encoded(1, 1001, 10, 100, 4.0, 5.0, 6.0, 0.5, true);
}

QByteArray Attributes(int records) { return Encoded(true, records, 1.0, 2.0, 3.0, 4.0, -1.0, 1.0); }

QByteArray TraceFile()
{
    // The single 7 between the attributes and the records is stored once, not per record; three
    // records of three numbers follow.
    return Header(1) + Attributes(3) + Encoded(7, 1.0, 1.1, 1.2, 2.0, 2.1, 2.2, 3.0, 3.1, 3.2);
}

QByteArray QCStatFile() { return Header(2) + Attributes(1) + Encoded(7, 1.0, 2.0, 3.0, 4.0, 5.0); }

QByteArray TraceQCStatFile()
{
    // Two places are stored out of order: the third range comes before the second, and a series
    // sample keeps its third number before its second (0.1, 0.3, 0.2 loads as 0.1, 0.2, 0.3).
    return Header(1) + Attributes(1) +
           Encoded(1.0, 1.5, 3.0, 3.5, 2.0, 2.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5) + Encoded(7, 1) +
           Encoded(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0) + Encoded(0.1, 0.3, 0.2);
}

// Pairs a valid file with the function that makes its map class, so that one loop can run the same
// checks over all kinds.
struct Kind
{
    QByteArray File;
    std::unique_ptr<MapData> (*Make)(VokConsole*, const QString&);
};

template <class Map>
std::unique_ptr<MapData> Make(VokConsole* console, const QString& path)
{
    return std::make_unique<Map>(console, path);
}

std::vector<Kind> AllKinds()
{
    // BinData comes twice because its two versions differ in layout.
    return {{BinFile(1), Make<BinData>},
            {BinFile(2), Make<BinData>},
            {PointFile(), Make<PointData>},
            {SpreadFile(), Make<SpreadData>},
            {TraceFile(), Make<TraceData>},
            {QCStatFile(), Make<QCStatData>},
            {TraceQCStatFile(), Make<TraceQCStatData>}};
}

class MapFile : public testing::Test
{
protected:
    template <class Map>
    Map Loaded(const QByteArray& contents)
    {
        // Each call overwrites the same file, so a map loaded earlier no longer matches what is on
        // disk.
        Map map(&console, folder.Write("map", contents));
        // An ASSERT needs a function that returns void, so a failed load is reported here and the
        // test goes on with the map as it is.
        EXPECT_TRUE(map.Load()) << console.Text();
        return map;
    }

    ScratchFolder folder;
    RecordingConsole console;
};

} // namespace

TEST_F(MapFile, BinValuesComeFromTheirPlaces)
{
    const auto map = Loaded<BinData>(BinFile(2));
    EXPECT_TRUE(map.Valid);
    EXPECT_EQ(
        std::tie(map.MapKind, map.Dimension, map.MapOption1, map.MapFlag, map.MapOption2, map.GridWidth),
        std::tuple(4, 3, 11, 12, 13, 1280));
    EXPECT_EQ(std::tie(map.ProjectName, map.Title, map.HeaderKey3), std::tuple("North", "Fold", 23));
    EXPECT_EQ(std::tie(map.BinValue3, map.BinValue4, map.BinRangeA.Maximum, map.BinRangeB.Minimum),
              std::tuple(3, 4, 109, 201));
    EXPECT_EQ(std::tie(map.Value.Maximum, map.XExtent.Minimum, map.YExtent.Maximum, map.BinRangeD.Minimum,
                       map.OptionalRange.Maximum),
              std::tuple(60, 1, 4, 7, 10));
    EXPECT_THAT(map.Records, ElementsAre(BinRecord{101, 201, 512345.25, 6123456.75, 150, 45, 60, 7}));
}

TEST_F(MapFile, PointValuesComeFromTheirPlaces)
{
    const auto map = Loaded<PointData>(PointFile());
    EXPECT_EQ(std::tie(map.PointHeaderValue, map.FirstKindLocation.Minimum, map.SecondKindLine.Maximum),
              std::tuple(9, 3, 6));
    EXPECT_EQ(std::tie(map.Northing.Minimum, map.PointRangeA.Maximum, map.Value.Minimum),
              std::tuple(3, 6, 7));
    // Compared as a plain double, since comparing whole rectangles is approximate.
    EXPECT_EQ(map.ImageGeographicRect.y(), 6123456.75);
    EXPECT_EQ(map.HeaderNames, QStringList({"Gain", "Fold"}));
    EXPECT_EQ(map.HeaderKeys, QList<int>({15, 16}));
    ASSERT_EQ(map.FirstKindPoints.size(), 2U);
    EXPECT_THAT(map.FirstKindPoints[0].Spread,
                ElementsAre(SpreadEntry{1, 2, 3, 4, 5}, SpreadEntry{6, 7, 8, 9, 10}));
    EXPECT_THAT(map.SecondKindPoints,
                ElementsAre(PointRecord{1, 20, 200, 512345.25, 6123456.75, 80, 0.5, {}, true}));
}

TEST_F(MapFile, StatisticsComeFromTheirPlaces)
{
    EXPECT_THAT(Loaded<QCStatData>(QCStatFile()).Records, ElementsAre(StatRecord{{1, 2, 3, 4, 5}}));

    const auto plot = Loaded<TraceQCStatData>(TraceQCStatFile());
    // The file holds 3, 3.5 ahead of 2, 2.5; these two members prove that the swap is undone on
    // loading.
    EXPECT_EQ(std::tie(plot.StatRange2.Minimum, plot.StatRange3.Maximum, plot.TraceBodyValue),
              std::tuple(2, 3.5, 7));
    EXPECT_THAT(plot.Records, ElementsAre(StatRecord{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}));
    EXPECT_THAT(plot.Series, ElementsAre(SeriesSample{0.1, 0.2, 0.3}));
}

TEST_F(MapFile, EveryKindSavesWhatItLoadedAndAFailedSaveLeavesTheFile)
{
    for (const Kind& kind : AllKinds()) {
        const auto map = kind.Make(&console, folder.Write("map", kind.File));
        ASSERT_TRUE(map->Load());
        // Replaces the file after loading, so the final comparison can only pass if Save really
        // wrote it.
        folder.Write("map", "old");
        {
            // Saving fails while this object lives. The old content must survive whole, so a
            // partly written file may not take its place; once the scope ends, the same map saves
            // normally.
            const FullDisk full(10);
            EXPECT_FALSE(map->Save());
        }
        EXPECT_EQ(folder.Read("map"), "old");
        EXPECT_TRUE(map->Save());
        // Hex makes a difference between binary files readable in the failure message.
        EXPECT_EQ(folder.Read("map").toHex(), kind.File.toHex());
    }
    EXPECT_THAT(console.ErrorText(), HasSubstr("cannot write map data file"));
}

TEST_F(MapFile, ACutFileIsRefusedAndAGarbledOneDoesNoHarm)
{
    for (const Kind& kind : AllKinds()) {
        // Tries every third length from an empty file upwards, never the full one. Clearing the
        // console first ties the message to this attempt.
        for (int size = 0; size < kind.File.size(); size += 3) {
            console.Clear();
            EXPECT_FALSE(kind.Make(&console, folder.Write("map", kind.File.left(size)))->Load()) << size;
            EXPECT_THAT(console.ErrorText(), HasSubstr("cut short or damaged"));
        }
        for (unsigned seed = 0; seed < 200; ++seed) {
            console.Clear();
            const bool loaded = kind.Make(&console, folder.Write("map", Mutated(kind.File, seed)))->Load();
            // A changed byte may still give a loadable file, so either result is fine as long as a
            // refusal is reported and a success is silent.
            EXPECT_EQ(loaded, console.Errors().isEmpty());
        }
    }

    // The count claims two billion records and none follow. A capacity of zero shows that no
    // memory was reserved on the strength of the count.
    TraceData boastful(&console, folder.Write("map", Header(1) + Attributes(2'000'000'000) + Encoded(7)));
    EXPECT_FALSE(boastful.Load());
    EXPECT_EQ(boastful.Records.capacity(), 0U);
}

TEST_F(MapFile, ReadingAMissingFileSaysSoAndCreatesNothing)
{
    BinData map(&console, folder.Path("none.bsf"));
    EXPECT_FALSE(map.Load());
    EXPECT_FALSE(map.ReadGridHeader());
    EXPECT_THAT(console.ErrorText(), HasSubstr("error opening map data file."));
    EXPECT_THAT(console.ErrorText(), HasSubstr("error opening grid file."));
    // Opening for reading must not leave an empty file behind.
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());

    // The header is common to all kinds, so a BinData can read it from a point file without
    // loading the rest.
    BinData other(&console, folder.Write("points", PointFile()));
    EXPECT_TRUE(other.ReadGridHeader());
    EXPECT_EQ(other.Title, "Fold");
}

TEST_F(MapFile, ARangeFileCountsTheRecordsThatItHolds)
{
    auto traces = Loaded<TraceData>(TraceFile());
    // Records count from zero and the end is limited to the last one: 1 to 99 of three records
    // leaves two. The given extent replaces 1 to 4, while the value range of -1 to 1 is kept.
    ASSERT_TRUE(traces.WriteRangeFile(folder.Path("part"), 1, 99, {5, 6, 7, 8}));
    EXPECT_EQ(folder.Read("part.baf"),
              Header(1) + Encoded(true, 2, 5.0, 6.0, 7.0, 8.0, -1.0, 1.0, 7, 2.0, 2.1, 2.2, 3.0, 3.1, 3.2));

    // For bins the range file is the header alone, and it replaces the longer part.baf from above.
    ASSERT_TRUE(Loaded<BinData>(BinFile(2)).WriteRangeFile(folder.Path("part"), 0, 1, {}));
    EXPECT_EQ(folder.Read("part.baf"), Header(2));
}

TEST_F(MapFile, ThePictureGoesBesideTheMap)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Only the last suffix is exchanged for .jpg; the dots in the folder and in the name stay.
    // JPEG changes pixel values, so only the size is compared.
    EXPECT_TRUE(BinData(&console, folder.Write("line.1/fold.near.bsf", "")).WriteImage(picture));
    EXPECT_EQ(QImage(folder.Path("line.1/fold.near.jpg")).size(), picture.size());

    EXPECT_FALSE(BinData(&console, folder.Path("missing/fold.bsf")).WriteImage(picture));
    EXPECT_THAT(console.ErrorText(), HasSubstr("missing/fold.jpg"));
}

TEST_F(MapFile, AStationMapTakesItsImageAndHeaderList)
{
    const QRectF extent(512345.25, 6123456.75, 100, 200);
    PointData map(&console, folder.Path("map"));
    map.SetImageFile(folder.Write("site.png", "picture"));
    // Without a configuration file beside it the picture is not used, though its path is kept and
    // serves the next line. Setting the same path again after Write picks up the extent.
    EXPECT_FALSE(map.HasImage);
    ASSERT_TRUE(ImageConfigurationFormat(map.ImagePath).Write(extent));
    map.SetImageFile(map.ImagePath);

    // Keys are matched to the names: with no names the key is dropped, and with two names and one
    // key the missing key becomes 0.
    map.SetHeaderKeys({1});
    EXPECT_TRUE(map.HeaderKeys.isEmpty());
    map.SetHeaderNames({"Gain", "Fold"});
    map.SetHeaderKeys({15});
    ASSERT_TRUE(map.Save());

    const auto read = Loaded<PointData>(folder.Read("map"));
    EXPECT_EQ(read.ImageGeographicRect, extent);
    EXPECT_EQ(read.HeaderKeys, QList<int>({15, 0}));
}

TEST(MapData, NamesTheKeysThatAMapCanShow)
{
    // Different codes may share a name, as 3 and 5 do, and a code without a name gives an empty
    // string, whether it falls in a gap or outside the range.
    for (const auto& [code, name] : {std::pair(3, "CMP location"),
                                     {5, "CMP location"},
                                     {51, "User defined 12"},
                                     {72, "Source static time"},
                                     {12, ""},
                                     {32, ""},
                                     {56, ""},
                                     {71, ""},
                                     {0, ""},
                                     {75, ""}})
        EXPECT_EQ(MapData::HeaderName(code), name) << code;
}
