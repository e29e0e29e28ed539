/*
 * Feeds the VSP geometry step with shots, point files and relation records made in memory, and
 * checks the headers, the dataset description and the console messages that result. A relation
 * record ties a field file and a range of channels to a source and a range of receivers; the point
 * files then supply the coordinates and depths of both. RunGeometry links the three files and runs
 * the flow for most tests. The offset and azimuth rules are tested by calling the step directly,
 * and its dialog by driving the widgets.
 */
#include "project/KajProject.h"
#include "steps/vsp/SbVspGeometry.h"
#include "support/sps/VspSurvey.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Field file 12, channels 1 to `channels`.
TestData Shot(int channels)
{
    // Each sample is its channel plus its time in ms, so the samples show which channel a trace
    // came from even after others are dropped.
    return MakeGathers({.Traces = channels, .Samples = 50},
                       [](auto& header, double time) { return header.Channel + time; })
        .Change([](SeismicTrace& trace) { trace.Header.FieldFile = 12; });
}

// Line, point, easting, northing, elevation, depth and uphole time, as the header checks below
// read them back. The downhole points end in their depth instead, 100 to 400.
const QByteArray Surface = VspPoints('S', {{1, 101, 1000, 2000, 50, 2, 3}});
/// Straight under a point 300 m east and 400 m north of the source.
const QByteArray Downhole = VspPoints('R', {{7, 1, 1300, 2400, 60, 100},
                                            {7, 2, 1300, 2400, 60, 200},
                                            {7, 3, 1300, 2400, 60, 300},
                                            {7, 4, 1300, 2400, 60, 400}});

JobOutput RunGeometry(const TestData& shot, const QByteArray& relations, const Settings& settings = {},
                      const QByteArray& surface = Surface, const QByteArray& downhole = Downhole)
{
    TestJob job;
    job.Input(shot).Then<SbVspGeometry>(settings);
    LinkVspGeometry(job, surface, downhole, relations);
    return job.Run(2);
}

