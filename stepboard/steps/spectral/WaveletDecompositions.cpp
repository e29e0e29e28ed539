/*
 * Turns a trace window into frequency traces by correlating it with Morlet wavelets on
 * logarithmically spaced scales, then resampling the scale rows onto evenly spaced output
 * frequencies. At the start of a job ChooseWaveletScales corrects or refuses the parameters and
 * sets the transform length; SbWaveletTransform then adds padding for the lowest scale.
 * ProcessRecord relies on these lengths and on the corrected members, so it must follow a
 * successful InitializeJob. SbMatchingPursuit shares the parameters and checks, but its
 * InitializeJob ends in refusal.
 */
#include "steps/spectral/WaveletDecompositions.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "numerics/RowResampling.h"
#include "numerics/WorkArray.h"
#include "steps/spectral/ScaleLadder.h"
#include "voklib/kernels/Wavelets.h"
#include "voklib/seismic/SeismicData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using numerics::complex;

namespace {

// SbWaveletTransform::Info takes this string's character pointer, so the string has to be defined
// above it: objects in one source file are initialised from top to bottom.
const std::string WaveletTransformDetails =
    std::string(DecompositionStep::OneTraceARecord) +
    "<p>Each daughter wavelet has unit energy over its samples, and a coefficient is the trace's correlation "
    "with it, so that its level does not depend on the length of the window or of the transform. The "
    "window is transformed with as many zeros after it as the lowest scale's wavelet reaches, so that a "
    "coefficient near one end of the window sees the trace as if zeros lay beyond it, not the other end.</p>";

} // namespace

const StepInfo SbWaveletTransform::Info{
    .Code = 1606,
    .Title = "Wavelet Transform",
    .Help = "wavelettransform.html",
    .Summary =
        "Decomposes each post-stack trace into frequency traces by a continuous wavelet transform with "
        "a complex Morlet wavelet.",
    .Details = WaveletTransformDetails.c_str(),
    .SpansPanel = true,
};

const StepInfo SbMatchingPursuit::Info{
    .Code = 1603,
    .Title = "Matching Pursuit Decomposition",
    .Help = "matchingpursuit.html",
    .Summary = "Keeps the parameters of a matching pursuit decomposition, which is not computed: a job with "
               "it is refused.",
};

// ---- The scales -----------------------------------------------------------------------------------------

void WaveletDecompositionStep::DescribeWavelets(ParameterTable& table)
{
    table.Add("MotherWaveletFrequency", MotherWaveletFrequency, "centre frequency of the highest scale, Hz")
        .Above(0)
        .Needs(MotherBelowNyquistNeeds);
    DescribeScaleLadder(table, *this);
    table.Add("WaveletType", WaveletType,
              "0 complex Morlet, the only wavelet; the value has no effect on the computation");
}

bool WaveletDecompositionStep::ChooseWaveletScales()
{
    // The order matters: lowering the mother wavelet can also lower NumberOfOctaves, from which
    // the scale count and the lowest frequency are then computed, and the output frequencies are
    // counted only once their ends are settled.
    if (!ChooseWindow() || !HoldMotherBelowNyquist())
        return false;
    // The product is taken in double because two large int parameters could overflow before the
    // limit was tested. The defaults give 6 * 12 + 1 = 73 scales.
    if (static_cast<double>(NumberOfOctaves) * NumberOfTones + 1 > 100000)
        return Refuse("NumberOfOctaves and NumberOfTones give too many scales");
    return HoldOutputFrequenciesToScales() && CountFrequencies();
}

bool WaveletDecompositionStep::HoldMotherBelowNyquist()
{
    // The interval is in milliseconds: 4 ms gives 1 / 0.008 = 125 Hz.
    const auto nyquist =
        static_cast<float>(1 / (static_cast<double>(SampleInterval() + SampleInterval()) / 1000));
    if (MotherWaveletFrequency <= nyquist)
        return true;
    const float given = MotherWaveletFrequency;
    const int octaves = NumberOfOctaves;
    // Halving the top and dropping an octave keep the lowest scale where it was.
    while (MotherWaveletFrequency > nyquist && NumberOfOctaves > 0) {
        // At 4 ms the defaults of 128 Hz and 6 octaves become 64 Hz and 5 octaves; the lowest
        // scale is 2 Hz in both cases.
        MotherWaveletFrequency /= 2;
        --NumberOfOctaves;
    }
    // At least one octave has to remain after the reduction. With a Nyquist of 125 Hz, 200 Hz and
    // one octave becomes 100 Hz and none, and is refused although 100 Hz itself would fit.
    if (NumberOfOctaves < 1)
        return Refuse(NoScaleBelowNyquist(given, octaves, nyquist));
    WarnOnce("Mother Frequency cannot be greater than Nyquist.\nMother Frequency has been reduced to " +
             QString::number(MotherWaveletFrequency) + " Hz.\n\n");
    return true;
}

