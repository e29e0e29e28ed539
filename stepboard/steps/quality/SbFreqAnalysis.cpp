/*
 * Transforms up to three windows of each live trace and reduces each spectrum to one number for
 * the trace headers. InitializeJob sizes the work arrays for a whole trace, and ProcessRecord
 * places the windows and hands their samples to Measured, which takes its frequency axis from a
 * cache by transform length. In single-channel analysis the number goes straight to its trace;
 * otherwise the numbers are gathered over the record and one result goes to all its traces.
 */
#include "steps/quality/SbFreqAnalysis.h"

#include "engine/ParameterTable.h"
#include "numerics/Pfa.h"
#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"
#include "numerics/Statistics.h"

#include <algorithm>
#include <cmath>

const StepInfo SbFreqAnalysis::Info{
    .Code = 1209,
    .Title = "Frequency Analysis",
    .Help = "QualityAnalysisSteps.html#FrequencyAnalysis",
    .Summary =
        "Measures a frequency attribute of the amplitude spectrum in up to three windows of each trace, "
        "or over the record, into trace headers.",
    .MultiThread = true,
};

void SbFreqAnalysis::Describe(ParameterTable& table)
{
    DescribeChoices(table);
    DescribeWindows(table);
}

bool SbFreqAnalysis::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!InitializeWindows())
        return false;
    // The arrays are made once for the longest case, a window of the whole trace. Measured takes
    // the front part of them, so a window must not be longer than the trace.
    const int longest = numerics::pfa_valid_length_even(SamplesPerTrace());
    m_transform = numerics::WorkArray<std::complex<float>>(longest);
    m_amplitudes = numerics::WorkArray<float>(longest);
    // The axes depend on the sample interval too, which is not part of their key, so those of a
    // former job must go.
    m_frequencies.clear();
    return true;
}

// The axis has length / 2 bins, from 0 up to one step below the Nyquist. At 2 ms and a length of
// 1000 the step is 1 / (0.002 * 1000) = 0.5 Hz, and the last bin is 249.5 Hz. The reference stays
// good when other lengths are added, as a map does not move its elements.
const std::vector<float>& SbFreqAnalysis::Frequencies(int length)
{
    std::vector<float>& axis = m_frequencies[length];
    if (axis.empty()) {
        const auto step = static_cast<float>(1 / ((static_cast<double>(SampleInterval()) / 1000) * length));
        for (int bin = 0; bin < length / 2; ++bin)
            axis.push_back(static_cast<float>(bin) * step);
    }
    return axis;
}

// The window, padded with zeros to an even transform length and not tapered, as unscaled magnitudes.
float SbFreqAnalysis::Measured(std::span<const float> window)
{
    const int length = numerics::pfa_valid_length_even(static_cast<int>(window.size()));
    const auto transform = std::span(m_transform).first(length);
    // The array still holds the transform of the window before, so it is cleared in full before
    // the shorter window is copied in.
    std::ranges::fill(transform, 0.0F);
    std::ranges::copy(window, transform.begin());
    numerics::pfa_complex(1, transform);
    const auto amplitudes = std::span(m_amplitudes).first(length);
    std::ranges::transform(transform, amplitudes.begin(),
                           [](std::complex<float> value) { return std::abs(value); });

    const std::vector<float>& frequencies = Frequencies(length);
    // The upper half of a real signal's spectrum mirrors the lower, and would pull any mean
    // frequency towards the Nyquist.
    const auto lower = amplitudes.first(frequencies.size());
    float value = 0;
    switch (static_cast<Measure>(AttributeType)) {
    case Measure::DominantFrequency: value = numerics::value_at_max(lower, frequencies); break;
    case Measure::PeakAmplitude: value = numerics::vec_max_abs(amplitudes); break;
    case Measure::Bandwidth: value = numerics::weighted_std_dev(lower, frequencies); break;
    case Measure::AverageFrequency: value = numerics::centroid(lower, frequencies); break;
    case Measure::CenterFrequency: value = numerics::weighted_mean(lower, frequencies); break;
    case Measure::RmsFrequency: value = numerics::weighted_rms(lower, frequencies); break;
    }
    // A silent window has no amplitude to weight by, and a quotient of zeros is not a number.
    return std::isfinite(value) ? value : 0;
}

bool SbFreqAnalysis::ProcessRecord()
{
    struct Combined
    {
        double Sum = 0;
        int Count = 0;
        float Largest = 0;
        bool Measured = false;
    };
    std::vector<Combined> combined(m_active.size());
    const bool single = AnalysisType == Analysis::SingleChannel;
    std::vector<float> samples;
    for (SeismicTrace& trace : Output()) {
        samples.resize(trace.Samples().size());
        // Reading into floats and writing back rounds the output's samples to single precision. It
        // stands before the test for dead traces, so theirs are rounded too.
        trace.GetSamples(samples);
        trace.SetSamples(samples);
        for (size_t slot = 0; slot < m_active.size(); ++slot) {
            const AnalysisWindow& window = Windows[m_active[slot]];
            const auto key = static_cast<TraceHeaderKey>(window.OutputHeaderField);
            if (trace.IsDead()) {
                if (single)
                    trace.SetHeaderValueFloat(key, 0);
                continue;
            }
            const std::optional<TimeWindow> placed = Place(window, trace);
            // A window that cannot be placed on this trace leaves the trace's header as it was and
            // adds nothing to the record's value.
            if (!placed)
                continue;
            const float value = Measured(placed->Of(std::span<const float>(samples)));
            Combined& sums = combined[slot];
            sums.Sum += value;
            ++sums.Count;
            sums.Largest = sums.Measured ? std::max(sums.Largest, value) : value;
            sums.Measured = true;
            if (single)
                trace.SetHeaderValueFloat(key, value);
        }
    }
    if (single)
        return true;

    // The record's value: the mean of the traces', their sum for the peak, or their largest for the
    // average and the centre frequency. A window that no trace reached has 0.
    for (size_t slot = 0; slot < m_active.size(); ++slot) {
        const Combined& sums = combined[slot];
        float value = 0;
        switch (static_cast<Measure>(AttributeType)) {
        case Measure::PeakAmplitude: value = static_cast<float>(sums.Sum); break;
        case Measure::AverageFrequency:
        case Measure::CenterFrequency: value = sums.Largest; break;
        default: value = sums.Count > 0 ? static_cast<float>(sums.Sum / sums.Count) : 0; break;
        }
        if (!std::isfinite(value))
            value = 0;
        // Dead traces gave nothing to the value, but they receive it like the others.
        for (SeismicTrace& trace : Output())
            trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(Windows[m_active[slot]].OutputHeaderField),
                                      value);
    }
    return true;
}
