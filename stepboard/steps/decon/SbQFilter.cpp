#include "steps/decon/SbQFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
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
    .Details =
        "<p>Each sample's time on the trace's axis is its travel time; a sample before 0 ms has not "
        "travelled, and keeps its value. With phase and amplitude, forward Q sends every sample "
        "through the earth for its own time: frequency f of a sample at time T arrives exp(-pi f T / Q) as "
        "strong and T (f / fr)^(-1 / (pi Q)) late, which is T (1 - ln(f / fr) / (pi Q)) to first order, fr "
        "being the reference frequency. Inverse Q takes each output sample back by the reciprocal for its "
        "own time, so that where the gain limit does not bind it undoes forward Q: a spike comes back at "
        "its own time and height. The two are not exact inverses: where the gain that inverse Q applies "
        "stays below about 35 dB, side lobes of a few percent of a spike remain, and a ripple at the Nyquist "
        "frequency grows towards the trace's end; where the gain nears 60 dB, the noise that follows a "
        "spike grows to between a fifth and a half of it. The gain limit stops the "
        "amplification of each frequency at the time at which it reaches the limit; from there on the "
        "frequency keeps its phase correction and the limit's gain. A spike later than that time comes back "
        "weaker and broader, as its frequencies above the limit's are restored only in part.</p>"
        "<p>Phase only moves every frequency to its dispersed time by interpolating the spectrum; forward "
        "and then inverse give a spike back to within about a tenth of its height, less closely the later "
        "it is: at Q 50 and 2 ms, spikes at 0.4, 1.0 and 1.6 s come back at 0.98, 0.92 and 1.05.</p>",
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
        // Room for what the forward filter delays past the trace's end, so that it does not come round to
        // its start.
        const std::ptrdiff_t padding = OperatorType == Direction::Forward ? 2 : 1;
        m_transform = SpectralFilter(padding * SamplesPerTrace());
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
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        m_axis = TraceAxis::Of(trace);
        m_delay = m_axis.Start / 1000.0;
        m_untravelled = UntravelledSamples();
        m_before.assign(samples.begin(), samples.begin() + m_untravelled);
        CompensationType == Compensation::PhaseOnly ? ApplyPhaseOnly(samples)
                                                    : ApplyPhaseAndAmplitude(samples);
        std::ranges::copy(m_before, samples.begin());
    });
}

// The samples before 0 ms, at the start of a trace whose delay is negative.
int SbQFilter::UntravelledSamples() const
{
    if (!(m_axis.Start < 0))
        return 0;
    int zero = m_axis.SampleAtOrBefore(0);
    if (m_axis.TimeOf(zero) < 0)
        ++zero;
    return std::clamp(zero, 0, m_axis.Samples);
}

// The travel time, in seconds, of the first sample that has travelled.
double SbQFilter::FirstTravelTime() const { return m_axis.TimeOf(m_untravelled) / 1000.0; }

// The frequency whose dispersed frequency is `frequency`: the inverse of WarpedFrequency.
double SbQFilter::UnwarpedFrequency(double frequency) const
{
    return frequency <= 0 ? 0
                          : ReferenceFrequency *
                                std::pow(frequency / ReferenceFrequency, 1 / (1 + DispersionExponent()));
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
    // Dispersion counts the travel from 0 ms, where the trace's first sample stands at its delay.
    if (m_delay != 0) {
        for (int bin = 1; bin < nyquist; ++bin)
            m_warpedSpectrum[bin] *= complex(numerics::from_polar(
                1.0, 2 * pi * (UnwarpedFrequency(Frequency(bin)) - Frequency(bin)) * m_delay));
    }
    m_transform.TransformBack(m_warpedSpectrum, samples);
}

// Both directions step with the earth of the positive Q: each sample of travel time multiplies bin f by
// e^(2 pi i h dt) e^(-pi f dt / Q), h = f (f / reference)^(-1 / (pi Q)) the frequency that dispersion gives
// its phase. The inverse steps by the reciprocal, bins whose gain reaches the limit within a few samples of
// each other stopping together.
void SbQFilter::BuildAmplitudeTables()
{
    constexpr int samplesApart = 5;
    const double seconds = SampleInterval() / 1000.0;
    const double exponent = 1 / (pi * ConstantQ);
    for (int bin = 0; bin < m_transform.BinCount() - 1; ++bin) {
        const double cycles = seconds * WarpedFrequency(bin, -exponent);
        const double attenuation = std::exp(-pi * seconds * Frequency(bin) / ConstantQ);
        if (OperatorType == Direction::Forward) {
            m_fullSteps.push_back(numerics::from_polar(attenuation, 2 * pi * cycles));
            continue;
        }
        const double factor = 1 / attenuation;
        m_phaseSteps.push_back(numerics::from_polar(1, -2 * pi * cycles));
        m_fullSteps.push_back(numerics::from_polar(factor, -2 * pi * cycles));
        if (factor <= 1)
            continue;

        const int limitSample = std::max(numerics::truncate_to(GainLimit / (20 * std::log10(factor))), 0);
        if (limitSample <
            (m_gainStops.empty() ? SamplesPerTrace() : m_gainStops.back().Sample) - samplesApart)
            m_gainStops.push_back({limitSample, bin});
    }
    std::ranges::reverse(m_gainStops);
    if (OperatorType == Direction::Forward)
        m_warpedSpectrum = SpectralFilter::Spectrum(m_transform.BinCount());
}

