#include "steps/multichannel/SbFXDeconvolution.h"

#include "numerics/CheckedConversion.h"
#include "numerics/LinearSolvers.h"
#include "numerics/Pfa.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::complex;

namespace {

// Each frequency of each window solves a system of twice the filter's order, in the cube of it: a filter
// of 100 traces on each side, far more than a prediction across a record takes, solves a shot of 48
// traces in a fraction of a second, one of 400 in ten seconds, and one of 16777216 asks for a system of
// 4 PiB.
constexpr int MostFilterWidth = 100;

} // namespace

const StepInfo SbFXDeconvolution::Info{
    .Code = 637,
    .Title = "F-X Deconvolution",
    .Help = "FilteringSteps.html#FXDeconvolution",
    .Summary = "Replaces each trace in a band of frequencies by its f-x prediction from its neighbours.",
    .MultiThread = true,
    .Details =
        "<p>The prediction of a trace near a side of the record takes copies of the first or last "
        "trace for the traces beyond it, not zero traces, so that an event that dips through the "
        "first or last trace is predicted as if it were flat there: a 25 Hz Ricker event of height 1 that "
        "dips 4 ms a trace from 300 ms through 48 traces of 1 s at 2 ms comes out at the defaults 0.49 off "
        "the record padded with 16 zero traces at each side at the first and last traces, up to 0.006 off at "
        "the next eight, and alike from the tenth trace in, the same within 0.004 at 1 ms, for wavelets of "
        "20 and 30 Hz and with the event from 330 ms.</p>\n"
        "<p>With <code>SpecifyWidth</code> the spatial windows are counted in live traces from the "
        "record's first live trace, each of <code>WindowWidth</code> of them, so that the windows "
        "follow the record's own traces: zero traces added at a side are live traces too, and move "
        "every window's edges. Windows so moved predict a trace from other neighbours: on records of 24 to "
        "257 traces of 2 and 8 ms, of reflectors dipping up to 5 ms a trace through a 30 Hz Ricker wavelet, "
        "with noise at a tenth of the peak, a direct arrival three times as strong and one trace a hundred "
        "times, padded with 48 zero traces at each side, the output lies up to 1.67 of the padded record's "
        "largest output amplitude off it with <code>SpecifyWidth</code>, and up to 0.22 off without it, most "
        "within 23 traces of a side; time windows of a sample or two, which hold nothing of an event's "
        "frequencies that could tell it from the copies, carry it to 0.27.</p>\n"
        "<p>With <code>SpecifyLength</code> the time windows are WindowLength and one sample long, and their "
        "edges stand at whole multiples of that length from 0 ms on the traces' own axis, wherever the "
        "traces start: a record recorded at another delay, or padded in time, is cut at the same times. "
        "The first window runs from the trace's first sample and the last to its end, unweighted there: "
        "where an edge falls within half the taper of the trace's first or last sample, the window runs "
        "unweighted to that sample. A WindowLength longer than the traces makes the "
        "whole trace one window.</p>",
    .SpansPanel = true,
};

void SbFXDeconvolution::Describe(ParameterTable& table)
{
    table.Add("SpecifyLength", SpecifyLength, "true: time windows of WindowLength; false: the whole trace");
    table.Add("SpecifyWidth", SpecifyWidth, "true: spatial windows of WindowWidth; false: the whole record");
    table.Add("WindowLength", WindowLength, "time window length, ms; one longer than the trace is the trace")
        .AtLeast(1)
        .CheckedIf(SpecifyLength, "with SpecifyLength on");
    table
        .Add("WindowTaperLength", WindowTaperLength,
             "overlap in which two time windows are cross-faded, ms; more than half WindowLength is half")
        .AtLeast(0)
        .CheckedIf(SpecifyLength, "with SpecifyLength on");
    table.Add("WindowWidth", WindowWidth, "live traces of a spatial window")
        .Count()
        .AtLeast(1)
        .CheckedIf(SpecifyWidth, "with SpecifyWidth on");
    table.Add("FilterWidth", FilterWidth, "prediction filter length, traces on each side")
        .Count()
        .Between(1, MostFilterWidth);
    table.Add("MinimumFrequency", MinimumFrequency, "lower edge of the processing band, Hz; below 0 it is 0");
    table.Add("MaximumFrequency", MaximumFrequency, "upper edge of the processing band, Hz")
        .Needs("above MinimumFrequency, with a frequency of the transform between them");
}

