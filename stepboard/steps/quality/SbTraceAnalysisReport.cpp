/*
 * Examines the traces of each record, lists the dead ones that have a label, and judges the record
 * by its runs and its share of dead traces. ProcessRecord drives this: CountDeadTraces takes the
 * census and writes the trace lines, WriteBlock words the verdict, and the finished text is filed
 * in the journal under the record's number. The step and its copies share one Job, whose lock
 * guards the two counters. The original alone prepares the heading and the alarm before processing
 * and writes the report after it.
 */
#include "steps/quality/SbTraceAnalysisReport.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/kit/ReportWindow.h"

#include <QDateTime>
#include <QFileInfo>

const StepInfo SbTraceAnalysisReport::Info{
    .Code = 1214,
    .Title = "Trace Analysis Report",
    .Help = "QualityAnalysisSteps.html#TraceAnalysisReport",
    .Summary =
        "Reports every dead trace with the reason for its kill, and kills records with too many dead traces.",
    .MultiThread = true,
    .WritesFiles = true,
};

namespace {

// The rules below are built from this string while the program starts. Objects of one source file
// are initialised in the order of their definition, so it has to stay first.
const QString Stars = QString(69, '*');
// The rules differ in their line ends: this one only starts with one, CloseRule only ends with
// one, and FullRule has both, for the report, where the pieces are joined without separators.
const QString OpenRule = "\n" + Stars;
const QString CloseRule = Stars + "\n";
const QString FullRule = "\n" + Stars + "\n";
const char* const AllFlagged = "    All traces in record have been flagged as dead.";

struct KillCode
{
    int TraceType;
    const char* Label;
};

/// The types that processes give the traces that they kill, in the order in which they are looked for.
const KillCode ProcessKills[] = {{2082, "Dead Trace Analysis kill"}, {98, "Signal to Noise kill"},
                                 {4130, "Dominant Frequency kill"},  {162, "Spectral Semblance kill"},
                                 {290, "Power Decay kill"},          {34, "Process kill"}};

// Gives up to six significant digits and no trailing zeros: one third of 100 prints as 33.3333,
// and 6.0 as 6.
QString General(double value) { return QString("%1").arg(value); }

} // namespace

void SbTraceAnalysisReport::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.AddPath("AlarmFileName", AlarmFileName, ProjectFolder::Program, "the alarm's sound, an mp3 file");
    // Listing and counting are separate choices. By default a geometry kill gets its line in the
    // report but does not add to the dead traces by which the record is judged.
    table.Add("ReportGeometryKills", ReportGeometryKills, "list the traces that the geometry killed");
    table.Add("UseGeometryKills", UseGeometryKills, "count the geometry's kills as dead traces");
    table.Add("ReportProcessKills", ReportProcessKills, "list the traces that processes killed");
    table.Add("ReportAdjacentKills", ReportAdjacentKills, "judge records by their runs of dead traces");
    table.Add("ReportPercentKills", ReportPercentKills, "judge records by their share of dead traces");
    // At 0 every record would be bad, and above 100 none.
    table.Add("PercentDeadLimit", PercentDeadLimit, "share of dead traces that makes a record bad, %")
        .Above(0)
        .AtMost(100)
        .CheckedIf(ReportPercentKills, "with ReportPercentKills on");
    // A run of none is found in every record, which would make each of them bad.
    table.Add("AdjacentTraceLimit", AdjacentTraceLimit, "run of dead traces that makes a record bad")
        .AtLeast(1)
        .CheckedIf(ReportAdjacentKills, "with ReportAdjacentKills on");
    table.Add("ReportPriorDeadRecords", ReportPriorDeadRecords, "report records whose traces are all dead");
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table.Add("KillBadRecords", KillBadRecords, "kill the bad records");
    table.Add("IssueAudioAlarm", IssueAudioAlarm, "sound the alarm for each bad record");
    table.Add("Volume", Volume, "of the alarm, 0 to 100; a value beyond them is held to them");
    table.Add("SendReportViaFtp", SendReportViaFtp, "upload the report");
    table.Add("DisplayReportWindow", DisplayReportWindow, "signal a report window");
}

QString SbTraceAnalysisReport::GetFileName() const { return Reports::ReportPath(*this, FileName); }

// The report itself need not exist yet, only its folder. The sound file matters only while the
// alarm is on.
bool SbTraceAnalysisReport::CheckFiles() const
{
    return QFileInfo(FileName).dir().exists() && (!IssueAudioAlarm || QFileInfo(AlarmFileName).isFile());
}

// The fraction of the volume is dropped: 50.9 becomes 50.
std::shared_ptr<AudioAlarm> SbTraceAnalysisReport::MakeAlarm() const
{
    return MediaAlarm(AlarmFileName, static_cast<int>(Volume));
}

// Stays silent when the alarm is switched off or when none was made for the job.
void SbTraceAnalysisReport::Alarm() const
{
    if (IssueAudioAlarm && m_job->Alarm)
        m_job->Alarm->Sound();
}