bool WaveletDecompositionStep::HoldOutputFrequenciesToScales()
{
    const auto lowest = static_cast<float>(MotherWaveletFrequency / std::exp2(double{1} * NumberOfOctaves));
    // Output frequencies are whole numbers of Hz, and the floor of 1 keeps a lowest scale of, say,
    // 0.5 Hz from becoming 0.
    const int wholeLowest = std::max(numerics::truncate_to(lowest), 1);
    if (FirstOutputFrequency < wholeLowest) {
        WarnOnce(QString("FirstOutputFrequency is %1: First output frequency cannot be lower than the lowest "
                         "wavelet frequency.\nFirst output frequency will be set equal to %2 Hz\n\n.")
                     .arg(FirstOutputFrequency)
                     .arg(lowest));
        FirstOutputFrequency = wholeLowest;
    }
    if (static_cast<float>(LastOutputFrequency) > MotherWaveletFrequency) {
        WarnOnce(
            QString("LastOutputFrequency is %1: Last output frequency cannot be greater than the frequency "
                    "of the mother wavelet.\nLast output frequency has been set equal to %2 Hz\n\n.")
                .arg(LastOutputFrequency)
                .arg(MotherWaveletFrequency));
        LastOutputFrequency = numerics::truncate_to(MotherWaveletFrequency);
    }

    // The transform spans at least one period of the lowest scale.
    const double period = 1000 / double{lowest};
    // A 2 Hz lowest scale has a period of 500 ms, so at 4 ms the transform needs at least 125
    // samples, even if the trace is shorter.
    m_transformLength = numerics::pfa_valid_length_even(SamplesPerTrace());
    while (period > static_cast<double>(static_cast<float>(m_transformLength) * SampleInterval())) {
        if (m_transformLength >= numerics::LongestPfaLength)
            return Refuse(LowestScaleTooLow(lowest, MotherWaveletFrequency, NumberOfOctaves));
        // Asking for one sample more moves on to the next valid length; asking for the present one
        // would leave the loop where it is.
        m_transformLength = numerics::pfa_valid_length_even(m_transformLength + 1);
    }
    return true;
}

// ---- Continuous wavelet transform -----------------------------------------------------------------------

void SbWaveletTransform::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    DescribeWavelets(table);
    table.Add("OutputType", OutputType, "0 magnitude, 1 phase, 2 real part, 3 the daughter wavelets")
        .OneOf({Quantity::Magnitude, Quantity::Phase, RealPart, Wavelets});
}

bool SbWaveletTransform::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!ChooseWaveletScales())
        return false;
    // The wavelet of frequency f is a Gaussian in frequency, exp(-g pi^2 (f' - f)^2 / (f^2 ln 2)) for the
    // Gaussian factor g, and so in time one whose standard deviation is sqrt(g / (2 ln 2)) / f; at 4.3 of
    // those it has fallen below 1e-4. Zeros that long after the window keep a coefficient near one end
    // from seeing the other round the transform.
    const double lowest = MotherWaveletFrequency / std::exp2(double{1} * NumberOfOctaves);
    const double deviation = std::sqrt(GaussianFactor / (2 * std::numbers::ln2)) / lowest;
    // With the defaults at 4 ms and a lowest scale of 2 Hz, the deviation is about 0.425 s and the
    // reach 457 samples. The cap of four windows bounds the padding when a very low scale or a
    // large Gaussian factor would ask for far more.
    const double reach =
        std::min(std::ceil(4.3 * deviation * 1000 / SampleInterval()), 4.0 * Window().Length);
    m_extendedLength = std::max(TransformLength(),
                                numerics::pfa_valid_length_even(Window().Length + static_cast<int>(reach)));
    if (m_extendedLength >= numerics::LongestPfaLength)
        return Refuse(LowestScaleTooLow(static_cast<float>(lowest), MotherWaveletFrequency, NumberOfOctaves));
    DescribeDecomposedOutput(Window().Length);
    return true;
}

void SbWaveletTransform::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    // 2-D data are also said to gain the CMP location.
    if (Output().Dataset->Dimension == 2) {
        Output().Dataset->HeaderKeys.DeclareAddedKey(CmpLine);
        Output().Dataset->HeaderKeys.DeclareAddedKey(CmpLocation);
    }
    DecompositionStep::RegisterOutputHeaders();
}

