#include "steps/filter/SbTVFilter.h"

#include "numerics/Tapers.h"
#include "steps/kit/EarlyMute.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <functional>
#include <numbers>

void SbTVFilter::Describe(ParameterTable& table)
{
    table.Add("Filters", Filters, "number of filters and time windows").Between(1, MostFilters);
    table.Add("FilterTaperLength", FilterTaperLength, "length of the cross-fade between windows, samples")
        .Count()
        .AtLeast(0);
    DescribeFilters(table);
    table
        .AddRows("Start%1Time", StartTimes,
                 "start of the filter's window, ms on the trace's axis; it ends where the next starts")
        .Needs("at least the start of the filter before")
        .LeftOut(
            "Filters", [](int row) { return 1000.0F * static_cast<float>(row); },
            "1000 for each row before it");
}

// The filters' responses reach far from a sample, the band-pass's as its cut-offs' sinc: the trace is
// filtered over twice its length, so that what a window sends beyond the trace's end, or before its start,
// falls in zeros and is cut, not brought round to the other end.
std::int64_t SbTVFilter::TransformedSamples(std::int64_t samplesPerTrace) { return 2 * samplesPerTrace; }

// Whole milliseconds of the padded trace.
int SbTVFilter::Duration(int transformLength, float sampleInterval)
{
    return numerics::truncate_to(static_cast<float>(transformLength) * sampleInterval);
}

QString SbTVFilter::InputObjection(const DatasetDescription& input) const
{
    const std::optional<int> length = SpectralFilter::PaddedLength(TransformedSamples(input.SamplesPerTrace));
    if (!length)
        return "the traces are too long for a prime-factor transform";
    return Duration(*length, input.SampleInterval) < 1 ? "the traces are shorter than a millisecond"
                                                       : QString();
}

bool SbTVFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!CheckParameters())
        return false;

    m_transform = SpectralFilter(TransformedSamples(SamplesPerTrace()));
    m_filterGains.clear();
    for (int filter = 0; filter < Filters; ++filter)
        m_filterGains.push_back(WindowGains(filter));
    PlaceWindows(TraceAxis::Of(InputData()));
    m_windowed.resize(SamplesPerTrace());
    m_sum = SpectralFilter::Spectrum(m_transform.BinCount());
    return true;
}

// The windows start on the trace's axis.
void SbTVFilter::PlaceWindows(const TraceAxis& axis)
{
    m_windowAxis = axis;
    m_windows.clear();
    for (int filter = 0; filter < Filters; ++filter) {
        Window window{WindowWeights(filter, axis), m_filterGains[filter]};
        if (std::ranges::max(window.Weights) > 0)
            m_windows.push_back(std::move(window));
    }
}

// A window ends where the next one starts, so that a start before the one above leaves that window none.
bool SbTVFilter::CheckParameters()
{
    if (!HasRows("Filters", Filters, StartTimes) || !CheckFilters())
        return false;
    for (int filter = 1; filter < Filters; ++filter) {
        if (StartTimes[filter] < StartTimes[filter - 1])
            return Refuse(QString("Start%1Time must be at least Start%2Time, at %3, not %4")
                              .arg(filter + 1)
                              .arg(filter)
                              .arg(StartTimes[filter - 1])
                              .arg(StartTimes[filter]));
    }
    return true;
}

bool SbTVFilter::HasCorners(const std::vector<float>& frequencies)
{
    return HasRows("Filters", Filters, frequencies);
}

double SbTVFilter::HeldToNyquist(const char* corner, double frequency) const
{
    const double nyquist = NyquistFrequency(SampleInterval());
    if (frequency > nyquist && !IsCopy()) {
        Console()->Warning(QString("%1 frequency is beyond Nyquist: %2").arg(corner).arg(frequency));
        Console()->Warning(QString(" resetting to Nyquist: %1 Hz").arg(nyquist));
    }
    return std::min(frequency, nyquist);
}

float SbTVFilter::ReadAs(const char* pattern, int filter, float given, float readAs, const QString& why) const
{
    if (given != readAs && !IsCopy())
        Console()->Warning(QString("%1 of %2 lies %3: it is read as %4")
                               .arg(QString(pattern).arg(filter + 1))
                               .arg(given)
                               .arg(why)
                               .arg(readAs));
    return readAs;
}

// From 0 to 1 by a half cosine that is centred on the filter's start time, on the trace's axis wherever the
// trace begins: the first window rises across its start as every other does, so that a trace gives what it
// gives with zeros before it.
std::vector<float> SbTVFilter::FadeIn(int filter, const TraceAxis& axis) const
{
    std::vector<float> weights(SamplesPerTrace(), 1);
    if (Filters == 1)
        return weights;
    const qint64 start = axis.SampleAtOrBefore(StartTimes[filter]);

    const qint64 fullAt = start + FilterTaperLength / 2;
    for (qint64 sample = 0; sample < std::min<qint64>(fullAt, SamplesPerTrace()); ++sample) {
        const auto distance = static_cast<double>(fullAt - sample);
        weights[sample] =
            distance < FilterTaperLength
                ? static_cast<float>(numerics::window_value(numerics::WindowShape::Hanning,
                                                            std::numbers::pi * distance / FilterTaperLength))
                : 0;
    }
    return weights;
}

// A window gives up just what the next one takes, so the weights sum to 1 however close the starts lie.
std::vector<float> SbTVFilter::WindowWeights(int filter, const TraceAxis& axis) const
{
    std::vector<float> weights = FadeIn(filter, axis);
    if (filter + 1 < Filters)
        std::ranges::transform(weights, FadeIn(filter + 1, axis), weights.begin(),
                               [](float own, float next) { return std::max(own - next, 0.0F); });
    return weights;
}

// The frequency axis comes from the transform's duration in whole milliseconds.
// A band of a few hertz, or a corner that falls over a tenth of a hertz, rings for longer than the trace
// and than its transform: the curve is laid over a fine grid, far longer than the trace, and applied as the
// operator in time of the lags that the trace meets, as on the trace padded with zeros.
std::vector<float> SbTVFilter::WindowGains(int filter)
{
    SpectralFilter grid(FineGridLength(SamplesPerTrace(), SampleInterval(), DesignSpanMs));
    const int duration = Duration(grid.Length(), SampleInterval());
    std::vector<float> gains(grid.BinCount());
    const int nyquistBin =
        std::min(numerics::truncate_to(duration / (2.0 * SampleInterval())), grid.BinCount() - 1);
    BuildGainCurve(filter, static_cast<float>(1000.0 / duration), std::span(gains).first(nyquistBin + 1));
    PassPositiveFrequenciesOnly(gains);
    return GainsOfTheTracesLags(grid, gains, m_transform, SamplesPerTrace());
}

bool SbTVFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (const TraceAxis axis = TraceAxis::Of(trace); axis != m_windowAxis)
            PlaceWindows(axis);
        FilterTrace(samples);
        RestoreEarlyMute(samples, trace.Header);
    });
}

// The windows are added as spectra, so that one inverse transform serves them all.
void SbTVFilter::FilterTrace(std::span<float> samples)
{
    m_sum.fill({});
    const std::span<numerics::complex> sum = m_sum.span();
    for (const Window& window : m_windows) {
        std::ranges::transform(samples, window.Weights, m_windowed.begin(), std::multiplies());
        const std::span<const numerics::complex> spectrum = m_transform.Load(m_windowed);
        for (size_t bin = 0; bin < sum.size(); ++bin)
            sum[bin] += spectrum[bin] * window.Gains[bin];
    }
    m_transform.TransformBack(sum, samples);
}
