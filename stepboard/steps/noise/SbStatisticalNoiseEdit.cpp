/*
 * Measures the amplitude of each trace in a record, compares it with the traces of similar offset,
 * and gathers the results as text that is written once at the end of the job. InitializeJob
 * settles the path and sizes the sample buffer that WindowAmplitude reuses. For each record,
 * ProcessRecord refills m_traces, and then CompareWithBins must run before ReportRecord, which
 * prints the medians and deviations it leaves there. m_report grows over the whole job until
 * FinalizeJob replaces the file with it.
 */
#include "steps/noise/SbStatisticalNoiseEdit.h"

#include "base/FileWriting.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"
#include "steps/kit/Reports.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

const StepInfo SbStatisticalNoiseEdit::Info{
    .Code = 522,
    .Title = "Statistical Noise Edit",
    .Help = "statisticalnoiseedit.html",
    .Summary = "Reports the traces whose window amplitude departs from the median of their offset bin.",
    .WritesFiles = true,
};

namespace {

constexpr int ReportFieldWidth = 10;

// Pads but does not cut: "12.50000" gets two blanks, while a text of more than ten characters
// stays whole and shifts the rest of its line.
QString Field(const QString& text) { return text.leftJustified(ReportFieldWidth, ' '); }
QString Field(double value, int decimals) { return Field(QString::number(value, 'f', decimals)); }

/// The least-squares line of log10 amplitude against log10 offset: its slope, and the amplitude where
/// the offset is 1. Zeros without two distinct offsets that have an amplitude.
std::pair<double, double> PowerLawModel(std::span<const float> offsets, std::span<const float> amplitudes)
{
    double count = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (std::size_t index = 0; index < offsets.size(); ++index) {
        // Logarithms need positive values, so traces at zero offset and dead traces are left out
        // of the fit. Written as a negation, the test drops NaN as well.
        if (!(offsets[index] > 0 && amplitudes[index] > 0))
            continue;
        const double x = std::log10(offsets[index]);
        const double y = std::log10(amplitudes[index]);
        ++count;
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    // Zero when all offsets used are equal, which would make the slope a division by zero. For
    // offsets 10 and 100 with amplitudes 100 and 10, the sums of x and y are 3 and 3, of xx 5 and
    // of xy 4; spread is 1, slope -1 and intercept 3, so the result is {-1, 1000}.
    const double spread = count * sumXX - sumX * sumX;
    if (count < 2 || !(spread > 0))
        return {0, 0};
    const double slope = (count * sumXY - sumX * sumY) / spread;
    const double intercept = (sumY - slope * sumX) / count;
    return {slope, std::pow(10.0, intercept)};
}

} // namespace

void SbStatisticalNoiseEdit::Describe(ParameterTable& table)
{
    table.Add("BinDimension", BinDimension, "width of an offset bin; 0 compares only traces of one offset")
        .AtLeast(0);
    table
        .Add("StandardDeviationCutoff", StandardDeviationCutoff,
             "mean absolute deviations from the bin's median above which a trace is reported")
        .AtLeast(0);
    table.Add("StartTime", StartTime, "start of the analysis window, ms on the trace's axis").InTrace();
    table.Add("WindowLength", WindowLength, "length of the analysis window, ms").Above(0);
    table.Add("ImportWindow", WindowPort,
              "link a window definition card; the window still comes from the times");
    table.Add("ApplyLMO", ApplyLMO, "delay the window by the linear moveout |offset| / Velocity");
    // WindowAmplitude divides by the velocity only with ApplyLMO on, so only then must it be above
    // zero.
    table.Add("Velocity", Velocity, "linear moveout velocity, offset units per second")
        .Above(0)
        .CheckedIf(ApplyLMO, "with ApplyLMO on");
}

bool SbStatisticalNoiseEdit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Without a project the folder is empty and the job is refused. Checking here shows an
    // unusable folder before any record is measured.
    const QString folder = Project() ? Project()->GetReportDirectory() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        return Refuse(QString("the report %1 cannot be written in the project's Report folder")
                          .arg(Printable(ReportName)));
    m_reportPath = folder + "/" + ReportName;
    m_report.clear();
    // Room for the full window, allocated once per job; a window cut by the trace's ends uses only
    // the front part.
    m_window.assign(std::max(SamplesIn(WindowLength, SampleInterval()), 0), 0);
    // A copy does not claim the file, just as FinalizeJob writes nothing for one.
    return IsCopy() || Reports::ClaimFile(*this, m_reportPath);
}

bool SbStatisticalNoiseEdit::ProcessRecord()
{
    m_traces.clear();
    // The running index is the trace's place in the input, by which CompareWithBins restores the
    // order after sorting. Offsets are stored as magnitudes, so traces on both sides of the source
    // share bins.
    for (int index = 0; const SeismicTrace& trace : Input()) {
        m_traces.push_back({.Trace = index++,
                            .FieldFile = trace.Header.FieldFile,
                            .Channel = trace.Header.Channel,
                            .Offset = static_cast<float>(std::abs(trace.Header.Offset)),
                            .Amplitude = WindowAmplitude(trace)});
    }
    CompareWithBins();
    ReportRecord();
    return true;
}