bool SbWaveletTransform::ProcessRecord()
{
    if (!HoldsOneTrace())
        return false;
    if (!HasTraceToDecompose())
        return true;

    numerics::WorkArray<float, 2> scales(Window().Length, ScaleCount());
    if (OutputType == Wavelets)
        FillWaveletRows(scales);
    else
        FillScaleRows(scales);

    numerics::WorkArray<float, 2> voices(Window().Length, FrequencyCount());
    numerics::resample_log_scales({FirstOutputFrequency, LastOutputFrequency, OutputFrequencyIncrement},
                                  MotherWaveletFrequency, NumberOfTones, scales, voices);
    AddFrequencyTraces(voices);
    return true;
}

// Each wavelet has unit energy over the transform's bins, and so its daughter in time unit energy over its
// samples once the transform back is divided by the square root of its length: a coefficient is the trace's
// correlation with that daughter, whatever the transform's length.
void SbWaveletTransform::FillScaleRows(numerics::MatrixView<float> rows)
{
    const int length = m_extendedLength;
    numerics::WorkArray<float> samples(Window().Length);
    ReadWindow(samples.span());
    numerics::WorkArray<complex> trace(length);
    // Only the window is copied, so the padding depends on the work array starting out as zeros.
    std::copy(samples.begin(), samples.end(), trace.begin());
    numerics::WorkArray<complex, 2> coefficients(length, ScaleCount());
    kaj::waveletTransform(trace.span(), coefficients,
                          {NumberOfTones, MotherWaveletFrequency, GaussianFactor, SampleInterval()});

    const auto gain = static_cast<float>(1 / std::sqrt(double{1} * length));
    // The coefficients run backwards in time.
    for (int scale = 0; scale < ScaleCount(); ++scale) {
        for (int sample = 0; sample < Window().Length; ++sample) {
            // For a length of 1000, sample 0 reads index 0 and sample 1 reads 999; the modulo
            // keeps sample 0 from reading index 1000, past the end.
            const complex value = coefficients[scale][(length - sample) % length] * gain;
            // RealPart shares its value with PhaseAndMagnitude, so it is handled here before
            // QuantityOf could take it for that.
            rows[scale][sample] =
                OutputType == RealPart ? value.real() : QuantityOf(value.real(), value.imag());
        }
    }
}

void SbWaveletTransform::FillWaveletRows(numerics::MatrixView<float> rows) const
{
    const int length = TransformLength();
    const auto gain = static_cast<float>(1 / std::sqrt(double{1} * length));
    numerics::WorkArray<complex> wavelet(length);
    for (int scale = 0; scale < ScaleCount(); ++scale) {
        // NumberOfTones steps halve the frequency: with 12 tones and 128 Hz, scale 12 is 64 Hz.
        const auto frequency = static_cast<float>(
            std::exp2(-static_cast<double>(static_cast<float>(scale) / static_cast<float>(NumberOfTones))) *
            MotherWaveletFrequency);
        kaj::motherWavelet(frequency, GaussianFactor, SampleInterval(), wavelet.span());
        // The array holds the wavelet's spectrum, which is turned into the time wavelet in place,
        // so it is filled anew for each scale. In the loop below, a length of 1000 puts the
        // wavelet's time zero, index 0, at sample 500.
        numerics::pfa_complex(-1, wavelet.span());
        // Centred on the middle of the transform.
        for (int sample = 0; sample < Window().Length; ++sample)
            rows[scale][sample] = wavelet[(2 * length - sample + length / 2) % length].real() * gain;
    }
}

// ---- Matching pursuit -----------------------------------------------------------------------------------

void SbMatchingPursuit::Describe(ParameterTable& table)
{
    DescribeWindow(table);
    DescribeFrequencies(table);
    DescribeWavelets(table);
    table.Add("OutputType", OutputType, "0 magnitude, 1 phase, 2 phase and magnitude, 3 wavelets")
        .OneOf({Quantity::Magnitude, Quantity::Phase, Quantity::PhaseAndMagnitude,
                SbWaveletTransform::Wavelets});
}

bool SbMatchingPursuit::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The shared checks come first, so a bad parameter is reported before the general refusal.
    if (!ChooseWaveletScales())
        return false;
    // Blank traces would pass for a decomposition.
    return Refuse("the matching pursuit decomposition is not computed; use the Wavelet Transform step");
}
