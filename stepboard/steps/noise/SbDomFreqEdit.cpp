/*
 * Finds the frequency of the largest spectral bin for each live trace and window, and kills what
 * lies outside the window's limits. ProcessRecord first fills one Measured for each window, then,
 * if the method is record based, averages them and judges the record as a whole, and last writes
 * headers and kill marks to the output traces. WindowFails is the one test of the limits, shared
 * by both methods and by the report line.
 */
#include "steps/noise/SbDomFreqEdit.h"

#include "numerics/Pfa.h"
#include "numerics/Reductions.h"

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
    .WritesFiles = true,
};

namespace {

const QColor Magenta = Qt::magenta;

} // namespace

void SbDomFreqEdit::Describe(ParameterTable& table)
{
    DescribeShared(table, "0 averaged over the record, 1 trace by trace");
    DescribeWindowRows(table);
    const auto rows = [&](const char* name, std::vector<float>& values,
                          const char* meaning) -> ParameterTable::Entry& {
        return table.AddRows(QString(name) + "%1", values, meaning)
            .Matching({name})
            .Required("NumberOfWindows");
    };
    // The two limits are not compared with each other. With a minimum of 30 and a maximum of 20 no
    // frequency can pass: 25 is below the minimum, 35 above the maximum.
    rows("MinDomFrequency", MinDomFrequency, "lower limit of the dominant frequency, Hz; any value");
    rows(
        "MaxDomFrequency", MaxDomFrequency,
        "upper limit of the dominant frequency, Hz; any value, one below MinDomFrequency failing every window");
    table.AddRows("OutputHeader%1", OutputHeader, "header key that receives the window's dominant frequency")
        .Matching({"OutputHeader"})
        .Key()
        .Required("NumberOfWindows");
    DescribeLinkedFiles(table);
}

bool SbDomFreqEdit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Every vector that is later indexed by window is named here, since the loops over
    // NumberOfWindows do no bounds check of their own. A new column of the window table belongs in
    // this list too.
    return StartJob([&] {
        return HasRows("NumberOfWindows", NumberOfWindows, SignalWindowStart, SignalWindowEnd,
                       SignalOffsetStart, SignalOffsetEnd, MinDomFrequency, MaxDomFrequency, OutputHeader);
    });
}

void SbDomFreqEdit::RegisterOutputHeaders()
{
    // ProcessRecord writes to these same keys, so the two loops have to stay in step.
    for (int window = 0; window < NumberOfWindows; ++window)
        Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(OutputHeader[window]));
}

bool SbDomFreqEdit::ProcessRecord()
{
    const int traces = Input().TraceCount();
    // An entry of Frequencies is 0 or more for a measured trace, -1 for a live trace that was not
    // measured, and the initial 0 for a dead one. Count takes in the measured traces alone, so it
    // tells a measured 0 Hz from a dead trace's 0.
    std::vector<Measured> windows(NumberOfWindows, Measured{std::vector<float>(traces, 0.0F)});
    for (int index = 0; index < traces; ++index) {
        const SeismicTrace& trace = Input()[index];
        if (trace.IsDead())
            continue;
        const bool used = Measures(trace);
        for (int window = 0; window < NumberOfWindows; ++window) {
            Measured& measured = windows[window];
            measured.Frequencies[index] = -1;
            if (!used)
                continue;
            if (const std::optional<float> frequency = DominantFrequency(trace, Windows()[window])) {
                measured.Frequencies[index] = *frequency;
                ++measured.Count;
            }
        }
    }

    bool recordFails = false;
    if (CalculationMethod == Calculation::RecordBased) {
        for (Measured& measured : windows) {
            double sum = 0;
            // The -1 entries are skipped, while a dead trace's 0 gets through but adds nothing to
            // the sum and was never counted. Frequencies of 20, 30, -1 and a dead trace's 0
            // average to 50 / 2 = 25 Hz.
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
            // Dead traces get the headers too. Trace by trace, an unmeasured trace falls back to
            // Average, which is computed only in the record-based method and so is 0 here.
            const float own = windows[window].Frequencies[index];
            const float value =
                CalculationMethod == Calculation::TraceByTrace && own >= 0 ? own : windows[window].Average;
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(OutputHeader[window]), value);
        }
        // Traces that were dead on input are not marked, so this step's kill type stays limited to
        // the traces it killed itself.
        const bool killed = !Input()[index].IsDead() &&
                            (CalculationMethod == Calculation::RecordBased    ? recordFails
                             : CalculationMethod == Calculation::TraceByTrace ? TraceFails(windows, index)
                                                                              : false);
        if (killed) {
            trace.Header.TraceType = KillTraceType;
            trace.Header.UserDefined6 = KillTraceType;
        }
    }
    // Only the record-based method can set recordFails. Trace by trace, the record keeps its
    // status and no kill is reported, even when every trace fails.
    if (recordFails) {
        Output().Status = RecordStatus::Killed;
        ReportKill(windows);
    }
    AddRecordLine(RecordLine(windows));
    return true;
}