// Without a frequency of the transform in the band every frequency is removed, and the output would be
// zeros.
QString SbFXDeconvolution::InputObjection(const DatasetDescription& input) const
{
    const Layout layout = LayoutFor(input.SampleInterval, input.SamplesPerTrace);
    return layout.EndBin - layout.FirstBin < 1
               ? QString("the band from MinimumFrequency %1 Hz to MaximumFrequency %2 Hz holds no frequency "
                         "of the transform")
                     .arg(MinimumFrequency)
                     .arg(MaximumFrequency)
               : QString();
}

bool SbFXDeconvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    Layout layout = LayoutFor(SampleInterval(), SamplesPerTrace());
    if (MinimumFrequency < 0)
        WarnOnce(QString("%1: MinimumFrequency %2 Hz is taken as 0.").arg(GetName()).arg(MinimumFrequency));
    if (SpecifyLength) {
        const double traceMs = double{SampleInterval()} * SamplesPerTrace();
        if (WindowLength > traceMs)
            WarnOnce(QString("%1: WindowLength %2 ms, longer than the traces, is taken as their %3 ms.")
                         .arg(GetName())
                         .arg(WindowLength)
                         .arg(numerics::truncate_to(traceMs)));
        if (WindowTaperLength > numerics::truncate_to(std::min<double>(WindowLength, traceMs)) / 2)
            WarnOnce(
                QString("%1: WindowTaperLength %2 ms, more than half the time window, is taken as %3 ms.")
                    .arg(GetName())
                    .arg(WindowTaperLength)
                    .arg(layout.TaperMs));
    }
    m_taperMs = layout.TaperMs;
    m_taperSamples = layout.TaperSamples;
    m_transformLength = layout.TransformLength;
    m_firstBin = layout.FirstBin;
    m_endBin = layout.EndBin;
    m_windowSamples = layout.WindowSamples;
    return true;
}

// The time windows, the transform and the band for traces of `samples` samples `dt` ms apart.
SbFXDeconvolution::Layout SbFXDeconvolution::LayoutFor(float dt, int samples) const
{
    Layout layout;
    float windowMs = 0;
    bool wholeTrace = !SpecifyLength;
    if (SpecifyLength) {
        int length = WindowLength;
        if (static_cast<float>(length) > static_cast<float>(samples) * dt) {
            length = numerics::truncate_to(static_cast<float>(samples) * dt);
            wholeTrace = true;
        }
        windowMs = static_cast<float>(length);
        layout.TaperMs = static_cast<float>(std::min(WindowTaperLength, length / 2));
    } else {
        windowMs = static_cast<float>(samples - 1) * dt;
        layout.TaperMs = dt;
    }
    layout.TaperSamples = numerics::truncate_to(layout.TaperMs / dt);
    layout.TaperSamples += layout.TaperSamples % 2;
    PlanTransform(layout, windowMs / dt, samples);
    if (wholeTrace)
        layout.WindowSamples = 0;

    const int binCount = layout.TransformLength / 2 + 1;
    const auto binSpacing = static_cast<float>(1000.0 / static_cast<float>(layout.TransformLength * dt));
    layout.FirstBin = std::max(0, numerics::round_to(MinimumFrequency / binSpacing));
    layout.EndBin = std::min(binCount, numerics::round_to(MaximumFrequency / binSpacing));
    return layout;
}

// The transform holds the longest window, an inner one of the window's length and the taper.
void SbFXDeconvolution::PlanTransform(Layout& layout, float windowIntervals, int samples) const
{
    if (!SpecifyLength) {
        layout.TransformLength = numerics::pfa_optimal_length_real(2 * samples, 3 * samples);
        return;
    }
    const int length = numerics::truncate_to(windowIntervals) + 1;
    layout.WindowSamples = length;
    layout.TransformLength = numerics::pfa_optimal_length_real(2 * (length + layout.TaperSamples),
                                                               3 * (length + layout.TaperSamples / 2));
}