template <typename Value>
std::vector<Value> Field(const TestData& data, Value TraceHeaderValues::*field)
{
    // Takes the first record only; `at` throws if the job put out none.
    std::vector<Value> values;
    for (const SeismicTrace& trace : data.Records.at(0))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

TEST(VspGeometry, GivesEachChannelItsReceiverAndDropsThoseWithout)
{
    // Channels 1, 3 and 5 record receivers 1, 2 and 3; the others have no relation.
    const JobOutput output =
        RequireCompleted(RunGeometry(Shot(6), VspRelations({{12, 1, 101, 1, 5, 2, 7, 1, 3, 1}})));
    // Stops the test here if the count is wrong, since the checks below index the traces.
    ASSERT_EQ(output.Records.at(0).TraceCount(), 3);
    EXPECT_THAT(Field(output, &TraceHeaderValues::ReceiverLocation), ElementsAre(1, 2, 3));
    EXPECT_THAT(Field(output, &TraceHeaderValues::VspMeasuredDepth), ElementsAre(100, 200, 300));
    EXPECT_THAT(Field(output, &TraceHeaderValues::VspTrueDepth), ElementsAre(100, 200, 300));
    // The source point plus the receiver point: 101 + 1, 101 + 2, 101 + 3.
    EXPECT_THAT(Field(output, &TraceHeaderValues::Cmp), ElementsAre(102, 103, 104));

    // The second trace left is channel 3, because channel 2 has no relation.
    const SeismicTrace& trace = output.Trace(0, 1);
    EXPECT_EQ(trace.Header.Channel, 3);
    EXPECT_EQ(trace.Samples()[10], 3 + 20); // the samples go with their trace
    EXPECT_FLOAT_EQ(trace.Header.Offset, 500);
    EXPECT_NEAR(trace.Header.Azimuth, 36.8699, 1e-3); // atan(300 / 400), clockwise from north
    EXPECT_EQ(trace.Header.CmpLine, 4);
    // Halfway between source and receiver: (1000 + 1300) / 2, and likewise (2000 + 2400) / 2 and
    // (50 + 60) / 2 below.
    EXPECT_EQ(trace.Header.CmpEasting, 1150);
    EXPECT_EQ(trace.Header.CmpNorthing, 2200);
    EXPECT_EQ(trace.Header.CmpElevation, 55);
    EXPECT_EQ(trace.Header.SourceLocation, 101);
    EXPECT_EQ(trace.Header.SourceElevation, 50);
    EXPECT_EQ(trace.Header.ShotDepth, 2);
    EXPECT_EQ(trace.Header.UpholeTime, 3);
    EXPECT_EQ(trace.Header.ReceiverEasting, 1300);
    EXPECT_EQ(trace.Header.ReceiverElevation, 60);
    EXPECT_EQ(trace.Header.TraceType, LiveTraceType);
    // A negative scalar divides, so header times are kept in tenths of a millisecond.
    EXPECT_EQ(trace.Header.TimeScalar, -10);

    const DatasetDescription& description = output.Description;
    EXPECT_EQ(description.Kind, DatasetKind::Vsp);
    EXPECT_TRUE(description.GeometryAssigned);
    EXPECT_EQ(description.GroupInterval, 110);
    EXPECT_EQ(description.CmpInterval, 55);
}

TEST(VspGeometry, AChannelIncrementOfZeroCountsChannelsOneByOne)
{
    // Channels 2 to 4 meet receivers 2 to 4. Taken literally, a step of 0 would never leave
    // channel 2. Channel 1 is outside the range and is dropped.
    const JobOutput output =
        RequireCompleted(RunGeometry(Shot(4), VspRelations({{12, 1, 101, 2, 4, 0, 7, 2, 4, 1}})));
    EXPECT_THAT(Field(output, &TraceHeaderValues::ReceiverLocation), ElementsAre(2, 3, 4));
}

TEST(VspGeometry, AReverseVspTakesItsSourcesFromTheWell)
{
    const JobOutput output = RequireCompleted(
        RunGeometry(Shot(2), VspRelations({{12, 7, 4, 1, 2, 1, 1, 101, 101, 0}}), {{"IsReverseVSP", true}}));
    ASSERT_EQ(output.Records.at(0).TraceCount(), 2);
    const TraceHeaderValues& header = output.Trace(0, 1).Header;
    EXPECT_EQ(header.SourceLocation, 4);
    EXPECT_EQ(header.ShotDepth, 400);
    EXPECT_EQ(header.ReceiverLocation, 101);
    // The depth still describes the well end of the path, which is the source here.
    EXPECT_EQ(header.VspMeasuredDepth, 400);
    // The 3 ms in the surface file belong to a point that is now a receiver, so they are not used.
    EXPECT_EQ(header.UpholeTime, 0);
    // Source and receiver have changed places, which turns the azimuth by 180 degrees from
    // 36.8699.
    EXPECT_NEAR(header.Azimuth, 216.8699, 1e-3);
}

TEST(VspGeometry, ARecordWithoutGeometryGoesOnEmpty)
{
    // The only relation is for field file 13 and the shot is 12. Losing all traces is reported but
    // does not fail the job.
    const JobOutput output =
        RequireCompleted(RunGeometry(Shot(3), VspRelations({{13, 1, 101, 1, 3, 1, 7, 1, 3, 1}})));
    EXPECT_TRUE(output.Records.empty() || output.Records[0].IsEmpty());
    EXPECT_THAT(output.Console,
                HasSubstr("Field File  12 -  All traces in record have been flagged as dead"));
}

// Counted over the records of every worker.
TEST(VspGeometry, SaysHowManyTracesItDroppedAndWhatTheyLacked)
{
    // Field file 12 has relations for channels 1, 3 and 5; 13 for all six, of which receivers 5 and 6 are
    // not in the well's file; 14 for none.
    const TestData shots = MakeGathers({.Records = 3, .Traces = 6, .Samples = 50}, [](auto&, double) {
                               return 1;
                           }).Change([](SeismicTrace& trace) { trace.Header.FieldFile += 11; });
    // Guards the numbering that the counts below rest on: the records must be 12, 13 and 14.
    ASSERT_EQ(shots.Trace(2, 0).Header.FieldFile, 14);
    const JobOutput output = RequireCompleted(RunGeometry(
        shots, VspRelations({{12, 1, 101, 1, 5, 2, 7, 1, 3, 1}, {13, 1, 101, 1, 6, 1, 7, 1, 6, 1}})));
    // Channels 2, 4 and 6 of file 12 and all six of file 14 make the 9; receivers 5 and 6 of file
    // 13 make the 2.
    EXPECT_THAT(
        output.Console,
        HasSubstr("VSP Geometry Definition dropped 11 of 18 traces as incomplete: 9 whose field file "
                  "and channel no relation record of the observer notes holds (see its channel ranges), "
                  "2 whose receiver point the point files lack."));

    // With a receiver for each channel nothing is dropped, and the summary must stay away.
    const JobOutput whole =
        RequireCompleted(RunGeometry(Shot(4), VspRelations({{12, 1, 101, 1, 4, 1, 7, 1, 4, 1}})));
    EXPECT_THAT(whole.Console, testing::Not(HasSubstr("dropped")));
}

TEST(VspGeometry, EachCardMustBeLinked)
{
    TestJob job;
    // None of the three files is linked; the source is the one the message asks for.
    job.Input(Shot(2)).Then<SbVspGeometry>();
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(), HasSubstr("requires an SPS Source record"));
}

