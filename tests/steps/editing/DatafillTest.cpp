/*
 * Checks how Sb3DDatafill completes CMP lines with missing locations: when lines come out, what a
 * filled trace holds and which input is refused. CmpLines makes one record for each line, with
 * locations from 10, and its first samples tell line and location, so a filled value shows which
 * traces it was mixed from. FirstSamples and Line turn the output back into such numbers, and
 * TryStep is used where the console must name the reason for a refusal.
 */
#include "steps/editing/Sb3DDatafill.h"
#include "support/flow/CmpLines.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

/// The first sample of every trace of every output record, which the input makes 100 line + location.
std::vector<std::vector<double>> FirstSamples(const TestData& data)
{
    std::vector<std::vector<double>> records;
    for (const SeismicRecord& record : data.Records) {
        records.emplace_back();
        for (const SeismicTrace& trace : record)
            records.back().push_back(trace.Samples()[0]);
    }
    return records;
}

std::vector<double> Line(const JobOutput& output, int line, int locations)
{
    std::vector<double> all;
    for (const auto& record : FirstSamples(output))
        all.insert(all.end(), record.begin(), record.end());
    return {all.begin() + (line - 1) * locations, all.begin() + line * locations};
}

} // namespace

TEST(Datafill, OutputFollowsTheInputByTheReachAndFlushesAtTheEnd)
{
    const TestData input = CmpLines(5, 4);
    const JobOutput output = RunStep<Sb3DDatafill>(input, {{"MaxInterp", 2}}, 3);
    std::vector<int> counts;
    for (const SeismicRecord& record : output.Records)
        counts.push_back(record.TraceCount());
    EXPECT_THAT(counts, ElementsAre(0, 0, 4, 4, 12));
    EXPECT_THAT(Line(output, 5, 4), ElementsAre(510, 511, 512, 513));
    EXPECT_EQ(output.Trace(2, 1).Header.CmpLocation, 11);
}

TEST(Datafill, FillsFromTheLineAndThenFromTheNearestLines)
{
    // Line 3 has locations 10 and 14 of 10 to 16, and line 2 misses 12 too.
    const TestData input = CmpLines(5, 7, [](int line, int location) {
        return (line == 3 && location != 10 && location != 14) || (line == 2 && location == 12);
    });
    const JobOutput output = RunStep<Sb3DDatafill>(input, {{"MaxInterp", 5}});
    const std::vector<double> line = Line(output, 3, 7);
    // Weights are one over the distance, divided by their sum. Location 11 is 1 from 310 and 3
    // from 314, so 1 and 1/3 become 0.75 and 0.25, which gives 311.
    EXPECT_FLOAT_EQ(line[1], 0.75F * 310 + 0.25F * 314);
    // Location 12 is 2 from both, and 1/2 + 1/2 already makes the weight of 1 at which no other
    // line is asked.
    EXPECT_FLOAT_EQ(line[2], 0.5F * 310 + 0.5F * 314);
    // Location 15: 314 at distance 1 weighs 1, so no other line is asked.
    EXPECT_FLOAT_EQ(line[5], 314);
    // Location 16: 314 at distance 2 weighs 1/2; lines 2 and 4 each add theirs with weight 1.
    EXPECT_FLOAT_EQ(line[6], (0.5F * 314 + 216 + 416) / 2.5F);
    EXPECT_EQ(output.Trace(4, 6).Header.TraceType, LiveTraceType);
    // Location 15 is missing too, so the last real header before 16 is that of 14.
    EXPECT_EQ(output.Trace(4, 6).Header.UserDefined1, 314) << "the header of the location before";
}

TEST(Datafill, WithoutInterpolationMissingLocationsAreDead)
{
    const TestData input = CmpLines(3, 4, [](int line, int location) { return line == 2 && location == 11; });
    const JobOutput output = RunStep<Sb3DDatafill>(input, {{"NoInterp", true}});
    const SeismicTrace& missing = output.Trace(2, 1);
    EXPECT_EQ(missing.Header.TraceType, DeadTraceType);
    EXPECT_EQ(missing.Header.CmpLocation, 11);
    // The header is copied from location 10, and then the location and the trace type are set for
    // the new trace.
    EXPECT_EQ(missing.Header.UserDefined1, 210);
    EXPECT_EQ(missing.Samples()[0], 0);
    EXPECT_THAT(RunStep<Sb3DDatafill>(input, {{"MaxInterp", 0}}).Trace(1, 1).Header.TraceType, DeadTraceType);
}

TEST(Datafill, RefusesOtherSortOrdersAndOverfullRecords)
{
    EXPECT_THAT(
        TryStep<Sb3DDatafill>(MakeGathers({.Traces = 2, .Samples = 4}, [](auto&, double) { return 0; }))
            .Console,
        HasSubstr(
            "3D Missing Data Interpolation step requires records to be created at \nchange in CMP Line"));
    TestData crowded = CmpLines(2, 3);
    crowded.Records[0].AddTrace(crowded.Trace(0, 0));
    crowded.Records[0].AddTrace(crowded.Trace(0, 0));
    EXPECT_THAT(TryStep<Sb3DDatafill>(crowded).Console, HasSubstr("A record contains too many traces."));
}

// A trace is filled from the same times of its neighbours, on every line's own axis.
TEST(Datafill, KeepsTheLinesDelayAndRefusesLinesOfAnother)
{
    // Line 2 has no trace at all.
    TestData input = CmpLines(3, 4, [](int line, int) { return line == 2; });
    // The delay is set in the description and in the trace headers, so that the two agree.
    input.Description.StartValue = -100;
    input.Change([](SeismicTrace& trace) { trace.Header.StartTime = -100; });
    const JobOutput output = RunStep<Sb3DDatafill>(input, {{"MaxInterp", 2}});
    for (const SeismicRecord& record : output.Records) {
        for (const SeismicTrace& trace : record)
            EXPECT_EQ(trace.Header.StartTime, -100) << record.RecordNumber;
    }

    for (SeismicTrace& trace : input.Records[2])
        trace.Header.StartTime = 0;
    const JobOutput refused = TryStep<Sb3DDatafill>(input, {{"MaxInterp", 2}});
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console,
                HasSubstr("the traces of record 3 start at 0 ms at 2 ms a sample, those of record "
                          "1 at -100 ms at 2 ms a sample"));
}
