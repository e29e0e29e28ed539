/*
 * Carries the common part of a record edit by frequency, from parameters to report. StartJob must
 * succeed first: it loads the zones and the window card, clamps the table's windows to the record
 * and takes the shared journal. For each record a derived step can then ask which traces and
 * samples to measure, count the failing windows and build a report line. FinalizeJob joins the
 * derived step's header to the journal's text and writes the file, from the flow's own step and
 * not from its copies.
 */
#include "steps/noise/FrequencyRecordEdit.h"

#include "engine/ParameterTable.h"
#include "project/KajProject.h"
#include "steps/kit/ReportWindow.h"

#include <cmath>

using namespace RecordEdit;

// The wording of the calculation method comes from the caller, but the two codes accepted are the
// same for each step.
void FrequencyRecordEdit::DescribeShared(ParameterTable& table, const char* calculationMeaning)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("NumberOfWindows", NumberOfWindows, "number of windows").Count().AtLeast(0);
    table.Add("CalculationMethod", CalculationMethod, calculationMeaning)
        .OneOf({Calculation::RecordBased, Calculation::TraceByTrace});
    table
        .Add("SignalWindowType", SignalWindowType,
             "0 the window table, 1 the linked window definition card, 3 the whole trace")
        .OneOf({WindowSource::Table, WindowSource::Card, WindowSource::WholeTrace})
        .Chooses(SignalPort, SignalWindowType == WindowSource::Card);
    table
        .Add("ItsEditCriteria", ItsEditCriteria,
             "fails when 0 all windows, 1 any window fail; 2 analysis only")
        .OneOf({EditCriteria::AllWindows, EditCriteria::AnyWindow, EditCriteria::AnalysisOnly});
    table.Add("UseExclusionZones", ExclusionPort, "take the traces by the linked exclusion zones");
    table.Add("UseSignalWindow", SignalPort, "link a window definition card");
    table.Add("IsInclusive", IsInclusive, "measure only the traces inside a zone");
    table.Add("IsExclusive", IsExclusive, "leave out the traces inside a zone; wins over IsInclusive");
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table.Add("SendReportViaFtp", SendReportViaFtp, "upload the report at the end of the job");
    table.Add("DisplayReportWindow", DisplayReportWindow, "send the records to the host's report window");
    table
        .Add("MinLiveTraceForAnalysis", MinLiveTraceForAnalysis,
             "least measured traces for a window to count; 0 counts any window")
        .Count()
        .AtLeast(0);
}

void FrequencyRecordEdit::DescribeWindowRows(ParameterTable& table)
{
    AddWindowRows(table, "Signal", {SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd},
                  SignalWindowType == WindowSource::Table);
}

void FrequencyRecordEdit::DescribeLinkedFiles(ParameterTable& table)
{
    DescribeLinkedFile(table, "ExclusionZones", LinkedCardStep(ExclusionPort));
    DescribeLinkedFile(table, "SignalWindowDefinition", LinkedCardStep(SignalPort));
}

// StartJob's check, the upload and the final write all take the path from here, so they agree on
// one file even where ReportPath changes what FileName holds.
QString FrequencyRecordEdit::GetFileName() const { return ReportPath(*this, FileName); }

bool FrequencyRecordEdit::StartJob(const std::function<bool()>& rowsAreThere)
{
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    // Has to come before the loop below, which indexes the four window lists up to NumberOfWindows
    // without checking their sizes, whatever the window source.
    if (!rowsAreThere())
        return false;
    if (!m_zones.Load(*this, ExclusionPort) || !m_card.Load(*this, SignalPort))
        return false;
    // SamplesOf dereferences the card without a test for this source, and relies on this refusal.
    if (SignalWindowType == WindowSource::Card && !m_card)
        return Refuse("the windows come from a window definition card, but none is linked");

    // Times beyond the record end at its end, and an end before its start at the start.
    const float recordEnd = RecordEnd(InputData());
    // The loop appends, so windows from an earlier start would otherwise stay in front of the new
    // ones.
    m_windows.clear();
    for (int window = 0; window < NumberOfWindows; ++window) {
        m_windows.push_back(ClampedWindow(SignalWindowStart[window], SignalWindowEnd[window],
                                          SignalOffsetStart[window], SignalOffsetEnd[window], recordEnd));
    }
    // Taken before the copies return, because AddRecordLine writes through this pointer in them as
    // well.
    m_journal = &Shared<Journal>();
    if (IsCopy())
        return true;
    if (!Reports::TryReport(*this, GetFileName(), "FileName"))
        return false;
    // Copies have returned by now and keep an empty time stamp; they do not write the report.
    m_startTime = Now();
    return true;
}