// The window is cut to the trace, from the sample at or before its start on the trace's axis, as on the trace
// with zeros in front. The moveout is in seconds.
float SbStatisticalNoiseEdit::WindowAmplitude(const SeismicTrace& trace)
{
    float start = StartTime;
    // The factor 1000 turns seconds into milliseconds: offset 3500 at velocity 7000 starts the
    // window 500 ms later.
    if (ApplyLMO)
        start += static_cast<float>(std::abs(trace.Header.Offset) * 1000.0 / Velocity);
    const long long first = TraceAxis::Of(trace).SampleAtOrBefore(start);
    const long long end = first + SamplesIn(WindowLength, SampleInterval());
    const long long samples = trace.SampleCount();
    // A window from sample -50 to 950 on a trace of 800 samples becomes 0 to 800. One that lies
    // wholly off the trace leaves from equal to to, and the amplitude is 0.
    const long long from = std::clamp<long long>(first, 0, samples);
    const long long to = std::clamp<long long>(end, 0, samples);
    if (from >= to)
        return 0.0F;
    // At most the window's samples, which m_window holds.
    const std::span<float> window = std::span(m_window).first(static_cast<std::size_t>(to - from));
    trace.GetSampleRange(window, static_cast<int>(from));
    return numerics::vec_sum_abs(window);
}

// Each trace's bin holds the traces whose offsets lie within half a bin of its own, and always the trace.
void SbStatisticalNoiseEdit::CompareWithBins()
{
    // Sorting by offset makes every bin one unbroken run, whose ends a binary search can find. The
    // offsets copied below stay parallel to the sorted traces.
    std::ranges::stable_sort(m_traces, {}, &TraceAmplitudeEntry::Offset);
    std::vector<float> offsets, amplitudes;
    for (const TraceAmplitudeEntry& entry : m_traces)
        offsets.push_back(entry.Offset);

    for (std::ptrdiff_t position = 0; TraceAmplitudeEntry & entry : m_traces) {
        // Both ends are inclusive: with a bin of 400, a trace at offset 1000 is compared with
        // those from 800 to 1200. The bin is centred on each trace, so neighbouring bins overlap.
        const auto below = std::ranges::lower_bound(offsets, entry.Offset - BinDimension * 0.5F);
        const auto above = std::ranges::upper_bound(offsets, entry.Offset + BinDimension * 0.5F);
        const std::ptrdiff_t first = std::min(below - offsets.begin(), position);
        const std::ptrdiff_t end = std::max(above - offsets.begin(), position + 1);
        ++position;
        amplitudes.clear();
        for (auto member = first; member < end; ++member)
            amplitudes.push_back(m_traces[member].Amplitude);
        std::ranges::sort(amplitudes);
        // At least 1, because the bounds above take in the trace's own position; the median's
        // indices and the division by count rely on that.
        const std::size_t count = amplitudes.size();
        // The middle value, or the mean of the middle two: 1, 2, 9 give 2, and 1, 2, 4, 9 give 3.
        entry.Median =
            count % 2 == 1 ? amplitudes[count / 2] : (amplitudes[count / 2 - 1] + amplitudes[count / 2]) / 2;
        float deviations = 0;
        for (const float amplitude : amplitudes)
            deviations += std::abs(amplitude - entry.Median);
        entry.MeanDeviation = static_cast<float>(1.0 / static_cast<double>(count) * deviations);
        // For amplitudes 1, 2, 9 the mean deviation is 8 / 3, so the trace of 9 has ratio 7 / (8 /
        // 3) = 2.625, below a cutoff of 3. In a bin of one trace both terms are zero; the ratio is
        // then NaN, which is not above any cutoff, and the trace is not reported.
        entry.Ratio = std::abs(entry.Amplitude - entry.Median) / entry.MeanDeviation;

        if (entry.Ratio > StandardDeviationCutoff)
            Console()->Message(
                QString("\tField File %1\tChannel %2\tModel RMS Amplitude %3\tTrace RMS Amplitude "
                        "%4\tStandard deviations %5")
                    .arg(entry.FieldFile)
                    .arg(entry.Channel)
                    .arg(static_cast<double>(entry.Median), 0, 'g', 6)
                    .arg(static_cast<double>(entry.Amplitude), 0, 'g', 6)
                    .arg(static_cast<double>(entry.MeanDeviation), 0, 'g', 6),
                Qt::red);
    }
    // Back to input order, in which ReportRecord lists the traces and takes the last one's field
    // file for the record's heading line.
    std::ranges::sort(m_traces, {}, &TraceAmplitudeEntry::Trace);
}

// Every item, the line end too, is padded to ten characters.
void SbStatisticalNoiseEdit::ReportRecord()
{
    std::vector<float> offsets, amplitudes;
    for (const TraceAmplitudeEntry& entry : m_traces) {
        offsets.push_back(entry.Offset);
        amplitudes.push_back(entry.Amplitude);
    }
    const auto [slope, amplitude] = PowerLawModel(offsets, amplitudes);
    const QString gap = Field("");
    const QString lineEnd = Field("\n");
    m_report += gap + Field(QString::number(m_traces.back().FieldFile)) + gap + Field(slope, 5) + gap +
                Field(amplitude, 5) + lineEnd;
    for (const TraceAmplitudeEntry& entry : m_traces)
        m_report += gap + Field(entry.Offset, 5) + gap + Field(entry.Amplitude, 8) + gap +
                    Field(entry.Median, 8) + gap + Field(entry.MeanDeviation, 8) + lineEnd;
}

void SbStatisticalNoiseEdit::FinalizeJob()
{
    // Leaves the file on disk untouched when this instance is not the one to write it.
    if (IsCopy() || !WritesProducts())
        return;
    if (const FileResult written = ReplaceFile(m_reportPath, m_report.toUtf8()); !written)
        Fail(QString("%1: the report %2 cannot be written: %3")
                 .arg(GetName(), Printable(m_reportPath), written.Reason));
}
