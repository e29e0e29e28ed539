/*
 * Measures the signal and the noise amplitude of a record in several windows, writes their ratios
 * to trace headers and kills the record when its windows fail the chosen criterion. InitializeJob
 * checks the parameter lists, loads the cards and prepares the windows that ProcessRecord reads.
 * For each record, Collect gathers samples, EstimateOf reduces them through Measure, and Decide
 * gives the verdict. Record lines and counts go to a journal shared with the step's copies, from
 * which FinalizeJob writes one report.
 */
#include "steps/noise/SbSignal2NoiseRecord.h"

#include "project/KajProject.h"
#include "steps/kit/ReportWindow.h"

#include <algorithm>
#include <cmath>

// MultiThread goes together with the shared journal: what ProcessRecord counts or reports has to
// go there, since a plain member of one copy would miss the records handled by the others.
const StepInfo SbSignal2NoiseRecord::Info{
    .Code = 521,
    .Title = "S/N Based Record Edits",
    .Help = "EditingSteps.html#SNBasedRecordEdits",
    .Summary = "Kills the records whose signal-to-noise ratio in chosen windows is too low, and reports "
               "every record's ratios.",
    .MultiThread = true,
    .WritesFiles = true,
};

using namespace RecordEdit;

namespace {

const QColor Red = Qt::red;

} // namespace

void SbSignal2NoiseRecord::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("NumberOfWindows", NumberOfWindows, "number of windows").Count().AtLeast(0);
    table.Add("AmplitudeType", AmplitudeType, "1 average power, 2 average RMS, 3 average absolute amplitude")
        .OneOf({Amplitude::AveragePower, Amplitude::AverageRms, Amplitude::AverageAbsolute});
    table.Add("CalculationMethod", CalculationMethod, "0 over the record, 1 trace by trace and then averaged")
        .OneOf({Calculation::RecordBased, Calculation::TraceByTrace});
    table.Add("SignalWindowType", SignalWindowType, "0 the window table, 1 the linked window definition card")
        .OneOf({WindowSource::Table, WindowSource::Card})
        .Chooses(SignalPort, SignalWindowType == WindowSource::Card);
    table.Add("NoiseWindowType", NoiseWindowType, "0 the window table, 1 the linked window definition card")
        .OneOf({WindowSource::Table, WindowSource::Card})
        .Chooses(NoisePort, NoiseWindowType == WindowSource::Card);
    table
        .Add("ItsEditCriteria", ItsEditCriteria,
             "a record fails when 0 all windows, 1 any window fail; 2 analysis only")
        .OneOf({EditCriteria::AllWindows, EditCriteria::AnyWindow, EditCriteria::AnalysisOnly});
    table.Add("UseExclusionZones", ExclusionPort, "take the traces by the linked exclusion zones");
    table.Add("UseSignalWindow", SignalPort, "link a signal window definition card");
    table.Add("UseNoiseWindow", NoisePort, "link a noise window definition card");
    table.Add("IsInclusive", IsInclusive, "use only the traces inside a zone");
    table.Add("IsExclusive", IsExclusive, "leave out the traces inside a zone; wins over IsInclusive");
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table.Add("SendReportViaFtp", SendReportViaFtp, "upload the report at the end of the job");
    table.Add("DisplayReportWindow", DisplayReportWindow, "send the kills to the host's report window");
    table
        .Add("MinLiveTraceForAnalysis", MinLiveTraceForAnalysis,
             "least traces for a window to count; 0 counts any window")
        .Count()
        .AtLeast(0);
    // The time and offset rows are passed with a condition, that their source is the table. The
    // minimum ratios and header keys below have none, because ProcessRecord uses them for each
    // window whatever the source.
    AddWindowRows(table, "Signal", {SignalWindowStart, SignalWindowEnd, SignalOffsetStart, SignalOffsetEnd},
                  SignalWindowType == WindowSource::Table);
    AddWindowRows(table, "Noise", {NoiseWindowStart, NoiseWindowEnd, NoiseOffsetStart, NoiseOffsetEnd},
                  NoiseWindowType == WindowSource::Table);
    AddWindowRow(table, "SNRatioMinimum", SNRatioMinimum,
                 "least signal-to-noise ratio that passes; any value");
    table.AddRows("OutputHeader%1", OutputHeader, "header key that receives the window's ratio")
        .Matching({"OutputHeader"})
        .Key()
        .Required("NumberOfWindows");

    DescribeLinkedFile(table, "ExclusionZones", LinkedCardStep(ExclusionPort));
    DescribeLinkedFile(table, "SignalWindowDefinition", LinkedCardStep(SignalPort));
    DescribeLinkedFile(table, "NoiseWindowDefinition", LinkedCardStep(NoisePort));
}

