/*
 * Drives display steps through the links they hand to a viewing host, checking what each link
 * keeps of the records folded into it and how a host hears of it. In most tests a PlainDisplay is
 * set up through its fields, MakeLink reads those settings and perhaps a source dataset, Update
 * folds records in, and CopyRecord or CopyMap takes out a snapshot to compare. Settings therefore
 * have to be in place before MakeLink. The StepDisplay tests add the host, whose calls arrive when
 * the event queue is delivered. Samples made by RecordOf are predictable, as trace t of record n
 * starts with 100 * n + t, so a value such as 201 names its record and trace.
 */
#include "DisplayFixture.h"
#include "steps/kit/SelfWrittenStore.h"
#include "support/project/TemporaryProject.h"
#include "voklib/devices/MemoryDevice.h"
#include "voklib/maps/ImageConfigurationFormat.h"
#include "voklib/maps/PointData.h"
#include "voklib/maps/QCStatData.h"
#include "voklib/maps/SpreadData.h"
#include "voklib/maps/TraceData.h"
#include "voklib/maps/TraceQCStatData.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using enum TraceHeaderKey;

namespace {

// Builds an empty dataset that declares the given header keys. The trace length of 4 matters to
// the callers: the near trace test expects it again in the display's own dataset, and the stack
// tests build their stores from the same description.
SeismicData SourceWithKeys(std::initializer_list<TraceHeaderKey> keys)
{
    DatasetDescription description;
    description.SamplesPerTrace = 4;
    description.SampleInterval = 2;
    for (const TraceHeaderKey key : keys)
        description.HeaderKeys.AddKey(key);
    return SeismicData(description);
}

} // namespace

// A display that cannot be shown live answers with a null link, so a caller has to test the
// pointer before using it.
TEST(DisplayLink, IsMadeOnlyForTheDisplaysThatItCanShow)
{
    const SeismicData source = SourceWithKeys({});
    EXPECT_EQ(PlainDisplay<403>().MakeLink(&source), nullptr); // the crossplot
    EXPECT_EQ(PlainDisplay<420>().MakeLink(&source), nullptr);
    EXPECT_EQ(PlainDisplay<413>().MakeLink(&source), nullptr);
    const auto link = PlainDisplay<418>().MakeLink(&source);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsSeismicLink());
    EXPECT_EQ(link->UniqueId, "7");
    // With no dataset at all, a trace display is still made.
    EXPECT_NE(PlainDisplay<412>().MakeLink(nullptr), nullptr);
}

// No host appears here at all: the link gathers from its first Update, so a host that joins late
// still gets the records folded before it came.
TEST(DisplayLink, FoldsEveryRecordFromTheStartWhetherOrNotAHostHasTakenItOn)
{
    PlainDisplay<418> display;
    display.NearOffsetChannel = 1;
    const auto link = display.MakeLink(nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->Update(SeismicRecord())); // a record without traces is not counted
    // Each record carries channels 1 and 2, and the display asks for channel 1, so five records
    // give five traces, not ten. The first samples then run 101, 201 up to 501.
    for (int number = 1; number <= 5; ++number)
        EXPECT_TRUE(link->Update(RecordOf({{{Channel, 1}, {FieldFile, number}}, {{Channel, 2}}}, number)));
    EXPECT_EQ(link->RecordCount(), 5);

    const auto record = link->CopyRecord();
    ASSERT_EQ(record->TraceCount(), 5);
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ((*record)[index].HeaderValue(FieldFile), index + 1);
        EXPECT_EQ((*record)[index].Samples()[0], 100.0 * (index + 1) + 1);
    }
}

// A record that lacks the wanted channel still counts as folded, so Update returns true for it,
// but it adds no trace to the display.
TEST(DisplayLink, NearTraceDisplayLeavesOutRecordsWithoutItsChannel)
{
    PlainDisplay<418> display;
    display.NearOffsetChannel = 3;
    SeismicData source = SourceWithKeys({});
    // The source is marked as a stack so that the check on the display's dataset can tell a kind
    // of its own from one taken over from the source.
    source.Kind = DatasetKind::Stack;
    const auto link = display.MakeLink(&source);
    EXPECT_TRUE(link->Update(RecordOf({{}, {}})));
    // The third trace sets no channel here and is still the one picked for channel 3, so a trace
    // made by RecordOf goes by its place in the record unless told otherwise.
    EXPECT_TRUE(link->Update(RecordOf({{}, {}, {{Offset, 30}}})));
    const auto record = link->CopyRecord();
    ASSERT_EQ(record->TraceCount(), 1);
    EXPECT_EQ((*record)[0].HeaderValue(Offset), 30);
    // The display's own dataset holds ordinary traces of the source's length, by channel.
    ASSERT_NE(record->Dataset, nullptr);
    EXPECT_EQ(record->Dataset->Kind, DatasetKind::Seismic);
    EXPECT_EQ(record->Dataset->SamplesInFile(), 4);
    EXPECT_EQ(record->Dataset->SortKeys.Primary, Channel);
}

