/*
 * Runs the SbGeometry step on small synthetic jobs and checks what it leaves behind: trace
 * headers, the dataset description, the project's survey record and the console text. Tests that
 * look at the project after a run keep their own TestJob and mostly pass it to RunGeometry with an
 * SpsLine; SmallSurvey makes its own job and hands back only the output, for cases with a few
 * receivers placed by hand. In both, the records and the step go into the job first, the source,
 * receiver and relation data are linked next, and the run comes last. The later helpers write the
 * same kind of survey in SPS 2.1 columns, with format descriptions whose column numbers have to
 * agree with the print formats.
 */
#include "base/OutputLock.h"
#include "project/KajProject.h"
#include "steps/auxiliary/SurveyCardSteps.h"
#include "steps/geometry/SbGeometry.h"
#include "steps/kit/SurveyBinGrid.h"
#include "support/sps/SpsSurvey.h"

#include <QDir>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <unistd.h>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {

// Takes the job by reference, so that the caller can read job.Project after the run; the survey
// record that the step writes is found there and not in the returned output. The job must be a
// fresh one, since input and step are added here.
JobOutput RunGeometry(TestJob& job, const SpsLine& line, const Settings& settings = {}, int threads = 1)
{
    job.Input(line.Records()).Then<SbGeometry>(settings);
    line.Link(job);
    return job.Run(threads);
}

/// Shot 12 at (1000, 2000) into channels 1 to `channels` of field file 12; receivers 100 m apart.
struct SmallSurvey
{
    std::vector<SpsPointLine> Receivers;
    std::vector<SpsRelationLine> Relations;
    // Four channels suit the relations of most tests here, which cover channels 1 to 4. A channel
    // beyond its relation ends up without geometry.
    int Channels = 4;
    // Channels count from 1, so 0 matches none and leaves every trace live.
    int DeadChannel = 0; ///< Killed upstream.

    // Builds the same data on each call, so a test can call it again after a run to get the header
    // values that went in.
    TestData Input() const
    {
        return MakeGathers({.Traces = Channels, .Samples = 10}, [](auto&, double) { return 1.0; })
            .Change([this](SeismicTrace& trace) {
                // The relations name their field record as 12; a trace with another number would
                // match none of them.
                trace.Header.FieldFile = 12;
                if (trace.Header.Channel == DeadChannel)
                    trace.Header.Kill();
            });
    }

    JobOutput Run(const Settings& settings = {}) const
    {
        TestJob job;
        job.Input(Input()).Then<SbGeometry>(settings);
        LinkSps(job, SpsPoints('S', {{1, 101, 1000, 2000, 50}}), SpsPoints('R', Receivers),
                SpsRelations(Relations));
        return job.Run();
    }
};

