#include "steps/noise/SbFrequencyEdit.h"

#include "numerics/Pfa.h"
#include "project/KajProject.h"

#include <algorithm>
#include <cmath>

using namespace RecordEdit;

const StepInfo SbFrequencyEdit::Info{
    .Code = 526,
    .Title = "Frequency Trace Edits",
    .Help = "EditingSteps.html#FrequencyTraceEdits",
    .Summary =
        "Kills the records whose frequency range in chosen windows lies outside its limits, and reports "
        "every record's range.",
    .MultiThread = true,
};

namespace {

const QColor Red = Qt::red;

} // namespace

void SbFrequencyEdit::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("NumberOfWindows", NumberOfWindows, "number of windows");
    table.Add("CalculationMethod", CalculationMethod,
              "0 over the record's traces; 1 trace by trace, which measures nothing");
    table.Add("SignalWindowType", SignalWindowType,
              "0 the window table, 1 the linked window definition card, 3 the whole trace");
    table.Add("ItsEditCriteria", ItsEditCriteria,
              "fails when 0 all windows, 1 any window fail; 2 analysis only");
    table.Add("UseExclusionZones", ExclusionPort, "take the traces by the linked exclusion zones");
    table.Add("UseSignalWindow", SignalPort, "link a window definition card");
    table.Add("IsInclusive", IsInclusive, "use only the traces inside a zone");
    table.Add("IsExclusive", IsExclusive, "leave out the traces inside a zone; wins over IsInclusive");
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table.Add("SendReportViaFtp", SendReportViaFtp, "upload the report at the end of the job");
    table.Add("DisplayReportWindow", DisplayReportWindow, "send the records to the host's report window");
    table.Add("MinLiveTraceForAnalysis", MinLiveTraceForAnalysis, "least traces for a window to count");
    const auto rows = [&](const char* name, auto& values, const char* meaning) {
        table.AddRows(QString(name) + "%1", values, meaning).Matching({name});
    };
    rows("SignalWindowStart", SignalWindowStart, "ms");
    rows("SignalWindowEnd", SignalWindowEnd, "ms");
    rows("SignalOffsetStart", SignalOffsetStart, "least absolute offset used");
    rows("SignalOffsetEnd", SignalOffsetEnd, "largest absolute offset used");
    rows("MinFrequency", MinFrequency, "lowest lower frequency that passes, Hz");
    rows("MaxFrequency", MaxFrequency, "highest upper frequency that passes, Hz");
    rows("MinOutputHeader", MinOutputHeader, "header key that receives the lower frequency");
    rows("MaxOutputHeader", MaxOutputHeader, "header key that receives the upper frequency");

    DescribeLinkedFile(table, "ExclusionZones", LinkedCardStep(ExclusionPort));
    DescribeLinkedFile(table, "SignalWindowDefinition", LinkedCardStep(SignalPort));
}

QString SbFrequencyEdit::GetFileName() const { return ReportPath(*this, FileName); }

bool SbFrequencyEdit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    if (!HasRows("NumberOfWindows", NumberOfWindows, SignalWindowStart, SignalWindowEnd, SignalOffsetStart,
                 SignalOffsetEnd, MinFrequency, MaxFrequency, MinOutputHeader, MaxOutputHeader))
        return false;
    if (!m_zones.Load(*this, ExclusionPort) || !m_card.Load(*this, SignalPort))
        return false;
    if (SignalWindowType == WindowSource::Card && !m_card)
        return Refuse("the windows come from a window definition card, but none is linked");

    const float recordLength = std::trunc(static_cast<float>(SamplesPerTrace()) * SampleInterval());
    m_windows.clear();
    for (int window = 0; window < NumberOfWindows; ++window) {
        m_windows.push_back(ClampedWindow(SignalWindowStart[window], SignalWindowEnd[window],
                                          SignalOffsetStart[window], SignalOffsetEnd[window], recordLength));
    }
    m_journal = &Shared<Journal>();
    if (IsCopy())
        return true;
    if (!CanWriteReport(GetFileName()))
        return Fail(QString("failed to open report file: %1").arg(FileName));
    m_startTime = Now();
    if (DisplayReportWindow) {
        EmitUpdateDisplayReport("Time stamp at start of reporting: \t" + m_startTime + "\n", Qt::black);
        for (int line = 0; line < 3; ++line)
            EmitUpdateDisplayReport("\n\n", Qt::black);
    }
    return true;
}

