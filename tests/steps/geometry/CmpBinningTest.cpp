/*
 * Bins traces with SbCmpBin and compares the line and location in their headers with numbers
 * worked out by hand. Midpoints places traces in metres from corner 1, With lays a test's settings
 * over a base grid such as NorthGrid, and BinOf reads the bin back. On that basis the tests go
 * through numbering and its limits, killed traces, fold, the text reports, and flexing, which
 * either writes records to a flex file or copies traces into neighbouring bins. The dialog is
 * driven as well, including its exchange of the grid with the project's survey.
 */
#include "steps/auxiliary/SbFlexLocations.h"
#include "steps/geometry/SbCmpBin.h"
#include "steps/kit/SurveyBinGrid.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/FlexFileAt.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/Refusals.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <QDir>

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

using testing::HasSubstr;

namespace {

// Shifting the map coordinates this far from 0 lets midpoints lie before corner 1 without becoming
// zero or negative, and keeps the tests clear of the refusal of surveys whose positions are zero.
constexpr double Origin = 500000;

// Corner 2 due north of corner 1 and corner 3 due east: locations grow northwards, lines eastwards.
const Settings NorthGrid{{"X1", Origin},
                         {"Y1", Origin},
                         {"X2", Origin},
                         {"Y2", Origin + 1000},
                         {"X3", Origin + 1000},
                         {"Y3", Origin},
                         {"OutputAsciiBinningFile", false}};

Settings With(Settings settings, const Settings& more)
{
    // Names are not merged: one given in both lists stands twice, with the one from more last.
    // Tests rely on that later value taking effect, for example where OutputAsciiBinningFile is
    // false in NorthGrid and true in the addition.
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

/// Traces whose source and receiver both lie at the midpoint, given east and north of corner 1.
TestData Midpoints(const std::vector<QPointF>& points)
{
    TestData data = MakeTraces(std::vector<std::vector<double>>(points.size(), std::vector<double>(20, 1)));
    for (int index = 0; const QPointF& point : points) {
        // index is raised here, before Channel is set from it, so the first trace gets channel 1.
        // Tests that trace a copy back to its point use Channel - 1, and the binning report prints
        // these channels after field file 7.
        SeismicTrace& trace = data.Trace(0, index++);
        trace.Header.SourceEasting = trace.Header.ReceiverEasting = Origin + point.x();
        trace.Header.SourceNorthing = trace.Header.ReceiverNorthing = Origin + point.y();
        trace.Header.FieldFile = 7;
        trace.Header.Channel = index;
    }
    data.UpdateDescription();
    return data;
}

std::pair<float, float> BinOf(const SeismicTrace& trace)
{
    EXPECT_EQ(trace.Header.Cmp, trace.Header.CmpLocation);
    return {trace.Header.CmpLine, trace.Header.CmpLocation};
}

} // namespace

TEST(CmpBinning, RefusesAGridWithoutCornersOrBins)
{
    const TestData input = Midpoints({{10, 10}});
    EXPECT_THAT(TryStep<SbCmpBin>(input).Console,
                HasSubstr("Survey Corners have not been set.  Provide survey corners and resubmit."));
    // Each value goes in alone on top of a valid grid, so a failure can be put down to that
    // setting. Elsewhere in these tests dimensions 2 and 3 and definitions 0 and 1 are accepted.
    for (const Setting& odd :
         std::vector<Setting>{{"InlineDimension", 0}, {"ItsSurveyDimension", 4}, {"CoordinateDefinition", 2}})
        EXPECT_TRUE(TryStep<SbCmpBin>(input, With(NorthGrid, {odd})).Failed()) << odd.Name.toStdString();
}

TEST(CmpBinning, TruncatesToBinsFromCornersAndRoundsFromCentres)
{
    struct Case
    {
        QPointF Midpoint; ///< East and north of corner 1.
        int Definition;
        std::pair<float, float> Bin;
    };
    // With 25 m bins, 60 m east is 2.4 lines and 30 m north 1.2 locations. Definition 1 cuts these
    // to 2 and 1; definition 0 adds a half first, giving 2.9 and 1.7 and so the same bin. At 40 m
    // the two would part: 1.6 + 0.5 = 2.1 gives location 2002. The last case lies 3600 bins north,
    // far past corner 2, and is still numbered.
    const std::vector<Case> cases{
        {{60, 30}, 1, {1002, 2001}}, {{60, 30}, 0, {1002, 2001}}, {{60, 40}, 0, {1002, 2002}},
        {{0, 0}, 1, {1000, 2000}},   {{0, 0}, 0, {1000, 2000}},   {{0, 90000}, 1, {1000, 5600}},
    };
    for (const Case& test : cases) {
        const JobOutput output = RunStep<SbCmpBin>(
            Midpoints({test.Midpoint}), With(NorthGrid, {{"CoordinateDefinition", test.Definition}}));
        EXPECT_EQ(BinOf(output.Trace()), test.Bin) << test.Midpoint.x() << " " << test.Midpoint.y();
        EXPECT_FALSE(output.Trace().IsDead());
    }
}

TEST(CmpBinning, KillsTracesBeforeTheGridAndWritesTheMidpoint)
{
    // The first point is 0.4 of a bin west of corner 1 and the second 0.4 south of it. Bins
    // counted from their corners do not reach there, so being outside in one direction is enough
    // to kill a trace.
    TestData input = Midpoints({{-10, 30}, {30, -10}, {30, 30}});
    // Moving source and receiver 20 m apart in opposite directions gives an offset of 40 m and
    // leaves the midpoint at 30 m, so both can be checked against values that the input headers
    // did not hold.
    input.Trace(0, 2).Header.SourceEasting -= 20;
    input.Trace(0, 2).Header.ReceiverEasting += 20;
    const JobOutput output = RunStep<SbCmpBin>(input, NorthGrid);
    for (const int trace : {0, 1}) {
        EXPECT_EQ(BinOf(output.Trace(0, trace)), std::pair(0.0F, 0.0F));
        EXPECT_TRUE(output.Trace(0, trace).IsDead());
    }
    const TraceHeaderValues& header = output.Trace(0, 2).Header;
    EXPECT_EQ(header.Offset, 40);
    EXPECT_EQ(std::pair(header.CmpEasting, header.CmpNorthing), std::pair(Origin + 30, Origin + 30));
    EXPECT_EQ(output.Samples(0, 2), input.Samples(0, 2));
    EXPECT_EQ(output.Description.Dimension, 3);
    EXPECT_EQ(output.Description.Grid.OriginEasting, Origin);
}

TEST(CmpBinning, NegativeIncrementsStillNumberAwayFromCorner1)
{
    const JobOutput output = RunStep<SbCmpBin>(
        Midpoints({{60, 30}}), With(NorthGrid, {{"InlineIncrement", -2}, {"CrosslineIncrement", -1}}));
    // 60 m is 2.4 bins, times the magnitude 2 is 4.8, which is cut to 4 and added to 1000. The
    // location takes 1.2 bins times 1, giving 2001.
    EXPECT_EQ(BinOf(output.Trace()), std::pair(1004.0F, 2001.0F));
    EXPECT_THAT(output.Console, HasSubstr("CrosslineIncrement -1 is taken by its magnitude: location numbers "
                                          "grow from corner 1 towards corner 2 by 1"));
    EXPECT_THAT(output.Console, HasSubstr("InlineIncrement -2 is taken by its magnitude"));

    // Midpoints on the edges of bins from their corners (whole bins from corner 1) and from their centres
    // (half bins): each lies in the bin after its edge, whatever the increments' signs.
    const TestData onEdges = Midpoints({{50, 25}, {12.5, 37.5}, {0, 0}});
    const auto binsOf = [&](int definition, int increment) {
        const JobOutput numbered =
            RunStep<SbCmpBin>(onEdges, With(NorthGrid, {{"CoordinateDefinition", definition},
                                                        {"InlineIncrement", increment},
                                                        {"CrosslineIncrement", increment}}));
        std::vector<std::pair<float, float>> bins;
        for (const SeismicTrace& trace : numbered.Records.at(0))
            bins.push_back(BinOf(trace));
        return bins;
    };
    using Bins = std::vector<std::pair<float, float>>;
    // From corners the second point lies 0.5 lines and 1.5 locations out and falls in (1000,
    // 2001). From centres the added half makes these exactly 1 and 2, so it moves on to (1001,
    // 2002). The first point is on an edge in the first case and in mid-bin in the second, and
    // keeps its bin.
    EXPECT_EQ(binsOf(1, 1), (Bins{{1002, 2001}, {1000, 2001}, {1000, 2000}}));
    EXPECT_EQ(binsOf(0, 1), (Bins{{1002, 2001}, {1001, 2002}, {1000, 2000}}));
    for (const int definition : {0, 1})
        for (const int increment : {1, 2})
            EXPECT_EQ(binsOf(definition, -increment), binsOf(definition, increment))
                << "CoordinateDefinition " << definition << ", increments of " << increment;
}

// A grid that would number every trace alike, or beyond what a header holds, is refused before a trace is
// binned; the increments beside them number as they say.
TEST(CmpBinning, RefusesAGridThatCannotNumberItsBins)
{
    // The points lie 1.2 and 11.6 locations north of corner 1, far enough apart to show how an
    // accepted increment scales the numbers.
    const TestData input = Midpoints({{60, 30}, {60, 290}});
    const std::pair<Settings, const char*> refused[] = {
        {{{"X2", Origin}, {"Y2", Origin}},
         "corner 2 (X2 500000.00, Y2 500000.00) must lie apart from corner 1, from which it gives the inline "
         "direction"},
        {{{"CrosslineIncrement", 0}}, "CrosslineIncrement must be other than 0, not 0."},
        {{{"InlineIncrement", 0}}, "InlineIncrement must be other than 0, not 0."},
        {{{"CrosslineIncrement", 1000000000}},
         "FirstCrossline 2000 and CrosslineIncrement 1000000000 number the location of corner 2 4.0000012e+10, "
         "beyond the largest number that a header key holds, 2147483647"},
        {{{"InlineIncrement", 1000000000}},
         "FirstInline 1000 and InlineIncrement 1000000000 number the line of corner 3"},
        {{{"FirstCrossline", 2147483637}},
         "FirstCrossline 2147483637 and CrosslineIncrement 1 number the location of corner 2 2147483677"},
    };
    // The limit is tested at corner 2 or 3 and not at the traces: starting from 2147483637, the 40
    // bins to corner 2 lead to 2147483677, past the largest number, although the traces themselves
    // are within 12 bins of corner 1.
    for (const auto& [settings, words] : refused) {
        const JobOutput output = TryStep<SbCmpBin>(input, With(NorthGrid, settings));
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr(words));
    }
    // Corner 2 lies 40 bins from corner 1: the last location that a header holds is 2147483647.
    const JobOutput last = RunStep<SbCmpBin>(input, With(NorthGrid, {{"FirstCrossline", 2147483607}}));
    EXPECT_EQ(last.Trace(0, 1).Header.CmpLocation, 2147483607.0 + 11);
    const JobOutput large = RunStep<SbCmpBin>(input, With(NorthGrid, {{"CrosslineIncrement", 1000}}));
    // The increment multiplies the coordinate before the fraction is cut off, so numbers between
    // whole multiples occur: 1.2 * 1000 + 2000 = 3200 and 11.6 * 1000 + 2000 = 13600.
    EXPECT_EQ(BinOf(large.Trace(0, 0)), std::pair(1002.0F, 3200.0F));
    EXPECT_EQ(BinOf(large.Trace(0, 1)), std::pair(1002.0F, 13600.0F));
    // A line reads no line increment.
    const JobOutput line =
        RunStep<SbCmpBin>(input, With(NorthGrid, {{"ItsSurveyDimension", 2}, {"InlineIncrement", 0}}));
    EXPECT_EQ(line.Trace(0, 1).Header.CmpLocation, 2011);
}

