#include "steps/decon/SbQFilter.h"

#include "numerics/CheckedConversion.h"

#include <numbers>
#include <numeric>

using numerics::complex, numerics::dcomplex;
using std::numbers::pi;

const StepInfo SbQFilter::Info{
    .Code = 2305,
    .Title = "Q Filter",
    .Help = "WaveletShapingSteps.html#QFilter",
    .Summary = "Models or compensates the dispersion and attenuation of an earth with constant Q.",
    .MultiThread = true,
};

void SbQFilter::Describe(ParameterTable& table)
{
    table.Add("OperatorType", OperatorType, "0 forward Q (modelling), 1 inverse Q (compensation)")
        .OneOf({Direction::Forward, Direction::Inverse});
    table.Add("CompensationType", CompensationType, "0 phase only, 1 phase and amplitude")
        .OneOf({Compensation::PhaseOnly, Compensation::PhaseAndAmplitude});
    // Below 1/pi the dispersion's exponent reaches 1, and the operator has no meaning.
    table.Add("ConstantQ", ConstantQ, "quality factor")
        .Above(1 / pi)
        .Otherwise(
            QString("ConstantQ must be above 1/pi (%1), not %2").arg(1 / pi, 0, 'g', 10).arg(ConstantQ));
    table.Add("ReferenceFrequency", ReferenceFrequency, "frequency that dispersion does not move, Hz")
        .Above(0);
    table.Add("GainLimit", GainLimit, "largest amplification of inverse Q, dB");
}

bool SbQFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (CompensationType == Compensation::PhaseOnly) {
        // Interpolating between bins is true only for samples near the start of the transform.
        constexpr std::ptrdiff_t padding = 4;
        m_transform = SpectralFilter(padding * SamplesPerTrace());
        BuildInterpolators();
    } else {
        m_transform = SpectralFilter(SamplesPerTrace());
        BuildAmplitudeTables();
    }
    return true;
}

double SbQFilter::DispersionExponent() const { return 1 / (pi * SignedQ()); }

double SbQFilter::Frequency(int bin) const
{
    return bin * 1000.0 / (static_cast<double>(SampleInterval()) * m_transform.Length());
}

// A constant-Q earth is faster at high frequencies than at low ones: with forward Q a frequency f that has
// travelled for t arrives at t·(f/fr)^-γ, and inverse Q (γ < 0) takes that back. The warped frequency
// carries the phase that a sample's own time gives the bin, so it grows with the exponent.
double SbQFilter::WarpedFrequency(int bin, double exponent) const
{
    return bin == 0 ? 0 : Frequency(bin) * std::pow(Frequency(bin) / ReferenceFrequency, exponent);
}

bool SbQFilter::ProcessRecord()
{
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples) {
        CompensationType == Compensation::PhaseOnly ? ApplyPhaseOnly(samples)
                                                    : ApplyPhaseAndAmplitude(samples);
    });
}

// Dispersion alone is a change of variable: each bin moves to its warped frequency, and the spectrum is
// interpolated back onto the regular bins with a sinc.
void SbQFilter::BuildInterpolators()
{
    const int nyquist = m_transform.BinCount() - 1;
    std::vector<double> warped;
    for (int bin = 0; bin <= nyquist; ++bin)
        warped.push_back(WarpedFrequency(bin, DispersionExponent()));
    // One more, so that every search ends on an entry.
    warped.push_back(Frequency(nyquist));

    // The derivative of the warped frequency's inverse, of the opposite sign to the warping.
    const double exponent = -DispersionExponent();
    for (int bin = 1; bin < nyquist; ++bin) {
        const double frequency = Frequency(bin);
        const double stretch =
            std::pow(frequency / ReferenceFrequency, exponent / (1 - exponent)) / (1 - exponent);
        const auto above = static_cast<int>(std::ranges::lower_bound(warped, frequency) - warped.begin());
        const int reach = std::min({Interpolator::MostBins / 2, above, nyquist + 2 - above});

        Interpolator& added = m_interpolators.emplace_back(Interpolator{above - reach, 2 * reach});
        for (int tap = 0; tap < added.BinCount; ++tap) {
            const double angle = pi * (warped[added.FirstBin + tap] - frequency) / Frequency(1);
            added.Weights[tap] = static_cast<float>(stretch * (angle == 0 ? 1 : std::sin(angle) / angle));
        }
    }
    m_spectrum = SpectralFilter::Spectrum(warped.size());
    m_warpedSpectrum = SpectralFilter::Spectrum(m_transform.BinCount());
}