// Reads the first record only, in trace order, and throws if the output has none. The element type
// follows the header field, so ReceiverLocation compares with doubles and GatherIndex with ints.
template <class Value>
std::vector<Value> Field(const JobOutput& output, Value TraceHeaderValues::*field)
{
    std::vector<Value> values;
    for (const SeismicTrace& trace : output.Records.at(0))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

TEST(GeometryDefinition, GivesALineItsPositionsOffsetsAndDirection)
{
    const SpsLine line;
    TestJob job;
    const JobOutput output = RequireCompleted(RunGeometry(job, line, {}, 3));
    ASSERT_EQ(output.Records.size(), 10u);

    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record) {
            const TraceHeaderValues& header = trace.Header;
            const int shot = header.FieldFile;
            // The spread moves up two stations per shot: shot 1 starts at station 1, shot 2 at
            // station 3. Shot 3, channel 5 is at station 2 * 3 - 1 + 5 - 1 = 9, and its Cmp is 3 +
            // 9 = 12.
            const int station = 2 * shot - 1 + header.Channel - 1;
            const QPointF source = line.SourceAt(shot);
            const QPointF receiver = line.ReceiverAt(station);
            ASSERT_EQ(header.TraceType, LiveTraceType);
            EXPECT_EQ(header.SourceLine, 20);
            EXPECT_EQ(header.SourceLocation, shot);
            EXPECT_EQ(header.ReceiverLine, 10);
            EXPECT_EQ(header.ReceiverLocation, station);
            EXPECT_EQ(header.CmpLine, 15);
            EXPECT_EQ(header.Cmp, shot + station);
            EXPECT_EQ(header.CmpLocation, shot + station);
            EXPECT_DOUBLE_EQ(header.SourceEasting, source.x());
            EXPECT_DOUBLE_EQ(header.ReceiverNorthing, receiver.y());
            // Double precision: single would be a quarter metre out at this northing.
            EXPECT_NEAR(header.CmpNorthing, (source.y() + receiver.y()) / 2, 1e-6);
            EXPECT_NEAR(header.CmpEasting, (source.x() + receiver.x()) / 2, 1e-6);
            // The offset is the plain horizontal distance and is positive here, as no survey
            // orientation is set.
            const double distance = std::hypot(receiver.x() - source.x(), receiver.y() - source.y());
            EXPECT_NEAR(header.Offset, distance, 1e-3);
            // The arguments are easting first, northing second, which makes this an azimuth
            // clockwise from north. atan2 gives -180 to 180 degrees, so a receiver due west comes
            // out as -90 and is folded to 270 below.
            const double azimuth =
                std::atan2(receiver.x() - source.x(), receiver.y() - source.y()) * 180 / std::numbers::pi;
            EXPECT_NEAR(header.Azimuth, azimuth < 0 ? azimuth + 360 : azimuth, 1e-3);
            // Offset classes are one group interval wide, with a tolerance of 1 percent of it: 1.1
            // m for 110 m. A distance that falls just short of a multiple, such as 109 m, still
            // counts as class 1, since 110.1 / 110 is above 1.
            EXPECT_EQ(header.GatherIndex, static_cast<int>((distance + 1.1) / 110));
            EXPECT_EQ(header.SourceStatic, shot);       // milliseconds, as the file has them
            EXPECT_EQ(header.ReceiverStatic, -station); // milliseconds
            EXPECT_EQ(header.ShotDepth, 2.5F);
            EXPECT_EQ(header.SourceDatum, 90);
            EXPECT_EQ(header.ReceiverDatum, 80);
            EXPECT_EQ(header.UpholeTime, 7);
            EXPECT_EQ(header.SourceElevation, 100 + shot);
            // The mean of the source elevation, 100 + shot, and the receiver elevation, 100 +
            // station / 2. Shot 3 with station 9 gives (103 + 104.5) / 2 = 103.75.
            EXPECT_FLOAT_EQ(header.CmpElevation, (100 + shot + 100 + 0.5F * station) / 2);
            EXPECT_EQ(header.ElevationScalar, -100);
            // The expected sample depends on both shot and channel, so with three workers this
            // also shows a trace whose samples ended up under another trace's header.
            EXPECT_EQ(trace.Samples()[3], shot * 1000 + header.Channel + 6);
        }
    }

    const DatasetDescription& description = output.Description;
    EXPECT_EQ(description.Dimension, 2);
    EXPECT_TRUE(description.GeometryAssigned);
    EXPECT_EQ(description.GroupInterval, 110);
    // Midpoints lie half a group interval apart.
    EXPECT_EQ(description.CmpInterval, 55);
    EXPECT_EQ(description.Ranges[TraceHeaderKey::FieldFile].Maximum, 10);
    EXPECT_EQ(description.Ranges[TraceHeaderKey::Channel].Maximum, 48);
    // Shot 10 with channel 48 reaches station 66 only. The expected range goes on to station 68,
    // so it covers receiver points that no trace uses.
    EXPECT_DOUBLE_EQ(description.Ranges[TraceHeaderKey::ReceiverNorthing].Maximum, line.ReceiverAt(68).y());

    // The survey's direction is the one that the bin grid takes for the line's ends.
    const BinGrid grid = OrientBinGrid({.LineSpacing = 1, .LocationSpacing = 1},
                                       {line.ReceiverAt(1), line.ReceiverAt(68), line.ReceiverAt(1)});
    const SurveyRecord survey = job.Project->Survey();
    // A direction 30 degrees east of north: the sine is stored negated, -sin 30 = -0.5, and the
    // cosine is cos 30 = 0.866.
    EXPECT_NEAR(survey.InlineSine, -0.5, 1e-4);
    EXPECT_NEAR(survey.InlineCosine, 0.866, 1e-4);
    EXPECT_NEAR(survey.InlineSine, grid.Sine, 1e-4);
    EXPECT_TRUE(survey.SurveyIsDefined);
    EXPECT_EQ(survey.SurveyDimension, SurveyType::TwoD);
    EXPECT_EQ(survey.MidpointDimension, 55);
    EXPECT_EQ(survey.NominalGroupInterval, 110);

    // What was saved is what the project holds.
    SurveyRecord saved(survey.FilePath);
    ASSERT_TRUE(saved.Load());
    EXPECT_NEAR(saved.InlineSine, survey.InlineSine, 1e-5);
    EXPECT_EQ(saved.FirstInline, 1);
}

TEST(GeometryDefinition, FitsTheDirectionOfAScatteredLineAcrossAllWorkers)
{
    // A line along north, one that already points north and one that points south of east, which
    // has to be turned round first.
    for (const double azimuth : {0.0, 45.0, 120.0}) {
        const SpsLine line{.Azimuth = azimuth, .Scatter = {0, 5, -3, 4, -5, 1}};
        // With four threads the records are shared out, and the fit must still come to the
        // direction that one thread finds.
        for (const int threads : {1, 4}) {
            TestJob job;
            RequireCompleted(RunGeometry(job, line, {}, threads));
            const SurveyRecord survey = job.Project->Survey();
            // Sine of the grid: minus the easting component of the direction that points north.
            const double folded = azimuth > 90 ? azimuth - 180 : azimuth;
            EXPECT_NEAR(survey.InlineSine, -std::sin(folded * std::numbers::pi / 180), 0.002)
                << azimuth << " degrees, " << threads << " threads";
        }
    }
}

