/*
 * Runs small one-record jobs that renumber sources from SPS relations, or take receiver or source
 * positions from SPS point files, and checks the trace headers that come out. The helpers build
 * the gather, write the SPS file into the job's Survey folder, link the card naming that file to
 * the step under test, and run. The inputs start with header words that differ from the expected
 * results, so a word that was updated can be told from one that passed through. The position tests
 * also check the values derived from the new coordinates: CMP, azimuth and offset.
 */
#include "steps/auxiliary/SurveyCardSteps.h"
#include "steps/geometry/SbUpdateGeometry.h"
#include "steps/geometry/SbUpdatePositions.h"
#include "support/sps/SpsSurvey.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// One record whose traces have source line 10 and field files 1 to `count`; trace 0 is killed upstream
/// when `deadFirst`.
TestData FieldFiles(int count, bool deadFirst = false)
{
    return MakeGathers({.Traces = count, .Samples = 5}, [](auto&, double) { return 1.0; })
        .Change([deadFirst](SeismicTrace& trace) {
            trace.Header.SourceLine = 10;
            // The field file copies the channel, so a single record walks through the field file
            // range that a relation covers.
            trace.Header.FieldFile = trace.Header.Channel;
            trace.Header.SourceLocation = 7;
            trace.Header.ReceiverLine = 3;
            if (deadFirst && trace.Header.Channel == 1)
                trace.Header.Kill();
        });
}

// Runs on two threads. The job is local to this function, so callers can check the returned output
// but not the project.
JobOutput RunUpdate(const TestData& input, const std::vector<SpsRelationLine>& relations,
                    const Settings& settings = {})
{
    TestJob job;
    job.Input(input).Then<SbUpdateGeometry>(settings);
    job.Flow.Link<SbObserverSPS>({{"FileName", job.Project.Write("Survey/line.x", SpsRelations(relations))}});
    return job.Run(2);
}

template <class Value>
std::vector<Value> Field(const JobOutput& output, Value TraceHeaderValues::*field)
{
    std::vector<Value> values;
    for (const SeismicTrace& trace : output.Records.at(0))
        values.push_back(trace.Header.*field);
    return values;
}

} // namespace

// The relation's channel range is matched against field files here: the source location is the
// first receiver plus the steps from the first channel. For channels from 1 and receivers from
// 101, field file 3 gives 101 + 2 = 103.
TEST(UpdateGeometry, NumbersSourcesByFieldFileAlongTheRelation)
{
    const JobOutput output =
        RequireCompleted(RunUpdate(FieldFiles(3, true), {{1, 10, 1, 1, 48, 1, 10, 101, 0}}));
    EXPECT_THAT(Field(output, &TraceHeaderValues::SourceLocation), ElementsAre(101, 102, 103));
    EXPECT_THAT(Field(output, &TraceHeaderValues::ReceiverLine), ElementsAre(10, 10, 10));
    EXPECT_THAT(Field(output, &TraceHeaderValues::CmpLine), ElementsAre(10, 10, 10));
    // The trace killed upstream is numbered like the others but stays killed.
    EXPECT_THAT(Field(output, &TraceHeaderValues::TraceType), ElementsAre(KilledTraceType, 1, 1));

    // One receiver for every field file: the increment stays 0.
    const JobOutput fixed = RequireCompleted(RunUpdate(FieldFiles(3), {{1, 10, 1, 1, 48, 1, 10, 101, 101}}));
    EXPECT_THAT(Field(fixed, &TraceHeaderValues::SourceLocation), ElementsAre(101, 101, 101));
    // Receivers counting down.
    const JobOutput down = RequireCompleted(RunUpdate(FieldFiles(3), {{1, 10, 1, 1, 3, 1, 10, 103, 101}}));
    // The range 103 to 101 over channels 1 to 3 gives an increment of -1, so field file 3 gets 103
    // - 2 = 101.
    EXPECT_THAT(Field(down, &TraceHeaderValues::SourceLocation), ElementsAre(103, 102, 101));
}