TEST(CmpBinning, WithCmpCoordinatesLeavesTheOffsetAndMidpointAlone)
{
    // Source and receiver stay on corner 1, which would give bin (1000, 2000) and an offset of 0.
    // The expected bin and the surviving 333 therefore show that the CMP coordinates were used and
    // the rest left as it came.
    TestData input = Midpoints({{0, 0}});
    TraceHeaderValues& header = input.Trace().Header;
    header.CmpEasting = Origin + 60;
    header.CmpNorthing = Origin + 30;
    header.Offset = 333;
    const JobOutput output = RunStep<SbCmpBin>(input, With(NorthGrid, {{"UseCMPXYs", true}}));
    EXPECT_EQ(BinOf(output.Trace()), std::pair(1002.0F, 2001.0F));
    EXPECT_EQ(output.Trace().Header.Offset, 333);
    EXPECT_EQ(output.Trace().Header.CmpEasting, Origin + 60);
}

TEST(CmpBinning, FailsOnASurveyAtTheOriginOfTheMap)
{
    // Makes the given number of traces with zero eastings, followed by one at 10 m.
    const auto traces = [](int zeros) {
        TestData data = MakeTraces(std::vector<std::vector<double>>(zeros + 1, std::vector<double>(4, 1)));
        data.Change(
            [](SeismicTrace& trace) { trace.Header.SourceEasting = trace.Header.ReceiverEasting = 0; });
        data.Trace(0, zeros).Header.SourceEasting = 10;
        return data;
    };
    const Settings grid{{"X2", 0}, {"Y2", 100}, {"X3", 100}};
    // These two runs bracket the limit: 999 zero traces before a placed one still pass, and 1000
    // fail the job.
    EXPECT_TRUE(TryStep<SbCmpBin>(traces(999), grid).Completed());
    const JobOutput failed = TryStep<SbCmpBin>(traces(1000), grid);
    EXPECT_THAT(failed.Console,
                HasSubstr("The trace header Source and Receiver Eastings and Northings header "
                          "values are zero."));
}

