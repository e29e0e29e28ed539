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
        "its own time and height. The two are not exact inverses, and the noise that inverse Q leaves after a "
        "spike grows with the gain limit and with the frequencies that the sample interval holds. "
        "At Q 200 and a reference frequency of 10 Hz, on traces of 2 s, measured from 100 ms after the spike to "
        "the trace's end: with a GainLimit of 35 dB a spike at 50 to 1000 ms that came through forward Q first "
        "comes back with side lobes within 100 ms of it below 0.01 of its height, and a ripple at the Nyquist "
        "frequency that grows towards the trace's end to at most 0.05 of it, at 2 or 4 ms; with 40 dB the noise "
        "after a spike at 50 or 500 ms stays below a tenth of it at 2 ms, whether the spike comes alone or "
        "through forward Q first; with 60 dB, at 2 ms, it reaches 0.52 and 0.64 of a spike alone at 50 and 500 "
        "ms, and 0.60 and 0.08 of one at 50 and 500 ms that came through forward Q first, whose high "
        "frequencies the earth took; at 4 ms it stays below 0.06 of it, and at 1 ms it reaches 0.89 after a "
        "spike alone at 500 ms; with the spikes 10 % later, at 55 and 550 ms, the four figures at 60 dB and 2 "
        "ms hold within 0.02. "
        "A record ends where the earth's response of its last reflections goes on: inverse Q takes the "
        "trace to go on past its end as the response of what it finds within the trace, so that forward Q "
        "and then inverse Q give an event at the record's end back as well as one at its start. The gain "
        "limit stops the "
        "amplification of each frequency at the time at which it reaches the limit; from there on the "
        "frequency keeps its phase correction and the limit's gain. A spike later than that time comes back "
        "weaker and broader, as its frequencies above the limit's are restored only in part.</p>"
        "<p>Phase only changes the frequency variable: forward Q gives frequency f of the output the "
        "input's spectrum at f (f / fr)^(-1 / (pi Q)), which moves each sample's frequencies to their "
        "dispersed times, and inverse Q uses the exact inverse of that change, so that forward and then "
        "inverse give a trace back, but for what dispersion moved past the trace's end. The amplitudes "
        "are left as they are. Its cost grows with the square of the trace's length.</p>",
    .SpansPanel = true,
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
    // Room for what dispersion delays past the trace's end, so that it does not come round to its start.
    // Inverse Q amplifies each output sample's frequencies by its own time, the tails of the trace's
    // early samples among them; the transform's period puts the trace's start again just past its end,
    // and that copy's tail, amplified as much as the trace's end is, reaches back into the trace: at 60 dB
    // to twice the height of a spike near its start. Inverse Q compensates the trace continued by as long
    // again (Compensate); four lengths keep that copy two lengths beyond it.
    const std::ptrdiff_t padding =
        CompensationType == Compensation::PhaseOnly || OperatorType == Direction::Forward ? 2 : 4;
    m_transform = SpectralFilter(padding * SamplesPerTrace());
    m_warpedSpectrum = SpectralFilter::Spectrum(m_transform.BinCount());
    if (CompensationType == Compensation::PhaseOnly)
        BuildPhaseSteps();
    else
        BuildAmplitudeTables();
    return true;
}

double SbQFilter::Frequency(int bin) const
{
    return bin * 1000.0 / (static_cast<double>(SampleInterval()) * m_transform.Length());
}

// A constant-Q earth is faster at high frequencies than at low ones: with forward Q a frequency f that has
// travelled for t arrives at t·(f/fr)^-γ. The warped frequency carries the phase that a sample's own time
// gives the bin.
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

