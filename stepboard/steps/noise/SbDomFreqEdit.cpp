#include "steps/noise/SbDomFreqEdit.h"

#include "numerics/Pfa.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"

#include <algorithm>
#include <cmath>

using namespace RecordEdit;

const StepInfo SbDomFreqEdit::Info{
    .Code = 525,
    .Title = "Dominant Frequency Edits",
    .Help = "EditingSteps.html#DominantFrequencyEdits",
    .Summary =
        "Kills the records or traces whose dominant frequency in chosen windows lies outside its limits, "
        "and reports every record's frequencies.",
    .MultiThread = true,
};

namespace {

const QColor Magenta = Qt::magenta;

} // namespace

void SbDomFreqEdit::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("NumberOfWindows", NumberOfWindows, "number of windows");
    table.Add("CalculationMethod", CalculationMethod, "0 averaged over the record, 1 trace by trace");
    table.Add("SignalWindowType", SignalWindowType,
              "0 the window table, 1 the linked window definition card, 3 the whole trace");
    table.Add("ItsEditCriteria", ItsEditCriteria,
              "fails when 0 all windows, 1 any window fail; 2 analysis only");
    table.Add("UseExclusionZones", ExclusionPort, "take the traces by the linked exclusion zones");
    table.Add("UseSignalWindow", SignalPort, "link a window definition card");
    table.Add("IsInclusive", IsInclusive, "measure only the traces inside a zone");
    table.Add("IsExclusive", IsExclusive, "leave out the traces inside a zone; wins over IsInclusive");
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table.Add("SendReportViaFtp", SendReportViaFtp, "upload the report at the end of the job");
    table.Add("DisplayReportWindow", DisplayReportWindow, "send the kills to the host's report window");
    table.Add("MinLiveTraceForAnalysis", MinLiveTraceForAnalysis,
              "least measured traces for a window to count");
    const auto rows = [&](const char* name, std::vector<float>& values, const char* meaning) {
        table.AddRows(QString(name) + "%1", values, meaning).Matching({name});
    };
    rows("SignalWindowStart", SignalWindowStart, "ms");
    rows("SignalWindowEnd", SignalWindowEnd, "ms");
    rows("SignalOffsetStart", SignalOffsetStart, "least absolute offset measured");
    rows("SignalOffsetEnd", SignalOffsetEnd, "largest absolute offset measured");
    rows("MinDomFrequency", MinDomFrequency, "lower limit of the dominant frequency, Hz");
    rows("MaxDomFrequency", MaxDomFrequency, "upper limit of the dominant frequency, Hz");
    table.AddRows("OutputHeader%1", OutputHeader, "header key that receives the window's dominant frequency")
        .Matching({"OutputHeader"});

    DescribeLinkedFile(table, "ExclusionZones", LinkedCardStep(ExclusionPort));
    DescribeLinkedFile(table, "SignalWindowDefinition", LinkedCardStep(SignalPort));
}

QString SbDomFreqEdit::GetFileName() const { return ReportPath(*this, FileName); }

bool SbDomFreqEdit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    if (!HasRows("NumberOfWindows", NumberOfWindows, SignalWindowStart, SignalWindowEnd, SignalOffsetStart,
                 SignalOffsetEnd, MinDomFrequency, MaxDomFrequency, OutputHeader))
        return false;
    if (!m_zones.Load(*this, ExclusionPort) || !m_card.Load(*this, SignalPort))
        return false;
    if (SignalWindowType == WindowSource::Card && !m_card)
        return Refuse("the windows come from a window definition card, but none is linked");

    // Times beyond the record end at its end, and an end before its start at the start.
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
    return true;
}

void SbDomFreqEdit::RegisterOutputHeaders()
{
    for (int window = 0; window < NumberOfWindows; ++window)
        Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(OutputHeader[window]));
}

