/*
 * Kills traces of the output record in up to four switched stages that ProcessRecord runs in a
 * fixed order. The trace headers are the sole state that passes between stages: each one reads the
 * dead state of Output() anew and writes its kills back there. The two receiver-line stages group
 * record positions by line through LinesOfRecord, decide on the counts, and mark traces through
 * KillAll or KillRecord. Describe ties the check of each limit to the switch of its stage.
 */
#include "steps/quality/SbDeadTraceAnalysis.h"

#include "engine/ParameterTable.h"
#include "steps/kit/ReportWindow.h"

const StepInfo SbDeadTraceAnalysis::Info{
    .Code = 1216,
    .Title = "Kill Traces Analysis",
    .Help = "QualityAnalysisSteps.html#DeadTraceAnalysis",
    .Summary = "Kills traces by a header relation, and receiver lines and records with too many dead traces.",
    .MultiThread = true,
};

void SbDeadTraceAnalysis::Describe(ParameterTable& table)
{
    table.Add("DisplayReportWindow", DisplayReportWindow, "signal a report window");
    table.Add("KillUsingHeaderValues", KillUsingHeaderValues, "kill the traces for which the relation holds");
    table.Add("IfLeftOperand", IfLeftOperand, "header key on the left of the relation");
    table.Add("IfRelation", IfRelation, "0 >, 1 >=, 2 <, 3 <=, 4 ==, 5 !=")
        .OneOf({Relation::Greater, Relation::GreaterOrEqual, Relation::Less, Relation::LessOrEqual,
                Relation::Equal, Relation::NotEqual});
    table.Add("IfRightOperand", IfRightOperand, "header key on the right; 0 for the constant");
    table.Add("IfConstant", IfConstant, "the constant on the right");
    table.Add("KillRcvLineUsingAdjacentDead", KillRcvLineUsingAdjacentDead,
              "kill receiver lines with a longer run of adjacent dead traces than the limit");
    // A limit below what any line or record holds would kill every one of them, the sound ones too.
    table.Add("RcvAdjacentDeadTraceLimit", RcvAdjacentDeadTraceLimit, "adjacent dead traces on a line")
        .AtLeast(0)
        .CheckedIf(KillRcvLineUsingAdjacentDead, "with KillRcvLineUsingAdjacentDead on");
    table.Add("KillRcvLineUsingPercentDead", KillRcvLineUsingPercentDead,
              "kill receiver lines with a larger share of dead traces than the limit");
    table.Add("RcvPercentDeadTraceLimit", RcvPercentDeadTraceLimit, "dead traces of a line, %")
        .AtLeast(0)
        .CheckedIf(KillRcvLineUsingPercentDead, "with KillRcvLineUsingPercentDead on");
    table.Add("KillRecordsRcvlineCount", KillRecordsRcvlineCount,
              "kill records with at least the limit of wholly dead receiver lines");
    // The floor is 1, and not 0, since this limit is met with >=: at 0 a record without one dead
    // line would meet it. The limits that are compared with > may be 0.
    table.Add("RcvLineDeadCount", RcvLineDeadCount, "dead receiver lines of a record")
        .AtLeast(1)
        .CheckedIf(KillRecordsRcvlineCount, "with KillRecordsRcvlineCount on");
    table.Add("KillRecordsRcvlinePercent", KillRecordsRcvlinePercent,
              "kill records with at least the limit's share of dead receiver lines");
    table.Add("RcvLineDeadPercent", RcvLineDeadPercent, "dead receiver lines of a record, %")
        .Above(0)
        .CheckedIf(KillRecordsRcvlinePercent, "with KillRecordsRcvlinePercent on");
    table.Add("KillBadRecordsUsingTraceCount", KillBadRecordsUsingTraceCount,
              "kill records with a run of at least the limit of adjacent dead traces");
    table.Add("AdjacentDeadTraceLimit", AdjacentDeadTraceLimit, "adjacent dead traces of a record")
        .AtLeast(1)
        .CheckedIf(KillBadRecordsUsingTraceCount, "with KillBadRecordsUsingTraceCount on");
    table.Add("KillBadRecordsUsingPercent", KillBadRecordsUsingPercent,
              "kill records with a larger share of dead traces than the limit");
    table.Add("PercentDeadTraceLimit", PercentDeadTraceLimit, "dead traces of a record, %")
        .AtLeast(0)
        .CheckedIf(KillBadRecordsUsingPercent, "with KillBadRecordsUsingPercent on");
}

void SbDeadTraceAnalysis::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(IfRightOperand);
    Output().Dataset->HeaderKeys.DeclareAddedKey(IfLeftOperand);
}

bool SbDeadTraceAnalysis::ProcessRecord()
{
    // The order matters. Traces killed here count as dead for the lines below, and lines killed
    // there count as dead for the record. Either switch of a pair starts the stage, which tests
    // its own switches again before it applies a limit.
    if (KillUsingHeaderValues)
        KillTracesByHeaderRelation();
    if (KillRcvLineUsingAdjacentDead || KillRcvLineUsingPercentDead)
        KillReceiverLines();
    if (KillRecordsRcvlineCount || KillRecordsRcvlinePercent)
        KillRecordByDeadLines();
    if (KillBadRecordsUsingTraceCount || KillBadRecordsUsingPercent)
        KillRecordByDeadTraces();
    return true;
}

