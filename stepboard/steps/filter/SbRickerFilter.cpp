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
};

void SbRickerFilter::Describe(ParameterTable& table)
{
    table.Add("CenterFrequency", CenterFrequency, "peak frequency of the wavelet, Hz")
        .Above(0)
        .Needs("at most the input's Nyquist frequency");
}

// Above the Nyquist frequency the sampled wavelet is a spike, and the traces would pass unchanged.
QString SbRickerFilter::InputObjection(const DatasetDescription& input) const
{
    const double nyquist = NyquistFrequency(input.SampleInterval);
    if (CenterFrequency <= nyquist)
        return {};
    return QString("CenterFrequency must be at most %1 Hz, the input's Nyquist frequency, not %2")
        .arg(nyquist)
        .arg(CenterFrequency);
}

bool SbRickerFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_filter = SpectralFilter(SamplesPerTrace());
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

    std::vector<float> wavelet(m_filter.Length());
    for (int sample = 0; sample < m_filter.Length(); ++sample) {
        const double angle = std::numbers::pi * (peak - sample) * CenterFrequency * secondsPerSample;
        wavelet[sample] = static_cast<float>(std::exp(-angle * angle) * (1 - 2 * angle * angle));
    }
    m_gains.resize(m_filter.BinCount());
    std::ranges::transform(m_filter.Load(wavelet), m_gains.begin(), numerics::complex_abs);
}

bool SbRickerFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process,
                            [this](std::span<float> samples) { m_filter.Apply(m_gains, samples); });
}