// Counting starts at the first record, so an increment of 3 over seven records shows 1, 4 and 7.
// Zero and negative increments are taken as 1 and show every record.
TEST(DisplayLink, SeismicDisplayShowsEveryNthRecord)
{
    for (const auto& [increment, expected] : std::vector<std::pair<int, std::vector<int>>>{
             {3, {1, 4, 7}}, {0, {1, 2, 3, 4, 5, 6, 7}}, {-2, {1, 2, 3, 4, 5, 6, 7}}}) {
        PlainDisplay<412> display;
        display.DisplayIncrement = increment;
        const auto link = display.MakeLink(nullptr);
        EXPECT_EQ(Shown(*link, 7), expected) << "increment " << increment;
        // What the host copies is the last record shown, not the step's record as it is refilled.
        EXPECT_EQ(link->CopyRecord()->RecordNumber, expected.back());
    }
}

// The return value of Update tells whether the record was taken for display, so the live record
// gives false and the killed one true.
TEST(DisplayLink, SeismicDisplayOfKilledRecordsOnlyRefusesLiveOnes)
{
    PlainDisplay<412> display;
    display.OnlyDisplayKilledRecords = true;
    const auto link = display.MakeLink(nullptr);
    SeismicRecord killed = RecordOf({{}}, 2);
    killed.Status = RecordStatus::Killed;
    EXPECT_FALSE(link->Update(RecordOf({{}}, 1)));
    EXPECT_TRUE(link->Update(killed));
}

// The stack link works lazily. Update notes that the dataset has changed, CopyRecord hands out
// what has been read so far and asks for a fresh reading, and the next Update carries that reading
// out. Finish reads whatever is still outstanding.
TEST(DisplayLink, StackDisplayReadsEveryStackOfItsDatasetInLineAndLocationOrderWhenACopyIsTaken)
{
    PlainDisplay<419> display;
    const auto link = display.MakeLink(nullptr);
    // Like the real-time stack, the dataset keeps one stack trace a record, while the step's record holds
    // only the trace that it brought up to date last.
    SelfWrittenStore store(SourceWithKeys({CmpLine, CmpLocation}));
    // Writes one stack trace into the store at the given place and then passes the same trace to
    // the link. The write has to come first, since the link may read the store during Update. The
    // record number goes into the samples, which shows later which write a trace came from.
    const auto stackInto = [&](int number, float line, float location, int stored) {
        SeismicRecord trace = RecordOf({{{CmpLine, line}, {CmpLocation, location}}}, number);
        // The link was made without a dataset, so the record's pointer is how it finds the store
        // to read.
        trace.Dataset = &store;
        EXPECT_TRUE(store.WriteRecordAt(trace, stored));
        EXPECT_TRUE(link->Update(trace));
    };
    stackInto(1, 2, 5, 1);
    stackInto(2, 1, 9, 2);
    EXPECT_EQ(link->CopyRecord()->TraceCount(), 0); // nothing is read before a host asks for it
    // The copy just above asked for a reading, so this Update reads all three stored records, and
    // the next copy holds three traces.
    stackInto(3, 2, 1, 3);
    EXPECT_EQ(link->CopyRecord()->TraceCount(), 3);
    // This overwrites the first stored record at the same line and location, so the count stays at
    // three while its first sample goes from 101 to 401.
    stackInto(4, 2, 5, 1); // read, as a copy was taken
    stackInto(5, 0, 4, 4); // not read until the end
    EXPECT_EQ(link->CopyRecord()->TraceCount(), 3);
    // Finish returns true because the fourth stored stack has not been read yet. The second call
    // finds nothing new and returns false, so a caller can tell whether there is anything to show
    // again.
    EXPECT_TRUE(link->Finish());
    EXPECT_FALSE(link->Finish());

    const auto record = link->CopyRecord();
    // Ordered by line, then by location within the line. The traces were stored as (2,5), (1,9),
    // (2,1) and (0,4), so storage order would not pass.
    const std::vector<std::tuple<float, float, double>> expected{
        {0, 4, 501}, {1, 9, 201}, {2, 1, 301}, {2, 5, 401}};
    ASSERT_EQ(record->TraceCount(), 4);
    for (int index = 0; index < 4; ++index) {
        const SeismicTrace& trace = (*record)[index];
        EXPECT_EQ(std::tuple(trace.HeaderValue(CmpLine), trace.HeaderValue(CmpLocation), trace.Samples()[0]),
                  expected[index]);
    }
}