TEST(GeometryDefinition, MarksTracesWithoutGeometryAndKeepsDeadOnes)
{
    // Channels 1 to 3 start at station 2 and go up by one, which gives 2, 3 and the absent 4.
    SmallSurvey survey{.Receivers = {{7, 1, 1300, 2400}, {7, 2, 1400, 2400}, {7, 3, 1500, 2400}},
                       // Channel 4 has no relation; channel 3's receiver station 4 is not in the file.
                       .Relations = {{12, 1, 101, 1, 3, 1, 7, 2, 0}}};
    // One more channel than the default, so that two channels, 4 and 5, lie past the relation's
    // last channel.
    survey.Channels = 5;
    survey.DeadChannel = 2;
    const JobOutput output = RequireCompleted(survey.Run());
    const TestData input = survey.Input();
    // Only the first two traces get a station. The other three must keep the value they came in
    // with, not a zero or a guessed station.
    EXPECT_THAT(Field(output, &TraceHeaderValues::ReceiverLocation),
                testing::ElementsAre(2, 3, input.Trace(0, 2).Header.ReceiverLocation,
                                     input.Trace(0, 3).Header.ReceiverLocation,
                                     input.Trace(0, 4).Header.ReceiverLocation));
    // Type 18 marks a trace that found no geometry. Channel 2, dead on arrival, keeps its own
    // killed type although its station was found.
    EXPECT_THAT(Field(output, &TraceHeaderValues::TraceType),
                testing::ElementsAre(LiveTraceType, KilledTraceType, 18, 18, 18));
    // This word is set only on the trace killed before the step; the traces marked 18 have 0 here,
    // so the two kinds of dead trace can be told apart.
    EXPECT_THAT(Field(output, &TraceHeaderValues::UserDefined6),
                testing::ElementsAre(0, KilledTraceType, 0, 0, 0));
    EXPECT_EQ(output.Trace(0, 1).Header.ReceiverEasting, 1500); // a dead trace still gets its geometry
    EXPECT_EQ(output.Trace(0, 2).Header.ReceiverEasting, input.Trace(0, 2).Header.ReceiverEasting);
}

TEST(GeometryDefinition, DerivesReceiverStationsFromTheRelation)
{
    struct Case
    {
        const char* Name;
        SpsRelationLine Relation;
        std::vector<double> Stations;
    };
    // With a to receiver of 0 the stations count up by one per channel. With 104 to 101 they count
    // down. With a channel increment of 2, channels 1, 3, 5 and 7 take 101 to 104, and a channel
    // in between takes the station of the one before it: channel 4 gives 101 + (4 - 1) / 2 = 102
    // in whole numbers.
    const Case cases[] = {
        {"to receiver 0 and channel increment 0", {12, 1, 101, 1, 4, 0, 7, 101, 0}, {101, 102, 103, 104}},
        {"counting down", {12, 1, 101, 1, 4, 1, 7, 104, 101}, {104, 103, 102, 101}},
        {"every second channel", {12, 1, 101, 1, 7, 2, 7, 101, 104}, {101, 101, 102, 102}},
    };
    // Stations 100 and 105 lie just outside the wanted 101 to 104, so a result that is one off
    // still finds a point and shows up as a wrong station number.
    std::vector<SpsPointLine> receivers;
    for (int station = 100; station <= 105; ++station)
        receivers.push_back({7, station, 1000.0 + 10 * station, 2000});
    for (const Case& c : cases) {
        const JobOutput output =
            RequireCompleted(SmallSurvey{.Receivers = receivers, .Relations = {c.Relation}}.Run());
        EXPECT_EQ(Field(output, &TraceHeaderValues::ReceiverLocation), c.Stations) << c.Name;
    }
}

