/*
 * Widens the band of traces in a wavelet domain: a window of each trace is decomposed into rows of
 * scales, harmonics made from that window are added to the coefficients, and the sum is turned
 * back into samples. WaveletEnhancementStep holds what both steps share: the scales, the
 * transform's length, the round trip and the input checks. InitializeEnhancement comes first in
 * each step's InitializeJob, since the work arrays take their sizes from what it settles.
 * ProcessRecord then enhances each trace's window in place and adds one output trace for it. Scale
 * 0 has the highest frequency; a column is a transform sample.
 */
#include "steps/spectral/BandEnhancement.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "numerics/Phase.h"
#include "steps/kit/TraceAxis.h"
#include "steps/spectral/ScaleLadder.h"
#include "voklib/seismic/SeismicData.h"

#include <cmath>
#include <numbers>

using numerics::complex;

const StepInfo SbBandAid::Info{
    .Code = 1609,
    .Title = "Band Aid",
    .Help = "SpectralAttributesSteps.html#BandwidthEnhancement",
    .Summary = "Widens the band of every trace by adding its harmonics in the wavelet domain, each tapered "
               "around its own dominant frequency.",
    .MultiThread = true,
    .Details =
        "<p>Each pass adds the trace's harmonics at gains that grow with their order, each tapered around the "
        "scale at which it is strongest at each time, and the next pass takes the harmonics of that sum: a "
        "change of the trace far too small to see can tip a time's strongest scale to its neighbour, and many "
        "harmonics over several passes carry that into the output. At 9 harmonics and 4 passes, a reflectivity "
        "of 2 s through a 30 Hz Ricker wavelet with each sample changed by up to a part in a million comes out "
        "more than 0.02 of its peak off, and the same trace with 500 ms of zeros either side, whose transform "
        "has another length, more than 0.05 off; at one pass of 9 harmonics, or 4 passes of 2, neither reaches "
        "0.001. So at many harmonics over several passes a record's output differs from that of the record "
        "padded with zeros.</p>",
    .SpansPanel = true,
};

const StepInfo SbBandwidthEnhancement::Info{
    .Code = 1601,
    .Title = "Bandwidth Enhancement",
    .Help = "bandwidthenhancement.html",
    .Summary =
        "Widens the band of every trace by adding, in the wavelet domain, an octave below each harmonic "
        "and sub-harmonic of its RMS frequency at every time.",
    .MultiThread = true,
    .SpansPanel = true,
};

// ---- The frame ------------------------------------------------------------------------------------------

kaj::WaveletScales WaveletEnhancementStep::Scales() const
{
    // Built afresh at each call, so that it follows the mother frequency that
    // InitializeEnhancement may have reduced. The number of scales is not in it: the Coefficients
    // array carries that.
    return {NumberOfTones, MotherWaveletFrequency, GaussianFactor, SampleInterval()};
}

namespace {

/// The Nyquist frequency, Hz, that the mother wavelet must not exceed.
float MotherLimit(float sampleInterval)
{
    // The interval is in milliseconds: 2 ms gives 250 Hz.
    return static_cast<float>(1 / (2 * static_cast<double>(sampleInterval) / 1000));
}

} // namespace

// The mother is halved, an octave at a time, until it lies at or below the Nyquist frequency.
WaveletEnhancementStep::Ladder WaveletEnhancementStep::BelowNyquist(float sampleInterval) const
{
    Ladder ladder{MotherWaveletFrequency, NumberOfOctaves};
    // Each halving also takes an octave away, so the lowest frequency stays where it was: 400 Hz
    // over 5 octaves at 2 ms becomes 200 Hz over 4, and both end at 12.5 Hz. The loop also stops
    // when the octaves run out, and the mother may then still be too high; InputObjection refuses
    // that case.
    while (ladder.MotherFrequency > MotherLimit(sampleInterval) && ladder.Octaves > 0) {
        ladder.MotherFrequency /= 2;
        --ladder.Octaves;
    }
    return ladder;
}

