#include "steps/filter/SbNotchFilter.h"

#include "numerics/FilterSpectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

const StepInfo SbNotchFilter::Info{
    .Code = 620,
    .Title = "Notch Filter",
    .Help = "FilteringSteps.html#NotchFilter",
    .Summary = "Removes a narrow band around one frequency and around each of its harmonics.",
    .MultiThread = true,
    .SpansPanel = true,
};

void SbNotchFilter::Describe(ParameterTable& table)
{
    table.Add("UseHeaderFlag", UseHeaderFlag, "filter only the traces whose flag field has FlagValue");
    table.Add("FlagHeader", FlagHeader, "header key of the flag field");
    table.Add("FlagValue", FlagValue, "flag value that selects a trace");
    table.Add("UseHeaderNotch", UseHeaderNotch, "take each trace's notch frequency from its header");
    table.Add("NotchHeader", NotchHeader, "header key of the notch frequency");
    table.Add("NotchFrequency", NotchFrequency, "whole Hz")
        .As(ParameterType::Integer)
        .Above(0)
        .CheckedIf(!NotchComesFromHeader(), "with UseHeaderNotch off");
    // Below 0 the sides of neighbouring bands overlap, and their gains add up to twice the input.
    table.Add("NotchWidth", NotchWidth, "width of each side of a notch, whole Hz")
        .As(ParameterType::Integer)
        .AtLeast(0);
}

bool SbNotchFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_designedFor = 0;
    // Each side of a notch falls over NotchWidth, and over no width nothing falls.
    if (NotchWidth == 0 && !IsCopy())
        Console()->Warning(QString("NotchWidth of %1 Hz gives the notches no width: no frequency is removed "
                                   "but those below 1 Hz")
                               .arg(static_cast<double>(NotchWidth)));
    return true;
}

bool SbNotchFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        if (UseHeaderFlag && trace.HeaderValueInt(FlagHeader) != FlagValue)
            return;
        const float frequency = NotchComesFromHeader() ? trace.HeaderValue(NotchHeader) : NotchFrequency;
        if (frequency > 0)
            Filter(samples, frequency);
        else
            WarnOnce(GetName() + ": traces whose header gives no notch frequency above 0 pass unfiltered.");
    });
}

void SbNotchFilter::Filter(std::span<float> samples, float frequency)
{
    if (std::exchange(m_designedFor, frequency) != frequency)
        Design(frequency);
    m_filter.Apply(m_response, samples);
}

// The grid's bins lie a few thousandths of a hertz apart, where the longest transform allows it, so that a
// notch at a frequency between two of them still removes it to within a few thousandths.
std::ptrdiff_t SbNotchFilter::DesignGridLength(std::ptrdiff_t samples, float interval)
{
    const auto fine = std::max<std::ptrdiff_t>(2 * samples, std::lround(DesignSpanMs / interval));
    for (std::ptrdiff_t length = fine; length > 2 * samples; length /= 2)
        if (const std::optional<int> padded = SpectralFilter::PaddedLength(length))
            return *padded;
    return 2 * samples;
}

// The comb rings for as long as the inverse of its notches' width and of their spacing, longer where their
// sides overlap, and often longer than the trace. Its gains are laid over a fine grid, far longer than the
// trace, and turned into an operator in time, of which the trace meets the lags shorter than itself alone.
// Applied by a transform of twice the trace, those lags reach no sample beyond the trace's zeros, so that
// nothing comes round from one end to the other and the output is that of the trace padded with zeros.
void SbNotchFilter::Design(float frequency)
{
    const std::ptrdiff_t samples = SamplesPerTrace();
    const float interval = SampleInterval();
    SpectralFilter grid(DesignGridLength(samples, interval));
    numerics::WorkArray<float> gains(grid.BinCount());
    numerics::notch_filter(gains, grid.Length(), interval, frequency, NotchWidth);
    numerics::WorkArray<numerics::complex> spectrum(grid.BinCount());
    std::ranges::transform(gains, spectrum.begin(), [](float gain) { return numerics::complex(gain); });
    std::vector<float> ringing(grid.Length());
    grid.TransformBack(spectrum, ringing);

    m_filter = SpectralFilter(2 * samples);
    std::vector<float> taps(m_filter.Length(), 0.0F);
    for (std::ptrdiff_t lag = 0; lag < samples; ++lag) {
        taps[lag] = ringing[lag];
        if (lag > 0)
            taps[m_filter.Length() - lag] = ringing[grid.Length() - lag];
    }
    m_response = SpectralFilter::Spectrum(m_filter.BinCount());
    m_filter.Transform(taps, m_response);
}