TEST(GeometryDefinition, SignsOffsetsAndNumbersOffsetClasses)
{
    // Receivers due east (100 m, 165 m), west (220 m) and north (109 m) of the shot at (1000, 2000).
    const SmallSurvey survey{
        .Receivers = {{7, 1, 1100, 2000}, {7, 2, 1165, 2000}, {7, 3, 780, 2000}, {7, 4, 1000, 2109}},
        .Relations = {{12, 1, 101, 1, 4, 1, 7, 1, 4}}};
    const JobOutput east = RequireCompleted(survey.Run({{"AzimuthDefinition", 0}}));
    // With this definition the azimuth runs clockwise from east: east is 0, west 180 and north
    // 270. The runs below keep the default, clockwise from north, where the same receivers are at
    // 90, 270 and 0.
    EXPECT_THAT(Field(east, &TraceHeaderValues::Azimuth), testing::ElementsAre(0, 0, 180, 270));
    // The default interval of 110 m applies. 100 m gives 101.1 / 110, class 0; 165 m gives class
    // 1; 220 m gives class 2; and 109 m is lifted into class 1 by the tolerance.
    EXPECT_THAT(Field(east, &TraceHeaderValues::GatherIndex), testing::ElementsAre(0, 1, 2, 1));

    const JobOutput oriented =
        RequireCompleted(survey.Run({{"DefineSurveyOrienation", true}, {"SurveyOrientation", 90}}));
    // The west receiver, at 270, lies straight opposite the orientation of 90 and turns negative.
    // The north receiver is exactly 90 degrees away, the tie, and stays positive.
    EXPECT_THAT(Field(oriented, &TraceHeaderValues::Azimuth), testing::ElementsAre(90, 90, 270, 0));
    EXPECT_THAT(Field(oriented, &TraceHeaderValues::Offset), testing::ElementsAre(100, 165, -220, 109));

    // The unsigned setting wins over the orientation, so the west receiver's 220 loses its minus
    // sign.
    const JobOutput unsignedOffsets = RequireCompleted(survey.Run(
        {{"DefineSurveyOrienation", true}, {"SurveyOrientation", 90}, {"UseUnsignedOffsets", true}}));
    EXPECT_THAT(Field(unsignedOffsets, &TraceHeaderValues::Offset), testing::ElementsAre(100, 165, 220, 109));
}

// The orientation is a direction whatever the turns that it is written with; by hand, a receiver is
// negative where its azimuth lies nearer the orientation's opposite.
TEST(GeometryDefinition, TakesTheSurveyOrientationInAnyNumberOfTurns)
{
    // Receivers at azimuths 90, 90, 270 and 0.
    const SmallSurvey survey{
        .Receivers = {{7, 1, 1100, 2000}, {7, 2, 1165, 2000}, {7, 3, 780, 2000}, {7, 4, 1000, 2109}},
        .Relations = {{12, 1, 101, 1, 4, 1, 7, 1, 4}}};
    // At orientation 10 the receivers at 90 and 0 are 80 and 10 degrees away and stay positive,
    // while 270 is 100 away and turns negative. At 280 the two at 90 are 170 away and turn
    // negative, and the others stay positive. 730 and -440 are two turns off, so adding or taking
    // away 360 once is not enough.
    const std::pair<double, std::vector<double>> cases[] = {
        {10, {100, 165, -220, 109}},   {370, {100, 165, -220, 109}},  {730, {100, 165, -220, 109}},
        {-350, {100, 165, -220, 109}}, {280, {-100, -165, 220, 109}}, {-440, {-100, -165, 220, 109}},
        {1e9, {-100, -165, 220, 109}}, // 2777777 turns and 280 degrees
    };
    for (const auto& [orientation, offsets] : cases) {
        const JobOutput output = RequireCompleted(
            survey.Run({{"DefineSurveyOrienation", true}, {"SurveyOrientation", orientation}}));
        EXPECT_EQ(Field(output, &TraceHeaderValues::Offset), offsets) << orientation;
    }
}

TEST(GeometryDefinition, LeavesTheSurveyOfAGridAsItIs)
{
    for (const SurveyType dimension : {SurveyType::ThreeD, SurveyType::CrookedLine, SurveyType::Vsp}) {
        // The line used here would give a sine of -0.5 and a first inline of 1, so neither of
        // these values could survive by chance if the step wrote its own.
        TestJob job(dimension, [](SurveyRecord& survey) {
            survey.InlineSine = 0.25;
            survey.FirstInline = 1001;
        });
        // Comparing the bytes also catches a file that is written again with equal values in it.
        const QByteArray before = job.Project.Read("Survey/Survey.xml");
        // A copy taken before the run, to compare with the project's record afterwards.
        const SurveyRecord survey = job.Project->Survey();
        const SpsLine line;
        const JobOutput output = RequireCompleted(RunGeometry(job, line, {}, 2));
        EXPECT_THAT(output.Console, HasSubstr("left as it is"));
        EXPECT_EQ(job.Project.Read("Survey/Survey.xml"), before);
        EXPECT_EQ(job.Project->Survey().InlineSine, survey.InlineSine);
        EXPECT_EQ(job.Project->Survey().FirstInline, survey.FirstInline);
        // Leaving the survey alone does not stop the traces from getting their geometry.
        EXPECT_EQ(output.Trace(0, 0).Header.TraceType, LiveTraceType);
    }
}

TEST(GeometryDefinition, WarnsWhenItResetsTheNumberingOfALine)
{
    // The counterpart of the grid case: a 2D survey does have its first inline put back to 1, and
    // the user is told of it.
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.FirstInline = 7; });
    const JobOutput output = RequireCompleted(RunGeometry(job, SpsLine{}, {}, 2));
    EXPECT_THAT(output.Console, HasSubstr("reset"));
    EXPECT_EQ(job.Project->Survey().FirstInline, 1);
}