// The peak of the amplitude spectrum below Nyquist, of the window's samples as they are. Of equal peaks
// bin 0 wins, and otherwise the highest.
std::optional<float> SbDomFreqEdit::DominantFrequency(const SeismicTrace& trace, const Window& window) const
{
    // End is one past the last sample, so a whole trace of 1000 samples is the range 0 to 1000.
    const std::optional<SampleRange> range = SamplesOf(trace, window, SampleRange{0, SamplesPerTrace()});
    if (!range)
        return std::nullopt;

    // The transform may be longer than the window. The elements past the copied samples keep their
    // initial zero and pad it, which is why the bin width below uses length and not the number of
    // samples.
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
    // The reported position counts from 1, the bins from 0.
    const int peak = numerics::vec_max_index(amplitudes).Position - 1;
    // The interval is in milliseconds. A length of 1000 at 2 ms spans 2 s, so a bin is 0.5 Hz wide
    // and a peak in bin 60 means 30 Hz.
    const auto binWidth = static_cast<float>(1.0 / (length * SampleInterval() / 1000.0));
    return static_cast<float>(peak) * binWidth;
}

// The limits themselves pass.
bool SbDomFreqEdit::WindowFails(int window, float frequency) const
{
    return MinDomFrequency[window] > frequency || frequency > MaxDomFrequency[window];
}

// A window without an average, or with too few measured traces, does not fail.
bool SbDomFreqEdit::RecordFails(const std::vector<Measured>& windows) const
{
    int failing = 0;
    for (int window = 0; window < NumberOfWindows; ++window) {
        const Measured& measured = windows[window];
        // An average of 0 stands for "not measured". A record whose peaks all fall in bin 0
        // averages 0 as well and passes in the same way.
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
        // Unlike the record's average, a measured 0 Hz is held against the limits here; only the
        // -1 of an unmeasured trace is passed over. MinLiveTraceForAnalysis plays no part.
        if (frequency >= 0 && WindowFails(window, frequency))
            ++failing;
    }
    return Fails(failing);
}

QString SbDomFreqEdit::RecordLine(const std::vector<Measured>& windows) const
{
    // The base class must be named, because this class's own RecordLine hides it. The outcome says
    // whether there is an average beside the verdict, since WindowFails alone would fail an
    // average of 0 under any positive minimum.
    return FrequencyRecordEdit::RecordLine([&](ReportStream& out, int window) {
        const Measured& measured = windows[window];
        out.Width(18).Decimals(6) << measured.Average;
        out.Width(3) << "";
        return WindowOutcome{measured.Count, measured.Average != 0, WindowFails(window, measured.Average)};
    });
}

void SbDomFreqEdit::ReportKill(const std::vector<Measured>& windows)
{
    KillReport kill{Magenta, "!!! Dominant Frequency is out of range  \n", Qt::red};
    // All windows are listed, not just the failing ones, and are numbered from 1.
    for (int window = 0; window < NumberOfWindows; ++window) {
        const QString average = General(windows[window].Average);
        kill.Windows << QString(" Window # %1, Dominant Freq %2 - ").arg(window + 1).arg(average);
        kill.Shown += QString(" Window # %1, Dominant Freq %2  - ").arg(window + 1).arg(average);
    }
    FrequencyRecordEdit::ReportKill(kill);
}

QString SbDomFreqEdit::ReportHeader() const
{
    QString header;
    ReportStream out(header);
    WriteReportStart(out);
    if (CalculationMethod == Calculation::RecordBased)
        out << "Using record based method for calculating for dominant frequency estimates."
            << "\n";
    else if (CalculationMethod == Calculation::TraceByTrace)
        out << "Using trace by trace calculation method for calculating for dominant frequency estimates."
            << "\n";
    WriteWindowDefinitions(
        out, " Using Windows input from a Window Definition File ",
        "\n\nWindow definitions for dominant frequency estimates.....\n",
        {"Window start time (ms)", "Window end time (ms)", "Window start offset", "Window end offset"});
    WriteRecordTitles(out, "\nTime Stamp");
    // These widths follow the 18 and 3 that RecordLine uses for its values; change both together
    // or the columns drift apart.
    for (int window = 0; window < NumberOfWindows; ++window) {
        out.Width(18) << "Dominant freq";
        out.Width(3) << "|";
        out.Width(18) << "Pass/Fail";
    }
    out.Width(NumberOfWindows > 0 ? 18 : 3) << "\n";
    // Text still buffered in the stream has to reach the string before it is returned.
    out.Out.flush();
    return header;
}