// A 2-D line of 48 channels 25 m apart behind shots every 50 m, binned at 12.5 m: the full fold is
// 48 * 25 / (2 * 50) = 12, whatever the line's direction and the number of workers.
TEST(CmpBinning, GivesTheFullFoldOfARegularLine)
{
    constexpr int Shots = 40, Channels = 48;
    // One direction in each quadrant, so that the easting and northing steps along the line take
    // all four combinations of sign.
    for (const double azimuth : {30.0, 120.0, 210.0, 300.0}) {
        const double radians = azimuth * std::numbers::pi / 180;
        const QPointF along(std::sin(radians), std::cos(radians));
        const auto at = [&](double distance) { return QPointF(Origin, Origin) + distance * along; };

        TestData input;
        for (int shot = 0; shot < Shots; ++shot) {
            TestData record =
                MakeGathers({.Traces = Channels, .Samples = 4}, [](auto&, double) { return 1.0; });
            for (int channel = 0; channel < Channels; ++channel) {
                TraceHeaderValues& header = record.Trace(0, channel).Header;
                // The farthest receiver of the first shot is at 1200 - 25 * 48 = 0, on corner 1,
                // so the line begins before any midpoint. Midpoints fall at 1200 + 50 * shot -
                // 12.5 * (channel + 1), whole multiples of the 12.5 m bin. They therefore sit on
                // bin edges, where rounding in the rotated coordinates could move a trace to the
                // next bin and upset the fold.
                const QPointF source = at(shot * 50.0 + 1200),
                              receiver = at(shot * 50.0 + 1200 - 25.0 * (channel + 1));
                header.SourceEasting = source.x();
                header.SourceNorthing = source.y();
                header.ReceiverEasting = receiver.x();
                header.ReceiverNorthing = receiver.y();
            }
            input.Records.push_back(record.Records[0]);
            input.Description = record.Description;
        }
        input.UpdateDescription();
        // The last shot is at 39 * 50 + 1200 = 3150 m, so the end at 3200 m lies beyond it.
        const QPointF end = at(Shots * 50.0 + 1200);
        const Settings line{{"ItsSurveyDimension", 2},
                            {"X1", Origin},
                            {"Y1", Origin},
                            {"X2", end.x()},
                            {"Y2", end.y()},
                            {"InlineDimension", 12.5},
                            {"FirstCrossline", 1},
                            {"OutputAsciiBinningFile", false}};

        // Folds are kept by thread count so that the run on 8 workers can be compared, location by
        // location, with the run on one.
        std::map<int, std::map<float, int>> foldsAtThreads;
        for (const int threads : {1, 8}) {
            const JobOutput output = RunStep<SbCmpBin>(input, line, threads);
            std::map<float, int>& folds = foldsAtThreads[threads];
            for (const SeismicRecord& record : output.Records)
                for (const SeismicTrace& trace : record) {
                    EXPECT_EQ(trace.Header.CmpLine, 1000);
                    ++folds[trace.Header.CmpLocation];
                }
        }
        const std::map<float, int>& folds = foldsAtThreads[1];
        EXPECT_EQ(foldsAtThreads[8], folds) << azimuth;
        int total = 0, most = 0;
        for (const auto& [location, fold] : folds) {
            total += fold;
            most = std::max(most, fold);
        }
        // The total of 40 * 48 = 1920 shows that no trace was lost or doubled, which the largest
        // fold alone would not reveal. Location 0 is where killed traces go, so it must have none.
        EXPECT_EQ(total, Shots * Channels) << azimuth;
        EXPECT_EQ(most, 12) << azimuth;
        EXPECT_EQ(folds.count(0.0F), 0U) << azimuth;
    }
}

