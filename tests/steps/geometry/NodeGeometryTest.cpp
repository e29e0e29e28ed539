#include "steps/geometry/SbNodeGeometry.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

struct Moment
{
    int Day; ///< Year x 1000 + day of the year.
    int Hours, Minutes, Seconds;
};

TestData Traces(const std::vector<Moment>& moments)
{
    TestData data = MakeGathers({.Traces = static_cast<int>(moments.size()), .Samples = 5},
                                [](const TraceHeaderValues& header, double) { return header.Channel; });
    for (std::size_t i = 0; i < moments.size(); ++i) {
        TraceHeaderValues& header = data.Trace(0, static_cast<int>(i)).Header;
        header.UserDefined1 = static_cast<float>(moments[i].Day);
        header.Cmp = static_cast<float>(moments[i].Hours);
        header.CmpLine = static_cast<float>(moments[i].Minutes);
        header.CmpLocation = static_cast<float>(moments[i].Seconds);
        header.SourceLine = 5;
        header.SourceLocation = 6;
    }
    return data;
}

} // namespace

TEST(NodeGeometry, FindsTheNodeDeployedAtEachTrace)
{
    constexpr int April5 = 2017095;
    const std::vector<Moment> moments = {
        {April5, 16, 10, 0},   // node 1
        {April5, 16, 8, 50},   // 2 s before node 1's start: still node 1
        {April5, 16, 8, 49},   // before it
        {April5, 16, 16, 24},  // 2 s after its end
        {2017100, 23, 59, 30}, // node 63, on 10 April
        {2017101, 0, 1, 0},    // node 63, on 11 April
        {2017110, 21, 5, 0},   // node 376
        {2016095, 16, 10, 0},  // a year too early
    };
    const JobOutput output = RunStep<SbNodeGeometry>(Traces(moments), {}, 2);
    const std::vector<float> nodes = {1, 1, 6, 1, 63, 63, 376, 6};
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const TraceHeaderValues& header = output.Trace(0, static_cast<int>(i)).Header;
        const bool matched = nodes[i] != 6;
        EXPECT_EQ(header.SourceLocation, nodes[i]) << i;
        EXPECT_EQ(header.SourceLine, matched ? 100 : 5) << i;
        EXPECT_EQ(header.TraceType, matched ? LiveTraceType : 18) << i;
        EXPECT_EQ(output.Trace(0, static_cast<int>(i)).Samples()[2], static_cast<double>(i + 1));
    }
    EXPECT_THAT(output.Console, testing::Not(HasSubstr("flagged as dead")));
}

TEST(NodeGeometry, ReportsARecordWithoutAnyNode)
{
    const JobOutput output = RunStep<SbNodeGeometry>(Traces({{2017095, 1, 2, 3}}));
    EXPECT_EQ(output.Trace().Header.TraceType, 18);
    EXPECT_THAT(output.Console,
                HasSubstr("\t All traces in record have been flagged as dead due to geometry, Date 2017095"));
    EXPECT_THAT(output.Console, HasSubstr("\t    Trace Time 01:02:03"));
}

// A job none of whose traces any deployment covers says so at its end, naming the step and why, once at any
// number of workers; one trace covered in any record says nothing.
TEST(NodeGeometry, AJobWhoseEveryTraceIsKilledSaysWhy)
{
    const TestData none = Traces({{2017095, 1, 2, 3}, {2017095, 1, 2, 4}, {2016095, 16, 10, 0}});
    for (const int threads : {1, 3}) {
        const JobOutput output = RunStep<SbNodeGeometry>(none, {}, threads);
        EXPECT_THAT(output.Console, HasSubstr("Apply Node Geometry: every live trace of the job (3) was "
                                              "killed: no node deployment"));
        EXPECT_THAT(output.Console, HasSubstr("5 to 20 April 2017"));
    }
    const TestData some = Traces({{2017095, 1, 2, 3}, {2017095, 16, 10, 0}});
    EXPECT_THAT(RunStep<SbNodeGeometry>(some).Console, testing::Not(HasSubstr("every live trace")));
}