// Dispersion alone is a change of variable: forward Q gives bin f the input's spectrum at the warped
// frequency h(f) = f (f / fr)^-γ, and inverse Q that at the inverse of the warp, f (f / fr)^(γ / (1 - γ)),
// so that the one undoes the other. The spectrum is evaluated at those frequencies exactly, as a sum over
// the samples, and not interpolated between the bins of a transform.
void SbQFilter::BuildPhaseSteps()
{
    const double dispersion = 1 / (pi * ConstantQ);
    const double exponent = OperatorType == Direction::Forward ? -dispersion : dispersion / (1 - dispersion);
    const double seconds = SampleInterval() / 1000.0;
    m_warpExponent = exponent;
    for (int bin = 0; bin < m_transform.BinCount() - 1; ++bin)
        m_fullSteps.push_back(numerics::from_polar(1, 2 * pi * seconds * WarpedFrequency(bin, exponent)));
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
        m_earthSteps.push_back(numerics::from_polar(attenuation, 2 * pi * cycles));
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
    m_warpExponent = -exponent;
}

// Both directions change only the frequency variable: the steps carry the warped frequency's phase alone.
void SbQFilter::ApplyPhaseOnly(std::span<float> samples) { SendThroughEarth(samples, samples, m_fullSteps); }

void SbQFilter::ApplyPhaseAndAmplitude(std::span<float> samples)
{
    OperatorType == Direction::Forward ? SendThroughEarth(samples, samples, m_fullSteps)
                                       : Compensate(samples);
}

// Each input sample is a reflection at its own time, sent through the earth for that time: bin f of the
// output is the sum over the samples of x(t) times the step to the power t, taken by Horner's rule from
// the last sample. Phase only, the steps have no attenuation.
void SbQFilter::SendThroughEarth(std::span<const float> samples, std::span<float> result,
                                 const std::vector<dcomplex>& steps)
{
    const auto bins = static_cast<int>(steps.size());
    const double seconds = SampleInterval() / 1000.0;
    const double travel = FirstTravelTime();
    const bool attenuates = CompensationType == Compensation::PhaseAndAmplitude;
    for (int bin = 0; bin < bins; ++bin) {
        const dcomplex step = steps[bin];
        dcomplex sum;
        for (auto sample = std::ssize(samples); sample-- > m_untravelled;)
            sum = numerics::product(sum, step) + double{samples[sample]};
        if (m_delay != 0) {
            // From the travel time of the first sample that has travelled, and placed on the trace's
            // axis; the samples before 0 ms are only placed.
            const double frequency = Frequency(bin);
            const double phase = WarpedFrequency(bin, m_warpExponent) * travel - frequency * m_delay;
            const double attenuation = attenuates ? std::exp(-pi * travel * frequency / ConstantQ) : 1;
            sum = numerics::product(sum, numerics::from_polar(attenuation, 2 * pi * phase));
            const dcomplex place = numerics::from_polar(1.0, 2 * pi * frequency * seconds);
            dcomplex before;
            for (int sample = m_untravelled; sample-- > 0;)
                before = numerics::product(before, place) + double{samples[sample]};
            sum += before;
        }
        m_warpedSpectrum[bin] = complex(sum);
    }
    m_warpedSpectrum[bins] = 0;
    m_transform.TransformBack(m_warpedSpectrum, result);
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

// A record ends where the earth's response of its last reflections goes on: forward Q sends the tail of an
// event near the end past it, and inverse Q, which amplifies each output sample's frequencies by its own
// time, would take the missing tail's edge for an event and spread it, at 60 dB, over the whole trace.
// The trace is therefore continued, for as long again, by the earth's response of what a first compensation
// finds within it, and compensated again: the output is then close to the reflectivity within the record
// whose response the record holds. Further rounds move it by less than a hundredth of an event's height.
void SbQFilter::Compensate(std::span<float> samples)
{
    const std::ptrdiff_t count = std::ssize(samples);
    std::vector<float> continued(2 * count), response(2 * count);
    std::ranges::copy(samples, continued.begin());
    CompensateOnce(continued, samples);
    SendThroughEarth(samples, response, m_earthSteps);
    std::copy(response.begin() + count, response.end(), continued.begin() + count);
    CompensateOnce(continued, samples);
}

// The spectrum travels back one sample at a time, and each output sample is what it then has at time zero.
// In single precision the bins would sink into denormal numbers, which are very slow.
void SbQFilter::CompensateOnce(std::span<const float> received, std::span<float> samples)
{
    const auto bins = static_cast<int>(m_phaseSteps.size());
    const std::span<const complex> spectrum = m_transform.Load(received).first(bins);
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
