/*
 * Cuts a window out of each live trace, transforms it padded with zeros, and gives back the lower
 * half of the magnitudes as the new trace, in decibels if asked. The transform length follows from
 * WindowLength and the sample interval alone, so the output's axis is known before any record
 * arrives. DescribeGiven, InputObjection and InitializeJob each count the window's samples in the
 * same way and must stay in step, or the described axis would not fit the samples written.
 */
#include "steps/quality/SbAmpSpectrum.h"

#include "engine/ParameterTable.h"
#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAmpSpectrum::Info{
    .Code = 1204,
    .Title = "Amplitude Spectrum",
    .Help = "QualityAnalysisSteps.html#AmplitudeSpectrum",
    .Summary = "Replaces every trace by the amplitude spectrum of a window of it, absolute or in dB down.",
    .MultiThread = true,
};

void SbAmpSpectrum::Describe(ParameterTable& table)
{
    table.Add("SpecifyTraceWindow", SpecifyTraceWindow, "kept for the dialog; the window is always used");
    table.Add("StartTime", StartTime, "start of the window, ms on the trace's axis").InTrace();
    table.Add("WindowLength", WindowLength, "length of the window, ms; it sets the transform length")
        .Above(0)
        .Samples()
        .Needs("at least one sample interval");
    // The velocity is checked only with the moveout on, so a flow that does not use it may carry a
    // velocity of 0.
    table.Add("UseVelocity", UseVelocity, "delay the window by a linear moveout");
    table.Add("LmoVelocity", LmoVelocity, "moveout velocity, offset units per second")
        .Above(0)
        .CheckedIf(UseVelocity, "with UseVelocity on");
    // Against a reference of 0 or below no amplitude has a level in decibels.
    table.Add("ZerodBAmp", ZerodBAmp, "the amplitude of 0 dB, when UsedBValue is set")
        .Above(0)
        .CheckedIf(UsedBValue && ScaleType == Scale::DecibelsDown, "with UsedBValue on and ScaleType 0");
    table.Add("AverageTraces", AverageTraces, "kept for the dialog; each trace has its own spectrum");
    table.Add("UsedBValue", UsedBValue, "take ZerodBAmp as 0 dB, not each trace's largest amplitude");
    table.Add("FirstTrace", FirstTrace, "kept for the dialog, without effect on the spectra");
    table.Add("NumberOfTraces", NumberOfTraces, "kept for the dialog, without effect on the spectra");
    table.Add("EPlus", EPlus,
              "kept for the dialog, without effect on the spectra: the power of ten of the 0 dB value");
    table.Add("ScaleType", ScaleType, "0 dB down, else absolute amplitude");
}

// A sample for each frequency of the window's transform, from 0 Hz.
bool SbAmpSpectrum::DescribeGiven(DatasetDescription& data) const
{
    const int windowSamples = std::max(SamplesIn(WindowLength, data.SampleInterval), 0);
    if (windowSamples < 1 || windowSamples > numerics::LongestPfaLength)
        return false;
    // An even length makes the half below exact, with the Nyquist at bin length / 2, the first bin
    // left out.
    const int length = numerics::pfa_valid_length_even(windowSamples);
    // The interval goes from milliseconds to Hz, so its old value must be used up first. At 2 ms
    // and a transform of 1008 the step is 1 / (0.002 * 1008), about 0.496 Hz, and the 504 samples
    // end near 249.5 Hz, one step below the Nyquist of 250.
    data.SampleInterval = static_cast<float>(1 / (static_cast<double>(data.SampleInterval) / 1000 * length));
    data.SamplesPerTrace = length / 2;
    data.StartValue = 0;
    return true;
}

// A window of no sample would give every trace a spectrum of zeros.
QString SbAmpSpectrum::InputObjection(const DatasetDescription& input) const
{
    const int windowSamples = std::max(SamplesIn(WindowLength, input.SampleInterval), 0);
    if (windowSamples < 1)
        return QString("WindowLength of %1 ms holds no samples").arg(WindowLength);
    if (windowSamples > numerics::LongestPfaLength)
        return QString("the window of %1 samples is longer than the longest transform, %2")
            .arg(windowSamples)
            .arg(numerics::LongestPfaLength);
    return {};
}