TEST(GeometryDefinition, RefusesWhatCannotRun)
{
    TestJob job;
    // An interval of 0 would be a divisor of the offset classes. The message has to name the
    // setting, so that the user knows which one to change.
    const JobOutput badInterval = RunGeometry(job, SpsLine{}, {{"GroupInterval", 0}});
    EXPECT_TRUE(badInterval.Failed());
    EXPECT_THAT(badInterval.Console, HasSubstr("GroupInterval"));

    // The receivers lie up to 220 m from the shot; the extents of the points reach 220 m east and 109 m
    // north of it, 245.52 m apart at most.
    const SmallSurvey survey{
        .Receivers = {{7, 1, 1100, 2000}, {7, 2, 1165, 2000}, {7, 3, 780, 2000}, {7, 4, 1000, 2109}},
        .Relations = {{12, 1, 101, 1, 4, 1, 7, 1, 4}}};
    // 245.52 is the diagonal of 220 m by 109 m. The check therefore works on the extents of the
    // points, not on the offsets of real traces, which reach 220 m at most here. 245.522 / 1e-30
    // is about 2.45522e+32, far beyond a 32-bit int.
    const JobOutput tiny = survey.Run({{"GroupInterval", 1e-30}});
    EXPECT_TRUE(tiny.Failed());
    EXPECT_THAT(tiny.Console,
                HasSubstr("Geometry Definition: a GroupInterval of 1e-30 gives too many offset "
                          "classes: an offset of up to 245.52 between the points falls into "
                          "class 2.45522e+32, beyond the 2147483647 that the gather index holds"));
    // A small interval is accepted as long as its classes fit: 220 / 0.5 = 440, and 109 / 0.5 =
    // 218.
    const JobOutput fine = RequireCompleted(survey.Run({{"GroupInterval", 0.5}}));
    EXPECT_EQ(Field(fine, &TraceHeaderValues::GatherIndex), (std::vector<int>{200, 330, 440, 218}));

    TestJob withoutRelations;
    withoutRelations.Input(SpsLine{}.Records()).Then<SbGeometry>();
    // Source and receiver points are linked but no relation, and the message must be about that,
    // although both point files hold no points either.
    withoutRelations.Flow
        .Link<SbSourceSPS>({{"FileName", withoutRelations.Project.Write("Survey/s", SpsPoints('S', {}))}})
        .Link<SbReceiverSPS>({{"FileName", withoutRelations.Project.Write("Survey/r", SpsPoints('R', {}))}});
    const JobOutput missing = withoutRelations.Run();
    EXPECT_TRUE(missing.Failed());
    EXPECT_THAT(missing.Console, HasSubstr("requires an SPS Relation record"));
}

// A station that the relations name and its point file lacks is named once, with the count of the traces
// that it leaves without geometry, whatever the thread count; a whole survey gives no such word.
TEST(GeometryDefinition, NamesTheStationsThatThePointFilesLack)
{
    // The control case: with nothing missing, all traces are live and no warning appears.
    const SpsLine whole;
    TestJob complete;
    const JobOutput all = RequireCompleted(RunGeometry(complete, whole, {}, 3));
    EXPECT_THAT(all.Console, Not(HasSubstr("Warning"))) << all.Console;
    long long live = 0;
    for (const SeismicRecord& record : all.Records)
        for (const SeismicTrace& trace : record)
            live += trace.Header.TraceType == LiveTraceType;
    EXPECT_EQ(live, whole.Shots * whole.Channels);

    struct Case
    {
        SpsLine Line;
        // The start of the expected warning, up to the place where the trace count goes.
        const char* Named;
        /// Whether a shot's channel lands on the missing station.
        std::function<bool(const SpsLine&, int shot, int channel)> Uses;
    };
    // In the first case each of the ten shots has one channel on station 20, from channel 20 of
    // shot 1 to channel 2 of shot 10. In the other two, all channels of one shot lose their
    // geometry.
    const Case cases[] = {
        {{.MissingReceiver = 20},
         "line.r holds no receiver station line 10 point 20, which the relations name for ",
         [](const SpsLine& line, int shot, int channel) { return line.ReceiverOf(shot, channel) == 20; }},
        {{.MissingShot = 4},
         "line.s holds no source station line 20 point 4, which the relations name for ",
         [](const SpsLine&, int shot, int) { return shot == 4; }},
        {{.MissingRelation = 3},
         "line.x holds no relation for channels of 1 field records, the first field record 3 channel 1, "
         "which are ",
         [](const SpsLine&, int shot, int) { return shot == 3; }},
    };
    for (const Case& c : cases) {
        // Counted from the layout of the line alone, before the job runs, so that the number in
        // the warning is checked against something the step did not compute.
        long long using_ = 0;
        for (int shot = 1; shot <= c.Line.Shots; ++shot)
            for (int channel = 1; channel <= c.Line.Channels; ++channel)
                using_ += c.Uses(c.Line, shot, channel);
        TestJob job;
        const JobOutput output = RequireCompleted(RunGeometry(job, c.Line, {}, 3));
        // Counts the affected traces that come out. Equality with the first count shows that they
        // are marked and passed on, not dropped.
        long long dead = 0;
        for (const SeismicRecord& record : output.Records)
            for (const SeismicTrace& trace : record) {
                const bool uses = c.Uses(c.Line, trace.Header.FieldFile, trace.Header.Channel);
                EXPECT_EQ(trace.Header.TraceType, uses ? 18 : LiveTraceType);
                dead += uses;
            }
        EXPECT_EQ(dead, using_);
        EXPECT_THAT(output.Console,
                    HasSubstr(QString("%1%2 traces: they are given no geometry and are marked dead.")
                                  .arg(c.Named)
                                  .arg(using_)
                                  .toStdString()))
            << output.Console;
        // Three workers meet the same missing station, and on many traces, yet the warning must
        // appear once.
        EXPECT_EQ(QString::fromStdString(output.Console).count("holds no"), 1) << output.Console;
    }
}