void SbFrequencyEdit::RegisterOutputHeaders()
{
    for (const std::vector<int>* keys : {&MinOutputHeader, &MaxOutputHeader})
        for (int window = 0; window < NumberOfWindows; ++window)
            Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>((*keys)[window]));
}

bool SbFrequencyEdit::ProcessRecord()
{
    std::vector<Range> ranges(NumberOfWindows);
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead() || !UsesTrace(m_zones, IsExclusive, IsInclusive, trace))
            continue;
        for (int window = 0; window < NumberOfWindows; ++window)
            Collect(trace, m_windows[window], ranges[window]);
    }
    if (CalculationMethod == Calculation::RecordAverage)
        for (Range& range : ranges)
            Estimate(range);
    const bool fails = Fails(ranges);

    for (int index = 0; SeismicTrace & trace : Output()) {
        for (int window = 0; window < NumberOfWindows; ++window)
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(MinOutputHeader[window]),
                                      ranges[window].Lower);
        for (int window = 0; window < NumberOfWindows; ++window)
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(MaxOutputHeader[window]),
                                      ranges[window].Upper);
        if (fails && !Input()[index].IsDead())
            trace.Header.TraceType = KillTraceType;
        ++index;
    }
    if (DisplayReportWindow)
        EmitUpdateDisplayReport("Process record \n", Qt::black);
    if (fails) {
        Output().Status = RecordStatus::Killed;
        ReportKill(ranges);
    }
    m_journal->Add(CurrentRecordNumber(), RecordLine(ranges));
    return true;
}

// The whole-trace window leaves out the last sample. Only the record's average collects samples.
void SbFrequencyEdit::Collect(const SeismicTrace& trace, const Window& window, Range& range) const
{
    std::optional<SampleRange> samples;
    switch (SignalWindowType) {
    case WindowSource::Table:
        samples = TableRange(window.Start, window.End, window.OffsetStart, window.OffsetEnd, trace,
                             SampleInterval(), SamplesPerTrace());
        break;
    case WindowSource::Card: samples = CardRange(*m_card, trace, SampleInterval(), SamplesPerTrace()); break;
    case WindowSource::WholeTrace:
        if (SamplesPerTrace() > 1)
            samples = SampleRange{0, SamplesPerTrace() - 1};
        break;
    }
    if (!samples || CalculationMethod != Calculation::RecordAverage)
        return;
    const std::span<const double> values = trace.Samples();
    std::transform(values.begin() + samples->First, values.begin() + samples->End,
                   std::back_inserter(range.Samples),
                   [](double sample) { return static_cast<float>(sample); });
    ++range.Traces;
}

// The mean frequency of the amplitude spectrum below Nyquist, less and plus half its spread. A window
// without energy has no range, and its estimates stay 0.
void SbFrequencyEdit::Estimate(Range& range) const
{
    const int length = numerics::pfa_valid_length_even(static_cast<int>(range.Samples.size()));
    std::vector<std::complex<float>> spectrum(length);
    std::ranges::transform(range.Samples, spectrum.begin(),
                           [](float sample) { return std::complex<float>(sample, 0); });
    numerics::pfa_complex(1, spectrum);
    numerics::pfa_scale(spectrum);
    const auto binWidth = static_cast<float>(1.0 / (SampleInterval() / 1000.0 * length));
    float sum = 0, firstMoment = 0, secondMoment = 0;
    for (int bin = 0; bin < length / 2; ++bin) {
        const float amplitude = std::abs(spectrum[bin]);
        sum += amplitude;
        firstMoment += static_cast<float>(bin) * binWidth * amplitude;
        secondMoment += static_cast<float>(bin * bin) * binWidth * binWidth * amplitude;
    }
    if (!(sum > 0))
        return;
    const float mean = firstMoment / sum;
    const float rms = std::sqrt(secondMoment / sum);
    const double halfSpread = 0.5 * std::sqrt(std::max(rms * rms - mean * mean, 0.0F));
    range.Lower = static_cast<float>(mean - halfSpread);
    range.Upper = static_cast<float>(mean + halfSpread);
}

// The limits themselves pass.
bool SbFrequencyEdit::WindowFails(int window, const Range& range) const
{
    return MinFrequency[window] > range.Lower || range.Upper > MaxFrequency[window];
}

bool SbFrequencyEdit::Fails(const std::vector<Range>& ranges) const
{
    int failing = 0;
    for (int window = 0; window < NumberOfWindows; ++window) {
        const Range& range = ranges[window];
        if (range.Lower != 0 && range.Upper != 0 && range.Traces >= MinLiveTraceForAnalysis &&
            WindowFails(window, range))
            ++failing;
    }
    return FailsByCriteria(static_cast<int>(ItsEditCriteria), failing, NumberOfWindows);
}