// The upload, the trial at the start of the job and the final write all take their path from here,
// so they cannot disagree about the file.
QString SbSignal2NoiseRecord::GetFileName() const { return ReportPath(*this, FileName); }

// Hands out pointers to the step's own lists, so a caller can change them in place, and they hold
// only while the step exists. OutputHeader is not among them, as it holds integers.
std::vector<std::vector<float>*> SbSignal2NoiseRecord::WindowColumns()
{
    return {&SignalWindowStart, &SignalWindowEnd,  &SignalOffsetStart, &SignalOffsetEnd, &NoiseWindowStart,
            &NoiseWindowEnd,    &NoiseOffsetStart, &NoiseOffsetEnd,    &SNRatioMinimum};
}

// Returns false on the first problem found. The order matters: the lists are checked before
// ClampWindows indexes them, and the cards are loaded before they are tested.
bool SbSignal2NoiseRecord::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    if (!CheckWindowTable())
        return false;
    if (!m_zones.Load(*this, ExclusionPort) || !m_signalCard.Load(*this, SignalPort) ||
        !m_noiseCard.Load(*this, NoisePort))
        return false;
    // Without this refusal Collect would find no range for any trace, the ratios would stay 0, and
    // a window with ratio 0 never fails: the job would run and kill nothing.
    if (SignalWindowType == WindowSource::Card && !m_signalCard)
        return Refuse("the signal windows come from a window definition card, but none is linked");
    if (NoiseWindowType == WindowSource::Card && !m_noiseCard)
        return Refuse("the noise windows come from a window definition card, but none is linked");
    ClampWindows();
    // Set before the return for copies, because a copy also counts its records and adds its lines
    // here.
    m_journal = &Shared<Journal>();
    m_samples.resize(SamplesPerTrace());
    ProcessEmptyRecords();
    if (IsCopy())
        return true;

    // The report is written whole at the end; here it is only tried.
    if (!Reports::TryReport(*this, GetFileName(), "FileName"))
        return false;
    // Only the flow's own step gets this far, and only it needs the time: ReportHeader is called
    // from FinalizeJob after copies have returned.
    m_startTime = Now();
    return true;
}

// All ten lists are checked even when the windows come from cards, since ClampWindows still reads
// the time and offset lists for each window, and ProcessRecord the minimum ratios and header keys.
bool SbSignal2NoiseRecord::CheckWindowTable()
{
    if (!HasRows("NumberOfWindows", NumberOfWindows, SignalWindowStart, SignalWindowEnd, SignalOffsetStart,
                 SignalOffsetEnd, NoiseWindowStart, NoiseWindowEnd, NoiseOffsetStart, NoiseOffsetEnd,
                 SNRatioMinimum, OutputHeader))
        return false;
    return true;
}