TEST(UpdateGeometry, KillsOrKeepsTracesWithoutRelation)
{
    // Field file 3 lies outside the channels of the only relation of source line 10.
    const std::vector<SpsRelationLine> relations = {{1, 10, 1, 1, 2, 1, 10, 101, 0},
                                                    {1, 11, 1, 1, 48, 1, 11, 201, 0}};
    const JobOutput killed = RequireCompleted(RunUpdate(FieldFiles(3), relations));
    EXPECT_THAT(Field(killed, &TraceHeaderValues::TraceType), ElementsAre(1, 1, 18));
    // The killed trace keeps its input location, 7.
    EXPECT_THAT(Field(killed, &TraceHeaderValues::SourceLocation), ElementsAre(101, 102, 7));

    const JobOutput kept =
        RequireCompleted(RunUpdate(FieldFiles(3), relations, {{"KillUndefinedTraces", false}}));
    // Compares the whole header with a freshly built input, so a change to any word would show,
    // not just to the source location.
    EXPECT_EQ(kept.Trace(0, 2).Header, FieldFiles(3).Trace(0, 2).Header);
}

TEST(UpdateGeometry, RequiresARelationCard)
{
    TestJob job;
    // Built by hand because RunUpdate links a relation card, which must be absent here.
    job.Input(FieldFiles(3)).Then<SbUpdateGeometry>();
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("Update Geometry step requires an SPS Relation record."));
}

namespace {

/// Traces from a source at (500000, 6000000) to receivers 5/1 to 5/n; trace 3 asks for station 101.9.
TestData Spread(const std::vector<QPointF>& receiverPositions)
{
    // Only the number of positions is used here; the coordinates reach the job through the file
    // that RunReceivers writes.
    TestData data =
        MakeGathers({.Traces = static_cast<int>(receiverPositions.size()), .Samples = 5}, [](auto&, double) {
            return 1.0;
        }).Change([](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.SourceLine = 9;
            // The fraction matters: the source file in TakesSourcesFromTheFile lists point 1,
            // which 1.5 finds only if the fraction is dropped rather than rounded.
            header.SourceLocation = 1.5;
            header.SourceEasting = 500000;
            header.SourceNorthing = 6000000;
            header.SourceElevation = 10;
            header.ReceiverLine = 5;
            header.ReceiverLocation = static_cast<float>(header.Channel);
            // Zeros ensure that receiver coordinates in the output come from the SPS file.
            header.ReceiverEasting = header.ReceiverNorthing = 0;
        });
    return data;
}

JobOutput RunReceivers(const TestData& input, const std::vector<QPointF>& positions,
                       const Settings& settings = {})
{
    std::vector<SpsPointLine> points;
    for (std::size_t i = 0; i < positions.size(); ++i)
        points.push_back({5, static_cast<int>(i) + 1, positions[i].x(), positions[i].y(), 30, 0, 0, 12});
    TestJob job;
    job.Input(input).Then<SbUpdateRcvPositions>(settings);
    job.Flow.Link<SbReceiverSPS>({{"FileName", job.Project.Write("Survey/line.r", SpsPoints('R', points))}});
    return job.Run();
}

} // namespace