// A coordinate that no trace header can hold is refused where it is read, naming the file and its line.
TEST(GeometryDefinition, RefusesACoordinateBeyondTheHeaderWordsAtItsLine)
{
    std::vector<SpsPointLine> receivers;
    for (int station = 1; station <= 4; ++station)
        receivers.push_back({7, station, 1000.0 + 100 * station, 2000});
    const auto run = [&](const char* easting) {
        QList<QByteArray> lines = SpsPoints('R', receivers).split('\n');
        // The replacement has to be exactly nine characters long; a shorter or longer one would
        // shift the northing and all that follows out of its columns.
        lines[3].replace(46, 9, easting); // station 3, columns 47-55
        TestJob job;
        job.Input(SmallSurvey{}.Input()).Then<SbGeometry>();
        LinkSps(job, SpsPoints('S', {{1, 101, 1000, 2000, 50}}), lines.join('\n'),
                SpsRelations({{12, 1, 101, 1, 4, 1, 7, 1, 4}}));
        return job.Run();
    };
    const JobOutput huge = run("   1.0e12");
    EXPECT_TRUE(huge.Failed());
    EXPECT_THAT(huge.Console, HasSubstr("line.r, line 4: the point easting 1e+12 lies beyond the "
                                        "2147483647 m that a trace header's coordinate word holds."))
        << huge.Console;
    // An easting of 1e12 would also push the offset class past the int limit, 1e12 / 110 being
    // about 9e9. The bad coordinate must be reported first, or the user would be sent to a setting
    // that is not at fault.
    EXPECT_THAT(huge.Console, Not(HasSubstr("GroupInterval")));

    const JobOutput sound = RequireCompleted(run("2147483.6"));
    // An exact comparison: single precision has steps of 0.25 at this size and would give
    // 2147483.5.
    EXPECT_EQ(sound.Trace(0, 2).Header.ReceiverEasting, 2147483.6);
}

TEST(GeometryDefinition, FailsWhenTheSurveyIsNotSaved)
{
    TestJob job;
    const QString survey = job.Project->Survey().FilePath;
    // A directory in the file's place makes the save fail whatever rights the test runs with, as a
    // file cannot be renamed over a directory.
    ASSERT_TRUE(QFile::remove(survey) && QDir().mkdir(survey)); // nothing can replace it
    const JobOutput output = RunGeometry(job, SpsLine{});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("the survey description is not saved"));
}

// Another job that holds the survey description keeps it: this one is refused naming that job, and leaves
// nothing beside it.
TEST(GeometryDefinition, IsRefusedNamingAnotherJobThatWritesTheSurvey)
{
    TestJob job;
    const QString survey = job.Project->Survey().FilePath;
    const QByteArray before = ReadFileBytes(survey);
    // Holds the lock until the end of the test. This process plays the other job, which is why the
    // expected message names the number from getpid().
    const OutputLock other(survey);
    ASSERT_TRUE(other.IsHeld());
    const JobOutput output = RunGeometry(job, SpsLine{});
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console,
                HasSubstr(QString("the survey description is not saved: another job (process %1) is writing "
                                  "output %2")
                              .arg(::getpid())
                              .arg(survey)
                              .toStdString()));
    EXPECT_EQ(ReadFileBytes(survey), before);
    // Looks for dot files, where a half-written copy of the survey could remain. The lock's own
    // file is taken off the list because it is still held above.
    QStringList beside = QDir(QFileInfo(survey).path()).entryList({".*"}, QDir::Files | QDir::Hidden);
    beside.removeAll(OutputPlace::LockName(QFileInfo(survey).fileName()));
    EXPECT_TRUE(beside.isEmpty()) << beside.join(' ').toStdString();
}