TEST(VspGeometry, OffsetsAndAzimuths)
{
    struct Case
    {
        double East, North;
        SbVspGeometry::Azimuth Definition;
        bool Orientation, Unsigned;
        float Offset, Azimuth;
    };
    using enum SbVspGeometry::Azimuth;
    // Azimuths run clockwise, so north is 270 when east is 0. Coincident points count as due east.
    // With an orientation defined, offsets pointing away from it are negative, yet exactly 90 or
    // 270 stays positive, and unsigned offsets override the sign.
    const Case cases[] = {
        {0, 0, ZeroEast, false, false, 0, 0},       {0, 0, ZeroNorth, false, false, 0, 90},
        {10, 0, ZeroEast, false, false, 10, 0},     {10, 0, ZeroNorth, false, false, 10, 90},
        {0, 10, ZeroEast, false, false, 10, 270},   {0, 10, ZeroNorth, false, false, 10, 0},
        {0, -10, ZeroNorth, true, false, -10, 180}, {10, 0, ZeroNorth, true, false, 10, 90},
        {-10, 0, ZeroNorth, true, false, 10, 270},  {-1, -10, ZeroNorth, true, false, -10.0499F, 185.7106F},
        {0, -10, ZeroNorth, true, true, 10, 180},   {1, 10, ZeroNorth, true, false, 10.0499F, 5.7106F},
    };
    for (const Case& c : cases) {
        // A new step for each case, so that no option carries over.
        SbVspGeometry step;
        step.AzimuthDefinition = c.Definition;
        step.DefineSurveyOrienation = c.Orientation;
        step.UseUnsignedOffsets = c.Unsigned;
        // The base is away from the origin, so that only differences of coordinates can give the
        // expected result.
        const auto [offset, azimuth] = step.OffsetAndAzimuth(500, 600, 500 + c.East, 600 + c.North);
        EXPECT_NEAR(offset, c.Offset, 1e-3) << c.East << ", " << c.North;
        EXPECT_NEAR(azimuth, c.Azimuth, 1e-3) << c.East << ", " << c.North;
    }
}

TEST(VspGeometry, TheDialogSignsOffsetsOneWayAndTakesTheWellFromTheProject)
{
    TestJob job(SurveyType::Vsp, [](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.WellName = "Deep 1";
        survey.WellNumber = 4;
        survey.WellEasting = 512000.5;
        survey.WellNorthing = 6100000.25;
    });
    SbVspGeometry step;
    step.SetProject(job.Project.Get());
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_FALSE(dialog.IsEnabled("SurveyOrientation"));
                      dialog.Click("DefineSurveyOrientation");
                      EXPECT_TRUE(dialog.IsEnabled("SurveyOrientation"));
                      // The two options exclude each other: choosing unsigned offsets clears the
                      // orientation and disables its field.
                      dialog.Click("UseUnsignedOffsets");
                      EXPECT_FALSE(dialog.IsChecked("DefineSurveyOrientation"));
                      EXPECT_FALSE(dialog.IsEnabled("SurveyOrientation"));
                      dialog.Click("UpdateFromProject");
                      EXPECT_EQ(dialog.Text("WellEasting"), "512000.50");
                      dialog.Click("Cancel");
                  });
    // The well taken from the project stays in the step despite Cancel, while the click on
    // unsigned offsets is discarded.
    EXPECT_EQ(step.WellName, "Deep 1");
    EXPECT_EQ(step.WellNumber, 4);
    EXPECT_FALSE(step.UseUnsignedOffsets);

    step.WellName = "Deep 2";
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) { dialog.Click("UpdateProject"); });
    EXPECT_EQ(job.Project.Get()->Survey().WellName, "Deep 2");
}

TEST(VspGeometry, RefusesAFileThatDoesNotFitTheColumnsOfItsKind)
{
    // Covers all four channels, so that only the file under test can make the job fail.
    const QByteArray relations = VspRelations({{12, 1, 101, 1, 4, 1, 7, 1, 4, 1}});
    QByteArray lettered = Downhole;
    // Letters O in place of zeros keep the width, so the columns after them do not move.
    lettered.replace(" 300.0", " 3OO.0");
    // The last point cut short after its line name: the point would be left out of the geometry.
    QByteArray cut = Downhole.left(Downhole.lastIndexOf('\n', Downhole.size() - 2) + 1);
    // The fourth line keeps its first 17 columns, so it ends just before the point number in
    // columns 18-25. The three lines before it stay whole.
    cut += Downhole.mid(cut.size(), 17) + "\n";
    const struct
    {
        QByteArray Surface, Downhole;
        const char* Message;
    } cases[] = {
        // The observer notes where the downhole points belong.
        {Surface, relations,
         "downhole.txt, line 1 holds an \"X\" record where \"R\" records belong: the file does "
         "not fit the columns of a file of VSP downhole points, which the VSP Downhole "
         "Locations step names.  The file will not be loaded."},
        {Surface, lettered, "downhole.txt, line 3: the point depth in columns 72-77 reads \"3OO.0\""},
        {Surface, cut,
         "downhole.txt, line 4 lacks the point number, which columns 18-25 hold: the file does not fit the "
         "columns of a file of VSP downhole points"},
        {Downhole, Downhole, "surface.txt, line 1 holds an \"R\" record where \"S\" records belong"},
    };
    for (const auto& [surface, downhole, message] : cases) {
        TestJob job;
        job.Input(Shot(4)).Then<SbVspGeometry>();
        LinkVspGeometry(job, surface, downhole, relations);
        EXPECT_TRUE(job.Run().Failed()) << message;
        EXPECT_THAT(job.Console.ErrorText(), HasSubstr(message));
    }
}