TEST(CmpBinning, WritesTheBinningAndCoverageFiles)
{
    TestJob job;
    // The traces alternate between locations 1 and 0 (1.2, 0.2, 1.6 and 0.4 bins). The binning
    // file must restore trace order after four workers, while the coverage file must collect the
    // pairs by bin.
    const TestData input = Midpoints({{10, 30}, {10, 5}, {10, 40}, {10, 10}});
    job.Input(input).Then<SbCmpBin>(
        With(NorthGrid, {{"OutputAsciiBinningFile", true}, {"OutputAsciiCoverageFile", true}}));
    ASSERT_TRUE(job.Run(4).Completed());
    const QStringList reports =
        QDir(job.Project.Path("Survey")).entryList({"*.Binning", "*.Coverage"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(reports.size(), 2);
    // The input has no dataset name to predict, so the common stem is taken from the files found.
    // The listing is sorted by name, which puts the Binning report first.
    const QString name = reports[0].section('.', 0, -2);

    const QStringList binning = QString(job.Project.Read("Survey/" + name + ".Binning")).split('\n');
    // Two heading lines, one row for each of the four traces, and the empty piece after the final
    // line break make 7.
    ASSERT_EQ(binning.size(), 7);
    EXPECT_TRUE(binning[0].startsWith("KAJ Binning File - Created on :"));
    EXPECT_EQ(binning[1], "FFID CHAN CMPLINE CMPLOC FOLD DEADTRACE");
    EXPECT_EQ(binning.mid(2),
              QStringList({"7 1 1000 2001 0", "7 2 1000 2000 0", "7 3 1000 2001 0", "7 4 1000 2000 0", ""}));

    const QStringList coverage = QString(job.Project.Read("Survey/" + name + ".Coverage")).split('\n');
    ASSERT_EQ(coverage.size(), 5);
    EXPECT_TRUE(coverage[0].startsWith("KAJ Coverage File - Created on :"));
    EXPECT_EQ(coverage[1], "CMPLINE CMPLOC X Y FOLD");
    // X and Y are the position of a trace and not of the bin's centre: location 2000 shows trace
    // 2's 5 m north, where the centre would be at 12.5 m.
    EXPECT_EQ(coverage.mid(2), QStringList({"1000 2000 500010.000000 500005.000000 2",
                                            "1000 2001 500010.000000 500030.000000 2", ""}));
}

// A step before the binning that describes its own output, as Geometry Definition does, passes on no
// file; the reports are still named after the one that the records came from.
TEST(CmpBinning, NamesTheReportsAfterTheFileThatTheRecordsCameFrom)
{
    TestJob job;
    SaveDataset(job.Project, "line.sgy", Midpoints({{10, 30}, {10, 5}}));
    Probe probe(job);
    // The probe changes its output description at init, which gives it one of its own in place of
    // the one handed on by the file step. It lets everything else pass by returning true.
    probe.React = [](ProbeStep& step, const QString& event) {
        if (event == "init")
            step.DescribeOutput().GroupInterval = 25;
        return true;
    };
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "line.sgy"}})
        .Then(Probe::Code)
        .Then<SbCmpBin>(
            With(NorthGrid, {{"OutputAsciiBinningFile", true}, {"OutputAsciiCoverageFile", true}}));
    ASSERT_TRUE(job.Run(2).Completed()) << job.Console.Text();
    EXPECT_EQ(
        QDir(job.Project.Path("Survey")).entryList({"*.Binning", "*.Coverage"}, QDir::Files | QDir::Hidden),
        QStringList({"line.Binning", "line.Coverage"}));
    EXPECT_THAT(job.Project.Read("Survey/line.Coverage").toStdString(),
                HasSubstr("1000 2000 500010.000000 500005.000000 1\n1000 2001"));
}