bool SbAmpSpectrum::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // ProcessRecord compares only with DecibelsDown, so other numbers behave as 1. The original
    // alone warns, which keeps the copies from repeating it.
    if (const int scale = static_cast<int>(ScaleType); !IsCopy() && scale != 0 && scale != 1)
        Console()->Warning(
            QString("ScaleType %1 is neither 0 nor 1: the spectrum is given as absolute amplitude, "
                    "as with 1")
                .arg(scale));
    m_windowSamples = std::max(SamplesIn(WindowLength, SampleInterval()), 0);
    m_length = numerics::pfa_valid_length_even(m_windowSamples);
    DescribeOutput();
    m_samples = numerics::WorkArray<float>(SamplesPerTrace());
    // Holds all bins although half are given out, because ToDecibels looks for the largest
    // amplitude over the full length.
    m_amplitudes = numerics::WorkArray<float>(m_length);
    m_transform = numerics::WorkArray<std::complex<float>>(m_length);
    return true;
}

bool SbAmpSpectrum::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        // Clears the last trace's result, so a dead trace, which skips the transform, comes out as
        // zeros.
        std::ranges::fill(m_amplitudes, 0.0F);
        if (!trace.IsDead()) {
            Spectrum(trace);
            if (ScaleType == Scale::DecibelsDown)
                ToDecibels();
        }
        trace.SetSampleCount(m_length / 2);
        trace.SetSamples(std::span(m_amplitudes).first(m_length / 2));
        // The spectrum begins at 0 Hz, its samples a frequency step apart.
        trace.Header.StartTime = 0;
        // From here on the trace's interval is in Hz, the one that DescribeGiven worked out.
        trace.Header.SampleInterval = Output().Dataset->SampleInterval;
    }
    return true;
}

// The window, padded with zeros, as magnitudes scaled by 1 / N.
void SbAmpSpectrum::Spectrum(const SeismicTrace& trace)
{
    trace.GetSamples(m_samples);
    const TimeWindow window =
        MovedOutWindow(trace, StartTime, UseVelocity, LmoVelocity, m_windowSamples, SamplesPerTrace());
    // The transform runs in place, so the array still holds the previous trace's bins. Clearing it
    // also supplies the zeros behind the window, more of them where the trace's end cuts the
    // window short.
    std::ranges::fill(m_transform, 0.0F);
    std::ranges::copy(window.Of(std::span<const float>(m_samples)), m_transform.begin());
    numerics::pfa_complex(1, m_transform);
    // With this scale a cosine of amplitude 1 that fills the transform and falls on a bin shows as
    // 0.5; its other half lies in the mirrored upper bins, which are not given out.
    numerics::pfa_scale(m_transform);
    std::ranges::transform(m_transform, m_amplitudes.begin(),
                           [](std::complex<float> value) { return std::abs(value); });
}

// Against the largest of all bins, or the given 0 dB amplitude. Without a reference the amplitudes stay.
void SbAmpSpectrum::ToDecibels()
{
    const float reference = UsedBValue ? ZerodBAmp : numerics::vec_max(m_amplitudes);
    // Written as a negation so that a reference that is not a number returns here too, as well as
    // the 0 of a trace without signal.
    if (!(reference > 0))
        return;
    for (float& amplitude : m_amplitudes) {
        // An amplitude of 0.5 against a reference of 5 gives -20 dB. With a given reference a
        // larger amplitude lies above 0 dB: 10 against 1 gives 20.
        const auto level = static_cast<float>(20.0 * std::log10(amplitude / reference));
        // An amplitude of 0 has a logarithm of minus infinity and takes the floor, as does a
        // finite level beneath it, such as -220.
        amplitude = std::isfinite(level) ? std::max(level, LowestLevel) : LowestLevel;
    }
}