// Prepares one signal and one noise window for each row, limited by the end of the input's
// records, so that Collect and the report's window table use the same values.
void SbSignal2NoiseRecord::ClampWindows()
{
    const float recordEnd = RecordEnd(InputData());
    // Cleared first so that a second initialization does not append: with two windows the lists
    // would grow to four rows, and the first two, which ProcessRecord reads, would be those of the
    // earlier run.
    m_signalWindows.clear();
    m_noiseWindows.clear();
    for (int window = 0; window < NumberOfWindows; ++window) {
        m_signalWindows.push_back(ClampedWindow(SignalWindowStart[window], SignalWindowEnd[window],
                                                SignalOffsetStart[window], SignalOffsetEnd[window],
                                                recordEnd));
        m_noiseWindows.push_back(ClampedWindow(NoiseWindowStart[window], NoiseWindowEnd[window],
                                               NoiseOffsetStart[window], NoiseOffsetEnd[window], recordEnd));
    }
}

// Declares the keys that ProcessRecord later fills with the ratios, one for each window. The two
// loops must cover the same entries of OutputHeader.
void SbSignal2NoiseRecord::RegisterOutputHeaders()
{
    for (int window = 0; window < NumberOfWindows; ++window)
        Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(OutputHeader[window]));
}

bool SbSignal2NoiseRecord::ProcessRecord()
{
    // Counted before the test for an empty record, so empty records are part of the processed
    // total although they get no report line.
    ++m_journal->Processed;
    // RecordLine and ReportKill read the first input trace, so a record without traces must not
    // get past this point.
    if (Input().IsEmpty())
        return true;

    // Local to the call and zero at the start, so nothing carries over from one record to the
    // next. A ratio left at 0 means that there is no estimate.
    std::vector<Estimate> estimates(NumberOfWindows);
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead() || !UsesTrace(m_zones, IsExclusive, IsInclusive, trace))
            continue;
        // Signal and noise are gathered independently: a trace may lie in the signal window's
        // offsets and not in the noise window's, and then counts only for the signal.
        for (int window = 0; window < NumberOfWindows; ++window) {
            Collect(SignalWindowType, m_signalCard, m_signalWindows[window], trace, estimates[window].Signal);
            Collect(NoiseWindowType, m_noiseCard, m_noiseWindows[window], trace, estimates[window].Noise);
        }
    }
    for (Estimate& estimate : estimates) {
        estimate.SignalEstimate = EstimateOf(estimate.Signal);
        estimate.NoiseEstimate = EstimateOf(estimate.Noise);
        // Both estimates must differ from 0, which also avoids a division by zero. Signal 12 and
        // noise 4 give 3; signal 12 and noise 0 leave the ratio at 0, so the window cannot fail.
        if (estimate.SignalEstimate != 0 && estimate.NoiseEstimate != 0)
            estimate.Ratio = estimate.SignalEstimate / estimate.NoiseEstimate;
    }
    const bool fails = Decide(estimates);

    // The ratios go to the dead traces and to the records that pass as well. The kill marks go
    // only to traces that were live on input, so a trace already dead keeps its type. The shared
    // index relies on output traces standing in the order of the input traces.
    for (int index = 0; SeismicTrace & trace : Output()) {
        for (int window = 0; window < NumberOfWindows; ++window)
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(OutputHeader[window]),
                                      estimates[window].Ratio);
        if (fails && !Input()[index].IsDead()) {
            trace.Header.TraceType = KillTraceType;
            trace.Header.UserDefined6 = KillTraceType;
        }
        ++index;
    }

    const QString line = RecordLine(estimates);
    // Stored under the record number because copies may finish records out of order. Passing
    // records are listed too.
    m_journal->Lines.Add(CurrentRecordNumber(), line);
    if (fails) {
        Output().Status = RecordStatus::Killed;
        ReportKill(estimates);
        ++m_journal->Killed;
    }
    return true;
}