bool SbDomFreqEdit::ProcessRecord()
{
    const int traces = Input().TraceCount();
    std::vector<Measured> windows(NumberOfWindows, Measured{std::vector<float>(traces, 0.0F)});
    for (int index = 0; index < traces; ++index) {
        const SeismicTrace& trace = Input()[index];
        if (trace.IsDead())
            continue;
        const bool used = UsesTrace(m_zones, IsExclusive, IsInclusive, trace);
        for (int window = 0; window < NumberOfWindows; ++window) {
            Measured& measured = windows[window];
            measured.Frequencies[index] = -1;
            if (!used)
                continue;
            if (const std::optional<float> frequency = DominantFrequency(trace, m_windows[window])) {
                measured.Frequencies[index] = *frequency;
                ++measured.Count;
            }
        }
    }

    bool recordFails = false;
    if (CalculationMethod == Calculation::RecordBased) {
        for (Measured& measured : windows) {
            double sum = 0;
            for (const float frequency : measured.Frequencies)
                if (frequency > -1)
                    sum += frequency;
            measured.Average = measured.Count > 0 ? static_cast<float>(sum / measured.Count) : 0;
        }
        recordFails = RecordFails(windows);
    }

    for (int index = 0; index < traces; ++index) {
        SeismicTrace& trace = Output()[index];
        for (int window = 0; window < NumberOfWindows; ++window) {
            const float own = windows[window].Frequencies[index];
            const float value =
                CalculationMethod == Calculation::TraceByTrace && own >= 0 ? own : windows[window].Average;
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(OutputHeader[window]), value);
        }
        const bool killed = !Input()[index].IsDead() &&
                            (CalculationMethod == Calculation::RecordBased    ? recordFails
                             : CalculationMethod == Calculation::TraceByTrace ? TraceFails(windows, index)
                                                                              : false);
        if (killed) {
            trace.Header.TraceType = KillTraceType;
            trace.Header.UserDefined6 = KillTraceType;
        }
    }
    if (recordFails) {
        Output().Status = RecordStatus::Killed;
        ReportKill(windows);
    }
    m_journal->Add(CurrentRecordNumber(), RecordLine(windows));
    return true;
}

// The peak of the amplitude spectrum below Nyquist, of the window's samples as they are. Of equal peaks
// bin 0 wins, and otherwise the highest.
std::optional<float> SbDomFreqEdit::DominantFrequency(const SeismicTrace& trace, const Window& window) const
{
    std::optional<SampleRange> range;
    switch (SignalWindowType) {
    case WindowSource::Table:
        range = TableRange(window.Start, window.End, window.OffsetStart, window.OffsetEnd, trace,
                           SampleInterval(), SamplesPerTrace());
        break;
    case WindowSource::Card: range = CardRange(*m_card, trace, SampleInterval(), SamplesPerTrace()); break;
    case WindowSource::WholeTrace: range = SampleRange{0, SamplesPerTrace()}; break;
    }
    if (!range)
        return std::nullopt;

    const int length = numerics::pfa_valid_length_even(range->End - range->First);
    std::vector<std::complex<float>> spectrum(length);
    const std::span<const double> samples = trace.Samples();
    std::transform(samples.begin() + range->First, samples.begin() + range->End, spectrum.begin(),
                   [](double sample) { return std::complex<float>(static_cast<float>(sample), 0); });
    numerics::pfa_complex(1, spectrum);
    numerics::pfa_scale(spectrum);
    std::vector<float> amplitudes(length / 2);
    std::transform(spectrum.begin(), spectrum.begin() + length / 2, amplitudes.begin(),
                   [](std::complex<float> value) { return std::abs(value); });
    const int peak = numerics::vec_max_index(amplitudes).Position - 1;
    const auto binWidth = static_cast<float>(1.0 / (length * SampleInterval() / 1000.0));
    return static_cast<float>(peak) * binWidth;
}

// The limits themselves pass.
bool SbDomFreqEdit::WindowFails(int window, float frequency) const
{
    return MinDomFrequency[window] > frequency || frequency > MaxDomFrequency[window];
}

bool SbDomFreqEdit::Fails(int failingWindows) const
{
    return FailsByCriteria(static_cast<int>(ItsEditCriteria), failingWindows, NumberOfWindows);
}

// A window without an average, or with too few measured traces, does not fail.
bool SbDomFreqEdit::RecordFails(const std::vector<Measured>& windows) const
{
    int failing = 0;
    for (int window = 0; window < NumberOfWindows; ++window) {
        const Measured& measured = windows[window];
        if (measured.Average != 0 && measured.Count >= MinLiveTraceForAnalysis &&
            WindowFails(window, measured.Average))
            ++failing;
    }
    return Fails(failing);
}