void SbDeadTraceAnalysis::KillTracesByHeaderRelation()
{
    for (SeismicTrace& trace : Output()) {
        const double left = trace.HeaderValueDouble(IfLeftOperand);
        // The float constant is widened to double for the comparison, so 0.1 becomes 0.10000000149
        // and does not equal a header double of 0.1. Whole numbers up to 16,777,216 stay exact.
        const double right = IfRightOperand == TraceHeaderKey::None ? static_cast<double>(IfConstant)
                                                                    : trace.HeaderValueDouble(IfRightOperand);
        // This stage uses Header.Kill() and not the AnalysisKill code. A trace killed here takes
        // that code later if a following stage kills its line or its record.
        if (Holds(IfRelation, left, right))
            trace.Header.Kill();
    }
}

void SbDeadTraceAnalysis::KillAll(std::span<const int> positions)
{
    // The positions are those that LinesOfRecord counted, so no trace may be added, removed or
    // moved in between. Traces that were dead already get the code too, in place of their former
    // type.
    for (const int position : positions) {
        TraceHeaderValues& header = Output()[position].Header;
        header.TraceType = AnalysisKill;
        header.UserDefined6 = AnalysisKill;
    }
}

void SbDeadTraceAnalysis::KillRecord()
{
    for (SeismicTrace& trace : Output()) {
        trace.Header.TraceType = AnalysisKill;
        trace.Header.UserDefined6 = AnalysisKill;
    }
}

// Dead holds just those lines with at least one dead trace, so its readers must look a line up
// with find. A line in All has at least one trace, which makes its size fit to divide by. The
// lists are made anew for each stage, because the stage before may have killed traces.
SbDeadTraceAnalysis::ReceiverLines SbDeadTraceAnalysis::LinesOfRecord()
{
    ReceiverLines lines;
    for (int position = 0; const SeismicTrace& trace : Output()) {
        const auto line = static_cast<float>(trace.Header.ReceiverLine);
        lines.All[line].push_back(position);
        if (trace.IsDead())
            lines.Dead[line].push_back(position);
        ++position;
    }
    return lines;
}

// A run counts record positions that follow each other among the line's dead traces.
void SbDeadTraceAnalysis::KillReceiverLines()
{
    const ReceiverLines lines = LinesOfRecord();
    for (const auto& [line, all] : lines.All) {
        const auto found = lines.Dead.find(line);
        const std::vector<int> none;
        // The named empty vector lets both branches be lvalues, so the reference binds without a
        // copy and does not dangle.
        const std::vector<int>& dead = found == lines.Dead.end() ? none : found->second;
        // The integer division drops the fraction before the > test, so a limit of 10 is passed
        // from 11 % on: 2 dead of 19 give 10 and the line stays, 2 of 18 give 11 and it goes.
        bool kill = KillRcvLineUsingPercentDead &&
                    static_cast<int>(dead.size() * 100 / all.size()) > RcvPercentDeadTraceLimit;
        if (KillRcvLineUsingAdjacentDead) {
            // With a limit of 5, dead positions 10 to 15 make a run of 6 and kill the line.
            // Positions 10, 11, 12, 14, 15, 16 make two runs of 3, for the gap at 13 starts the
            // count again, whether a live trace or another line's stands there.
            for (int entry = 1, run = 1; entry < std::ssize(dead) && !kill; ++entry) {
                run = dead[entry] == dead[entry - 1] + 1 ? run + 1 : 1;
                kill = run > RcvAdjacentDeadTraceLimit;
            }
        }
        // Each position belongs to one line, so a kill here cannot change the lists of the lines
        // still to come.
        if (kill)
            KillAll(all);
    }
}

void SbDeadTraceAnalysis::KillRecordByDeadLines()
{
    const ReceiverLines lines = LinesOfRecord();
    int deadLines = 0;
    for (const auto& [line, all] : lines.All) {
        const auto found = lines.Dead.find(line);
        if (found != lines.Dead.end() && found->second.size() == all.size())
            ++deadLines;
    }
    const int lineCount = static_cast<int>(lines.All.size());
    // Both limits are met with >=, unlike those of a line: 1 dead line of 5 gives 20 and meets a
    // limit of 20. The dropped fraction does not matter against a whole limit. An empty record has
    // no lines, and lineCount > 0 keeps it from the division.
    if ((KillRecordsRcvlineCount && deadLines >= RcvLineDeadCount) ||
        (lineCount > 0 && KillRecordsRcvlinePercent && deadLines * 100 / lineCount >= RcvLineDeadPercent))
        KillRecord();
}

void SbDeadTraceAnalysis::KillRecordByDeadTraces()
{
    int dead = 0, run = 0;
    bool kill = false;
    for (const SeismicTrace& trace : Output()) {
        if (!trace.IsDead()) {
            run = 0;
            continue;
        }
        ++dead;
        ++run;
        // The run goes by record order across receiver lines, and kill stays set once a run has
        // reached the limit, even if later runs are shorter.
        kill = kill || (KillBadRecordsUsingTraceCount && run >= AdjacentDeadTraceLimit);
    }
    const int traces = Output().TraceCount();
    if (traces > 0 && KillBadRecordsUsingPercent) {
        // The fraction is kept here: 21 dead of 200 give 10.5 and pass a limit of 10, while
        // exactly 10 % does not.
        const auto percent = static_cast<float>(static_cast<double>(dead) * 100.0 / traces);
        kill = kill || percent > static_cast<float>(PercentDeadTraceLimit);
    }
    if (kill)
        KillRecord();
}

void SbDeadTraceAnalysis::PostModelessDialog()
{
    if (DisplayReportWindow)
        emit PostStepModelessDialog(this);
}

// The report window, if a host shows one, closes with the job.
void SbDeadTraceAnalysis::FinalizeJob()
{
    // Copies of the step leave the window alone, so that it is closed by the step that is not a
    // copy.
    if (IsCopy() || !DisplayReportWindow)
        return;
    CloseReportWindow(*this);
}