// The transform holds the samples and a period of the lowest scale.
std::optional<int> WaveletEnhancementStep::TransformHolding(double samples, float sampleInterval,
                                                            Ladder ladder)
{
    // Written as a negation so that a NaN is refused too, and tested before the conversion to int
    // below, which a larger number could overflow.
    if (!(samples <= numerics::LongestPfaLength))
        return std::nullopt;
    // In milliseconds, like the product it is compared with: a lowest scale of 12.5 Hz has a
    // period of 80 ms and so needs at least 40 samples of 2 ms.
    const double period = 1000 / (ladder.MotherFrequency / std::exp2(double{1} * ladder.Octaves));
    int length = numerics::pfa_valid_length_even(static_cast<int>(samples));
    while (period > static_cast<double>(static_cast<float>(length) * sampleInterval)) {
        if (length >= numerics::LongestPfaLength)
            return std::nullopt;
        // One more than a valid length asks for the next valid one, so the loop climbs through the
        // lengths until one holds the period or the longest has been tried.
        length = numerics::pfa_valid_length_even(length + 1);
    }
    return length;
}

// The wavelet of frequency f is a Gaussian in frequency, exp(-g pi^2 (f' - f)^2 / (f^2 ln 2)) for the
// Gaussian factor g, and so in time one whose standard deviation is sqrt(g / (2 ln 2)) / f. At 4.3 of those
// it has fallen below 1e-4; a coefficient reaches that far, and its wavelet on the way back as far again.
double WaveletEnhancementStep::Extension(float sampleInterval, Ladder ladder) const
{
    // The lowest scale has the longest wavelet, so its reach covers that of the others.
    const double lowest = ladder.MotherFrequency / std::exp2(double{1} * ladder.Octaves);
    const double deviation = std::sqrt(GaussianFactor / (2 * std::numbers::ln2)) / lowest;
    // In samples, rounded up. With a Gaussian factor of 1 and a lowest scale of 10 Hz the
    // deviation is about 0.085 s, the reach there and back about 0.73 s, and at 2 ms that makes
    // 366 samples.
    return std::ceil(2 * 4.3 * deviation * 1000 / sampleInterval);
}

// Settles the window, the scales, the transform's length and the gain of the round trip, in that
// order, since each later value is worked out from the earlier ones.
bool WaveletEnhancementStep::InitializeEnhancement()
{
    m_unheld.Start(*this,
                   "%1 samples were beyond what a sample can hold, the gains in decibels having grown too "
                   "large, and were written as 0.");
    const TraceAxis axis = TraceAxis::Of(InputData());
    const TraceAxis::Span span = axis.Hold(ProcessingStartTime, ProcessingEndTime);
    m_startTime = span.Start;
    m_window = span.Samples;

    // A copy of the step makes the same reduction below, but without the message.
    if (MotherWaveletFrequency > MotherLimit(SampleInterval()) && !IsCopy())
        Console()->Message("Mother Frequency cannot be greater than Nyquist.\n\n Mother Frequency has been "
                           "reduced to less than Nyquist.");
    const Ladder ladder = BelowNyquist(SampleInterval());
    // The step's own parameters are overwritten, since Scales and the frequencies below read them.
    // Running this again changes nothing more: a mother at or below the Nyquist frequency is not
    // halved.
    MotherWaveletFrequency = ladder.MotherFrequency;
    NumberOfOctaves = ladder.Octaves;

    m_frequencies.resize(ScaleCount());
    // NumberOfTones scales make an octave: with a mother of 100 Hz and 4 tones, scales 0, 4 and 8
    // lie at 100, 50 and 25 Hz.
    for (int scale = 0; scale < ScaleCount(); ++scale)
        m_frequencies[scale] = static_cast<float>(std::exp2(-static_cast<double>(scale) / NumberOfTones)) *
                               MotherWaveletFrequency;
    // The harmonics come from the analytic trace, whose reach before the window's start comes round to the
    // transform's end: the extended window is the whole transform, so that it keeps that.
    m_transformLength =
        TransformHolding(m_window.Length + Extension(SampleInterval(), ladder), SampleInterval(), ladder)
            .value_or(0);
    // The buffers in ProcessRecord take this length, with the window at their start and zeros
    // after it.
    m_extendedLength = m_transformLength;
    // Comes after the transform's length and the reduced mother frequency, both of which
    // RoundTripGain uses.
    m_scaleFactor = RoundTripGain();

    SetOutputRule(OutputRule::Shaped);
    DescribeOutput();
    return true;
}

