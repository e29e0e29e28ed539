/*
 * Runs the trace analysis report step on small synthetic gathers and checks four results: the
 * kills left in the trace headers, the text of the report file, the lines sent to the host, and
 * the alarm requests. Input gathers mark dead traces by header type, and a test either builds its
 * own job or lets `Analyse` build one around the report step. Most runs go through `RunWithHost`,
 * which collects the output, the report and the host's records into one `Reported`. The alarm
 * count is static and shared by the runs, so it describes only the latest run made that way.
 */
#include "RecordingHost.h"
#include "steps/quality/SbDeadTraceAnalysis.h"
#include "steps/quality/SbTraceAnalysisReport.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

using Report = WithCountingAlarm<SbTraceAnalysisReport>;

/// Records of ten traces, with these traces dead by the type given.
TestData Records(const std::vector<std::vector<int>>& deadTraces, int type = DeadTraceType)
{
    // The signal is time + 1, so even the sample at time 0 is not zero: a trace counts as dead
    // here through its header type, not through empty samples.
    TestData data = MakeGathers({.Records = static_cast<int>(deadTraces.size()), .Traces = 10, .Samples = 20},
                                [](auto&, double time) { return time + 1; });
    for (int record = 0; record < std::ssize(deadTraces); ++record)
        for (const int trace : deadTraces[record])
            data.Trace(record, trace).Header.TraceType = type;
    return data;
}

// What one run leaves behind. It is filled in place through a reference, because the job is given
// the address of `Host` and writes to it during the run.
struct Reported
{
    JobOutput Output;
    QString Report;
    RecordingHost Host;
};

void RunWithHost(Reported& reported, TestJob& job, int threads)
{
    // The counter outlives a run, so without this reset the requests of an earlier run would be
    // added to this one's.
    CountingAlarm::Requests = 0;
    reported.Output = job.Run(threads, &reported.Host);
    reported.Report = job.Project.Read("Report/dead.txt");
}

void Analyse(Reported& reported, const TestData& input, Settings settings, int threads = 1)
{
    TestJob job;
    // The defaults go in front, so a caller's entry of the same name comes later and takes effect;
    // the test of the empty `FileName` relies on that order.
    settings.insert(settings.begin(), {{"FileName", "dead.txt"}, {"AppendToReport", 0}});
    job.Input(input).Then<Report>(settings);
    RunWithHost(reported, job, threads);
}

// True when each trace of the record, counted from 0, carries the killed type. Traces that came in
// with the dead type do not match, so a record that was all dead and left alone is not killed. A
// record without traces would give true.
bool Killed(const JobOutput& output, int record)
{
    return std::ranges::all_of(output.Records.at(record), [](const SeismicTrace& trace) {
        return trace.Header.TraceType == KilledTraceType;
    });
}

} // namespace

TEST(TraceAnalysisReport, ListsTheKillsOfTheDeadTraceAnalysis)
{
    // Five adjacent dead traces: the analysis kills the record, and the report names its kill.
    Reported reported;
    TestJob job;
    // Five adjacent dead traces reach the limit of 5 in the first record, and four in the second
    // do not. With the report's own adjacent and percent kills off, the kills it lists come from
    // the step before it.
    job.Input(Records({{2, 3, 4, 5, 6}, {2, 3, 4, 5}}))
        .Then<SbDeadTraceAnalysis>({{"KillBadRecordsUsingTraceCount", 1}, {"AdjacentDeadTraceLimit", 5}})
        .Then<Report>({{"FileName", "dead.txt"}, {"ReportAdjacentKills", 0}, {"ReportPercentKills", 0}});
    RunWithHost(reported, job, 1);
    ASSERT_TRUE(reported.Output.Completed()) << reported.Output.Console;
    // The kill marks the whole record, so its five live traces are listed with the five dead ones:
    // 10 lines. The second record keeps its 4 plain dead traces.
    EXPECT_EQ(reported.Report.count("Dead Trace Analysis kill"), 10);
    EXPECT_EQ(reported.Report.count("\tDead trace\n"), 4);
    EXPECT_THAT(reported.Report.toStdString(), HasSubstr("1\t10\t0\t0\t0\t0\tDead Trace Analysis kill\n"));
}

TEST(TraceAnalysisReport, JudgesRecordsByTheirRunsAndShareOfDeadTraces)
{
    // Record 1: a run of 2 reaches the adjacent limit; 2: one dead trace, good; 3: all dead; 4: 2 of 10,
    // not adjacent, at a 20 % limit.
    const TestData input = Records({{4, 5}, {7}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 8}});
    Reported reported;
    Analyse(reported, input, {{"PercentDeadLimit", 20}, {"IssueAudioAlarm", 1}, {"DisplayReportWindow", 1}});
    ASSERT_TRUE(reported.Output.Completed()) << reported.Output.Console;
    // `Killed` counts records from 0, while the report's field files start at 1. Record 1 also has
    // 2 of 10 traces dead, which is 20 %, yet it is reported for its run alone.
    EXPECT_TRUE(Killed(reported.Output, 0));
    EXPECT_FALSE(Killed(reported.Output, 1));
    EXPECT_FALSE(Killed(reported.Output, 2));
    EXPECT_TRUE(Killed(reported.Output, 3));
    EXPECT_EQ(reported.Output.Samples(0, 4), input.Samples(0, 4));

    const std::string report = reported.Report.toStdString();
    EXPECT_THAT(
        report,
        HasSubstr("    Adjacent dead trace limit : 2    Number of adjacent dead traces in Field File 1 : 2"));
    EXPECT_THAT(report, HasSubstr("    All traces in record are dead."));
    EXPECT_THAT(report,
                HasSubstr("    Dead trace limit : 20/%    Percentage of dead traces in Field File 4 : 20"));
    // The total is 2 although three records were bad: the one that arrived all dead is not killed
    // and does not add to it.
    EXPECT_THAT(report,
                HasSubstr("\t Total number of records processed 4, total number of dead records = 2 \n"));
    // Two bad records and the dead one sound the alarm; a window hears of the two kills.
    EXPECT_EQ(CountingAlarm::Requests, 3);
    EXPECT_EQ(reported.Host.Lines,
              QStringList(
                  {"Killing record due to exceeding adjacent dead trace limit - \tField File 1\tSource Line "
                   "0\tSource Location 0\n",
                   "Killing record due to exceeding percent dead trace limit - \tField File 4\tSource Line "
                   "0\tSource Location 0\n"}));
    // One post and one close serve the whole run, not one for each kill.
    EXPECT_EQ(reported.Host.Posted, 1);
    EXPECT_EQ(reported.Host.Closed, 1);
}