void SbQFilter::ApplyPhaseAndAmplitude(std::span<float> samples)
{
    OperatorType == Direction::Forward ? Attenuate(samples) : Compensate(samples);
}

// Each input sample is a reflection at its own time, sent through the earth for that time: bin f of the
// output is the sum over the samples of x(t) times the step to the power t, taken by Horner's rule from
// the last sample.
void SbQFilter::Attenuate(std::span<float> samples)
{
    const auto bins = static_cast<int>(m_fullSteps.size());
    const double seconds = SampleInterval() / 1000.0;
    const double travel = FirstTravelTime();
    const double exponent = 1 / (pi * ConstantQ);
    for (int bin = 0; bin < bins; ++bin) {
        const dcomplex step = m_fullSteps[bin];
        dcomplex sum;
        for (auto sample = std::ssize(samples); sample-- > m_untravelled;)
            sum = numerics::product(sum, step) + double{samples[sample]};
        if (m_delay != 0) {
            // From the travel time of the first sample that has travelled, and placed on the trace's
            // axis; the samples before 0 ms are only placed.
            const double frequency = Frequency(bin);
            const double phase = WarpedFrequency(bin, -exponent) * travel - frequency * m_delay;
            sum = numerics::product(
                sum, numerics::from_polar(std::exp(-pi * travel * frequency / ConstantQ), 2 * pi * phase));
            const dcomplex place = numerics::from_polar(1.0, 2 * pi * frequency * seconds);
            dcomplex before;
            for (int sample = m_untravelled; sample-- > 0;)
                before = numerics::product(before, place) + double{samples[sample]};
            sum += before;
        }
        m_warpedSpectrum[bin] = complex(sum);
    }
    m_warpedSpectrum[bins] = 0;
    m_transform.TransformBack(m_warpedSpectrum, samples);
}

// Takes the travelling spectrum back for `travel` seconds, each frequency's gain only as far as its gain
// stop, and places it at the trace's first sample that has travelled.
void SbQFilter::TravelTo(double travel)
{
    const double seconds = SampleInterval() / 1000.0;
    const double exponent = 1 / (pi * ConstantQ);
    std::vector<double> stopTimes(m_travelling.size(), travel);
    for (const GainStop& stop : m_gainStops) {
        for (std::size_t bin = stop.FirstBin; bin < stopTimes.size(); ++bin)
            stopTimes[bin] = std::min(stopTimes[bin], stop.Sample * seconds);
    }
    for (int bin = 0; bin < std::ssize(m_travelling); ++bin) {
        const double frequency = Frequency(bin);
        const double gain = std::exp(pi * std::max(stopTimes[bin], 0.0) * frequency / ConstantQ);
        const double phase = WarpedFrequency(bin, -exponent) * travel - frequency * m_delay;
        m_travelling[bin] = numerics::product(m_travelling[bin], numerics::from_polar(gain, -2 * pi * phase));
    }
}

// The spectrum travels back one sample at a time, and each output sample is what it then has at time zero.
// In single precision the bins would sink into denormal numbers, which are very slow.
void SbQFilter::Compensate(std::span<float> samples)
{
    const auto bins = static_cast<int>(m_phaseSteps.size());
    const std::span<const complex> spectrum = m_transform.Load(samples).first(bins);
    m_travelling.assign(spectrum.begin(), spectrum.end());
    // Zero frequency has no mirror among the negative frequencies.
    m_travelling[0] *= 0.5;

    const auto advance = [this](const std::vector<dcomplex>& steps, int first, int end) {
        double sum = 0;
        for (int bin = first; bin < end; ++bin) {
            sum += m_travelling[bin].real();
            m_travelling[bin] = numerics::product(m_travelling[bin], steps[bin]);
        }
        return sum;
    };
    // Each output sample's travel time is its time on the trace's axis, counted in samples.
    const double travelledBefore = -m_axis.Position(0);
    if (m_delay != 0)
        TravelTo(FirstTravelTime());
    auto nextStop = m_gainStops.begin();
    const double scale = 2.0 / m_transform.Length();
    for (int sample = m_untravelled, firstStopped = bins; sample < std::ssize(samples); ++sample) {
        while (nextStop != m_gainStops.end() && nextStop->Sample <= sample + travelledBefore)
            firstStopped = nextStop++->FirstBin;
        const double sum = advance(m_fullSteps, 0, firstStopped) + advance(m_phaseSteps, firstStopped, bins);
        samples[sample] = static_cast<float>(sum * scale);
    }
}