// The scales, each of unit energy and weighted by its scale on the way back, sum to a nearly flat gain over
// the band. It is taken at the band's middle frequency itself, from the spectrum of a spike taken there and
// back, so that it does not depend on where the transform's bins fall, and so on the window's length.
float WaveletEnhancementStep::RoundTripGain() const
{
    // The middle in octaves, not in Hz: 100 Hz over 4 octaves gives 25 Hz. Dividing by 2.0 keeps
    // the half octave of an odd number.
    const double middle = MotherWaveletFrequency / std::exp2(NumberOfOctaves / 2.0);
    numerics::WorkArray<complex> spike(m_transformLength);
    spike[0] = 1;
    Coefficients coefficients(m_transformLength, ScaleCount());
    kaj::waveletTransform(spike.span(), coefficients, Scales());
    std::vector<float> response(m_transformLength);
    // The inverse is called directly because Recompose would divide by m_scaleFactor, the very
    // value that is being worked out here.
    kaj::waveletInverse(coefficients, response, Scales());
    double gain = 0;
    for (int sample = 0; sample < m_transformLength; ++sample) {
        // The transform is periodic, so the samples past its middle stand for times before the
        // spike: of 8 samples, number 6 has lag -2.
        const int lag = sample <= m_transformLength / 2 ? sample : sample - m_transformLength;
        // The cosine sum is the real part of the response's spectrum at the middle frequency,
        // which need not be a multiple of the transform's frequency step.
        gain += response[sample] * std::cos(2 * std::numbers::pi * middle * lag * SampleInterval() / 1000);
    }
    // Recompose divides by this value, so a sum that is not positive gives 1, which leaves the
    // samples as they are.
    return gain > 0 ? static_cast<float>(gain) : 1;
}

// Fills `coefficients` from a complex copy of the window, which itself stays as it is: the callers
// make their harmonics from the same window afterwards. The window must not be longer than the
// transform, or the copy would run past the work array.
void WaveletEnhancementStep::Decompose(std::span<const float> window, Coefficients& coefficients) const
{
    numerics::WorkArray<complex> trace(m_transformLength);
    std::copy(window.begin(), window.end(), trace.begin());
    kaj::waveletTransform(trace.span(), coefficients, Scales());
}

// The way back from the scales, which overwrites the window. Dividing by the round trip's gain
// lets a trace that went through the scales unchanged keep about its own amplitude in the middle
// of the band.
void WaveletEnhancementStep::Recompose(const Coefficients& coefficients, std::span<float> window) const
{
    kaj::waveletInverse(coefficients, window, Scales());
    for (float& sample : window)
        sample /= m_scaleFactor;
}

// The order is the factor on the instantaneous phase, so that order 2 takes a 30 Hz cosine to 60
// Hz. `harmonic` must have the window's length.
void WaveletEnhancementStep::Harmonic(std::span<const float> window, int order, std::span<float> harmonic)
{
    numerics::inst_phase_multiply(window, harmonic, static_cast<float>(order));
}

// The scale whose frequency is `frequencyRatio` times that of `scale`. Scale numbers grow as
// frequency falls: with 4 tones, a ratio of 2 leads from scale 10 to 6, and a ratio of 0.5 to 14.
// The result can be negative or lie past the last scale, which AddOctaveBelow checks before it
// uses it as an index.
int WaveletEnhancementStep::ScaleBelow(int scale, double frequencyRatio) const
{
    // Exact ratios of whole octaves must not fall a scale short by rounding.
    const double steps = scale - NumberOfTones * std::log2(frequencyRatio);
    // The nudge points away from zero, so it works on both sides: 5.99999 becomes 6, and -0.99999
    // becomes -1.
    return numerics::truncate_to(steps + std::copysign(1e-4, steps));
}