TEST(GeometryDefinition, MatchesPointIndicesWhenAsked)
{
    // Station 7/1 twice, with point indices 1 and 2; the relation names index 2.
    const SmallSurvey survey{
        .Receivers = {{7, 1, 1300, 2400, 0, 0, 0, 0, 0, 1}, {7, 1, 1350, 2400, 0, 0, 0, 0, 0, 2}},
        .Relations = {{.Record = 12,
                       .SourceLine = 1,
                       .SourceLocation = 101,
                       .FromChannel = 1,
                       .ToChannel = 1,
                       .ChannelIncrement = 1,
                       .ReceiverLine = 7,
                       .FromReceiver = 1,
                       .ToReceiver = 1,
                       .ReceiverIndex = 2}},
        .Channels = 1};
    // By default the index is ignored and the first of the two points is used. With the setting
    // on, the relation's index 2 picks the second.
    EXPECT_EQ(RequireCompleted(survey.Run()).Trace().Header.ReceiverEasting, 1300);
    EXPECT_EQ(RequireCompleted(survey.Run({{"UseIndexNumbers", true}})).Trace().Header.ReceiverEasting, 1350);
}

namespace {

// SPS 2.1, as crews deliver it: line and point of a point record in columns 2-11 and 12-21, the relation
// record's field record in 8-15 and its lines and points ten columns wide, each typed here by its columns.
QByteArray Sps21Points(char letter, const std::vector<SpsPointLine>& points)
{
    QByteArray file = "H00 SPS format version num.     SPS V2.1\n";
    for (const SpsPointLine& point : points)
        file += QString::asprintf("%c%10.2f%10.2f%2s%1d%2s%4d%4.1f%4d%2d%6.1f%9.1f%10.1f%6.1f%3d%6d\n",
                                  letter, double(point.Line), double(point.Point), "", point.Index, "G1",
                                  point.Static, point.Depth, point.Datum, point.Uphole, 0.0, point.Easting,
                                  point.Northing, point.Elevation, 1, 120000)
                    .toLatin1();
    return file;
}

QByteArray Sps21Relations(const std::vector<SpsRelationLine>& relations)
{
    QByteArray file = "H00 SPS format version num.     SPS V2.1\n";
    for (const SpsRelationLine& r : relations)
        file += QString::asprintf("X%6d%8d%1d%1s%10.2f%10.2f%1d%5d%5d%1d%10.2f%10.2f%10.2f%1d\n", 101,
                                  r.Record, 1, "1", double(r.SourceLine), double(r.SourceLocation), 1,
                                  r.FromChannel, r.ToChannel, r.ChannelIncrement, double(r.ReceiverLine),
                                  double(r.FromReceiver), double(r.ToReceiver), 1)
                    .toLatin1();
    return file;
}

QByteArray Description(const char* root, const char* record, const char* field,
                       const std::vector<std::tuple<const char*, int, int>>& fields)
{
    QByteArray text = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root +
                      " Version=\"2.0.1\" Name=\"SPS 2.1\" Location=\"Survey\" Description=\"\">\n"
                      "    <StartOfFile ReadPointId=\"true\" FirstLine=\"1\"/>\n    <" +
                      record + ">\n";
    for (const auto& [name, start, end] : fields)
        text += QString("        <%1 Name=\"%2\" Load=\"true\" StartColumn=\"%3\" EndColumn=\"%4\"/>\n")
                    .arg(field, name)
                    .arg(start)
                    .arg(end)
                    .toLatin1();
    return text + "    </" + record + ">\n</" + root + ">\n";
}

// Has to change together with the format string in Sps21Points. Columns 22 and 23 are left out, as
// the writer fills them with blanks.
const std::vector<std::tuple<const char*, int, int>> Sps21PointFields = {{"Point ID", 1, 1},
                                                                         {"Line name", 2, 11},
                                                                         {"Point number", 12, 21},
                                                                         {"Point index", 24, 24},
                                                                         {"Point code", 25, 26},
                                                                         {"Static time", 27, 30},
                                                                         {"Point depth", 31, 34},
                                                                         {"Seismic datum", 35, 38},
                                                                         {"Uphole time", 39, 40},
                                                                         {"Water depth", 41, 46},
                                                                         {"Point easting", 47, 55},
                                                                         {"Point northing", 56, 65},
                                                                         {"Surface elevation", 66, 71},
                                                                         {"Day of year", 72, 74},
                                                                         {"Time of day", 75, 80}};

// Has to change together with the format string in Sps21Relations; the fields follow one another
// from column 1 to 80 without a gap.
const std::vector<std::tuple<const char*, int, int>> Sps21RelationFields = {{"Point ID", 1, 1},
                                                                            {"Tape", 2, 7},
                                                                            {"Record number", 8, 15},
                                                                            {"Record increment", 16, 16},
                                                                            {"Instrument code", 17, 17},
                                                                            {"Source line", 18, 27},
                                                                            {"Source location", 28, 37},
                                                                            {"Source index", 38, 38},
                                                                            {"From channel", 39, 43},
                                                                            {"To channel", 44, 48},
                                                                            {"Channel increment", 49, 49},
                                                                            {"Receiver line", 50, 59},
                                                                            {"From receiver", 60, 69},
                                                                            {"To receiver", 70, 79},
                                                                            {"Receiver index", 80, 80}};

} // namespace