// Adds one trace's part of one window to the gathered values. The card's range is looked up from
// the trace alone, so with a card as source each window gathers the same samples, and the windows
// differ only in minimum ratio and header key.
void SbSignal2NoiseRecord::Collect(WindowSource source, const LinkedCard<WindowDefinition>& card,
                                   const Window& window, const SeismicTrace& trace, Gathered& gathered) const
{
    std::optional<SampleRange> range;
    if (source == WindowSource::Table)
        range = TableRange(window.Start, window.End, window.OffsetStart, window.OffsetEnd, trace);
    else if (source == WindowSource::Card && card)
        range = CardRange(*card, trace);
    // A trace without a range adds neither values nor a count, so Traces holds just the traces
    // that contributed, which is what MinLiveTraceForAnalysis is compared with.
    if (!range)
        return;
    const auto [first, end] = *range;

    // The range is half open: first 100 and end 150 give the 50 samples 100 to 149.
    std::vector<float> values(end - first);
    const std::span<const double> samplesOfTrace = trace.Samples();
    std::transform(samplesOfTrace.begin() + first, samplesOfTrace.begin() + end, values.begin(),
                   [](double sample) { return static_cast<float>(sample); });
    // Over the record, the samples themselves are pooled and measured later in one go; trace by
    // trace, each trace is reduced to one measure now. Values therefore holds samples in the first
    // case and one number for each trace in the second.
    if (CalculationMethod == Calculation::RecordBased)
        gathered.Values.insert(gathered.Values.end(), values.begin(), values.end());
    else if (CalculationMethod == Calculation::TraceByTrace)
        gathered.Values.push_back(Measure(values));
    else
        return;
    ++gathered.Traces;
}

// "Average power" is the plain sum of squares.
float SbSignal2NoiseRecord::Measure(std::span<const float> values) const
{
    // Nothing gathered gives 0, which ProcessRecord takes as no estimate, and the divisions by the
    // count below never see zero.
    if (values.empty())
        return 0;
    // Summed in double, since a pooled record can hold many samples and a float sum would lose the
    // small ones.
    double squares = 0, magnitudes = 0;
    for (const float value : values) {
        squares += static_cast<double>(value) * value;
        magnitudes += std::abs(value);
    }
    const auto count = static_cast<double>(values.size());
    // For the samples 3 and -4 the sum of squares is 25, the RMS is the root of 25 / 2, about
    // 3.54, and the mean absolute amplitude is 7 / 2 = 3.5. Only the first is not divided by the
    // count.
    switch (AmplitudeType) {
    case Amplitude::AveragePower: return static_cast<float>(squares);
    case Amplitude::AverageRms: return static_cast<float>(std::sqrt(squares / count));
    case Amplitude::AverageAbsolute: return static_cast<float>(magnitudes / count);
    }
    return 0;
}

// Over the record, one measure of all pooled samples; trace by trace, the plain mean of the
// traces' measures, so each trace weighs the same however many samples it gave. Measures of 2 and
// 4 give 3.
float SbSignal2NoiseRecord::EstimateOf(const Gathered& gathered) const
{
    if (CalculationMethod == Calculation::RecordBased)
        return Measure(gathered.Values);
    if (CalculationMethod != Calculation::TraceByTrace || gathered.Traces == 0)
        return 0;
    double sum = 0;
    for (const float value : gathered.Values)
        sum += value;
    return static_cast<float>(sum / gathered.Traces);
}

// A window without an estimate, or with too few traces, never fails; a record without windows neither.
bool SbSignal2NoiseRecord::Decide(std::vector<Estimate>& estimates) const
{
    int failing = 0;
    for (int window = 0; Estimate & estimate : estimates) {
        // The comparison is strict, so a ratio equal to the minimum passes: with a ratio of 3, a
        // minimum of 3 passes and one of 4 fails. With MinLiveTraceForAnalysis at 5, four noise
        // traces are enough to keep the window from failing.
        estimate.Fails = estimate.Ratio != 0 && estimate.Signal.Traces >= MinLiveTraceForAnalysis &&
                         estimate.Noise.Traces >= MinLiveTraceForAnalysis &&
                         SNRatioMinimum[window] > estimate.Ratio;
        failing += estimate.Fails ? 1 : 0;
        ++window;
    }
    // The total includes windows that could not be judged. If two of three windows fail and the
    // third has too few traces, the criterion is given 2 and 3, not 2 and 2.
    return FailsByCriteria(static_cast<int>(ItsEditCriteria), failing, NumberOfWindows);
}