bool FrequencyRecordEdit::Measures(const SeismicTrace& trace) const
{
    // The exclusive flag goes before the inclusive one here, the reverse of their declaration.
    // Both are bool, so swapping them would still compile and would change which traces are
    // measured.
    return UsesTrace(m_zones, IsExclusive, IsInclusive, trace);
}

std::optional<SampleRange> FrequencyRecordEdit::SamplesOf(const SeismicTrace& trace, const Window& window,
                                                          std::optional<SampleRange> wholeTrace) const
{
    // Only the table source looks at `window`. With the card or the whole trace, each window index
    // gives the same samples for a given trace.
    switch (SignalWindowType) {
    case WindowSource::Table:
        return TableRange(window.Start, window.End, window.OffsetStart, window.OffsetEnd, trace);
    case WindowSource::Card: return CardRange(*m_card, trace);
    case WindowSource::WholeTrace: return wholeTrace;
    }
    return std::nullopt;
}

bool FrequencyRecordEdit::Fails(int failingWindows) const
{
    return FailsByCriteria(static_cast<int>(ItsEditCriteria), failingWindows, NumberOfWindows);
}

// `window` writes its own columns to the stream first and the status follows, so its output and
// its result must describe the same window. The record must have at least one trace, as the line
// starts from the first.
QString FrequencyRecordEdit::RecordLine(
    const std::function<WindowOutcome(ReportStream& out, int window)>& window) const
{
    QString line;
    ReportStream out(line);
    WriteRecordStart(out, Input()[0]);
    for (int index = 0; index < NumberOfWindows; ++index) {
        const WindowOutcome outcome = window(out, index);
        // The first test that holds wins. With a minimum of 5, a window of 4 traces reads as too
        // few even if Fails is set; with 5 traces and no estimate it reads "No estimate". Fails
        // matters only after both.
        const char* status = outcome.Traces < MinLiveTraceForAnalysis ? "Too few traces in signal window "
                             : !outcome.Estimated                     ? "No estimate"
                             : outcome.Fails                          ? "Fail"
                                                                      : "Pass";
        out.Width(18) << status;
    }
    // The stream is destroyed only after the return value is formed, so text it still holds must
    // reach `line` now.
    out.Out.flush();
    return line;
}

// Only reports: no trace is flagged here, so the caller has to do that itself. The console gets
// the message in any case, the report window only with DisplayReportWindow on. The record is named
// from its first trace.
void FrequencyRecordEdit::ReportKill(const KillReport& kill)
{
    const TraceHeaderValues& first = Input()[0].Header;
    const QString record = QString("\tField File %1\tSource Line %2\tSource Location %3")
                               .arg(first.FieldFile)
                               .arg(first.SourceLine)
                               .arg(static_cast<int>(first.SourceLocation));
    Console()->Message("\n" + Stars, kill.Color);
    Console()->Message(record + "\n", kill.Color);
    Console()->Message(kill.Headline, kill.Color);
    for (const QString& window : kill.Windows)
        Console()->Message(window, kill.WindowColor);
    if (kill.LineAfterWindows)
        Console()->Message(" \n", kill.Color);
    Console()->Message("    All traces in record have been flagged as dead.", kill.Color);
    Console()->Message(Stars + "\n", kill.Color);
    if (DisplayReportWindow) {
        EmitUpdateDisplayReport(record + " - killed as frequency range is out of specified limits - " +
                                    kill.Shown + " \n",
                                kill.Color);
    }
}

void FrequencyRecordEdit::WriteReportStart(ReportStream& out) const
{
    out.Fixed();
    out << "Time stamp at start of reporting: \t" + m_startTime + "\n"
        << "\n\n"
        << "\n\n";
}

void FrequencyRecordEdit::WriteWindowDefinitions(ReportStream& out, const char* cardLine,
                                                 const char* introduction,
                                                 std::initializer_list<const char*> titles) const
{
    if (m_card) {
        out << cardLine << "\n";
        return;
    }
    std::vector<std::vector<float>> rows;
    // The rows show the windows as StartJob clamped them, not as entered: an end of 5000 ms on a
    // record that ends at 4000 is listed as 4000.
    for (const Window& next : m_windows)
        rows.push_back({next.Start, next.End, next.OffsetStart, next.OffsetEnd});
    WriteWindowTable(out, introduction, titles, -1, 3, rows);
}

// The flow's own step writes the report whole, its record lines in record order.
void FrequencyRecordEdit::FinalizeJob()
{
    // Each copy would otherwise write the same file again, or append the shared lines once more.
    if (IsCopy())
        return;
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    if (WritesProducts())
        WriteReport(*this, GetFileName(), AppendToReport, ReportHeader() + m_journal->Text());
}

void FrequencyRecordEdit::PostModelessDialog()
{
    if (DisplayReportWindow)
        emit PostStepModelessDialog(this);
}