bool SbDomFreqEdit::TraceFails(const std::vector<Measured>& windows, int trace) const
{
    int failing = 0;
    for (int window = 0; window < NumberOfWindows; ++window) {
        const float frequency = windows[window].Frequencies[trace];
        if (frequency >= 0 && WindowFails(window, frequency))
            ++failing;
    }
    return Fails(failing);
}

QString SbDomFreqEdit::RecordLine(const std::vector<Measured>& windows) const
{
    QString line;
    ReportStream out(line);
    WriteRecordStart(out, Input()[0]);
    for (int window = 0; window < NumberOfWindows; ++window) {
        const Measured& measured = windows[window];
        out.Width(18).Decimals(6) << measured.Average;
        out.Width(3) << "";
        const char* status = measured.Count < MinLiveTraceForAnalysis ? "Too few traces in signal window "
                             : measured.Average == 0                  ? "No estimate"
                             : WindowFails(window, measured.Average)  ? "Fail"
                                                                      : "Pass";
        out.Width(18) << status;
    }
    out.Out.flush();
    return line;
}

void SbDomFreqEdit::ReportKill(const std::vector<Measured>& windows)
{
    const TraceHeaderValues& first = Input()[0].Header;
    const QString record = QString("\tField File %1\tSource Line %2\tSource Location %3")
                               .arg(first.FieldFile)
                               .arg(first.SourceLine)
                               .arg(static_cast<int>(first.SourceLocation));
    Console()->Message("\n" + Stars, Magenta);
    Console()->Message(record + "\n", Magenta);
    Console()->Message("!!! Dominant Frequency is out of range  \n", Magenta);
    QString shown = record + " - killed as frequency range is out of specified limits - ";
    for (int window = 0; window < NumberOfWindows; ++window) {
        const QString average = General(windows[window].Average);
        Console()->Message(QString(" Window # %1, Dominant Freq %2 - ").arg(window + 1).arg(average),
                           Qt::red);
        shown += QString(" Window # %1, Dominant Freq %2  - ").arg(window + 1).arg(average);
    }
    Console()->Message("    All traces in record have been flagged as dead.", Magenta);
    Console()->Message(Stars + "\n", Magenta);
    if (DisplayReportWindow)
        EmitUpdateDisplayReport(shown + " \n", Magenta);
}

QString SbDomFreqEdit::ReportHeader() const
{
    QString header;
    ReportStream out(header);
    out.Fixed();
    out << "Time stamp at start of reporting: \t" + m_startTime + "\n"
        << "\n\n"
        << "\n\n";
    if (CalculationMethod == Calculation::RecordBased)
        out << "Using record based method for calculating for dominant frequency estimates."
            << "\n";
    else if (CalculationMethod == Calculation::TraceByTrace)
        out << "Using trace by trace calculation method for calculating for dominant frequency estimates."
            << "\n";
    if (m_card) {
        out << " Using Windows input from a Window Definition File "
            << "\n";
    } else {
        std::vector<std::vector<float>> rows;
        for (const Window& next : m_windows)
            rows.push_back({next.Start, next.End, next.OffsetStart, next.OffsetEnd});
        WriteWindowTable(
            out, "\n\nWindow definitions for dominant frequency estimates.....\n",
            {"Window start time (ms)", "Window end time (ms)", "Window start offset", "Window end offset"},
            -1, 3, rows);
    }
    WriteRecordTitles(out, "\nTime Stamp");
    for (int window = 0; window < NumberOfWindows; ++window) {
        out.Width(18) << "Dominant freq";
        out.Width(3) << "|";
        out.Width(18) << "Pass/Fail";
    }
    out.Width(NumberOfWindows > 0 ? 18 : 3) << "\n";
    out.Out.flush();
    return header;
}

// The flow's own step writes the report whole, its record lines in record order.
void SbDomFreqEdit::FinalizeJob()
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

void SbDomFreqEdit::PostModelessDialog()
{
    if (DisplayReportWindow)
        emit PostStepModelessDialog(this);
}