void SbQFilter::ApplyPhaseOnly(std::span<float> samples)
{
    const int nyquist = m_transform.BinCount() - 1;
    m_transform.Transform(samples, m_spectrum.span().first(nyquist + 1));
    m_spectrum[nyquist + 1] = std::conj(m_spectrum[nyquist - 1]);

    m_warpedSpectrum[0] = m_spectrum[0];
    m_warpedSpectrum[nyquist] = m_spectrum[nyquist];
    for (int bin = 1; const Interpolator& from : m_interpolators) {
        m_warpedSpectrum[bin++] =
            std::inner_product(from.Weights.begin(), from.Weights.begin() + from.BinCount,
                               m_spectrum.begin() + from.FirstBin, complex());
    }
    m_transform.TransformBack(m_warpedSpectrum, samples);
}

// Bins whose gain reaches the limit within a few samples of each other stop together.
void SbQFilter::BuildAmplitudeTables()
{
    constexpr int samplesApart = 5;
    const double seconds = SampleInterval() / 1000.0;
    for (int bin = 0; bin < m_transform.BinCount() - 1; ++bin) {
        // The attenuation goes with the frequency warped the opposite way to the phase.
        const double cycles = seconds * WarpedFrequency(bin, DispersionExponent());
        const double damped = seconds * WarpedFrequency(bin, -DispersionExponent());
        const auto factor = static_cast<float>(std::exp(-pi * damped / SignedQ()));
        m_phaseSteps.push_back(numerics::from_polar(1, -2 * pi * cycles));
        m_fullSteps.push_back(m_phaseSteps.back() * double{factor});
        if (factor <= 1)
            continue;

        const int limitSample =
            std::max(numerics::truncate_to(GainLimit / (20 * std::log10(double{factor}))), 0);
        if (limitSample <
            (m_gainStops.empty() ? SamplesPerTrace() : m_gainStops.back().Sample) - samplesApart)
            m_gainStops.push_back({limitSample, bin});
    }
    std::ranges::reverse(m_gainStops);
}

// The spectrum travels one sample at a time, and each output sample is what it then has at time zero. In
// single precision the attenuated bins would sink into denormal numbers, which are very slow.
void SbQFilter::ApplyPhaseAndAmplitude(std::span<float> samples)
{
    const auto bins = static_cast<int>(m_phaseSteps.size());
    const std::span<const complex> spectrum = m_transform.Load(samples).first(bins);
    m_travelling.assign(spectrum.begin(), spectrum.end());

    const auto advance = [this](const std::vector<dcomplex>& steps, int first, int end) {
        double sum = 0;
        for (int bin = first; bin < end; ++bin) {
            sum += m_travelling[bin].real();
            m_travelling[bin] = numerics::product(m_travelling[bin], steps[bin]);
        }
        return sum;
    };
    auto nextStop = m_gainStops.begin();
    for (int sample = 0, firstStopped = bins; sample < std::ssize(samples); ++sample) {
        if (nextStop != m_gainStops.end() && nextStop->Sample == sample)
            firstStopped = nextStop++->FirstBin;
        const double sum = advance(m_fullSteps, 0, firstStopped) + advance(m_phaseSteps, firstStopped, bins);
        samples[sample] = static_cast<float>(sum / bins);
    }
}