TEST(CmpBinning, WritesOneFlexRecordForEachBinOfATracesNeighbourhood)
{
    TestJob job;
    // Along a 2-D line northwards from corner 1: location coordinate 2003.3, and 2001.7 after half a bin.
    const TestData input = Midpoints({{0, 82.5}, {3, 25 * 1.7}, {0, -50}});
    // 100 % of a bin is half a bin to either side. The first trace spans 2.8 to 3.8 and reaches
    // locations 2002 and 2003; the second spans 1.2 to 2.2 and reaches 2001 and 2002. The third
    // lies two bins before corner 1, so it is killed and has gather index 0. The file thus
    // receives four records.
    const Settings line{
        {"ItsSurveyDimension", 2},  {"X1", Origin}, {"Y1", Origin}, {"X2", Origin}, {"Y2", Origin + 1000},
        {"CrosslineFlexPcent", 100}};
    job.Input(input)
        .Then<SbCmpBin>(With(line, {{"FlexFile", true}}))
        .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
    const JobOutput first = job.Run(2);
    ASSERT_TRUE(first.Completed()) << first.Console;
    EXPECT_EQ(first.Trace(0, 0).Header.GatherIndex, 1);
    EXPECT_EQ(first.Trace(0, 1).Header.GatherIndex, 2);
    EXPECT_EQ(first.Trace(0, 2).Header.GatherIndex, 0);
    EXPECT_TRUE(first.Trace(0, 2).IsDead());
    EXPECT_EQ(BinOf(first.Trace(0, 0)), std::pair(1000.0F, 2003.0F));

    // A job that fails or is stopped, whether it appends or not, leaves the file as it was.
    const QByteArray written = ReadFileBytes(job.Project.Path("Survey/flex.dat"));
    Probe probe(job);
    for (const bool appends : {false, true}) {
        for (const bool stops : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (appends ? "appending, " : "") << (stops ? "stopped" : "failed"));
            // The probe stands after the binning step, so the job ends once a record has already
            // passed through the binning. Returning false on a record makes the job fail;
            // requesting a stop and returning true ends it as stopped.
            probe.React = [stops](ProbeStep& step, const QString& event) {
                if (event == "record" && stops)
                    step.RequestStop();
                return event != "record" || stops;
            };
            job.Input(input)
                .Then<SbCmpBin>(With(line, {{"FlexFile", true}}))
                .Link<SbFlexLocations>({{"FileName", "flex.dat"}, {"AppendOutput", appends}})
                .Then(Probe::Code);
            EXPECT_EQ(job.Run(2).Result, stops ? JobResult::Stopped : JobResult::Failed);
            EXPECT_TRUE(ReadFileBytes(job.Project.Path("Survey/flex.dat")) == written);
            // Hidden files are listed too, so a leftover working copy with flex.dat in its name
            // would show up here.
            EXPECT_THAT(
                QDir(job.Project.Path("Survey")).entryList(QDir::Files | QDir::Hidden).filter("flex.dat"),
                testing::ElementsAre("flex.dat"));
        }
    }

    // Appended, the ids go on from the number of records in the file.
    job.Input(input)
        .Then<SbCmpBin>(With(line, {{"FlexFile", true}}))
        .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
    job.Flow.Set(SbFlexLocations::Info.Code, {{"AppendOutput", true}});
    const JobOutput second = job.Run(1);
    ASSERT_TRUE(second.Completed()) << second.Console;
    // The first job numbered two traces but wrote four records. Numbering goes on from the count
    // of records, so the next id is 5 and not 3.
    EXPECT_EQ(second.Trace(0, 0).Header.GatherIndex, 5);

    FlexFileAt flex(job.Project.Path("Survey/flex.dat"));
    ASSERT_TRUE(flex.OpenForReading() && flex.ReadRecords());
    ASSERT_EQ(flex.Records().size(), 8U);
    // A trace's records run in rising location, so the flexed bin 2002 comes before the home bin
    // 2003 and the flag, not the position, tells them apart. The distance to a centre is in bins:
    // from 3.3 to 2.5 is 0.8, and to 3.5 it is 0.2.
    const FlexRecord& flexed = *flex.Records()[0];
    EXPECT_EQ(std::tuple(flexed.TraceId, flexed.FlexFlag, flexed.BinLine, flexed.BinLocation),
              std::tuple(1, 1, 1000, 2002.0F));
    EXPECT_NEAR(flexed.CentreDistance, 0.8, 1e-4);
    EXPECT_NEAR(flexed.EdgeDistance, 0.8, 1e-4);
    const FlexRecord& home = *flex.Records()[1];
    EXPECT_EQ(std::tuple(home.TraceId, home.FlexFlag, home.BinLocation), std::tuple(1, 0, 2003.0F));
    EXPECT_NEAR(home.CentreDistance, 0.2, 1e-4);
    EXPECT_EQ(std::pair(flex.Records()[2]->BinLocation, flex.Records()[2]->FlexFlag), std::pair(2001.0F, 0));
    EXPECT_EQ(flex.Records()[3]->BinLocation, 2002);
    EXPECT_EQ(flex.Records()[4]->TraceId, 5);
}

TEST(CmpBinning, FailsWhenTheFlexFileCannotBeOpened)
{
    TestJob job;
    // The project has no folder named missing, so the flex file has nowhere to go. The grid itself
    // is valid, and the same settings work with a plain file name.
    job.Input(Midpoints({{0, 10}}))
        .Then<SbCmpBin>(With(NorthGrid, {{"FlexFile", true}}))
        .Link<SbFlexLocations>({{"FileName", "missing/flex.dat"}});
    EXPECT_TRUE(job.Run().Failed());
}

TEST(CmpBinning, CopiesTracesIntoEveryBinOfTheirNeighbourhood)
{
    const Settings line{{"ItsSurveyDimension", 2},
                        {"X1", Origin},
                        {"Y1", Origin},
                        {"X2", Origin},
                        {"Y2", Origin + 1000},
                        {"CrosslineFlexPcent", 100},
                        {"FlexTraces", true}};
    // The points are at 3.3, 1.0 and -1.2 bins. Half a bin either way gives the first locations
    // 2002 and 2003 and the second 2000 and 2001, since 0.5 to 1.5 crosses the edge at 1. The
    // third has no bin but is passed on once, dead, which makes 2 + 2 + 1 = 5 traces.
    const JobOutput output = RunStep<SbCmpBin>(Midpoints({{0, 82.5}, {0, 25}, {0, -30}}), line, 3);
    ASSERT_EQ(output.Records[0].TraceCount(), 5);
    EXPECT_EQ(BinOf(output.Trace(0, 0)), std::pair(1000.0F, 2002.0F));
    EXPECT_EQ(BinOf(output.Trace(0, 1)), std::pair(1000.0F, 2003.0F));
    EXPECT_EQ(BinOf(output.Trace(0, 2)), std::pair(1000.0F, 2000.0F));
    EXPECT_EQ(BinOf(output.Trace(0, 3)), std::pair(1000.0F, 2001.0F));
    EXPECT_TRUE(output.Trace(0, 4).IsDead());
    EXPECT_EQ(BinOf(output.Trace(0, 4)), std::pair(0.0F, 0.0F));
    EXPECT_LT(output.Trace(0, 0).Header.TraceNumber, output.Trace(0, 4).Header.TraceNumber);
}