// Adds only the size of `other`, at the angle of `coefficient`, so the two cannot cancel. With a
// gain of 0.5, adding a number of magnitude 4 to 3 + 4i lengthens it from 5 to 7 and gives 4.2 +
// 5.6i. A coefficient of 0 has angle 0 and grows along the real axis.
void WaveletEnhancementStep::AddInPhase(complex& coefficient, float gain, complex other)
{
    const float angle = std::atan2(coefficient.imag(), coefficient.real());
    const float magnitude = gain * numerics::complex_abs(other);
    coefficient += complex(magnitude * std::cos(angle), magnitude * std::sin(angle));
}

// ---- Band Aid -------------------------------------------------------------------------------------------

void WaveletEnhancementStep::DescribeWindow(ParameterTable& table)
{
    // InputObjection, InitializeEnhancement and DescribeGiven all read these two times, so the
    // window that is checked, the one that is processed and the one that the output describes
    // agree.
    table
        .Add("ProcessingStartTime", ProcessingStartTime,
             "start of the processing window and of the output, ms on the trace's axis; the output "
             "starts at the window's time")
        .InTrace();
    table
        .Add(
            "ProcessingEndTime", ProcessingEndTime,
            "end of the processing window, ms on the trace's axis; the window ends before the sample at or before it: 2000 holds traces of 2 ms from 0 to 1998 ms whole, 1998 leaves out their last sample")
        .Above("ProcessingStartTime")
        .Needs("with a sample of the traces between them");
}

// The roll-offs and HiEndFrequency are tied to their switches, so a value kept in the flow counts
// only while its switch is on.
void SbBandAid::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    // 200 dB is a factor of 1e10; far beyond it the gain overflows what a sample can hold.
    table.Add("HarmonicGainFactor", HarmonicGainFactor, "gain of the added harmonics, dB").AtMost(200);
    table.Add("SubHarmonicGainFactor", SubHarmonicGainFactor,
              "kept with the flow, without effect: no sub-harmonics are added");
    table.Add("MotherWaveletFrequency", MotherWaveletFrequency, "centre frequency of the highest scale, Hz")
        .Above(0)
        .Needs(MotherBelowNyquistNeeds);
    table.Add("ApplyLoCutTaper", ApplyLoCutTaper, "taper each harmonic below its dominant scale");
    // A taper attenuates; a negative roll-off would raise each harmonic away from its dominant scale
    // without bound.
    table.Add("LoCutRolloff", LoCutRolloff, "dB at an octave below the dominant scale; 0 for no taper")
        .AtLeast(0)
        .CheckedIf(ApplyLoCutTaper, "with ApplyLoCutTaper on");
    table.Add("ApplyHiCutTaper", ApplyHiCutTaper, "taper each harmonic above its dominant scale");
    table.Add("HiCutRolloff", HiCutRolloff, "dB at an octave above the dominant scale; 0 for no taper")
        .AtLeast(0)
        .CheckedIf(ApplyHiCutTaper, "with ApplyHiCutTaper on");
    table.Add("LimitHiEndFrequency", LimitHiEndFrequency, "taper each harmonic off above HiEndFrequency");
    table.Add("HiEndFrequency", HiEndFrequency, "highest frequency of the harmonics, Hz")
        .Above(0)
        .CheckedIf(LimitHiEndFrequency, "with LimitHiEndFrequency on");
    DescribeScaleLadder(table, *this, ReachWithinTransformNeeds);
    // At 0 no order is run, and a pass only takes the trace through the scales and back.
    table.Add("NumberOfHarmonics", NumberOfHarmonics, "harmonics of orders 2 to this number + 1")
        .Count()
        .Between(0, MostHarmonics);
    table.Add("NumberOfSubHarmonics", NumberOfSubHarmonics, "kept with the flow; no sub-harmonics are added")
        .Count();
    // Each pass is the whole work again, on the last one's result; the dialog offers up to 10.
    table
        .Add("NumberOfIterations", NumberOfIterations,
             "passes over each trace, each on the last one's result")
        .Count()
        .Between(1, 10);
    table.Add("HarmonicGenerationType", HarmonicGenerationType,
              "kept with the flow, without effect: 0 is the only method");
    // This switch goes before OutputHarmonic. With both off, the coefficients get nothing added,
    // and the output is the trace after its round trip.
    table.Add("OutputTrace", OutputTrace, "output the enhanced trace");
    table.Add("OutputHarmonic", OutputHarmonic, "without OutputTrace: output the highest harmonic");
}

