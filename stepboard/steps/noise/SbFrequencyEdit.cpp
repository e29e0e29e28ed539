/*
 * Estimates one frequency range for each window from the samples of all measured traces together,
 * and kills the whole record when the ranges break the limits. ProcessRecord has Collect append
 * each trace's samples to the window's Range, then Estimate turn them into a lower and an upper
 * frequency, and Fails judge them before any output trace is written. Zero in Lower or Upper means
 * that there is no estimate, and such a window cannot fail. Headers, kill report and record line
 * all draw on the same ranges.
 */
#include "steps/noise/SbFrequencyEdit.h"

#include "numerics/Pfa.h"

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
    .WritesFiles = true,
};

namespace {

const QColor Red = Qt::red;

} // namespace

void SbFrequencyEdit::Describe(ParameterTable& table)
{
    DescribeShared(table, "0 over the record's traces; 1 trace by trace, which measures nothing");
    DescribeWindowRows(table);
    const auto rows = [&](const char* name, auto& values, const char* meaning) -> ParameterTable::Entry& {
        return table.AddRows(QString(name) + "%1", values, meaning)
            .Matching({name})
            .Required("NumberOfWindows");
    };
    rows("MinFrequency", MinFrequency, "lowest lower frequency that passes, Hz; any value");
    rows("MaxFrequency", MaxFrequency,
         "highest upper frequency that passes, Hz; any value, one below MinFrequency failing every window");
    const auto keyRows = [&](const char* name, std::vector<int>& keys, const char* meaning) {
        table.AddRows(QString(name) + "%1", keys, meaning).Matching({name}).Key().Required("NumberOfWindows");
    };
    keyRows("MinOutputHeader", MinOutputHeader, "header key that receives the lower frequency");
    keyRows("MaxOutputHeader", MaxOutputHeader, "header key that receives the upper frequency");
    DescribeLinkedFiles(table);
}

bool SbFrequencyEdit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Both limits and both header lists must have a row for each window, because the later loops
    // index them without a check.
    const bool started = StartJob([&] {
        return HasRows("NumberOfWindows", NumberOfWindows, SignalWindowStart, SignalWindowEnd,
                       SignalOffsetStart, SignalOffsetEnd, MinFrequency, MaxFrequency, MinOutputHeader,
                       MaxOutputHeader);
    });
    // Copies of the step skip this, so the opening lines are not repeated for each of them.
    if (started && !IsCopy() && DisplayReportWindow) {
        EmitUpdateDisplayReport("Time stamp at start of reporting: \t" + StartTime() + "\n", Qt::black);
        for (int line = 0; line < 3; ++line)
            EmitUpdateDisplayReport("\n\n", Qt::black);
    }
    return started;
}

void SbFrequencyEdit::RegisterOutputHeaders()
{
    // ProcessRecord sets exactly these keys, the lower frequencies through the first list and the
    // upper ones through the second.
    for (const std::vector<int>* keys : {&MinOutputHeader, &MaxOutputHeader})
        for (int window = 0; window < NumberOfWindows; ++window)
            Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>((*keys)[window]));
}

bool SbFrequencyEdit::ProcessRecord()
{
    std::vector<Range> ranges(NumberOfWindows);
    for (const SeismicTrace& trace : Input()) {
        if (trace.IsDead() || !Measures(trace))
            continue;
        for (int window = 0; window < NumberOfWindows; ++window)
            Collect(trace, Windows()[window], ranges[window]);
    }
    // The spectrum is taken over the joined samples, so this has to wait until the last trace is
    // collected. Trace by trace, no estimate is made: every range stays 0, nothing fails and the
    // headers receive 0.
    if (CalculationMethod == Calculation::RecordAverage)
        for (Range& range : ranges)
            Estimate(range);
    const bool fails = Fails(ranges);

    // The index pairs each output trace with the input trace at the same place, so it must advance
    // for every trace, dead or live.
    for (int index = 0; SeismicTrace & trace : Output()) {
        for (int window = 0; window < NumberOfWindows; ++window)
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(MinOutputHeader[window]),
                                      ranges[window].Lower);
        // Upper frequencies are written after the lower ones, so with one key chosen for both the
        // upper is the last to be set.
        for (int window = 0; window < NumberOfWindows; ++window)
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(MaxOutputHeader[window]),
                                      ranges[window].Upper);
        // The whole record fails or passes, but only traces that were live on input get the kill
        // type. That includes live traces that were left out of the measurement.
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
    AddRecordLine(RecordLine(ranges));
    return true;
}