// Along a line that runs south the location spacing is negative; the offset's flex takes its size.
TEST(CmpBinning, FlexesByTheOffsetWhicheverWayTheLineRuns)
{
    TestData input = Midpoints({{0, -60}});
    // Opposite shifts of 500 m give an offset of 1000 m and keep the midpoint 60 m south of corner
    // 1, 2.4 bins along the line. One bin either way spans 1.4 to 3.4, hence locations 2001 to
    // 2003.
    input.Trace().Header.SourceNorthing += 500;
    input.Trace().Header.ReceiverNorthing -= 500;
    const Settings line{{"ItsSurveyDimension", 2},
                        {"X1", Origin},
                        {"Y1", Origin},
                        {"X2", Origin},
                        {"Y2", Origin - 1000},
                        {"CrosslineOffsetPcentFlex", 5},
                        {"FlexTraces", true}};
    // 5 % of 1000 m is 50 m, 25 m to each side: one location either way of 2002.4.
    const JobOutput output = RunStep<SbCmpBin>(input, line);
    ASSERT_EQ(output.Records[0].TraceCount(), 3);
    EXPECT_EQ(BinOf(output.Trace(0, 0)), std::pair(1000.0F, 2001.0F));
    EXPECT_EQ(BinOf(output.Trace(0, 2)), std::pair(1000.0F, 2003.0F));
}

// A grid of 10 lines of 20 locations, numbered from 1, with corners 2 and 3 naming the last location and
// the last line. Midpoints near every side flex 0.6 of a bin either way, past each side. The bins of a
// midpoint at grid coordinates (line, location), counted from the grid's first edges, are those whose span
// [k, k + 1) its flex reaches; a flex file keeps those of the grid, from line 1 and location 1 to line 10 and
// location 20, and flexed traces go beyond the last line and location as binned traces do, though before
// the first neither does.
TEST(CmpBinning, KeepsAFlexFileOnTheGridAndFlexesTracesBeyondItsFarSides)
{
    constexpr double Bin = 25, Flex = 0.6;
    constexpr int Lines = 10, Locations = 20;
    const double lineSpots[] = {0.1, 0.45, 4.3, 8.8, 9.3, 9.85};
    const double locationSpots[] = {0.15, 0.35, 10.3, 19.2, 19.65, 19.9};
    using Bins = std::set<std::pair<int, int>>;
    const auto binsOf = [&](double line, double location, bool onTheGrid) {
        Bins bins;
        const int lastLine = static_cast<int>(std::floor(line + 1 + Flex));
        const int lastLocation = static_cast<int>(std::floor(location + 1 + Flex));
        for (int l = std::max(1, static_cast<int>(std::floor(line + 1 - Flex)));
             l <= (onTheGrid ? std::min(lastLine, Lines) : lastLine); ++l)
            for (int c = std::max(1, static_cast<int>(std::floor(location + 1 - Flex)));
                 c <= (onTheGrid ? std::min(lastLocation, Locations) : lastLocation); ++c)
                bins.insert({l, c});
        return bins;
    };

    for (const int definition : {1, 0}) {
        SCOPED_TRACE(definition == 1 ? "corners of bins" : "centres of bins");
        // Bins about the corners have their first edges half a bin before corner 1.
        const double edge = definition == 0 ? -Bin / 2 : 0;
        std::vector<QPointF> points;
        std::vector<Bins> onTheGrid, flexed;
        for (const double line : lineSpots) {
            for (const double location : locationSpots) {
                points.emplace_back(edge + line * Bin, edge + location * Bin);
                onTheGrid.push_back(binsOf(line, location, true));
                flexed.push_back(binsOf(line, location, false));
            }
        }
        // Corner 2 is 19 bins from corner 1 and corner 3 is 9, one fewer than the counts, because
        // the corners name bins and not outer edges. The percentages cover both sides together, so
        // 200 * 0.6 = 120 % reaches 0.6 of a bin each way.
        const Settings grid = With(NorthGrid, {{"Y2", Origin + (Locations - 1) * Bin},
                                               {"X3", Origin + (Lines - 1) * Bin},
                                               {"FirstInline", 1},
                                               {"FirstCrossline", 1},
                                               {"CoordinateDefinition", definition},
                                               {"InlineFlexPcent", 200 * Flex},
                                               {"CrosslineFlexPcent", 200 * Flex}});

        TestJob job;
        job.Input(Midpoints(points))
            .Then<SbCmpBin>(With(grid, {{"FlexFile", true}}))
            .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
        const JobOutput output = job.Run(2);
        ASSERT_TRUE(output.Completed()) << output.Console;
        FlexFileAt flex(job.Project.Path("Survey/flex.dat"));
        ASSERT_TRUE(flex.OpenForReading() && flex.ReadRecords());
        // Points are found again by trace id, which starts at 1. The assertions on the id come
        // before the indexing, as an id outside the range would write past the vector.
        std::vector<Bins> recorded(points.size());
        for (const FlexRecord* record : flex.Records()) {
            ASSERT_GE(record->TraceId, 1);
            ASSERT_LE(record->TraceId, static_cast<int>(points.size()));
            recorded[record->TraceId - 1].insert({record->BinLine, static_cast<int>(record->BinLocation)});
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The ids are expected in input order with no gaps although two workers ran, since
            // each of these points has at least one bin on the grid.
            EXPECT_EQ(output.Trace(0, static_cast<int>(i)).Header.GatherIndex, static_cast<int>(i) + 1);
            EXPECT_EQ(recorded[i], onTheGrid[i]) << "trace " << i + 1;
        }

        const JobOutput copies = RunStep<SbCmpBin>(Midpoints(points), With(grid, {{"FlexTraces", true}}), 2);
        std::vector<Bins> copied(points.size());
        for (const SeismicTrace& trace : copies.Records.at(0)) {
            EXPECT_FALSE(trace.IsDead());
            const auto [line, location] = BinOf(trace);
            // A copy keeps the channel of the trace it came from, and Midpoints numbered the
            // channels from 1, so this finds its point.
            copied[trace.Header.Channel - 1].insert({static_cast<int>(line), static_cast<int>(location)});
        }
        EXPECT_EQ(copied, flexed);
        // The last point, at 9.85 lines and 19.9 locations, flexes past both far sides, so the
        // corner bin (11, 21) must be among its copies. This guards against both sides of the
        // comparison above being cut at the grid.
        EXPECT_TRUE(copied.back().contains({Lines + 1, Locations + 1}));
    }

    // The step's help text has to state the same rules as tested above, so a change of behaviour
    // or of wording must carry the other along.
    const std::string page = SbCmpBin::Info.Details;
    EXPECT_THAT(page, HasSubstr("the grid has no last line or location"));
    EXPECT_THAT(page, HasSubstr("is copied into the bins beyond them as well"));
    EXPECT_THAT(page,
                HasSubstr("has records in the bins up to them and none beyond, as none before the first"));
}