bool SbBandAid::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!InitializeEnhancement())
        return false;
    // Without the limit the taper is all ones, so that EnhanceOnce can multiply by it in either
    // case.
    m_highEndTaper = LimitHiEndFrequency ? HighEndTaper(HiEndFrequency) : std::vector<float>(ScaleCount(), 1);
    m_trace = Coefficients(TransformLength(), ScaleCount());
    m_harmonic = Coefficients(TransformLength(), ScaleCount());
    m_dominantScales.assign(TransformLength(), 0);
    m_loCutGains.assign(ScaleCount(), 1.0F);
    m_hiCutGains.assign(ScaleCount(), 1.0F);
    m_dominates.assign(ScaleCount(), false);
    return true;
}

// A weight for each scale that fades out the frequencies around `highEnd`, from 0.9 to 1.1 times
// it. For 100 Hz under a mother of 200 Hz the fade runs from 90 to 110 Hz, and a scale at 100 Hz
// gets sin(pi/4) squared, or 0.5.
std::vector<float> WaveletEnhancementStep::HighEndTaper(float highEnd) const
{
    const int count = ScaleCount();
    std::vector<float> taper(count, 1);
    const auto top = std::min(MotherWaveletFrequency, static_cast<float>(1.1 * highEnd));
    const auto bottom = static_cast<float>(0.9 * highEnd);
    // The whole fade lies above the highest scale, so there is nothing to taper. Past this point
    // `top` is greater than `bottom`, and the division by `width` is by a positive number.
    if (bottom >= MotherWaveletFrequency)
        return taper;
    const float width = top - bottom;
    const auto scaleAt = [&](float frequency) {
        const float steps = std::log(frequency / MotherWaveletFrequency) *
                            static_cast<float>(-NumberOfTones) / std::numbers::ln2_v<float>;
        // Held to 0 to `count`, so that a frequency below the last scale ends the loop there.
        return std::clamp(numerics::truncate_to(steps), 0, count);
    };
    const int topScale = scaleAt(top);
    const int bottomScale = scaleAt(bottom);
    // The scales from bottomScale on keep the weight 1 that the taper was filled with.
    for (int scale = 0; scale < std::min(bottomScale, count); ++scale) {
        const float rise = std::sin(std::numbers::pi_v<float> * (top - ScaleFrequency(scale)) / (2 * width));
        taper[scale] = scale < topScale ? 0 : rise * rise;
    }
    return taper;
}

bool SbBandAid::ProcessRecord()
{
    std::vector<float> extended(ExtendedLength());
    // A view of the first samples of `extended`, not a copy: what EnhanceOnce writes to the buffer
    // shows here.
    const std::span<float> window = std::span(extended).first(Window().Length);
    for (const SeismicTrace& trace : Input()) {
        // A record's traces each take many transforms: a stop is felt between them.
        if (GivesUpRecord())
            return false;
        // The last trace's result still fills the whole buffer, its padding included, so it is
        // cleared before the next window goes in.
        std::ranges::fill(extended, 0.0F);
        const float startTime = CutWindow(trace, WindowStartTime(), window);
        // Each pass works on the whole extended buffer, so what the last pass spread beyond the
        // window goes into the next one and is dropped only at the end.
        for (int pass = 0; pass < NumberOfIterations; ++pass)
            EnhanceOnce(extended);
        ReplaceUnheld(window);
        SeismicTrace& enhanced = Output().AddTrace();
        // The header is copied first; the start time and sample count of the cut window are then
        // set over it.
        enhanced.CopyHeader(trace);
        enhanced.Header.StartTime = startTime;
        enhanced.SetSampleCount(Window().Length);
        enhanced.SetSamples(window);
    }
    return true;
}

