#include "steps/editing/SbFXTraceInterp.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Radix2Fft.h"
#include "steps/kit/FxPrediction.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::complex;
using numerics::dcomplex;

namespace {

/// Of the mean diagonal of the filter's normal equations. Where an event crosses the edge of a time window
/// they are near singular, and the inserted traces of the window would grow without bound; this is the
/// least damping that keeps them in bounds.
constexpr double FilterDamping = 1e-3;

} // namespace

const StepInfo SbFXTraceInterp::Info{
    .Code = 527,
    .Title = "F-X Trace Interpolation",
    .Help = "EditingSteps.html#FXTraceInterpolation",
    .Summary = "Inserts a trace between every two, predicted in the frequency-space domain.",
    .MultiThread = true,
    .Details =
        "<p>At each frequency one prediction filter is designed over every live trace of the record, or, "
        "with SpecifyWidth, over each window of WindowWidth live traces, the windows overlapping by twice "
        "FilterOrder. The inserted traces are those that make the filter's forward and backward errors "
        "along the doubled line least; as each error joins only traces within the filter's reach, their "
        "equations are solved as a band, and the cost grows with the record's traces, not with their "
        "square (docs/performance.md gives the times of a record of 1,000 and of 4,000 traces). "
        "SpecifyWidth does not make it cheaper: the overlap transforms each trace about WindowWidth / "
        "(WindowWidth - 2 FilterOrder) times, 2.4 at the defaults. What it buys is a filter for each stretch of the record, where the "
        "dips change along it.</p>\n"
        "<p>The time windows of WindowLength stand at whole multiples of it from 0 ms on the traces' own "
        "axis, wherever the traces start; one that the trace holds only in part, at either end, is designed "
        "over the trace's whole window at that end.</p>",
};

void SbFXTraceInterp::Describe(ParameterTable& table)
{
    table.Add("WindowLength", WindowLength, "design window length, ms")
        .Above(0)
        .Needs("at least one sample interval, and, without SpecifyLength, at most the trace's length");
    table.Add("WindowWidth", WindowWidth, "design window width in live traces, with SpecifyWidth")
        .Count()
        .Above(0)
        .CheckedIf(SpecifyWidth, "with SpecifyWidth on");
    table.Add("FilterOrder", FilterOrder, "number of complex prediction coefficients").Count().Above(0);
    table.Add("SpecifyLength", SpecifyLength, "cut a window longer than the trace to the trace");
    table.Add("SpecifyWidth", SpecifyWidth, "no wider than WindowWidth; else all live traces of the record");
}

// A window longer than the trace is cut to it only with SpecifyLength.
int SbFXTraceInterp::WindowSamples(const DatasetDescription& input) const
{
    const int samples = input.SamplesPerTrace;
    const int length = SpecifyLength
                           ? std::min(WindowLength, numerics::truncate_to(samples * input.SampleInterval))
                           : WindowLength;
    return numerics::truncate_to(float(length) / input.SampleInterval);
}

QString SbFXTraceInterp::InputObjection(const DatasetDescription& input) const
{
    const int windowSamples = WindowSamples(input);
    if (windowSamples >= 1 && windowSamples <= input.SamplesPerTrace)
        return {};
    return QString("the design window must hold at least one sample and no more than the trace: "
                   "WindowLength must be from %1 to %2 ms, not %3")
        .arg(input.SampleInterval)
        .arg(static_cast<float>(input.SamplesPerTrace) * input.SampleInterval)
        .arg(WindowLength);
}

bool SbFXTraceInterp::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_windowSamples = WindowSamples(InputData());
    SetOutputRule(OutputRule::Shaped);
    DescribeOutput().TracesPerRecord = std::max(2 * TracesPerRecord() - 1, 1);
    return true;
}

void SbFXTraceInterp::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::SliceNumber);
}

// Windows overlap by twice the order, and each fills the gaps away from its edges.
std::vector<SbFXTraceInterp::Window> SbFXTraceInterp::SpatialWindows(int liveCount, int width) const
{
    const int step = width - 2 * FilterOrder;
    if (width >= liveCount)
        return {{.Start = 0, .FirstGap = 0, .EndGap = liveCount - 1}};

    const int count = (liveCount - width) / step + 1 + ((liveCount - width) % step != 0 ? 1 : 0);
    std::vector<Window> windows;
    for (int index = 0; index < count; ++index) {
        if (index == 0)
            windows.push_back({.Start = 0, .FirstGap = 0, .EndGap = width - FilterOrder});
        else if (index + 1 < count)
            windows.push_back({.Start = step * index,
                               .FirstGap = step * index + FilterOrder,
                               .EndGap = step * index + width - FilterOrder});
        else
            windows.push_back(
                {.Start = liveCount - width, .FirstGap = windows.back().EndGap, .EndGap = liveCount - 1});
    }
    return windows;
}