QString SbFrequencyEdit::RecordLine(const std::vector<Range>& ranges) const
{
    QString line;
    ReportStream out(line);
    WriteRecordStart(out, Input()[0]);
    for (int window = 0; window < NumberOfWindows; ++window) {
        const Range& range = ranges[window];
        out.Width(18).Decimals(6) << range.Lower;
        out.Width(3) << "";
        out.Width(18) << range.Upper;
        out.Width(3) << "";
        const char* status = range.Traces < MinLiveTraceForAnalysis ? "Too few traces in signal window "
                             : range.Lower == 0 || range.Upper == 0 ? "No estimate"
                             : WindowFails(window, range)           ? "Fail"
                                                                    : "Pass";
        out.Width(18) << status;
    }
    out.Out.flush();
    return line;
}

void SbFrequencyEdit::ReportKill(const std::vector<Range>& ranges)
{
    const TraceHeaderValues& first = Input()[0].Header;
    const QString record = QString("\tField File %1\tSource Line %2\tSource Location %3")
                               .arg(first.FieldFile)
                               .arg(first.SourceLine)
                               .arg(static_cast<int>(first.SourceLocation));
    Console()->Message("\n" + Stars, Red);
    Console()->Message(record + "\n", Red);
    Console()->Message("!!! Frequency range is out of specified limits \n", Red);
    QString shown = record + " - killed as frequency range is out of specified limits - ";
    for (int window = 0; window < NumberOfWindows; ++window) {
        const QString text = QString(" Window # %1, Min Freq %2, Max Freq %3 - ")
                                 .arg(window + 1)
                                 .arg(General(ranges[window].Lower), General(ranges[window].Upper));
        Console()->Message(text, Red);
        shown += text;
    }
    Console()->Message(" \n", Red);
    Console()->Message("    All traces in record have been flagged as dead.", Red);
    Console()->Message(Stars + "\n", Red);
    if (DisplayReportWindow)
        EmitUpdateDisplayReport(shown + " \n", Red);
}

QString SbFrequencyEdit::ReportHeader() const
{
    QString header;
    ReportStream out(header);
    out.Fixed();
    out << "Time stamp at start of reporting: \t" + m_startTime + "\n"
        << "\n\n"
        << "\n\n";
    if (CalculationMethod == Calculation::RecordAverage)
        out << "Using record average based method for calculating for signal frequency estimates."
            << "\n";
    else if (CalculationMethod == Calculation::TraceByTrace)
        out << "Using trace by trace calculation then averaging method for calculating for signal frequency "
               "estimates."
            << "\n";
    for (int window = 0; window < NumberOfWindows; ++window) {
        out << QString("Minimum Frequency for window %1: %2.")
                   .arg(window + 1)
                   .arg(General(MinFrequency[window]))
            << "\n";
        out << QString("Maximum Frequency for window %1: %2.")
                   .arg(window + 1)
                   .arg(General(MaxFrequency[window]))
            << "\n";
    }
    if (m_card) {
        out << " Using Signal Windows input from a Window Definition File "
            << "\n";
    } else {
        std::vector<std::vector<float>> rows;
        for (const Window& next : m_windows)
            rows.push_back({next.Start, next.End, next.OffsetStart, next.OffsetEnd});
        WriteWindowTable(
            out, "\n\nWindow definitions for signal frequency estimates.....\n",
            {"Signal start time (ms)", "Signal end time (ms)", "Signal start offset", "Signal end offset"},
            -1, 3, rows);
    }
    WriteRecordTitles(out, "\nTime stamp");
    for (int window = 0; window < NumberOfWindows; ++window) {
        out.Width(18) << "Min frequency estimate";
        out.Width(3) << "|";
        out.Width(18) << "Max frequency estimate";
        out.Width(3) << "|";
        out.Width(18) << "Pass/Fail";
    }
    out.Width(18) << "\n";
    out.Out.flush();
    return header;
}

void SbFrequencyEdit::FinalizeJob()
{
    if (IsCopy())
        return;
    if (DisplayReportWindow) {
        EmitClearDisplayReport();
        EmitCloseDisplayReport();
    }
    if (WritesProducts())
        WriteReport(*this, GetFileName(), AppendToReport, ReportHeader() + m_journal->Text());
}

void SbFrequencyEdit::PostModelessDialog()
{
    if (DisplayReportWindow)
        emit PostStepModelessDialog(this);
}