// One pass in place. Every order's harmonic is made from the window as it came in, since only
// Recompose at the end writes to it; the additions gather in m_trace meanwhile.
void SbBandAid::EnhanceOnce(std::span<float> window)
{
    Decompose(window, m_trace);
    std::vector<float> harmonic(window.size());
    for (int order = 2; order <= NumberOfHarmonics + 1; ++order) {
        // The gain grows with the order: 6 dB is a factor of about 2, so order 2 is added at 2 and
        // order 3 at 4.
        const auto gain = static_cast<float>(std::pow(10.0, HarmonicGainFactor / 20.0) * (order - 1));
        Harmonic(window, order, harmonic);
        Decompose(harmonic, m_harmonic);
        kaj::peakScaleIndices(m_harmonic, ScaleFrequencies(), MotherWaveletFrequency, NumberOfTones,
                              m_dominantScales);
        // Marks the scales that dominate some column of this harmonic, so that TaperGains works
        // out gains for those alone.
        std::fill(m_dominates.begin(), m_dominates.end(), false);
        for (int& dominant : m_dominantScales) {
            // The index is used on arrays of ScaleCount() entries here and in the loop below, so
            // it is brought into their range first.
            dominant = std::clamp(dominant, 0, ScaleCount() - 1);
            m_dominates[dominant] = true;
        }
        // A scale at a time, each column tapered around its own dominant scale.
        for (int scale = 0; scale < ScaleCount(); ++scale) {
            TaperGains(scale);
            const std::span<complex> harmonicRow = m_harmonic[scale];
            const std::span<complex> traceRow = m_trace[scale];
            for (int column = 0; column < TransformLength(); ++column) {
                complex& coefficient = harmonicRow[column];
                const int dominant = m_dominantScales[column];
                // At the dominant scale itself both conditions hold, but both gains are 1 there.
                if (ApplyLoCutTaper && scale >= dominant)
                    coefficient *= m_loCutGains[dominant];
                if (ApplyHiCutTaper && scale <= dominant)
                    coefficient *= m_hiCutGains[dominant];
                const complex added = coefficient * m_highEndTaper[scale];
                // The sum takes every order at its gain. The harmonic alone replaces the row
                // without the gain, so that after the last order only the highest one is left.
                if (OutputTrace)
                    traceRow[column] += gain * added;
                else if (OutputHarmonic)
                    traceRow[column] = added;
            }
        }
    }
    Recompose(m_trace, window);
}

// Roll-off dB at an octave from the dominant scale, and thrice that at two, down to a floor: the gains of
// `scale` below each dominant scale above it, and above each below it, for the scales that dominate a
// column.
void SbBandAid::TaperGains(int scale)
{
    // 1e-5 is 100 dB down.
    constexpr float floor = 1e-5F;
    // `ratio` is 1 at the dominant scale, 2 an octave away and 4 at two octaves. A roll-off of 6
    // dB gives 1, about 0.5 and about 0.13; a roll-off of 0 gives 1 throughout.
    const auto gainAt = [floor](double ratio, float rolloff) {
        return std::max(floor, static_cast<float>(std::pow(10.0, (ratio - 1) * (-rolloff / 20.0))));
    };
    const float frequency = ScaleFrequency(scale);
    for (int dominant = 0; dominant < ScaleCount(); ++dominant) {
        // The gains of an unmarked scale keep an earlier value, which no column reads.
        if (!m_dominates[dominant])
            continue;
        const float dominantFrequency = ScaleFrequency(dominant);
        // The higher frequency is on top in both ratios, so they are at least 1, and a roll-off
        // that is not negative never amplifies.
        m_loCutGains[dominant] =
            ApplyLoCutTaper && scale >= dominant ? gainAt(dominantFrequency / frequency, LoCutRolloff) : 1.0F;
        m_hiCutGains[dominant] =
            ApplyHiCutTaper && scale <= dominant ? gainAt(frequency / dominantFrequency, HiCutRolloff) : 1.0F;
    }
}