TEST(UpdatePositions, SignsOffsetsByTheAzimuth)
{
    // East, north, west and south of the source, 100 m away.
    const std::vector<QPointF> positions = {
        {500100, 6000000}, {500000, 6000100}, {499900, 6000000}, {500000, 5999900}};
    struct Case
    {
        Settings Parameters;
        std::vector<double> Azimuths;
        std::vector<double> Offsets;
    };
    // Definition 0 counts clockwise from east and definition 1 clockwise from north. A signed
    // offset is negative where the azimuth is negative, so west at -180 gives -100 but south at
    // 180 gives 100. Unsigned azimuths drop the sign of both; unsigned offsets leave the azimuths
    // signed.
    const Case cases[] = {
        {{{"AzimuthDefinition", 0}}, {0, -90, -180, 90}, {100, -100, -100, 100}},
        {{{"AzimuthDefinition", 0}, {"UseUnsignedAzimuths", true}}, {0, 90, 180, 90}, {100, 100, 100, 100}},
        {{{"AzimuthDefinition", 1}}, {90, 0, -90, 180}, {100, 100, -100, 100}},
        {{{"AzimuthDefinition", 1}, {"UseUnsignedOffsets", true}}, {90, 0, -90, 180}, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        const JobOutput output = RequireCompleted(RunReceivers(Spread(positions), positions, c.Parameters));
        EXPECT_EQ(Field(output, &TraceHeaderValues::Azimuth), c.Azimuths);
        EXPECT_EQ(Field(output, &TraceHeaderValues::Offset), c.Offsets);
    }
}

TEST(UpdatePositions, TakesReceiversFromTheFileAndKeepsTheRest)
{
    const std::vector<QPointF> positions = {{500100.3, 6000000.1}, {500200.7, 6000000.9}};
    TestData input = Spread({{}, {}, {}, {}});
    input.Trace(0, 2).Header.ReceiverLocation = 1.9F; // station 1
    input.Trace(0, 3).Header.SourceEasting = input.Trace(0, 3).Header.SourceNorthing = 0;
    const JobOutput output = RequireCompleted(RunReceivers(input, positions));

    const TraceHeaderValues& first = output.Trace(0, 0).Header;
    EXPECT_EQ(first.ReceiverEasting, 500100.3); // double, as the file has it
    // Single precision has steps of 0.5 near 6000000 and would lose the 0.1.
    EXPECT_EQ(first.ReceiverNorthing, 6000000.1);
    EXPECT_EQ(first.CmpNorthing, (6000000.1 + 6000000) / 2);
    EXPECT_EQ(first.ReceiverElevation, 30);
    EXPECT_EQ(first.ReceiverDatum, 12);
    // Midway between the source at 10 and the receiver at 30.
    EXPECT_EQ(first.CmpElevation, 20);
    EXPECT_NEAR(first.Offset, std::hypot(100.3, 0.1), 1e-3);
    EXPECT_EQ(output.Trace(0, 1).Header.ReceiverEasting, 500200.7);
    // Location 1.9 is cut to station 1; rounding would have found station 2 at 500200.7.
    EXPECT_EQ(output.Trace(0, 2).Header.ReceiverEasting, 500100.3);
    // No source position, and no station 4: both pass unchanged.
    EXPECT_EQ(output.Trace(0, 3).Header, input.Trace(0, 3).Header);
    EXPECT_TRUE(output.Description.GeometryAssigned);
    EXPECT_EQ(output.Description.CmpInterval, 55);
}

TEST(UpdatePositions, TakesSourcesFromTheFile)
{
    TestData input = Spread({{500100, 6000000}});
    // Spread leaves the receiver at zero and this step reads only a source file, so the test
    // places the receiver itself.
    input.Trace(0, 0).Header.ReceiverEasting = 500100;
    input.Trace(0, 0).Header.ReceiverNorthing = 6000000;
    TestJob job;
    job.Input(input).Then<SbUpdateSrcPositions>({{"AzimuthDefinition", 0}});
    job.Flow.Link<SbSourceSPS>(
        {{"FileName",
          job.Project.Write("Survey/line.s", SpsPoints('S', {{9, 1, 500200, 6000000, 40, 0, 3.5, 8, 11}}))}});
    const JobOutput output = RequireCompleted(job.Run());
    const TraceHeaderValues& header = output.Trace(0, 0).Header;
    // The source moves from 500000 to 500200, past the receiver at 500100, which turns the
    // receiver from its east side to its west.
    EXPECT_EQ(header.SourceEasting, 500200);
    EXPECT_EQ(header.SourceElevation, 40);
    EXPECT_EQ(header.ShotDepth, 3.5F);
    EXPECT_EQ(header.SourceDatum, 8);
    EXPECT_EQ(header.UpholeTime, 11);
    // The CMP follows the moved source: (500200 + 500100) / 2.
    EXPECT_EQ(header.CmpEasting, 500150);
    EXPECT_EQ(header.Azimuth, -180); // the receiver lies west of the source
    // The sign follows the negative azimuth, as in SignsOffsetsByTheAzimuth.
    EXPECT_EQ(header.Offset, -100);
}