// Header values are floats, so keys of one line may differ in their last digits. Comparing them
// exactly would split that line and put its locations out of order.
TEST(DisplayLink, StackDisplayTakesKeysWithinATenThousandthAsEqual)
{
    PlainDisplay<419> display;
    const auto link = display.MakeLink(nullptr);
    SelfWrittenStore store(SourceWithKeys({CmpLine, CmpLocation}));
    const std::tuple<float, float, int> stacks[] = {{100, 5, 1}, {99.99995F, 7, 2}, {99, 1, 3}};
    for (const auto& [line, location, number] : stacks) {
        SeismicRecord trace = RecordOf({{{CmpLine, line}, {CmpLocation, location}}}, number);
        trace.Dataset = &store;
        ASSERT_TRUE(store.WriteRecordAt(trace, number));
        link->Update(trace);
    }
    EXPECT_TRUE(link->Finish());
    const auto record = link->CopyRecord();
    ASSERT_EQ(record->TraceCount(), 3);
    // The first two lines are one within the tolerance, so their locations order them.
    std::vector<float> locations;
    for (const SeismicTrace& trace : *record)
        locations.push_back(trace.HeaderValue(CmpLocation));
    EXPECT_EQ(locations, (std::vector<float>{1, 5, 7}));
}

TEST(DisplayLink, StackDisplayLeavesOutAStackRecordThatDoesNotReadWithOneWarning)
{
    // Records 2 and 4 do not read; a failed read must not leave the trace before it under their CMP.
    struct PartlyReadable : SeismicData
    {
        int NumberOfRecords() const override { return 5; }
        bool ReadRecordAt(SeismicRecord& record, int number) override
        {
            // The record is left untouched on failure, so a caller that reuses one record would
            // still find the previous trace in it. Taking that in would show record 1 a second
            // time in place of record 2.
            if (number % 2 == 0)
                return false;
            // Locations fall as numbers rise, 9 for record 1, 7 for record 3 and 5 for record 5,
            // so the sorted result is the reverse of the reading order.
            record.CopyFrom(RecordOf({{{CmpLine, 1}, {CmpLocation, 10.0 - number}}}, number));
            return true;
        }
    } store;
    PlainDisplay<419> display;
    const auto link = display.MakeLink(nullptr);
    // What this record holds does not matter, as it serves to bring the dataset to the link. The
    // reading itself happens in Finish.
    SeismicRecord passed = RecordOf({{}});
    passed.Dataset = &store;
    link->Update(passed);
    ASSERT_TRUE(link->Finish());

    const auto record = link->CopyRecord();
    ASSERT_EQ(record->TraceCount(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ((*record)[index].HeaderValue(CmpLocation), 5 + 2 * index); // records 5, 3 and 1
    // Two records fail, yet one warning is expected, so a dataset with many unreadable records
    // does not flood the console.
    EXPECT_EQ(display.Console.Warnings().size(), 1) << display.Console.WarningText();
}

// Each station keeps one statistic of the absolute values that reach it: 0 is the root mean
// square, 1 the mean, 2 the median and 3 the maximum. Values come in over several records, so the
// result has to be the same however they are split.
TEST(DisplayLink, StationMapsKeepEachStationsStatistic)
{
    struct Case
    {
        int Statistic;
        std::vector<double> Values;
        double Expected;
    };
    // Worked through: 3, 4, 0 give the root of 25 / 3; 3, -4, 2 give 9 / 3 = 3; 1, -4, 2, 3 sort
    // by size to 1, 2, 3, 4 with the median halfway between 2 and 3; -9, 1, 5 have the middle size
    // 5; and -7 is the largest of its three.
    for (const Case& test : std::vector<Case>{{0, {3, 4, 0}, std::sqrt(25.0 / 3)},
                                              {1, {3, -4, 2}, 3},
                                              {2, {1, -4, 2, 3}, 2.5},
                                              {2, {-9, 1, 5}, 5},
                                              {3, {-7, 2, 5}, 7}}) {
        PlainDisplay<415> display;
        display.ItsAttributeType = test.Statistic;
        // Keys are given as header codes: 8 and 9 select the receiver line and location, and 40
        // selects UserDefined1.
        display.LineKey = 8, display.LocationKey = 9, display.AttributeHeader = 40;
        const auto link = display.MakeLink(nullptr);
        ASSERT_NE(link, nullptr);
        // The first value comes alone, the others in one record with a trace of another station.
        link->Update(
            RecordOf({{{ReceiverLine, 12.9}, {ReceiverLocation, 3}, {UserDefined1, test.Values[0]}}}));
        std::vector<std::map<TraceHeaderKey, double>> rest{{{ReceiverLine, 1}, {ReceiverLocation, 1}}};
        for (std::size_t index = 1; index < test.Values.size(); ++index)
            rest.push_back({{ReceiverLine, 12}, {ReceiverLocation, 3}, {UserDefined1, test.Values[index]}});
        link->Update(RecordOf(rest));

        const auto map = link->CopyMap();
        // The cast is to a reference, so a map of another type throws std::bad_cast and fails the
        // test. The reference points into the copy, which the variable above has to keep alive.
        const auto& stations = dynamic_cast<const PointData&>(*map).SecondKindPoints;
        ASSERT_EQ(stations.size(), 2U);
        EXPECT_EQ(std::pair(stations[1].PointValue2, stations[1].PointValue3), std::pair(12, 3));
        EXPECT_NEAR(stations[1].PointDouble4, test.Expected, 1e-5) << "statistic " << test.Statistic;
        EXPECT_TRUE(stations[1].PointFlag);
    }
}

// Codes 4 and 5 select the CMP line and location. The CMPs share the point list that receivers use
// and are sorted by location, so location 2 comes first although it was folded second.
TEST(DisplayLink, CmpMapKeepsItsCmpsAsTheReceiverMapKeepsReceivers)
{
    PlainDisplay<414> display;
    display.LineKey = 4, display.LocationKey = 5, display.AttributeHeader = 40;
    const auto link = display.MakeLink(nullptr);
    link->Update(RecordOf({{{CmpLine, 3}, {CmpLocation, 8}, {UserDefined1, -2}},
                           {{CmpLine, 3}, {CmpLocation, 2}, {UserDefined1, 4}}}));
    const auto map = link->CopyMap();
    const auto& cmps = dynamic_cast<const PointData&>(*map).SecondKindPoints;
    ASSERT_EQ(cmps.size(), 2U);
    EXPECT_EQ(cmps[0].PointValue3, 2);
    // The value at location 8 was -2, and a single value gives its size whichever statistic is
    // chosen.
    EXPECT_EQ(cmps[1].PointDouble4, 2);
    EXPECT_EQ(map->Value.Maximum, 4);
}

TEST(DisplayLink, SourceMapReadsItsStationsFromSpsFilesAndNamesAMissingOne)
{
    QTemporaryDir folder;
    QFile sps(folder.filePath("shots.s"));
    // Opened without the text flag, so the carriage returns written below reach the file unchanged
    // on every platform.
    ASSERT_TRUE(sps.open(QIODevice::WriteOnly));
    sps.write("H00 SPS format version num.     SPS001,01.10.90;                                \r\n"
              "S1001                 1011V1   0 9.0 10011 0.0 500000.0 6000000.0  12.0 45 50000\r\n"
              "S1001                 1001V1   0 9.0 10011 0.0 500010.0 6000020.0  13.0 45 50000\r\n");
    // Closing flushes the text to disk. It has to come before MakeLink, which reads the station
    // files while it builds the link.
    sps.close();

    PlainDisplay<416> display;
    display.UseSPS = true;
    // A file that cannot be found costs one warning that names it, while the stations of the other
    // file are still used.
    display.SpsFileNames = {sps.fileName(), folder.filePath("missing.s")};
    display.LineKey = 6, display.LocationKey = 7;
    const auto link = display.MakeLink(nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(display.Console.Warnings().filter("missing.s").size(), 1);
    // This shot matches the second station line of the file, point 100. The match marks an
    // existing station and adds none, so the count stays at two.
    link->Update(RecordOf({{{SourceLine, 1001}, {SourceLocation, 100}, {UserDefined1, 6}}}));

    const auto map = link->CopyMap();
    const auto& sources = dynamic_cast<const PointData&>(*map).FirstKindPoints;
    ASSERT_EQ(sources.size(), 2U) << display.Console.WarningText()
                                  << display.Console.Messages().join("\n").toStdString();
    // Point 100 comes first although the file lists 101 before it, so stations are ordered by
    // number. The flag tells which of them have received data: 100 has and 101 has not.
    EXPECT_EQ(sources[0].PointValue3, 100);
    EXPECT_TRUE(sources[0].PointFlag);
    EXPECT_FALSE(sources[1].PointFlag);
}

// A map file that cannot be placed refuses the link, whereas an empty name means that no file is
// wanted and the map lives in memory.
TEST(DisplayLink, MapInAMissingFolderGetsNoLinkAndAWarningButAMapWithoutAFileDoes)
{
    PlainDisplay<411> display;
    display.MapFileName = "/no/such/folder/map.baf";
    EXPECT_EQ(display.MakeLink(nullptr), nullptr);
    EXPECT_EQ(display.Console.Warnings().filter("/no/such/folder/map.baf").size(), 1);

    display.MapFileName.clear();
    display.HorizontalAxisKey = 1, display.VerticalAxisKey = 2, display.AttributeHeader = 40;
    const auto link = display.MakeLink(nullptr);
    ASSERT_NE(link, nullptr);
    link->Update(
        RecordOf({{{FieldFile, 3}, {Channel, 1}, {UserDefined1, 7}}, {{FieldFile, 3}, {Channel, 2}}}));
    const auto map = link->CopyMap();
    const auto& traces = dynamic_cast<const TraceData&>(*map);
    ASSERT_EQ(traces.Records.size(), 2U);
    EXPECT_EQ(traces.Records[0], (TraceAttributePoint{3, 1, 7}));
    // The area values hold horizontal minimum and maximum, then vertical minimum and maximum.
    // Index 3 is therefore the highest channel folded so far, which is 2.
    EXPECT_EQ(traces.AreaValues[3], 2);
}

// Axis key 1 is FieldFile, which the source declares with a range of 1 to 48. Code 41 has no range
// in the source, so the vertical axis is flagged while the link is still made.
TEST(DisplayLink, KeyWithoutARangeIsReportedMissing)
{
    SeismicData source = SourceWithKeys({FieldFile});
    source.Ranges[FieldFile] = {1, 48};
    PlainDisplay<411> display;
    display.HorizontalAxisKey = 1, display.VerticalAxisKey = 41, display.AttributeHeader = 99;
    const auto link = display.MakeLink(&source);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->HorizontalKeyMissing);
    EXPECT_TRUE(link->VerticalKeyMissing);
    EXPECT_EQ(link->AttributeKey, 0); // a code outside the header reads as 0
}

// Runs twice with one display, once with a host that stays and once with one that lets go.
// MakeLink gives a fresh link each time, so the second round also ends with 4 traces, not 8.
TEST(StepDisplay, HostLearnsOfTheLinkByQueuedCallsAndMayLetItGo)
{
    PlainDisplay<418> display;
    display.NearOffsetChannel = 1;
    for (const bool letsGo : {false, true}) {
        RecordingDisplayHost host;
        host.LetsGo = letsGo;
        {
            // The step's display lives in an inner block so that leaving it ends the display and
            // queues the final call. The host is declared outside and has to outlive both the
            // display and the delivery that follows.
            StepDisplay shown(display.MakeLink(nullptr), &host);
            shown.Open();
            for (int number = 1; number <= 3; ++number)
                shown.Fold(RecordOf({{{FieldFile, number}}}, number));
            EXPECT_TRUE(host.Initialized.empty()); // nothing waits for the host
            DeliverQueuedCalls();
            ASSERT_EQ(host.Initialized.size(), 1U);
            EXPECT_EQ(host.Initialized[0]->Receiver, &host);
            host.Initialized.clear();
            // Folded after the host has been told of the link, so a host that stays hears of this
            // record in the second delivery.
            shown.Fold(RecordOf({{{FieldFile, 4}}}, 4));
        }
        DeliverQueuedCalls();
        // Four folds make four update calls for a host that stays. One that lets go gets none, not
        // even for the three folds queued before it was told of the link, but it still receives
        // the final call with all four traces.
        EXPECT_EQ(host.Updated.size(), letsGo ? 0U : 4U);
        ASSERT_EQ(host.Finalized.size(), 1U);
        EXPECT_EQ(host.Finalized[0]->CopyRecord()->TraceCount(), 4);
    }
}

// A live display cannot wait for the data to learn its extent, so it needs the range beforehand.
TEST(DisplayLink, QcMapsWithoutAHorizontalRangeAreRefusedWithTheReason)
{
    for (const bool given : {false, true}) {
        PlainDisplay<424> display;
        display.SetHorizontalManually = given;
        // The limits are filled in on both rounds, which shows that the manual flag decides and
        // not the numbers beside it.
        display.HorizontalMinimum = 1, display.HorizontalMaximum = 9;
        const auto link = display.MakeLink(nullptr);
        EXPECT_EQ(link != nullptr, given);
        EXPECT_EQ(
            display.Console.Messages()
                .filter(
                    "For real time display user must specify horizontal range manually or use a SPS file.")
                .size(),
            given ? 0 : 1);
    }
}

// Unlike the near trace display, this one replaces its content with every record. Three traces and
// then two leave two, and the first sample of 201 belongs to record 2.
TEST(DisplayLink, AmplitudeSpectrumPlotHoldsOnlyTheLatestRecord)
{
    PlainDisplay<426> display;
    const auto link = display.MakeLink(nullptr);
    ASSERT_NE(link, nullptr);
    link->Update(RecordOf({{}, {}, {}}, 1));
    link->Update(RecordOf({{}, {}}, 2));
    // The copied map is a temporary that lives to the end of this expression, so its size is read
    // here and no reference to it is kept.
    EXPECT_EQ(dynamic_cast<const QCStatData&>(*link->CopyMap()).Records.size(), 2U);
    const auto spectra = link->CopyRecord();
    ASSERT_EQ(spectra->TraceCount(), 2);
    EXPECT_EQ((*spectra)[0].Samples()[0], 201);
}

// The receivers come from the point file, and shots are added to those it lists. The trace at
// location 302 matches none of them and leaves no station behind.
TEST(DisplayLink, ReceiverSpreadKeepsTheShotsOfItsSpsReceiversWithTheirAcceptance)
{
    QTemporaryDir folder;
    QFile sps(folder.filePath("receivers.r"));
    ASSERT_TRUE(sps.open(QIODevice::WriteOnly));
    sps.write("H00 SPS format version num.     SPS001,01.10.90;                                \r\n"
              "R2201.00           301.001G1   0 0.0 100 0 0.0 513000.0 6124000.5 -12.0114130000\r\n");
    sps.close();

    PlainDisplay<417> display;
    display.UseSPS = true;
    display.SpsFileNames = {sps.fileName()};
    display.AttributeHeader = 40;
    // With this acceptance type a value has to lie below the limit: 9.5 is accepted for file 5,
    // and exactly 10 is refused for file 6.
    display.ItsAcceptanceType = 2, display.ItsAcceptanceValue = 10;
    // The extents that the display gives, widened by the point file's.
    display.HorizontalMinimum = 512000, display.HorizontalMaximum = 512500;
    display.VerticalMinimum = 6124100, display.VerticalMaximum = 6124200;
    SeismicData source = SourceWithKeys({});
    source.GroupInterval = 12.5F;
    const auto link = display.MakeLink(&source);
    ASSERT_NE(link, nullptr);
    link->Update(
        RecordOf({{{ReceiverLine, 2201}, {ReceiverLocation, 301}, {FieldFile, 5}, {UserDefined1, 9.5}},
                  {{ReceiverLine, 2201}, {ReceiverLocation, 302}, {UserDefined1, 1}}}));
    link->Update(
        RecordOf({{{ReceiverLine, 2201}, {ReceiverLocation, 301}, {FieldFile, 6}, {UserDefined1, 10}}}));

    const auto map = link->CopyMap();
    const auto& spread = dynamic_cast<const SpreadData&>(*map);
    EXPECT_EQ(spread.StationCount, 1);
    EXPECT_EQ(spread.GroupInterval, 12.5F);
    EXPECT_EQ(spread.Easting, (ValueRange{512000, 513000}));
    EXPECT_EQ(spread.Northing, (ValueRange{6124000.5, 6124200}));
    const auto& receivers = spread.Receivers;
    ASSERT_EQ(receivers.size(), 1U);
    EXPECT_TRUE(receivers[0].Active);
    ASSERT_EQ(receivers[0].Shots.size(), 2U);
    EXPECT_EQ(std::pair(receivers[0].Shots[0].FieldFile, receivers[0].Shots[0].Accepted), std::pair(5, true));
    EXPECT_EQ(std::pair(receivers[0].Shots[1].FieldFile, receivers[0].Shots[1].Accepted),
              std::pair(6, false));

    // Without a point file the spread is still offered, with one warning.
    PlainDisplay<417> withoutSps;
    EXPECT_NE(withoutSps.MakeLink(nullptr), nullptr);
    EXPECT_EQ(withoutSps.Console.Warnings().size(), 1);
}

// One thread folds while the other copies from the same link. Each copy has to show a finished
// fold, and either side may drop its pointer to the link without disturbing the other.
TEST(StepDisplay, HostCopiesWhileTheWorkerFoldsAndNeitherWaitsForTheOther)
{
    PlainDisplay<418> display;
    display.NearOffsetChannel = 1;
    RecordingDisplayHost host;
    // Held by pointer so that the test can end the display at a chosen moment, after the worker is
    // done and before the queue is delivered.
    auto shown = std::make_unique<StepDisplay>(display.MakeLink(nullptr), &host);
    DisplayLinkPtr link = shown->Link();
    // The lambda refers to the display by reference, so the worker has to be joined before the
    // display is reset. Between here and the join the checks are EXPECT, because an ASSERT would
    // return early and destroy a running std::thread, which terminates the program.
    std::thread worker([&shown] {
        for (int number = 1; number <= 200; ++number)
            shown->Fold(RecordOf({{{FieldFile, number}}}, number));
    });
    int largest = 0;
    for (int copy = 0; copy < 50; ++copy) {
        const int traces = link->CopyRecord()->TraceCount();
        EXPECT_GE(traces, largest); // a copy is always of a whole fold
        // Every fold adds one near trace and takes none away, so the count may stand still between
        // copies but cannot fall.
        largest = traces;
        if (copy == 5)
            link.reset(); // the host lets go; the step keeps its link
        // The pointer is null after the sixth copy, and another round would dereference it.
        if (!link)
            break;
    }
    // The count of 200 is certain once the worker has ended. It also shows that the folds after
    // the host let go were kept.
    worker.join();
    EXPECT_EQ(shown->Link()->CopyRecord()->TraceCount(), 200);
    shown.reset();
    DeliverQueuedCalls();
    EXPECT_EQ(host.Finalized.size(), 1U);
}

// The dialogs choose the image in the project's Images folder and keep its name there.
TEST(DisplayLink, StationMapHoldsTheBackgroundImageThatItsNameFindsInTheImagesFolder)
{
    // The display is given a bare file name, so the project has to supply the folder in which it
    // is looked up.
    TemporaryProject project;
    const QString image = QDir(project->GetImagesDirectory()).filePath("site.png");
    ASSERT_TRUE(QDir().mkpath(project->GetImagesDirectory()));
    QImage(8, 6, QImage::Format_RGB32).save(image);
    const QRectF extent(500000, 6000000, 2000, 1500);
    // Stores the map coordinates of the picture beside it. The display is given no extent of its
    // own, so the one found in the map further down must have been read from this configuration.
    ASSERT_TRUE(ImageConfigurationFormat(image).Write(extent));

    const SeismicData source = SourceWithKeys({});
    PlainDisplay<415> display;
    display.SetProject(project.Get());
    display.UseBackgroundImage = true;
    display.ImageFileName = "site.png";
    display.ImagePixelRect = QRectF(0, 0, 8, 6);
    const auto link = display.MakeLink(&source);
    ASSERT_NE(link, nullptr);
    const auto map = link->CopyMap();
    const auto& points = dynamic_cast<const PointData&>(*map);
    EXPECT_TRUE(points.HasImage);
    // Both paths are made canonical because a temporary folder may be reached through a symbolic
    // link, which would make equal files differ as text.
    EXPECT_EQ(QFileInfo(points.ImagePath).canonicalFilePath(), QFileInfo(image).canonicalFilePath());
    EXPECT_EQ(points.ImageGeographicRect, extent);
    EXPECT_EQ(points.ImageRect, QRectF(0, 0, 8, 6));
    EXPECT_TRUE(display.Console.Warnings().filter("background image").isEmpty());

    // An image that is not there is named, and the map is shown without it.
    PlainDisplay<415> missing;
    missing.SetProject(project.Get());
    missing.UseBackgroundImage = true;
    missing.ImageFileName = "gone.png";
    const auto withoutImage = missing.MakeLink(&source);
    ASSERT_NE(withoutImage, nullptr);
    EXPECT_FALSE(dynamic_cast<const StationMapData&>(*withoutImage->CopyMap()).HasImage);
    EXPECT_EQ(missing.Console.Warnings().filter("gone.png does not exist").size(), 1);
}

// The base name of the dataset's file serves as both folder and file name, so line7.sgy leads to
// line7/line7 under the survey folder. MakeLink creates the folder and an empty file there.
TEST(DisplayLink, DataQcMapLiesInAFolderOfItsDatasetsNameAndStartsEmpty)
{
    TemporaryProject project;
    // The memory device gives the dataset a file name without any file on disk.
    SeismicData source(std::make_unique<MemoryDevice>(nullptr, QByteArray(), "/data/line7.sgy"));
    PlainDisplay<423> display;
    display.SetProject(project.Get());
    display.SetHorizontalManually = display.SetVerticalManually = true;
    const auto link = display.MakeLink(&source);
    ASSERT_NE(link, nullptr);
    const QString map = QDir(project->GetDirectory(ProjectFolder::Survey)).filePath("line7/line7");
    EXPECT_EQ(link->MapFileName, map);
    EXPECT_TRUE(QFileInfo(map).isFile());
    EXPECT_EQ(QFileInfo(map).size(), 0);

    // Without a vertical range it is refused with the reason.
    PlainDisplay<423> unranged;
    // With the horizontal range given, the vertical one is the next thing asked for, and the
    // message names that axis.
    unranged.SetHorizontalManually = true;
    EXPECT_EQ(unranged.MakeLink(&source), nullptr);
    EXPECT_EQ(
        unranged.Console.Messages()
            .filter("For real time display user must specify vertical range manually or use a SPS file.")
            .size(),
        1);
}

// Compares the settings of a display with what its map carries before any record is folded, so the
// values come from the display and the source alone.
TEST(DisplayLink, MapHeadersHoldTheSettingsOfTheirDisplay)
{
    SeismicData source = SourceWithKeys({});
    source.GroupInterval = 25;
    source.TracesPerRecord = 48;

    // The signal-to-noise maps: three keys, the dataset's traces per record, their own vertical range.
    for (const int kind : {12, 13, 14}) {
        SCOPED_TRACE(kind);
        std::shared_ptr<DisplayLink> link;
        // Takes the common base class because each display number is a type of its own, which is
        // also why the branches below spell the numbers out. The link is stored outside, as it is
        // examined after the display in its branch is gone.
        const auto configure = [&](SbDisplayStep& display) {
            display.SetHorizontalManually = true;
            display.HorizontalMinimum = 1, display.HorizontalMaximum = 9;
            display.SetVerticalManually = true;
            display.VerticalMinimum = 3, display.VerticalMaximum = 4;
            display.SNAvgPowHeader = 41, display.SNAvgRMSHeader = 42, display.SNAvgAbsHeader = 43;
            display.AttributeLabel = "S/N";
            display.PlotMode = true;
            display.NumberOfTracesWindow = 15;
            link = display.MakeLink(&source);
        };
        if (kind == 12) {
            PlainDisplay<424> display;
            configure(display);
        } else if (kind == 13) {
            PlainDisplay<425> display;
            configure(display);
        } else {
            PlainDisplay<426> display;
            configure(display);
        }
        ASSERT_NE(link, nullptr);
        const auto map = link->CopyMap();
        const auto& stats = dynamic_cast<const QCStatData&>(*map);
        EXPECT_EQ(std::tuple(stats.HeaderKey3, stats.HeaderKey4, stats.HeaderKey5), std::tuple(41, 42, 43));
        EXPECT_EQ(stats.Label, "S/N");
        EXPECT_EQ(stats.TracesPerRecord, 48);
        EXPECT_TRUE(stats.TraceFlag);
        EXPECT_EQ(stats.AreaValues[0], 1);
        // The limits of 3 and 4 set above are not used by these maps. The first kind has a fixed
        // scale of 0 to 6, and the others start inside out, with the minimum above the maximum, so
        // that the first value can set both.
        const std::pair vertical = kind == 12 ? std::pair(0.0, 6.0) : std::pair(1e9, -1e9);
        EXPECT_EQ(std::pair(stats.AreaValues[2], stats.AreaValues[3]), vertical);
        EXPECT_EQ(stats.PlotMode, kind != 12);
        if (kind == 13) {
            EXPECT_EQ(dynamic_cast<const TraceQCStatData&>(stats).TracesWindow, 15);
        }
    }

    {
        PlainDisplay<423> display;
        display.SetHorizontalManually = display.SetVerticalManually = true;
        display.SetSaveToImage = true;
        // Saving an image after every zero records has no meaning, so the map is expected to hold
        // 1 instead.
        display.SaveNImage = 0;
        display.SetNumberOfVerticalLocations = true, display.NumberOfVerticalLocations = 12;
        const auto link = display.MakeLink(&source);
        ASSERT_NE(link, nullptr);
        const auto map = link->CopyMap();
        const auto& qc = dynamic_cast<const TraceData&>(*map);
        EXPECT_EQ(qc.QcOptions, (DataQcOptions{.SaveToImage = true,
                                               .SaveNImage = 1,
                                               .SetVerticalLocations = true,
                                               .VerticalLocations = 12}));
        EXPECT_EQ(qc.TracesPerRecord, 48);
        EXPECT_EQ(qc.MapFlag, 0);
    }

    {
        // A station map: the group interval, the value ranges at their extremes, and a background
        // image whose configuration does not read has no extent.
        PlainDisplay<415> display;
        display.MapDataOption = 3;
        display.UseBackgroundImage = true;
        display.ImageFileName = "missing.png";
        // This extent is set on the display but does not reach the link: the area comes from the
        // image's configuration, and without one it stays null.
        display.ImageGeographicRect = QRectF(1, 2, 3, 4);
        display.HorizontalAxisKey = KeyCode(Channel); // what the field holds, though the map has no axis keys
        const auto link = display.MakeLink(&source);
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->ImageArea.isNull());
        EXPECT_EQ(link->HorizontalLabel, TraceHeaderKeyLabel(Channel));
        const auto map = link->CopyMap();
        const auto& points = dynamic_cast<const PointData&>(*map);
        EXPECT_EQ(points.GroupInterval, 25);
        EXPECT_EQ(points.MapOption3, 3);
        // No record has been folded, so each range still has its minimum at 1e9 and its maximum at
        // -1e9, and any ordinary value will replace both.
        for (const ValueRange& range : points.ValueRanges)
            EXPECT_EQ(std::pair(range.Minimum, range.Maximum), std::pair(1e9, -1e9));
    }
}