// ---- Bandwidth enhancement ------------------------------------------------------------------------------

void SbBandwidthEnhancement::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    // Counted from order 1: at 6 dB, order 2 is added at about 0.5 and order 3 at about 0.25.
    table.Add("HarmonicDecayFactor", HarmonicDecayFactor, "decay of the harmonics, dB an order");
    table.Add("SubHarmonicDecayFactor", SubHarmonicDecayFactor, "decay of the sub-harmonics, dB an order");
    table.Add("MotherWaveletFrequency", MotherWaveletFrequency, "centre frequency of the highest scale, Hz")
        .Above(0)
        .Needs(MotherBelowNyquistNeeds);
    DescribeScaleLadder(table, *this, ReachWithinTransformNeeds);
    table.Add("NumberOfHarmonics", NumberOfHarmonics, "harmonics of orders 2 to this number + 1")
        .Count()
        .Between(0, MostHarmonics);
    table.Add("NumberOfSubHarmonics", NumberOfSubHarmonics, "sub-harmonics of orders 2 to this number + 1")
        .Count()
        .Between(0, MostHarmonics);
    table.Add("HarmonicGenerationType", HarmonicGenerationType,
              "kept with the flow, without effect: 0 is the only method");
}

bool SbBandwidthEnhancement::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!InitializeEnhancement())
        return false;
    // One dominant scale for each transform sample. m_source is scratch space that Enhance fills
    // anew for each order.
    m_dominantScales.assign(TransformLength(), 0);
    m_trace = Coefficients(TransformLength(), ScaleCount());
    m_source = Coefficients(TransformLength(), ScaleCount());
    return true;
}

// The same frame as Band Aid's, with one pass for each trace: clear the buffer, cut the window,
// enhance it, and write the window's part alone.
bool SbBandwidthEnhancement::ProcessRecord()
{
    std::vector<float> extended(ExtendedLength());
    const std::span<float> window = std::span(extended).first(Window().Length);
    for (const SeismicTrace& trace : Input()) {
        // A record's traces each take many transforms: a stop is felt between them.
        if (GivesUpRecord())
            return false;
        std::ranges::fill(extended, 0.0F);
        const float startTime = CutWindow(trace, WindowStartTime(), window);
        Enhance(extended);
        ReplaceUnheld(window);
        SeismicTrace& enhanced = Output().AddTrace();
        enhanced.CopyHeader(trace);
        enhanced.Header.StartTime = startTime;
        enhanced.SetSampleCount(Window().Length);
        enhanced.SetSamples(window);
    }
    return true;
}

// Adds to the trace's coefficients an octave of each harmonic and sub-harmonic, then turns them
// back into samples in place. The dominant scales are taken once, from the trace before anything
// is added, so each order is placed by the trace's own frequency.
void SbBandwidthEnhancement::Enhance(std::span<float> window)
{
    Decompose(window, m_trace);
    kaj::rmsScaleIndices(m_trace, ScaleFrequencies(), MotherWaveletFrequency, NumberOfTones,
                         m_dominantScales);

    std::vector<float> harmonic(window.size());
    for (int order = 2; order <= NumberOfHarmonics + 1; ++order) {
        Harmonic(window, order, harmonic);
        Decompose(harmonic, m_source);
        AddOctaveBelow(m_source, order,
                       static_cast<float>(std::pow(10.0, -(order - 1) * HarmonicDecayFactor / 20.0)));
    }
    // The source here is the trace itself, taken again from the window, because m_trace already
    // holds the harmonics. The ratio 1 / order puts the octave below that fraction of the dominant
    // frequency.
    for (int order = 2; order <= NumberOfSubHarmonics + 1; ++order) {
        Decompose(window, m_source);
        AddOctaveBelow(m_source, 1.0 / order,
                       static_cast<float>(std::pow(10.0, -(order - 1) * SubHarmonicDecayFactor / 20.0)));
    }

    Recompose(m_trace, window);
    // Scales the whole sum, the trace's own part included: with 3 harmonics every sample is
    // multiplied by 1/4. The sub-harmonics do not count in it.
    const float share = 1.0F / static_cast<float>(NumberOfHarmonics + 1);
    for (float& sample : window)
        sample *= share;
}