// The time windows of traces whose first sample lies at `startTime`: their edges stand at whole multiples
// of the window's samples from 0 ms on the traces' own axis, wherever the traces start, so that a record
// recorded later or earlier, or padded in time, is cut alike. Consecutive windows overlap by the taper,
// half of it at each side of an edge; the first runs from the trace's first sample and the last to its
// end. A window may reach before the first sample or past the last, where the trace holds no sample: that
// part reads as zeros and is never written, and the fades of an overlap still add up to 1.
std::vector<SbFXDeconvolution::TimeWindow> SbFXDeconvolution::TimeWindowsFrom(double startTime) const
{
    const int samples = SamplesPerTrace();
    if (m_windowSamples <= 0)
        return {{0, samples}};
    const int halfTaper = m_taperSamples / 2;
    // Rounded up at a half, alike on every axis, so that a record padded by whole samples is cut alike.
    const auto firstSample = static_cast<long long>(std::floor(startTime / SampleInterval() + 0.5));
    // The first edge after the first sample: a whole multiple of the window on the traces' axis.
    const long long offset = ((firstSample % m_windowSamples) + m_windowSamples) % m_windowSamples;
    const int firstEdge = offset == 0 ? m_windowSamples : static_cast<int>(m_windowSamples - offset);
    std::vector<int> edges{0};
    for (int edge = firstEdge; edge < samples; edge += m_windowSamples)
        edges.push_back(edge);
    std::vector<TimeWindow> windows;
    for (std::size_t window = 0; window < edges.size(); ++window) {
        const bool last = window + 1 == edges.size();
        const int start = window == 0 ? 0 : edges[window] - halfTaper;
        const int end = last ? samples : edges[window + 1] + halfTaper;
        windows.push_back({start, end - start});
    }
    return windows;
}

bool SbFXDeconvolution::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int samples = SamplesPerTrace();
    std::vector<int> liveTraces;
    for (int index = 0; index < Input().TraceCount(); ++index) {
        if (!Input()[index].IsDead())
            liveTraces.push_back(index);
    }
    const int liveCount = static_cast<int>(liveTraces.size());
    for (SeismicTrace& trace : Output())
        trace.ZeroSamples();
    if (liveCount == 0)
        return true;

    numerics::WorkArray<float, 2> input(samples, liveCount);
    numerics::WorkArray<float, 2> output(samples, liveCount);
    for (int row = 0; row < liveCount; ++row)
        Input()[liveTraces[row]].GetSamples(input[row]);

    const int width = SpecifyWidth ? std::min(WindowWidth, liveCount) : liveCount;
    const int spatialCount = (liveCount - 1) / width + 1;
    const int binCount = m_transformLength / 2 + 1;
    Spectra spectra(binCount, liveCount);
    Spectra filtered(binCount, width);
    const std::vector<TimeWindow> windows = TimeWindowsFrom(Input()[liveTraces.front()].Header.StartTime);
    for (int window = 0; window < std::ssize(windows); ++window) {
        TransformWindow(input, windows[window], spectra);
        for (int spatial = 0; spatial < spatialCount; ++spatial) {
            const int first = spatial * width;
            const int count = spatial == spatialCount - 1 ? liveCount - first : width;
            PredictSpatialWindow(spectra, first, count, filtered);
            for (int k = 0; k < count; ++k)
                MergeWindow(windows, window, filtered[k], output[first + k]);
        }
    }

    for (int row = 0; row < liveCount; ++row)
        Output()[liveTraces[row]].SetSamples(output[row]);
    return true;
}

void SbFXDeconvolution::TransformWindow(const numerics::WorkArray<float, 2>& input, TimeWindow window,
                                        Spectra& spectra) const
{
    std::vector<float> buffer(m_transformLength);
    for (int row = 0; row < spectra.rows(); ++row) {
        std::ranges::fill(buffer, 0.0F);
        const std::span<const float> samples = input[row];
        const int from = std::max(window.Start, 0);
        const int to = std::min<int>(window.Start + window.Length, std::ssize(samples));
        if (to > from)
            std::copy(samples.begin() + from, samples.begin() + to, buffer.begin() + (from - window.Start));
        numerics::pfa_r2c(-1, buffer, spectra[row]);
    }
}