// Builds the report line of one record, with four columns for each window. Widths and order must
// match the titles at the end of ReportHeader, or the columns no longer line up.
QString SbSignal2NoiseRecord::RecordLine(const std::vector<Estimate>& estimates) const
{
    QString line;
    ReportStream out(line);
    WriteRecordStart(out, Input()[0]);
    for (int window = 0; const Estimate& estimate : estimates) {
        out.Width(18).Decimals(6) << estimate.SignalEstimate;
        out.Width(3) << "";
        out.Width(18) << estimate.NoiseEstimate;
        out.Width(3) << "";
        out.Width(18) << estimate.Ratio;
        out.Width(3) << "";
        // The tests run in order and the first that holds gives the text: too few traces hides a
        // missing estimate, and too few signal traces hides too few noise traces. "Pass" and
        // "Fail" are reached only by windows that Decide judges by their ratio.
        const char* status =
            estimate.Signal.Traces < MinLiveTraceForAnalysis  ? "Too few traces in signal window "
            : estimate.Noise.Traces < MinLiveTraceForAnalysis ? "Too few traces in noise window "
            : estimate.Ratio == 0                             ? "No estimate"
            : estimate.Ratio >= SNRatioMinimum[window]        ? "Pass"
                                                              : "Fail";
        out.Width(18) << status;
        ++window;
    }
    // The string is returned while the stream still exists, so text that the stream held back
    // would be missing without this flush.
    out.Out.flush();
    return line;
}

// Announces a killed record on the console and, if asked for, in the report window. It lists all
// windows, not only the failing ones.
void SbSignal2NoiseRecord::ReportKill(const std::vector<Estimate>& estimates)
{
    const TraceHeaderValues& first = Input()[0].Header;
    const QString record = QString("\tField File %1\tSource Line %2\tSource Location %3")
                               .arg(first.FieldFile)
                               .arg(first.SourceLine)
                               .arg(static_cast<int>(first.SourceLocation));
    QString windows;
    // The number is raised before it is printed, so windows count from 1 here, as in the report
    // header.
    for (int window = 0; const Estimate& estimate : estimates)
        windows += QString("Window # %1, Signal value %2, Noise value %3 S/N value %4 - ")
                       .arg(++window)
                       .arg(General(estimate.SignalEstimate), General(estimate.NoiseEstimate),
                            General(estimate.Ratio));

    Console()->Message("\n" + Stars, Red);
    Console()->Message(record + "\n", Red);
    Console()->Message("!!! Signal to Noise ratio is out of range - ", Red);
    for (int window = 0; const Estimate& estimate : estimates)
        Console()->Message(QString(" Window # %1, Signal value %2, Noise value %3 S/N value %4 - ")
                               .arg(++window)
                               .arg(General(estimate.SignalEstimate), General(estimate.NoiseEstimate),
                                    General(estimate.Ratio)),
                           Red);
    Console()->Message(" \n", Red);
    Console()->Message("  \n", Red);
    Console()->Message("    All traces in record have been flagged as dead.", Red);
    Console()->Message(Stars + "\n", Red);
    if (DisplayReportWindow)
        EmitUpdateDisplayReport(
            record + " - killed as Signal to Noise ratio is out of range - " + windows + " \n", Red);
}