// For each column, adds the source's coefficients over one octave of scales, starting at
// `frequencyRatio` times the dominant frequency and going down. With 4 tones and dominant scale
// 10, a ratio of 2 covers scales 6 to 9, and a ratio of 0.5 covers 14 to 17.
void SbBandwidthEnhancement::AddOctaveBelow(const Coefficients& source, double frequencyRatio, float gain)
{
    const int tones = NumberOfTones;
    const bool harmonic = frequencyRatio > 1;
    for (int column = 0; column < TransformLength(); ++column) {
        const int dominant = m_dominantScales[column];
        const int top = ScaleBelow(dominant, frequencyRatio);
        const int bottom = ScaleBelow(dominant + tones, frequencyRatio);
        // A band that does not fit the scales is left out, not cut.
        const bool fits = harmonic ? dominant + tones < ScaleCount() : bottom < ScaleCount();
        // A negative `top` means that the octave starts above the mother frequency; as an index it
        // would fall before the first row.
        if (!fits || top < 0 || top >= bottom)
            continue;
        for (int scale = top; scale < bottom; ++scale)
            AddInPhase(m_trace[scale][column], gain, source[scale][column]);
    }
}

// Works out the same window, ladder and transform length as InitializeEnhancement, but on local
// values, so that asking does not change the step's parameters. An empty string means that the
// input is accepted.
QString WaveletEnhancementStep::InputObjection(const DatasetDescription& input) const
{
    const TraceAxis::Span span = TraceAxis::Of(input).Hold(ProcessingStartTime, ProcessingEndTime);
    if (const QString objection = TraceAxis::EmptyWindowObjection(span); !objection.isEmpty())
        return objection;
    const Ladder ladder = BelowNyquist(input.SampleInterval);
    if (MotherWaveletFrequency > MotherLimit(input.SampleInterval) && ladder.Octaves < 1)
        return NoScaleBelowNyquist(MotherWaveletFrequency, NumberOfOctaves,
                                   MotherLimit(input.SampleInterval));
    // Multiplied as doubles, since the product of two large counts could overflow an int.
    if (static_cast<double>(ladder.Octaves) * NumberOfTones + 1 > 100000)
        return "NumberOfOctaves and NumberOfTones give too many scales";
    const double lowest = ladder.MotherFrequency / std::exp2(ladder.Octaves);
    // The window is tried first without the wavelet's spread, then with it, so that the message
    // can tell a lowest scale that is too low from a wavelet that spreads too far.
    if (!TransformHolding(span.Samples.Length, input.SampleInterval, ladder))
        return LowestScaleTooLow(lowest, ladder.MotherFrequency, ladder.Octaves);
    const double extension = Extension(input.SampleInterval, ladder);
    if (!TransformHolding(span.Samples.Length + extension, input.SampleInterval, ladder))
        return QString("the lowest wavelet, of %1 Hz with GaussianFactor %2, spreads the window over %3 s "
                       "beyond its end, more samples than a transform holds")
            .arg(lowest, 0, 'g', 7)
            .arg(GaussianFactor, 0, 'g', 7)
            .arg(extension * input.SampleInterval / 1000, 0, 'g', 4);
    return {};
}

// The traces cut to the processing window.
bool WaveletEnhancementStep::DescribeGiven(DatasetDescription& data) const
{
    // Uses the same two times as InitializeEnhancement, so that the described length matches the
    // traces that ProcessRecord writes.
    return TraceAxis::DescribeWindow(data, ProcessingStartTime, ProcessingEndTime);
}