// A record without traces is judged too: a limit of 0 % flags it.
bool SbTraceAnalysisReport::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    ProcessEmptyRecords();
    m_job = &Shared<Job>();
    // A copy needs only the pointer to the shared job. Going further would repeat the checks and
    // replace the heading and the alarm that the original has made.
    if (IsCopy())
        return true;
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    // Tried before any record is processed, so that a path that fails stops the job now and not
    // after all its work, when the report is written.
    if (!Reports::TryReport(*this, GetFileName(), "FileName"))
        return false;
    // The time is that of the job's start. The first six column titles must keep the order of
    // Census::Last, whose values are written under them, with the label as the seventh.
    m_job->Head = "Time stamp :\t" + QDateTime::currentDateTime().toString(Qt::TextDate) + "\n" +
                  "ffid\tchannel\tsrcLine\tsrcLoc\trcvLine\trcvLoc\tDead Trace Type\n";
    if (IssueAudioAlarm)
        m_job->Alarm = MakeAlarm();
    return true;
}

// Type 2 has its label whatever the switches say. Type 98 gives "Signal to Noise kill" only with
// ReportProcessKills on, and type 18 needs ReportGeometryKills. A type with no label gets no line,
// but its trace can still count as dead.
QString SbTraceAnalysisReport::KillLabel(int traceType) const
{
    if (traceType == GeometryKill && ReportGeometryKills)
        return "Geometry kill";
    if (ReportProcessKills)
        for (const KillCode& kill : ProcessKills)
            if (kill.TraceType == traceType)
                return kill.Label;
    return traceType == ArrivedDead ? "Dead trace" : QString();
}

// A geometry kill that does not count neither extends nor breaks a run.
SbTraceAnalysisReport::Census SbTraceAnalysisReport::CountDeadTraces(QString& lines) const
{
    Census census;
    // With a limit of 2, the traces dead, dead, live, dead give runs of 1, 2, 0 and 1: the limit
    // is reached, the longest run is 2, and 3 dead of 4 make 75 %.
    int run = 0;
    for (const SeismicTrace& trace : Input()) {
        const int type = trace.Header.TraceType;
        if (!trace.IsDead()) {
            run = 0;
            continue;
        }
        // Counted apart from Dead: with UseGeometryKills off, a record with three geometry kills
        // and no others has Geometry 3 and Dead 0.
        if (ReportGeometryKills && type == GeometryKill)
            ++census.Geometry;
        if (UseGeometryKills || type != GeometryKill) {
            ++census.Dead;
            ++run;
        }
        const TraceHeaderValues& header = trace.Header;
        // Overwritten by each dead trace, so messages about the record carry the location of its
        // last one. It stays all zeros when no trace is dead.
        census.Last = {header.FieldFile,    header.Channel,
                       header.SourceLine,   static_cast<int>(header.SourceLocation),
                       header.ReceiverLine, static_cast<int>(header.ReceiverLocation)};
        if (const QString label = KillLabel(type); !label.isEmpty()) {
            for (const int value : census.Last)
                lines += QString::number(value) + "\t";
            lines += label + "\n";
        }
        // Tested at each dead trace, since the next live one resets the run. Shorter runs are not
        // kept: with a limit of 3 and a longest run of 2, LongestRun remains 0.
        if (ReportAdjacentKills && run >= AdjacentTraceLimit) {
            census.AdjacentReached = true;
            census.LongestRun = std::max(census.LongestRun, run);
        }
    }
    // A record without traces would divide by zero, so its share stays 0. The division is done in
    // double to keep the fraction: 1 dead of 16 gives 6.25, not 6.
    if (!Input().IsEmpty())
        census.Percent = static_cast<float>(static_cast<double>(census.Dead) * 100 / Input().TraceCount());
    // Reaching the limit is enough: 6 dead of 100 make a record bad at a limit of 6.
    census.PercentReached = ReportPercentKills && census.Percent >= PercentDeadLimit;
    return census;
}

QString SbTraceAnalysisReport::Location(const Census& census) const
{
    return QString("\tField File %1\tSource Line %2\tSource Location %3\n")
        .arg(census.Last[0])
        .arg(census.Last[2])
        .arg(census.Last[3]);
}