// The live traces are transformed together, so they share one axis.
bool SbFXTraceInterp::ProcessRecord()
{
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const SeismicRecord& input = Input();
    const int count = input.TraceCount(), samples = SamplesPerTrace();
    std::vector<std::vector<float>> live;
    for (const SeismicTrace& trace : input) {
        if (!trace.IsDead()) {
            live.emplace_back(samples);
            trace.GetSamples(live.back());
        }
    }
    const int liveCount = static_cast<int>(live.size());
    std::vector<std::vector<float>> gaps(std::max(liveCount - 1, 0), std::vector<float>(samples, 0.0F));
    // Fewer live traces than the filter needs leave the inserted traces zero.
    int width = SpecifyWidth ? std::min(WindowWidth, liveCount) : liveCount;
    if (width - 2 * FilterOrder < 1)
        width = liveCount;
    if (liveCount > 1 && width > FilterOrder) {
        const int firstEdge = FirstEdge(input[0].Header.StartTime);
        for (const Window& window : SpatialWindows(liveCount, width)) {
            if (!FillWindow(window, width, live, firstEdge, gaps))
                return false;
        }
    }

    // Copies keep their numbers doubled and inserted traces take the odd number after their left
    // neighbour's, so that the numbers stay unique and alike at any thread count.
    SeismicRecord& output = Output();
    output.Resize(2 * count - 1);
    bool seenLive = false;
    int nextGap = 0;
    for (int index = 0; index < count; ++index) {
        const SeismicTrace& trace = input[index];
        if (index > 0) {
            SeismicTrace& inserted = output[2 * index - 1];
            inserted.AverageHeaders(input[index - 1], trace);
            inserted.Header.TraceNumber = 2 * input[index - 1].Header.TraceNumber + 1;
            inserted.ZeroSamples();
            if (!trace.IsDead() && seenLive && nextGap < std::ssize(gaps))
                inserted.SetSamples(gaps[nextGap++]);
        }
        SeismicTrace& copy = output[2 * index];
        copy.CopyHeader(trace, true);
        copy.Header.TraceNumber = 2 * trace.Header.TraceNumber;
        copy.SetSamplesDouble(trace.Samples());
        if (trace.IsDead())
            copy.ZeroSamples();
        seenLive = seenLive || !trace.IsDead();
    }
    return true;
}

// Time windows of the design length on the traces' own axis: their edges stand at whole multiples of the
// window from 0 ms, wherever the traces start, `firstEdge` samples after the first sample. One that does not
// fit, at either end of the trace, reads the full window at that end. False where a stop gives the record up.
bool SbFXTraceInterp::FillWindow(const Window& window, int width, const std::vector<std::vector<float>>& live,
                                 int firstEdge, std::vector<std::vector<float>>& gaps) const
{
    const int samples = SamplesPerTrace();
    for (int first = 0, end = 0; first < samples; first = end) {
        end = std::min(first == 0 && firstEdge > 0 ? firstEdge : first + m_windowSamples, samples);
        const int dataStart = end - first == m_windowSamples ? first
                              : first == 0                   ? 0
                                                             : samples - m_windowSamples;
        if (!FillTimeWindow(window, width, live, dataStart, first, end, gaps))
            return false;
    }
    return true;
}

// The samples from the first to the first edge of a time window on the axis of traces that start at
// `startTime`: from 0 to one window less one.
int SbFXTraceInterp::FirstEdge(double startTime) const
{
    const double window = static_cast<double>(m_windowSamples);
    const double edge = std::fmod(-std::round(startTime / SampleInterval()), window);
    return static_cast<int>(edge < 0 ? edge + window : edge);
}

// The traces' transforms, the frequencies' filters and the gaps' inverse transforms are each independent,
// and shared among the job's threads: a wide record takes minutes on one.
bool SbFXTraceInterp::FillTimeWindow(const Window& window, int width,
                                     const std::vector<std::vector<float>>& live, int dataStart, int first,
                                     int end, std::vector<std::vector<float>>& gaps) const
{
    const int bins = numerics::next_power_of_two(m_windowSamples);
    // The known traces at twice the length: bin 2f of theirs is at the frequency of bin f of the gaps.
    std::vector<std::vector<complex>> known(width, std::vector<complex>(2 * bins));
    if (!ShareWork(width, [&](int firstTrace, int endTrace) {
            for (int trace = firstTrace; trace < endTrace; ++trace) {
                const std::vector<float>& samples = live[window.Start + trace];
                for (int index = 0; index < m_windowSamples; ++index)
                    known[trace][index] = samples[dataStart + index];
                numerics::fft_radix2(known[trace], +1);
            }
        }))
        return false;

    // Each frequency writes only its own bins of the gaps' spectra. One frequency's filter and fill grow
    // with the width of the window, and are each a piece of their own, so that a stop is felt after one.
    std::vector<std::vector<complex>> filled(width - 1, std::vector<complex>(bins));
    if (!ShareWork(
            bins / 2,
            [&](int firstBin, int endBin) {
                std::vector<dcomplex> half(width), full(width);
                for (int bin = firstBin; bin < endBin; ++bin) {
                    for (int trace = 0; trace < width; ++trace) {
                        half[trace] = known[trace][bin];
                        full[trace] = known[trace][2 * bin];
                    }
                    const std::vector<dcomplex> values = fxprediction::FillBetween(
                        full, fxprediction::DesignFilter(half, FilterOrder, FilterDamping));
                    for (int gap = 0; gap + 1 < width; ++gap) {
                        const auto value = complex(values[gap]);
                        if (bin == 0) {
                            filled[gap][0] = value.real();
                        } else {
                            filled[gap][bin] = value;
                            filled[gap][bins - bin] = std::conj(value);
                        }
                    }
                }
            },
            1))
        return false;

    return ShareWork(window.EndGap - window.FirstGap, [&](int firstIndex, int endIndex) {
        for (int gap = window.FirstGap + firstIndex; gap < window.FirstGap + endIndex; ++gap) {
            std::vector<complex>& spectrum = filled[gap - window.Start];
            numerics::fft_radix2(spectrum, -1);
            for (int index = first; index < end; ++index)
                gaps[gap][index] = spectrum[index - dataStart].real() / float(bins);
        }
    });
}