// Builds the part of the report above the record lines: start time, methods, minimum ratios,
// window table and column titles.
QString SbSignal2NoiseRecord::ReportHeader() const
{
    QString header;
    ReportStream out(header);
    out.Fixed();
    const QString stamp = "Time stamp at start of reporting: \t" + m_startTime + "\n";
    out << stamp << "\n\n";
    switch (AmplitudeType) {
    case Amplitude::AveragePower:
        out << "Using average power for signal and noise estimates."
            << "\n"
            << "Using average power for signal and noise estimates. \n";
        break;
    case Amplitude::AverageRms:
        out << "Using average RMS amplitude for signal and noise estimates."
            << "\n"
            << "Using average RMS amplitude for signal and noise estimates. \n";
        break;
    case Amplitude::AverageAbsolute:
        out << "Using average absolute amplitude for signal and noise estimates."
            << "\n"
            << "Using average absolute amplitude for signal and noise estimates.\n";
        break;
    default: out << stamp;
    }
    out << "\n\n";
    if (CalculationMethod == Calculation::RecordBased)
        out << "Using record based method for calculating for signal and noise estimates."
            << "\n";
    else if (CalculationMethod == Calculation::TraceByTrace)
        out << "Using trace by trace calculation then averaging method for calculating for signal and noise "
               "estimates."
            << "\n";
    for (int window = 0; window < NumberOfWindows; ++window)
        out << QString("Signal to noise threshold for window %1: %2.")
                   .arg(window + 1)
                   .arg(General(SNRatioMinimum[window]))
            << "\n";
    if (m_signalCard)
        out << " Using Signal Windows input from a Window Definition File "
            << "\n";
    if (m_noiseCard)
        out << " Using Noise Windows input from a Window Definition File "
            << "\n";

    // The table is left out only when both cards are linked. It shows the limited windows from
    // ClampWindows, which may differ from the times entered.
    if (!(m_signalCard && m_noiseCard)) {
        std::vector<std::vector<float>> rows;
        for (int window = 0; window < NumberOfWindows; ++window) {
            const Window& signal = m_signalWindows[window];
            const Window& noise = m_noiseWindows[window];
            rows.push_back({signal.Start, signal.End, signal.OffsetStart, signal.OffsetEnd, noise.Start,
                            noise.End, noise.OffsetStart, noise.OffsetEnd});
        }
        WriteWindowTable(out, "\n\nWindow definitions for signal and noise estimates.....\n",
                         {"Signal start time (ms)", "Signal end time (ms)", "Signal start offset",
                          "Signal end offset", "Noise start time (ms)", "Noise end time (ms)",
                          "Noise start offset", "Noise end offset"},
                         4, 22, rows);
    }

    WriteRecordTitles(out, "\nTime stamp");
    // Repeats the titles for each window in the widths 18 and 3 that RecordLine uses; the bars
    // stand where the record lines have blanks.
    for (int window = 0; window < NumberOfWindows; ++window) {
        out.Width(18) << "Signal estimate";
        out.Width(3) << "|";
        out.Width(18) << "Noise estimate";
        out.Width(3) << "|";
        out.Width(18) << "S/N estimate";
        out.Width(3) << "|";
        out.Width(18) << "Pass/Fail";
    }
    out.Width(18) << "\n";
    out.Out.flush();
    return header;
}

// The flow's own step writes the report whole, its record lines in record order, and the totals once.
void SbSignal2NoiseRecord::FinalizeJob()
{
    if (IsCopy())
        return;
    // Comes before the test of WritesProducts, so the totals reach the console even when no report
    // is written.
    Console()->Message(
        QString(" Total number of records processed is %1, Total number of records killed is  %2 \n")
            .arg(m_journal->Processed.load())
            .arg(m_journal->Killed.load()),
        Red);
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    if (!WritesProducts())
        return;

    // The text is put together only now, because the totals and the lines of all copies are not
    // complete before the end of the job.
    QString text = ReportHeader() + m_journal->Lines.Text();
    text += QString(" Total number of records processed is %1   Total number of records killed is %2\n\n")
                .arg(m_journal->Processed.load())
                .arg(m_journal->Killed.load());
    WriteReport(*this, GetFileName(), AppendToReport, text);
}

bool SbSignal2NoiseRecord::HasModelessDialog() const { return true; }

// HasModelessDialog answers true whatever the settings; whether the window is really asked for is
// decided here, by the same switch that ReportKill and FinalizeJob test.
void SbSignal2NoiseRecord::PostModelessDialog()
{
    if (DisplayReportWindow)
        emit PostStepModelessDialog(this);
}