// The console has the rows of the block, the report its pieces, which run on where they have no line end.
// With both limits reached the block has both parts; the close rule of the percentage's alone is black.
void SbTraceAnalysisReport::WriteBlock(const Census& census, QString& text) const
{
    const bool adjacent = ReportAdjacentKills && census.AdjacentReached;
    const bool percent = ReportPercentKills && census.PercentReached;
    const QString fieldFile = QString::number(census.Last[0]);
    // Each entry becomes a message of its own, while the same content is appended to the report
    // text as one string.
    QStringList console{OpenRule, Location(census)};
    text += FullRule + Location(census);
    if (adjacent) {
        console
            << "!!! Record exceeded adjacent dead trace limit"
            << QString(
                   "    Adjacent trace limit : %1\t\t\tNumber of adjacent dead traces in Field File %2 : %3")
                   .arg(AdjacentTraceLimit)
                   .arg(fieldFile)
                   .arg(census.LongestRun);
        text += "!!! Record exceeded adjacent dead trace limit\n" +
                QString("    Adjacent dead trace limit : %1").arg(AdjacentTraceLimit) +
                QString("    Number of adjacent dead traces in Field File %1 : %2")
                    .arg(fieldFile)
                    .arg(census.LongestRun);
    }
    if (percent) {
        console << "\n!!! Record exceeded number of dead traces per record"
                << QString("    Dead trace limit : %1/%\t\t\tPercentage of dead traces in Field File %2 : %3")
                       .arg(General(PercentDeadLimit), fieldFile, General(census.Percent));
        // The adjacent part ends without a line end, so a break is needed after it. When this part
        // stands alone, the location line before it has already ended the line.
        text += QString(adjacent ? "\n" : "") + "!!! Record exceeded number of dead traces per record\n" +
                QString("    Dead trace limit : %1/%").arg(General(PercentDeadLimit)) +
                QString("    Percentage of dead traces in Field File %1 : %2")
                    .arg(fieldFile, General(census.Percent));
    }
    // This only announces the kill; ProcessRecord marks the traces after the block is written.
    if (KillBadRecords) {
        console << AllFlagged;
        text += AllFlagged;
    }
    text += FullRule;
    for (const QString& row : console)
        Console()->Message(row, Qt::red);
    Console()->Message(CloseRule, adjacent ? Qt::red : Qt::black);
}

// A record takes one of three ways: entirely dead, bad by a limit, or neither. A dead one is not
// judged by the limits, so it gets no block and does not raise DeadRecords, which counts the
// records killed here.
bool SbTraceAnalysisReport::ProcessRecord()
{
    QString text;
    const Census census = CountDeadTraces(text);
    const int traces = Input().TraceCount();
    // The second test keeps a record without traces, where 0 equals 0, from passing as dead. With
    // UseGeometryKills off, a single geometry kill is enough to make this false, and the record is
    // then judged by the limits.
    const bool allDead = census.Dead == traces && census.Dead != 0;
    if (allDead) {
        // The switch governs only the report text; the alarm sounds for a dead record either way.
        if (ReportPriorDeadRecords)
            text += FullRule + Location(census) + "    All traces in record are dead." + FullRule;
        Alarm();
    } else if ((ReportAdjacentKills && census.AdjacentReached) ||
               (ReportPercentKills && census.PercentReached)) {
        WriteBlock(census, text);
        if (KillBadRecords && DisplayReportWindow) {
            // When both limits are reached, the window names only the run of dead traces, while
            // the block gives both reasons.
            const QString reason = ReportAdjacentKills && census.AdjacentReached
                                       ? "Killing record due to exceeding adjacent dead trace limit - "
                                       : "Killing record due to exceeding percent dead trace limit - ";
            EmitUpdateDisplayReport(reason + Location(census), Qt::black);
        }
        Alarm();
        if (KillBadRecords) {
            // The census was taken from the input before this, so the summary below still gives
            // the number of traces that arrived dead.
            for (SeismicTrace& trace : Output())
                trace.Header.Kill();
            // Copies may process other records at the same time. This lock ends with its block
            // before the next one is taken; the mutex is not recursive, so the two must not be
            // nested.
            const std::scoped_lock lock(m_job->Lock);
            ++m_job->DeadRecords;
        }
    }
    {
        const std::scoped_lock lock(m_job->Lock);
        ++m_job->Processed;
    }
    // Written for good records too, as soon as one dead trace counts. A record whose only dead
    // traces are uncounted geometry kills gets none.
    if (census.Dead != 0) {
        const QString summary =
            QString("\tField File %1\tSource Line %2\tSource Location %3 Traces in record = %4  "
                    "Number of dead traces in record = %5  Number of dead traces from "
                    "geometry = %6 \n")
                .arg(census.Last[0])
                .arg(census.Last[2])
                .arg(census.Last[3])
                .arg(traces)
                .arg(census.Dead)
                .arg(census.Geometry);
        Console()->Message(summary, Qt::red);
        text += summary;
    }
    // Filed by number because copies can finish records in a different order. The entry holds the
    // trace lines, then the verdict, then the summary.
    m_job->Records.Add(CurrentRecordNumber(), text);
    return true;
}

// Only the original asks for the window; otherwise each copy would ask for one as well.
void SbTraceAnalysisReport::PostModelessDialog()
{
    if (DisplayReportWindow && !IsCopy())
        emit PostStepModelessDialog(this);
}

// One totals line for the step and its copies.
void SbTraceAnalysisReport::FinalizeJob()
{
    if (IsCopy())
        return;
    // Comes before the test for products, so the window is closed even in a run that writes no
    // report.
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    if (!WritesProducts())
        return;
    // The counters are read without the lock, which requires that the copies have finished their
    // records by now.
    const QString totals =
        QString("\t Total number of records processed %1, total number of dead records = %2 \n")
            .arg(m_job->Processed)
            .arg(m_job->DeadRecords);
    Console()->Message(totals, Qt::red);
    // The heading is part of the text, so with AppendToReport on each job adds its own time stamp
    // and column titles to the file.
    Reports::WriteReport(*this, GetFileName(), AppendToReport, m_job->Head + m_job->Records.Text() + totals);
}