TEST(CmpBinningDialog, OpensALineOnItsPageWithoutTheFlexAcrossLines)
{
    SbCmpBin step;
    step.Grid.ItsSurveyDimension = 2;
    step.Grid.X2 = 1234.5;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_TRUE(dialog.IsChecked("TwoD"));
                      EXPECT_TRUE(dialog.IsShown("EndLineEasting"));
                      EXPECT_FALSE(dialog.IsShown("Corner3Easting"));
                      EXPECT_EQ(dialog.Text("EndLineEasting"), "1234.5");
                      EXPECT_TRUE(dialog.IsChecked("NoFlex"));
                      dialog.Click("FlexTraces");
                      // A 2-D job has a single line, so a flex across lines has nothing to act on
                      // and its field stays disabled even after flexing is switched on.
                      EXPECT_FALSE(dialog.IsEnabled("InlineBinFlexPcent"));
                      dialog.Type("CrosslineBinFlexPcent", "50");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.FlexTraces);
    EXPECT_EQ(step.CrosslineFlexPcent, 50);
    // The corner was shown as text and read back on Ok, and must return without loss.
    EXPECT_EQ(step.Grid.X2, 1234.5);
}

TEST(CmpBinningDialog, UpdatesTheProjectWithTheGridsCornersAndAzimuths)
{
    TestJob job(SurveyType::ThreeD);
    SbCmpBin step;
    step.SetProject(job.Project.Get());
    // Corner 2 lies 1000 m north and corner 3 2000 m east of corner 1, which gives the azimuths 0
    // and 90. The different lengths would expose swapped ranges. Corner 4 follows as corner 2 +
    // corner 3 - corner 1: 1000 + 3000 - 1000 = 3000 east and 2000 + 1000 - 1000 = 2000 north.
    step.Grid = {.X1 = 1000, .Y1 = 1000, .X2 = 1000, .Y2 = 2000, .X3 = 3000, .Y3 = 1000};
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) { dialog.Click("UpdateProject"); });
    const SurveyRecord survey = job.Project->Survey();
    EXPECT_EQ(survey.SurveyDimension, SurveyType::ThreeD);
    EXPECT_NEAR(survey.InlineAzimuth, 0, 1e-9);
    EXPECT_NEAR(survey.CrosslineAzimuth, 90, 1e-9);
    EXPECT_FALSE(survey.CoordinateOrientation); // left-handed
    EXPECT_EQ(std::pair(survey.CornerFourEasting, survey.CornerFourNorthing), std::pair(3000.0, 2000.0));
    EXPECT_EQ(std::pair(survey.InlineRange, survey.CrosslineRange), std::pair(1000.0, 2000.0));

    // The survey's grid bins as the step does.
    const std::optional<BinGrid> grid = SurveyBinGrid(survey, SurveyType::ThreeD);
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, step.Grid.Derive());

    // The project's first inline is moved away from the step's own value, so the 77 that the
    // dialog shows after the update can have come from the project alone.
    job.Project->ChangeSurvey([](SurveyRecord& changed) {
        changed.FirstInline = 77;
        changed.SurveyIsDefined = true;
    });
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("UpdateFromProject");
                      EXPECT_EQ(dialog.Text("FirstInline"), "77");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.Grid.FirstInline, 77);
}