TEST(TraceAnalysisReport, OneHeadAndOneTotalsLineAtAnyThreadCount)
{
    // Each of the 40 records has a run of 2, enough for the default adjacent limit, so the total
    // of dead records must be 40 too.
    std::vector<std::vector<int>> dead(40, std::vector<int>{3, 4});
    Reported one, eight;
    Analyse(one, Records(dead), {}, 1);
    Analyse(eight, Records(dead), {}, 8);
    ASSERT_TRUE(eight.Output.Completed()) << eight.Output.Console;
    EXPECT_EQ(eight.Report.count("Time stamp :"), 1);
    EXPECT_EQ(eight.Report.count("Total number of records processed 40, total number of dead records = 40"),
              1);
    // The head holds a time stamp that may differ between the runs, so the comparison starts at
    // the column titles. Equal text from there on means eight threads also keep the order of the
    // records.
    const auto afterHead = [](const QString& report) { return report.mid(report.indexOf("ffid")); };
    EXPECT_EQ(afterHead(eight.Report), afterHead(one.Report));
}

TEST(TraceAnalysisReport, GeometryKillsNeitherCountNorBreakRunsUnlessUsed)
{
    TestData input = Records({{3, 5}});
    input.Trace(0, 4).Header.TraceType = SbTraceAnalysisReport::GeometryKill;
    Reported ignored, used;
    // A limit of 3 tells the two runs apart: without the geometry kill on trace 4 only traces 3
    // and 5 count, which makes 2; with it, traces 3 to 5 form a run of 3. Percent kills are off so
    // that the run alone decides.
    Analyse(ignored, input, {{"AdjacentTraceLimit", 3}, {"ReportPercentKills", 0}});
    Analyse(used, input, {{"AdjacentTraceLimit", 3}, {"ReportPercentKills", 0}, {"UseGeometryKills", 1}});
    EXPECT_FALSE(Killed(ignored.Output, 0));
    EXPECT_TRUE(Killed(used.Output, 0));
    EXPECT_THAT(ignored.Report.toStdString(), HasSubstr("\tGeometry kill\n"));
    EXPECT_THAT(ignored.Report.toStdString(),
                HasSubstr("Number of dead traces in record = 2  Number of dead traces from geometry = 1"));

    SbTraceAnalysisReport step;
    EXPECT_EQ(step.KillLabel(418), "");
    EXPECT_EQ(step.KillLabel(4130), "Dominant Frequency kill");
    step.ReportProcessKills = false;
    EXPECT_EQ(step.KillLabel(34), "");
}

TEST(TraceAnalysisReport, AppendsAfterALineOfDashesAndFailsWithoutAReport)
{
    TestJob job;
    // Built without `Analyse`, which turns appending off. Both runs use the same job and so the
    // same project, where the second finds the report of the first.
    job.Input(Records({{1}})).Then<Report>({{"FileName", "dead.txt"}});
    RequireCompleted(job.Run());
    RequireCompleted(job.Run());
    const QString report = job.Project.Read("Report/dead.txt");
    EXPECT_EQ(report.count("Time stamp :"), 2);
    EXPECT_THAT(report.toStdString(), HasSubstr("\n\n" + std::string(120, '-') + "\nTime stamp :"));

    Reported unnamed;
    Analyse(unnamed, Records({{1}}), {{"FileName", ""}});
    EXPECT_THAT(unnamed.Output.Console, HasSubstr("the report file name is empty"));
}

// A limit of 0 or below would make every record bad, and one above 100 none; where the share is not judged,
// the limit is not read. The ends run.
TEST(TraceAnalysisReport, APercentLimitOutsideAShareIsRefused)
{
    const TestData input = Records({{4, 5}});
    for (const auto& [limit, says] : std::initializer_list<std::pair<double, const char*>>{
             {0, "PercentDeadLimit must be above 0, and at most 100, not 0."},
             {-1, "PercentDeadLimit must be above 0, and at most 100, not -1."},
             {1e9, "PercentDeadLimit must be above 0, and at most 100, not 1e+09."}}) {
        Reported reported;
        Analyse(reported, input, {{"PercentDeadLimit", limit}});
        EXPECT_TRUE(reported.Output.Failed()) << says;
        EXPECT_THAT(reported.Output.Console, HasSubstr(says));
    }
    // The upper end, 100, is allowed, and so is a fraction of a percent. The limit of 0 refused
    // above passes once percent kills are off.
    for (const auto& settings :
         std::initializer_list<Settings>{{{"PercentDeadLimit", 100}},
                                         {{"PercentDeadLimit", 0.5}},
                                         {{"ReportPercentKills", false}, {"PercentDeadLimit", 0}}}) {
        Reported reported;
        Analyse(reported, input, settings);
        EXPECT_TRUE(reported.Output.Completed()) << reported.Output.Console;
    }
}