// Read by SPS revision 0's columns, an SPS 2.1 file gives no line or point: the job names the file, the
// columns that it read and where the file's own layout goes. Given that, in the format descriptions beside
// the files, it gives the geometry of the same survey in SPS revision 0's columns.
TEST(GeometryDefinition, ReadsSps21FilesByTheirFormatDescriptions)
{
    const SmallSurvey survey{.Receivers = {{7, 1, 1100, 2000, 61.5},
                                           {7, 2, 1200, 2000, 62.5},
                                           {7, 3, 1300, 2000, 63.5},
                                           {7, 4, 1400, 2000, 64.5}},
                             .Relations = {{12, 1, 101, 1, 4, 1, 7, 1, 4}}};
    // The reference: the same points and relations written and read in the columns of SPS revision
    // 0.
    const JobOutput expected = RequireCompleted(survey.Run());

    // The two runs have the same data files and differ only in whether the three descriptions lie
    // beside them.
    const auto run = [&](bool described) {
        TestJob job;
        job.Input(survey.Input()).Then<SbGeometry>();
        if (described) {
            job.Project.Write("Survey/line.s.fmt",
                              Description("SpsPointFormat", "PointRecord", "PointField", Sps21PointFields));
            job.Project.Write("Survey/line.r.fmt",
                              Description("SpsPointFormat", "PointRecord", "PointField", Sps21PointFields));
            job.Project.Write("Survey/line.x.fmt", Description("SpsRelationFormat", "RelationRecord",
                                                               "RelationField", Sps21RelationFields));
        }
        LinkSps(job, Sps21Points('S', {{1, 101, 1000, 2000, 50}}), Sps21Points('R', survey.Receivers),
                Sps21Relations(survey.Relations));
        return job.Run();
    };

    const JobOutput undescribed = run(false);
    EXPECT_THAT(undescribed.Console,
                HasSubstr("line.s, line 2: the line name in columns 2-17 reads \"1.00    10\", "
                          "which is no number.  Without a format description beside it, "))
        << undescribed.Console;
    EXPECT_THAT(
        undescribed.Console,
        HasSubstr("line.s.fmt, the file is read in the columns of SPS revision 0 (line in columns 2-17, "
                  "point in 18-25); a file of SPS 2.1 (line in columns 2-11, point in 12-21) needs one"));
    // The receiver and relation files are reported in the same run, so the job does not stop at
    // the first file it cannot read.
    EXPECT_THAT(undescribed.Console, HasSubstr("line.r, line 2: the "));
    EXPECT_THAT(undescribed.Console, HasSubstr("line.x, line 2: the "));

    // A description that is there and does not read refuses its file, naming the description and the line
    // where it goes wrong, rather than read the file in other columns: cut short, or in Latin-1 where it
    // says UTF-8.
    for (const QByteArray& description :
         {QByteArray("<SpsPointFormat"),
          Description("SpsPointFormat", "PointRecord", "PointField", Sps21PointFields)
              .replace("Description=\"\"", "Description=\"M\xFCller\"")}) {
        TestJob broken;
        broken.Input(survey.Input()).Then<SbGeometry>();
        broken.Project.Write("Survey/line.s.fmt", description);
        LinkSps(broken, Sps21Points('S', {{1, 101, 1000, 2000, 50}}), Sps21Points('R', survey.Receivers),
                Sps21Relations(survey.Relations));
        const JobOutput unread = broken.Run();
        EXPECT_FALSE(unread.Completed()) << unread.Console;
        // The path before the file name varies with the project folder, and the line number with
        // the description.
        EXPECT_THAT(unread.Console, ContainsRegex("line\\.s is not read: cannot use format file "
                                                  "[^ ]*line\\.s\\.fmt, line [12]: "))
            << unread.Console;
        EXPECT_THAT(unread.Console, HasSubstr("Correct and resubmit.")) << unread.Console;
    }

    const JobOutput output = RequireCompleted(run(true));
    EXPECT_THAT(output.Console, Not(HasSubstr("format description")));
    EXPECT_THAT(output.Console, Not(HasSubstr("Warning")));
    ASSERT_EQ(output.Records.size(), 1U);
    ASSERT_EQ(output.Records[0].TraceCount(), 4);
    for (int trace = 0; trace < 4; ++trace) {
        const TraceHeaderValues& header = output.Records[0][trace].Header;
        // Compares the whole header with the revision 0 run. The checks below it use plain
        // numbers, so that an error common to both runs is noticed too.
        EXPECT_TRUE(header == expected.Records[0][trace].Header) << trace;
        EXPECT_EQ(header.ReceiverEasting, 1100 + 100 * trace);
        EXPECT_EQ(header.ReceiverElevation, 61.5 + trace);
        EXPECT_EQ(header.SourceEasting, 1000);
        EXPECT_EQ(header.SourceLocation, 101);
        EXPECT_EQ(header.ReceiverLocation, trace + 1);
    }
}