// The whole-trace window leaves out the last sample. Only the record's average collects samples.
void SbFrequencyEdit::Collect(const SeismicTrace& trace, const Window& window, Range& range) const
{
    const std::optional<SampleRange> samples = SamplesOf(
        trace, window,
        SamplesPerTrace() > 1 ? std::optional(SampleRange{0, SamplesPerTrace() - 1}) : std::nullopt);
    if (!samples || CalculationMethod != Calculation::RecordAverage)
        return;
    // Appending keeps the samples of earlier traces. Traces counts only those that added samples
    // in this window, and Fails compares it with the minimum of live traces.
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
    // The length covers all traces together: four traces of 250 samples need at least 1000.
    // Elements beyond the samples stay zero and pad the transform.
    const int length = numerics::pfa_valid_length_even(static_cast<int>(range.Samples.size()));
    std::vector<std::complex<float>> spectrum(length);
    std::ranges::transform(range.Samples, spectrum.begin(),
                           [](float sample) { return std::complex<float>(sample, 0); });
    numerics::pfa_complex(1, spectrum);
    numerics::pfa_scale(spectrum);
    // With an interval of 2 ms and a length of 1000 the bins are 1 / (0.002 * 1000) = 0.5 Hz
    // apart.
    const auto binWidth = static_cast<float>(1.0 / (SampleInterval() / 1000.0 * length));
    float sum = 0, firstMoment = 0, secondMoment = 0;
    // The amplitudes act as weights: the first moment sums frequency times amplitude, the second
    // the squared frequency times amplitude.
    for (int bin = 0; bin < length / 2; ++bin) {
        const float amplitude = std::abs(spectrum[bin]);
        sum += amplitude;
        firstMoment += static_cast<float>(bin) * binWidth * amplitude;
        secondMoment += static_cast<float>(bin) * static_cast<float>(bin) * binWidth * binWidth * amplitude;
    }
    // Written as a negation so that a sum that is not a number also returns here, before the
    // divisions.
    if (!(sum > 0))
        return;
    // Equal amplitudes at 20 and 40 Hz give a mean of 30 and a mean square of 1000. The spread is
    // the root of 1000 - 900, or 10, so the range runs from 25 to 35 Hz.
    const float mean = firstMoment / sum;
    const float rms = std::sqrt(secondMoment / sum);
    // Rounding can make the difference slightly negative when the energy sits in a single bin;
    // without the floor of 0 the root would not be a number.
    const double halfSpread = 0.5 * std::sqrt(std::max(rms * rms - mean * mean, 0.0F));
    range.Lower = static_cast<float>(mean - halfSpread);
    range.Upper = static_cast<float>(mean + halfSpread);
}

// The limits themselves pass.
bool SbFrequencyEdit::WindowFails(int window, const Range& range) const
{
    // The range must lie wholly within the limits. With limits of 10 and 60 Hz, 12 to 60 passes,
    // while 9 to 50 fails on its lower end alone.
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
    // The qualifier is needed: the Fails declared in this class hides the base class's version
    // that takes the number of failing windows.
    return FrequencyRecordEdit::Fails(failing);
}

QString SbFrequencyEdit::RecordLine(const std::vector<Range>& ranges) const
{
    return FrequencyRecordEdit::RecordLine([&](ReportStream& out, int window) {
        const Range& range = ranges[window];
        out.Width(18).Decimals(6) << range.Lower;
        out.Width(3) << "";
        out.Width(18) << range.Upper;
        out.Width(3) << "";
        // The second value repeats the zero test of Fails, because WindowFails by itself would
        // fail an unmeasured range under any positive minimum.
        return WindowOutcome{range.Traces, range.Lower != 0 && range.Upper != 0, WindowFails(window, range)};
    });
}

void SbFrequencyEdit::ReportKill(const std::vector<Range>& ranges)
{
    KillReport kill{Red, "!!! Frequency range is out of specified limits \n", Red};
    kill.LineAfterWindows = true;
    // Every window is listed with its range, whether or not it was one that failed.
    for (int window = 0; window < NumberOfWindows; ++window) {
        kill.Windows << QString(" Window # %1, Min Freq %2, Max Freq %3 - ")
                            .arg(window + 1)
                            .arg(General(ranges[window].Lower), General(ranges[window].Upper));
        kill.Shown += kill.Windows.back();
    }
    FrequencyRecordEdit::ReportKill(kill);
}

QString SbFrequencyEdit::ReportHeader() const
{
    QString header;
    ReportStream out(header);
    WriteReportStart(out);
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
    WriteWindowDefinitions(
        out, " Using Signal Windows input from a Window Definition File ",
        "\n\nWindow definitions for signal frequency estimates.....\n",
        {"Signal start time (ms)", "Signal end time (ms)", "Signal start offset", "Signal end offset"});
    WriteRecordTitles(out, "\nTime stamp");
    // The columns mirror the widths in RecordLine, 18 for a value and 3 for a gap, and must change
    // with them.
    for (int window = 0; window < NumberOfWindows; ++window) {
        out.Width(18) << "Min frequency estimate";
        out.Width(3) << "|";
        out.Width(18) << "Max frequency estimate";
        out.Width(3) << "|";
        out.Width(18) << "Pass/Fail";
    }
    out.Width(18) << "\n";
    // The stream is flushed first, so that the returned string holds all that was written.
    out.Out.flush();
    return header;
}