// A grid numbered from below 0 keeps every bin its own: bin k spans [k, k + 1) on either side of 0.
TEST(CmpBinning, NumbersBinsDownwardsBelowZero)
{
    struct Case
    {
        QPointF Midpoint; ///< East and north of corner 1, 25 m bins.
        int Definition;
        std::pair<float, float> Bin; ///< By hand: first + floor(distance / 25 (+ 0.5 from centres)).
    };
    // With the first number -1, a midpoint 0.4 of a bin in has the coordinate -0.6, which must go
    // down to -1. Cutting it towards zero would give 0 and merge it with the next bin, where 30 m,
    // at 1.2 - 1 = 0.2, belongs.
    const std::vector<Case> cases{
        {{10, 10}, 1, {-1, -1}}, {{30, 10}, 1, {0, -1}}, {{10, 30}, 1, {-1, 0}},
        {{60, 60}, 1, {1, 1}},   {{5, 20}, 0, {-1, 0}},  {{20, 5}, 0, {0, -1}},
    };
    for (const Case& test : cases) {
        const JobOutput output = RunStep<SbCmpBin>(
            Midpoints({test.Midpoint}),
            With(NorthGrid,
                 {{"FirstInline", -1}, {"FirstCrossline", -1}, {"CoordinateDefinition", test.Definition}}));
        EXPECT_EQ(BinOf(output.Trace()), test.Bin) << test.Midpoint.x() << " " << test.Midpoint.y();
        // Killed traces carry the bin (0, 0), but a line or location of 0 or less is an ordinary
        // number on such a grid and must not make a trace dead.
        EXPECT_FALSE(output.Trace().IsDead());
    }
}

TEST(CmpBinning, RefusesFlexesBeyondTheirRangesAndRecordsBeyondTheBudget)
{
    const TestData input = Midpoints({{10, 10}});
    const Settings flex = With(NorthGrid, {{"FlexTraces", true}});
    // The bin percentages and the offset percentages have different upper limits, 10000 and 100.
    // Both limits are themselves allowed, as the runs further down use them.
    const Refusal refused[] = {
        {Try<SbCmpBin>(With(flex, {{"InlineFlexPcent", 1e9}})),
         "InlineFlexPcent must be from 0 to 10000, not 1e+09."},
        {Try<SbCmpBin>(With(flex, {{"CrosslineFlexPcent", -1}})),
         "CrosslineFlexPcent must be from 0 to 10000, not -1."},
        {Try<SbCmpBin>(With(flex, {{"InlineOffsetPcentFlex", 101}})),
         "InlineOffsetPcentFlex must be from 0 to 100, not 101."},
        {Try<SbCmpBin>(With(flex, {{"CrosslineOffsetPcentFlex", -1}})),
         "CrosslineOffsetPcentFlex must be from 0 to 100, not -1."},
    };
    ExpectRefused(refused);

    // 100 % of a 1000 km offset reaches 20000 bins of 25 m to each side, and the grid begins at the
    // midpoint's bin: 20001 lines of 20001 locations.
    TestData far = Midpoints({{10, 10}});
    // The shifts cancel in the midpoint, which stays 10 m inside the first bin. Bins before it do
    // not exist, so the flex counts just the midpoint's own bin and the 20000 after it in each
    // direction.
    far.Trace().Header.SourceEasting -= 500000;
    far.Trace().Header.ReceiverEasting += 500000;
    const JobOutput beyond = TryStep<SbCmpBin>(
        far, With(flex, {{"InlineOffsetPcentFlex", 100}, {"CrosslineOffsetPcentFlex", 100}}));
    EXPECT_TRUE(beyond.Failed());
    EXPECT_THAT(beyond.Console,
                HasSubstr("InlineFlexPcent 0, CrosslineFlexPcent 0, InlineOffsetPcentFlex 100 "
                          "and CrosslineOffsetPcentFlex 100, flexing record 1's 1 traces, make "
                          "a record of 400040001 traces of 20 samples with their headers"));

    // Into a flex file, which keeps to the grid, on a grid of 1000 km: 20001 x 20001 records of 40 bytes
    // each.
    TestJob job;
    // Corners 1000 km out put 40000 bins on each side of the grid, so its far edges do not cut the
    // 20001 that the flex reaches. At 40 bytes each, 20001 * 20001 records come to 15260.3 MiB.
    job.Input(far)
        .Then<SbCmpBin>(With(NorthGrid, {{"Y2", Origin + 1e6},
                                         {"X3", Origin + 1e6},
                                         {"FlexFile", true},
                                         {"InlineOffsetPcentFlex", 100},
                                         {"CrosslineOffsetPcentFlex", 100}}))
        .Link<SbFlexLocations>({{"FileName", "flex.dat"}});
    const JobOutput file = job.Run();
    EXPECT_TRUE(file.Failed());
    EXPECT_THAT(file.Console,
                HasSubstr("CrosslineOffsetPcentFlex 100 flex record 1's 1 traces into 400040001 "
                          "bins, 15260.3 MiB of flex records, beyond the limit of 2048 MiB"));
    // The refusal must come without leaving an empty or partial flex file behind.
    EXPECT_FALSE(QFile::exists(job.Project.Path("Survey/flex.dat")));

    // The widest flex of a bin copies a trace into 101 lines of 101 locations: by hand, 50 bins to each side.
    const JobOutput widest = RunStep<SbCmpBin>(
        Midpoints({{1300, 1300}}), With(flex, {{"InlineFlexPcent", 10000}, {"CrosslineFlexPcent", 10000}}));
    ASSERT_EQ(widest.Records[0].TraceCount(), 101 * 101);
    EXPECT_EQ(BinOf(widest.Trace(0, 0)), std::pair(1002.0F, 2002.0F));
    EXPECT_EQ(BinOf(widest.Trace(0, 101 * 101 - 1)), std::pair(1102.0F, 2102.0F));
}
