/*
 * Runs the dead trace analysis on one small record at a time and reads the result from the trace
 * types in the headers. Record sets up receiver lines and dead traces, Types lists the types that
 * come out, and RecordKilled tells whether the whole record died. The cases sit on both sides of
 * each limit, since some limits kill when they are reached and others only when they are passed.
 */
#include "steps/quality/SbDeadTraceAnalysis.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

namespace {

/// One record of traces on receiver lines, with the dead ones marked plainly dead.
TestData Record(const std::vector<int>& lines, const std::vector<int>& dead)
{
    // Dead and live traces get the same rising samples, so the header type alone tells them apart.
    TestData data = MakeGathers({.Traces = static_cast<int>(lines.size()), .Samples = 20},
                                [](auto&, double time) { return time + 1; });
    for (int trace = 0; trace < std::ssize(lines); ++trace)
        data.Trace(0, trace).Header.ReceiverLine = lines[trace];
    for (const int trace : dead)
        data.Trace(0, trace).Header.TraceType = DeadTraceType;
    return data;
}

std::vector<int> Types(const JobOutput& output)
{
    std::vector<int> types;
    for (const SeismicTrace& trace : output.Records.at(0))
        types.push_back(trace.Header.TraceType);
    return types;
}

// Traces that went in dead must carry the kill type too; a record without traces would also count
// as killed.
bool RecordKilled(const JobOutput& output)
{
    return std::ranges::all_of(Types(output),
                               [](int type) { return type == SbDeadTraceAnalysis::AnalysisKill; });
}

} // namespace

TEST(DeadTraceAnalysis, AdjacentDeadTracesKillTheRecordFromTheLimitOn)
{
    const std::vector<int> oneLine(12, 1);
    // The limit is reached, not passed: a run of five kills at 5. The second record has six dead
    // traces, but its longest run is four, so it survives.
    const Settings byCount{{"KillBadRecordsUsingTraceCount", 1}, {"AdjacentDeadTraceLimit", 5}};
    const JobOutput five = RunStep<SbDeadTraceAnalysis>(Record(oneLine, {3, 4, 5, 6, 7}), byCount);
    EXPECT_TRUE(RecordKilled(five));
    EXPECT_EQ(five.Records[0][0].Header.UserDefined6, 2082);
    EXPECT_EQ(five.Samples(0, 0), Record(oneLine, {}).Samples(0, 0));
    EXPECT_FALSE(RecordKilled(RunStep<SbDeadTraceAnalysis>(Record(oneLine, {3, 4, 5, 6, 8, 9}), byCount)));

    // 1 of 10 at a limit of 10 % survives; 2 of 10 do not.
    const std::vector<int> ten(10, 1);
    const Settings byShare{{"KillBadRecordsUsingPercent", 1}, {"PercentDeadTraceLimit", 10}};
    EXPECT_FALSE(RecordKilled(RunStep<SbDeadTraceAnalysis>(Record(ten, {4}), byShare)));
    EXPECT_TRUE(RecordKilled(RunStep<SbDeadTraceAnalysis>(Record(ten, {4, 7}), byShare)));
}

TEST(DeadTraceAnalysis, ReceiverLinesDieByTheirShareOrRunOfDeadTraces)
{
    // Line 1: positions 0 to 2, line 2: 3 to 8.
    const std::vector<int> lines{1, 1, 1, 2, 2, 2, 2, 2, 2};
    const struct
    {
        Settings Given;
        std::vector<int> Dead;
        bool FirstLineKilled, SecondLineKilled;
    } cases[] = {
        {{{"KillRcvLineUsingPercentDead", 1}, {"RcvPercentDeadTraceLimit", 66}}, {0, 1}, false, false},
        {{{"KillRcvLineUsingPercentDead", 1}, {"RcvPercentDeadTraceLimit", 65}}, {0, 1}, true, false},
        {{{"KillRcvLineUsingAdjacentDead", 1}, {"RcvAdjacentDeadTraceLimit", 2}}, {4, 5}, false, false},
        {{{"KillRcvLineUsingAdjacentDead", 1}, {"RcvAdjacentDeadTraceLimit", 2}}, {4, 5, 6}, false, true},
        {{{"KillRcvLineUsingAdjacentDead", 1}, {"RcvAdjacentDeadTraceLimit", 2}}, {4, 6, 8}, false, false},
    };
    for (const auto& next : cases) {
        const std::vector<int> types =
            Types(RunStep<SbDeadTraceAnalysis>(Record(lines, next.Dead), next.Given));
        // Traces 2 and 7 are in no case's dead list, so a kill type on them can only come from the
        // kill of their line.
        EXPECT_EQ(types[2] == SbDeadTraceAnalysis::AnalysisKill, next.FirstLineKilled) << next.Dead.size();
        EXPECT_EQ(types[7] == SbDeadTraceAnalysis::AnalysisKill, next.SecondLineKilled) << next.Dead.size();
    }
}

TEST(DeadTraceAnalysis, LaterStagesSeeTheKillsOfEarlierOnes)
{
    // Stage 1 kills channels above 3 of line 2, which then counts as a dead line for stage 3.
    const std::vector<int> lines{1, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    const Settings byHeader{{"KillUsingHeaderValues", 1},
                            {"IfLeftOperand", static_cast<int>(TraceHeaderKey::Channel)},
                            {"IfRelation", static_cast<int>(Relation::Greater)},
                            {"IfRightOperand", 0},
                            {"IfConstant", 3}};
    TestData input = Record(lines, {});
    for (int trace = 5; trace < 10; ++trace)
        input.Trace(0, trace).Header.Channel = 1;
    const std::vector<int> partly = Types(RunStep<SbDeadTraceAnalysis>(input, byHeader));
    EXPECT_EQ(partly, std::vector<int>({1, 1, 1, 34, 34, 1, 1, 1, 1, 1}));

    // One dead line of five is 20 %.
    const auto withLines = [&](int percent) {
        // The header kill stays switched on, as the input has no dead traces of its own. This
        // limit kills when reached: 20 % dies at 20 and survives at 21.
        Settings settings = byHeader;
        settings.insert(settings.end(), {{"KillRecordsRcvlinePercent", 1}, {"RcvLineDeadPercent", percent}});
        return settings;
    };
    EXPECT_TRUE(RecordKilled(RunStep<SbDeadTraceAnalysis>(input, withLines(20))));
    EXPECT_FALSE(RecordKilled(RunStep<SbDeadTraceAnalysis>(input, withLines(21))));
}