// Each window trace k becomes half the prediction from the filter's traces before it plus half that
// from its traces after it. The window is padded with the first and last live trace of the record.
void SbFXDeconvolution::PredictSpatialWindow(const Spectra& spectra, int first, int count,
                                             Spectra& filtered) const
{
    const int order = FilterWidth;
    const int liveCount = spectra.rows();
    std::vector<complex> padded(count + 2 * order);
    std::vector<complex> filter(order);
    for (int k = 0; k < count; ++k)
        std::ranges::fill(filtered[k], complex());

    for (int bin = m_firstBin; bin < m_endBin; ++bin) {
        for (int q = 0; q < std::ssize(padded); ++q)
            padded[q] = spectra[std::clamp(first - order + q, 0, liveCount - 1)][bin];
        DesignFilter(std::span(padded).subspan(order, count), filter);
        for (int k = 0; k < count; ++k) {
            complex sum;
            for (int m = 0; m < order; ++m)
                sum +=
                    std::conj(filter[m]) * padded[order + k - 1 - m] + filter[m] * padded[order + k + 1 + m];
            filtered[k][bin] = 0.5F * sum;
        }
    }
}

// From the autocorrelation r_m = sum of conj(d_k) d_(k-m) of the window: R a = rho, with
// R_pq = r_(p-q) and rho_p = r_(p+1), solved as a real system of twice the order.
void SbFXDeconvolution::DesignFilter(std::span<const complex> window, std::span<complex> filter) const
{
    const int order = static_cast<int>(filter.size());
    const int count = static_cast<int>(window.size());
    std::vector<complex> correlation(order + 1);
    for (int lag = 0; lag <= order; ++lag) {
        for (int k = lag; k < count; ++k)
            correlation[lag] += std::conj(window[k]) * window[k - lag];
    }
    const auto lagged = [&](int lag) { return lag >= 0 ? correlation[lag] : std::conj(correlation[-lag]); };

    numerics::WorkArray<float, 2> system(2 * order, 2 * order);
    std::vector<float> values(2 * order);
    std::vector<int> permutation(2 * order);
    for (int p = 0; p < order; ++p) {
        for (int q = 0; q < order; ++q) {
            const complex element = lagged(p - q);
            system[p][q] = element.real();
            system[p][order + q] = -element.imag();
            system[order + p][q] = element.imag();
            system[order + p][order + q] = element.real();
        }
        values[p] = correlation[p + 1].real();
        values[order + p] = correlation[p + 1].imag();
    }
    // A window without signal (a dead or muted stretch of the record, whose zero lag is 0) has zero
    // rows and no prediction: its solution is zero, and that is no error worth a line for each row.
    const bool silent = correlation[0] == complex();
    numerics::lu_decompose(system, permutation,
                           silent ? numerics::ZeroRows::Expected : numerics::ZeroRows::Reported);
    numerics::lu_backsubstitute(system.view(), permutation, values);
    for (int m = 0; m < order; ++m)
        filter[m] = complex(values[m], values[order + m]);
}

// Adds the window's samples to the row, faded in over the taper after an earlier window and out over
// the taper before a later one; the two fades of an overlap add up to 1.
void SbFXDeconvolution::MergeWindow(std::span<const TimeWindow> windows, int window,
                                    std::span<const complex> spectrum, std::span<float> row) const
{
    std::vector<float> samples(m_transformLength);
    numerics::pfa_c2r(1, spectrum, samples, true);

    const TimeWindow span = windows[window];
    const int last = static_cast<int>(windows.size()) - 1;
    const float dt = SampleInterval();
    const int writable = std::min<int>(span.Length, std::ssize(row) - span.Start);
    for (int s = std::max(0, -span.Start); s < writable; ++s) {
        float weight = 1;
        if (window > 0 && s < m_taperSamples)
            weight *= static_cast<float>(s) * dt / m_taperMs;
        if (window < last && s >= span.Length - m_taperSamples)
            weight *= 1 - static_cast<float>(s - (span.Length - m_taperSamples)) * dt / m_taperMs;
        row[span.Start + s] += weight * samples[s];
    }
}
