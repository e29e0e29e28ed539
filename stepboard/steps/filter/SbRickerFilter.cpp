#include "steps/filter/SbRickerFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbRickerFilter::Info{
    .Code = 626,
    .Title = "Ricker Filter",
    .Help = "FilteringSteps.html#RickerFilter",
    .Summary = "Filters every trace, without a phase shift, with the spectrum of a Ricker wavelet.",
    .MultiThread = true,
    .Details =
        "<p>The trace is filtered over its own length with zeros after it for half the wavelet's length "
        "of six periods, so that an event near either end of the trace is filtered as if zeros lay "
        "beyond it, and not brought round to the other end.</p>",
    .SpansPanel = true,
};

void SbRickerFilter::Describe(ParameterTable& table)
{
    table.Add("CenterFrequency", CenterFrequency, "peak frequency of the wavelet, Hz")
        .Above(0)
        .Needs("at most the input's Nyquist frequency");
}

std::int64_t SbRickerFilter::HalfLength(float sampleInterval) const
{
    const double samples = std::ceil(3 / double{CenterFrequency} / (double{sampleInterval} / 1000));
    return static_cast<std::int64_t>(std::clamp(samples, 0.0, 1e12));
}

// Above the Nyquist frequency the sampled wavelet is a spike, and the traces would pass unchanged.
QString SbRickerFilter::InputObjection(const DatasetDescription& input) const
{
    const double nyquist = NyquistFrequency(input.SampleInterval);
    if (CenterFrequency <= nyquist)
        return SpectralFilter::PaddedLength(input.SamplesPerTrace + HalfLength(input.SampleInterval))
                   ? QString()
                   : QString("CenterFrequency %1 gives a wavelet too long for a transform")
                         .arg(CenterFrequency);
    return QString("CenterFrequency must be at most %1 Hz, the input's Nyquist frequency, not %2")
        .arg(nyquist)
        .arg(CenterFrequency);
}

bool SbRickerFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The wavelet's half length, three periods: the zero-phase wavelet has died away long before it, and as
    // many zeros after the trace keep each end from seeing the other round the transform.
    m_filter = SpectralFilter(SamplesPerTrace() + HalfLength(SampleInterval()));
    BuildRickerSpectrum();
    return true;
}

// Only magnitudes are kept, so the wavelet need not be moved to time zero.
void SbRickerFilter::BuildRickerSpectrum()
{
    constexpr double periodsInWavelet = 6;
    const float secondsPerSample = SampleInterval() / 1000;
    const auto waveletSamples = static_cast<float>(periodsInWavelet / CenterFrequency / secondsPerSample);
    const double peak = numerics::truncate_to(waveletSamples / 2) + 1.0;

    // A wavelet longer than the transform is laid round it, each sample onto the one a transform length
    // before it: its spectrum at the transform's frequencies is then that of the whole wavelet, as a longer
    // trace's transform finds it, where the transform of its first samples alone would be another.
    const int length = m_filter.Length();
    const auto end = std::max<std::int64_t>(length, static_cast<std::int64_t>(2 * peak) + 1);
    std::vector<float> wavelet(length);
    for (std::int64_t sample = 0; sample < end; ++sample) {
        const double angle =
            std::numbers::pi * (peak - static_cast<double>(sample)) * CenterFrequency * secondsPerSample;
        wavelet[sample % length] += static_cast<float>(std::exp(-angle * angle) * (1 - 2 * angle * angle));
    }
    m_gains.resize(m_filter.BinCount());
    std::ranges::transform(m_filter.Load(wavelet), m_gains.begin(), numerics::complex_abs);
}

bool SbRickerFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process,
                            [this](std::span<float> samples) { m_filter.Apply(m_gains, samples); });
}
